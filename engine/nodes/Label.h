#pragma once
// A text node: TrueType (a font file at a size), system font (one bundled TrueType file
// stands in for every system font name, see FontCache), or bitmap font (a .fnt file and its
// page pictures).
//
// Layout. Dimensions (w, h): w > 0 wraps the text at that width and is the content width;
// h > 0 is the content height, 0 means as high as the text. Without dimensions the content
// size is the text's own. Horizontal alignment (left 0, centre 1, right 2) places every line
// in the content width, vertical alignment (top 0, centre 1, bottom 2) the block of lines in
// the content height. Every setter lays the text out again, so the content size is always
// that of the text shown.
//
// Effects (TrueType and system font): the text colour (apart from the node colour, which
// tints everything the label draws), an outline of a colour and width around the glyphs,
// a shadow (a copy of the text in the shadow colour at an offset, drawn first; blur is kept
// but not drawn). Bitmap fonts draw their pictures tinted by the node colour only.
//
// Bad input never crashes: text that is not valid UTF-8 draws nothing (logged once per
// text); a size of 0 or less, or a font that does not load, draws nothing with the system
// font and is refused by setTTFConfig and the create functions (null). Every property has a
// getter, so a label can be copied. Main thread only.
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Node.h"
#include "engine/text/Font.h"
#include "engine/text/TextLayout.h"

#include <string>
#include <utility>
#include <vector>

namespace engine {

struct TTFConfig {
    std::string fontFilePath;
    int fontSize = 12;
    int outlineSize = 0;

    TTFConfig() = default;
    TTFConfig(const std::string& path, int size = 12, int outline = 0)
        : fontFilePath(path), fontSize(size), outlineSize(outline) {}
};

class Label : public Node {
public:
    enum class Type { TTF, SYSTEM_FONT, BMFONT };

    // System font, size 12, no text.
    static Label* create();
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO, TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    static Label* createWithTTF(const TTFConfig& config, const std::string& text,
                                TextHAlignment hAlignment = TextHAlignment::LEFT, int maxLineWidth = 0);
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);
    // imageOffset moves every glyph's rectangle in its page.
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlignment hAlignment = TextHAlignment::LEFT, int maxLineWidth = 0,
                                   const Vec2& imageOffset = Vec2::ZERO);

    // Holds the layout while several settings change in a row (a layout reader applying a
    // node's options): the setters only note that the text is due to be laid out again, and
    // the end of the outermost hold lays it out once, as the last setter would have. Until
    // then the content size is the one from before the hold. Holds nest.
    class LayoutHold {
    public:
        explicit LayoutHold(Label* label);
        ~LayoutHold();
        LayoutHold(const LayoutHold&) = delete;
        LayoutHold& operator=(const LayoutHold&) = delete;

    private:
        Label* _label;
    };

    Label();
    ~Label() override;
    bool init() override;

    Type getLabelType() const { return _type; }

    virtual void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    // Code points drawn (0 for text that is not valid UTF-8).
    size_t getStringLength() const;
    size_t getStringNumLines() const;

    // TrueType: false (nothing changed, logged) when the file does not load or the size is
    // not above 0. For the other kinds the configuration reads with an empty path, the
    // system font size and the outline width.
    bool setTTFConfig(const TTFConfig& config);
    TTFConfig getTTFConfig() const;
    // Switches to the system font.
    void setSystemFontName(const std::string& name);
    const std::string& getSystemFontName() const { return _systemFontName; }
    void setSystemFontSize(float size);
    float getSystemFontSize() const { return _systemFontSize; }
    // Switches to the bitmap font; false (nothing changed) when it does not load.
    bool setBMFontFilePath(const std::string& fntFile, const Vec2& imageOffset = Vec2::ZERO);
    const std::string& getBMFontFilePath() const { return _bmFontFile; }

    void setDimensions(float width, float height);
    const Size& getDimensions() const { return _dimensions; }
    void setWidth(float width) { setDimensions(width, _dimensions.height); }
    void setHeight(float height) { setDimensions(_dimensions.width, height); }
    void setAlignment(TextHAlignment h, TextVAlignment v);
    void setHorizontalAlignment(TextHAlignment alignment) { setAlignment(alignment, _vAlignment); }
    void setVerticalAlignment(TextVAlignment alignment) { setAlignment(_hAlignment, alignment); }
    TextHAlignment getHorizontalAlignment() const { return _hAlignment; }
    TextVAlignment getVerticalAlignment() const { return _vAlignment; }

    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _textColor; }
    // A width above 0 turns the outline on with that width; 0 or less keeps the width the
    // label has (so the outline stays off when it was off). Ignored by bitmap fonts.
    void enableOutline(const Color4B& color, int outlineSize = -1);
    bool isOutlineEnabled() const { return _outlineSize > 0; }
    const Color4B& getOutlineColor() const { return _outlineColor; }
    int getOutlineSize() const { return _outlineSize; }
    void enableShadow(const Color4B& color = Color4B(0, 0, 0, 255), const Size& offset = Size(2, -2),
                      int blurRadius = 0);
    bool isShadowEnabled() const { return _shadowEnabled; }
    const Color4B& getShadowColor() const { return _shadowColor; }
    const Size& getShadowOffset() const { return _shadowOffset; }
    int getShadowBlurRadius() const { return _shadowBlur; }
    // Outline and shadow off (colours kept).
    void disableEffect();

    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

private:
    // The font looked up for the current settings, then the text laid out.
    void updateLayout();
    // The text laid out again with the font held (settings other than the font's changed).
    void relayout();
    void layOut();
    Font* resolveFont();
    void drawTrueType(Renderer* renderer, const Mat4& transform);
    // The page textures of a bitmap font, looked up once per font and held while it is used.
    void holdBitmapPages();
    void drawBitmapFont(Renderer* renderer, const Mat4& transform);
    void updateTexture();
    GLProgramState* textState();

    Type _type = Type::SYSTEM_FONT;
    std::string _text;
    std::u32string _codes;
    bool _textValid = true;
    TTFConfig _ttfConfig;
    std::string _systemFontName = "DejaVu Sans";
    float _systemFontSize = 12;
    std::string _bmFontFile;
    Vec2 _imageOffset;

    Size _dimensions;
    TextHAlignment _hAlignment = TextHAlignment::LEFT;
    TextVAlignment _vAlignment = TextVAlignment::TOP;

    Color4B _textColor = Color4B(255, 255, 255, 255);
    Color4B _outlineColor = Color4B(255, 255, 255, 255);
    int _outlineSize = 0;
    bool _shadowEnabled = false;
    Color4B _shadowColor = Color4B(0, 0, 0, 255);
    Size _shadowOffset = Size(2, -2);
    int _shadowBlur = 0;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;

    bool _textureDirty = true;
    int _layoutHolds = 0;
    bool _layoutDue = false;  // a setter asked for a layout during a hold
    RefPtr<Font> _font;
    std::vector<std::pair<int, RefPtr<Texture2D>>> _bitmapPages;  // page id, texture
    TextLayoutResult _layout;
    RefPtr<Texture2D> _texture;
    Rect _textureRect;  // where the texture's quad lies in the label
    RefPtr<GLProgramState> _textState;
    RefPtr<GLProgramState> _shadowState;
};

}  // namespace engine
