#pragma once
// Text of several runs, each with its own font, size, colour and opacity, laid out as one
// flowing text and wrapped into lines.
//
// Elements are pushed one at a time (a word-by-word reveal pushes more later); formatText()
// lays them out into label children, and drawing does it too when something changed.
//
// Size: with content adaptation on (the default) the text takes its own size and breaks only
// at line feeds. With adaptation off the content size set by the caller holds: its width
// wraps the text, and a height of 0 becomes the text's real height after layout (a fixed
// height above 0 stays; the lines start at its top). getTextSize() is the laid-out size of
// the text in both cases.
//
// Fonts: an element's font name that is a readable TrueType file is used as that file; any
// other name (a missing file, a system font name) falls back to the system font. An element
// of size 0 or less, or with text that is not valid UTF-8, shows nothing.
#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/base/Vector.h"
#include "engine/scene/Node.h"

#include <string>

namespace engine {

class RichElement : public Ref {
public:
    enum class Type { TEXT };

    Type getType() const { return _type; }
    int getTag() const { return _tag; }
    const Color3B& getColor() const { return _color; }
    uint8_t getOpacity() const { return _opacity; }

protected:
    RichElement() = default;
    bool init(int tag, const Color3B& color, uint8_t opacity);

    Type _type = Type::TEXT;
    int _tag = 0;
    Color3B _color;
    uint8_t _opacity = 255;
};

class RichElementText : public RichElement {
public:
    static RichElementText* create(int tag, const Color3B& color, uint8_t opacity, const std::string& text,
                                   const std::string& fontName, float fontSize);
    bool init(int tag, const Color3B& color, uint8_t opacity, const std::string& text, const std::string& fontName,
              float fontSize);

    const std::string& getText() const { return _text; }
    const std::string& getFontName() const { return _fontName; }
    float getFontSize() const { return _fontSize; }

private:
    std::string _text;
    std::string _fontName;
    float _fontSize = 0;
};

class RichText : public Node {
public:
    static RichText* create();
    bool init() override;

    void pushBackElement(RichElement* element);
    // Out-of-range indices are ignored (logged).
    void insertElement(RichElement* element, int index);
    void removeElement(int index);
    void removeElement(RichElement* element);
    size_t getElementCount() const { return _elements.size(); }
    // The element at the index, in push order; null past the end.
    RichElement* getElement(size_t index) const { return index < _elements.size() ? _elements.at(index) : nullptr; }

    void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return _ignoreSize; }
    // The size asked for (see above).
    void setContentSize(const Size& size) override;
    void setVerticalSpace(float space);
    float getVerticalSpace() const { return _verticalSpace; }

    void formatText();
    const Size& getTextSize() const { return _textSize; }

    using Node::visit;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

private:
    void markDirty() { _formatDirty = true; }
    void clearPieces();

    Vector<RichElement*> _elements;
    Vector<Node*> _pieces;  // the label children of the last layout
    bool _ignoreSize = true;
    Size _customSize;
    Size _textSize;
    float _verticalSpace = 0;
    bool _formatDirty = true;
};

}  // namespace engine
