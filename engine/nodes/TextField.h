#pragma once
// A one-line text entry: a node holding a label that shows the entered text, or the
// placeholder (in the placeholder colour) while the text is empty.
//
// A tap inside the field's content rectangle gives it the keyboard focus (one field at a
// time); a tap elsewhere takes the focus away. The platform keyboard's text goes to the
// focused field: on Linux it is injected with engine::input::text (the host's "text" script
// line), on a device the shell calls the same entry. Inserted text loses its control
// characters (a line break ends nothing: it is dropped) and is cut at the field's maximum
// length in characters, never inside a UTF-8 sequence; text that is not valid UTF-8 is
// refused whole.
//
//   engine::TextField* field = engine::TextField::create(label, "Your name", engine::Size(400, 60));
//   field->setMaxLength(12);
//   field->setOnChanged([](engine::TextField* f) { ... f->getString() ... });
//
// Main thread only.
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

#include <functional>
#include <string>

namespace engine {

class EventListenerTouchOneByOne;
class Label;

class TextField : public Node {
public:
    using Callback = std::function<void(TextField*)>;

    // The label is the caller's, styled as it likes (it is added as the field's child,
    // centred); null when the label is null.
    static TextField* create(Label* label, const std::string& placeholder, const Size& size);
    ~TextField() override;

    bool initWith(Label* label, const std::string& placeholder, const Size& size);
    void onEnter() override;
    void onExit() override;

    const std::string& getString() const { return _text; }
    void setString(const std::string& text);
    const std::string& getPlaceholder() const { return _placeholder; }
    void setPlaceholder(const std::string& placeholder);
    void setTextColor(const Color3B& color);
    void setPlaceholderColor(const Color3B& color);
    // Characters (code points); 0 means no limit.
    void setMaxLength(size_t characters);
    size_t getMaxLength() const { return _maxLength; }
    Label* getLabel() const { return _label.get(); }

    void attachWithIME();
    void detachWithIME();
    bool isAttached() const { return focused() == this; }
    // The field that has the focus, or null.
    static TextField* focused();

    // Typed text at the end; false when nothing was inserted.
    bool insertText(const std::string& text);
    // The last character removed.
    void deleteBackward();

    void setOnChanged(const Callback& callback) { _onChanged = callback; }
    void setOnAttached(const Callback& callback) { _onAttached = callback; }

private:
    void refresh();
    bool contains(const Vec2& world) const;

    RefPtr<Label> _label;
    std::string _text;
    std::string _placeholder;
    Color3B _textColor = Color3B(0, 0, 0);
    Color3B _placeholderColor = Color3B(150, 150, 150);
    size_t _maxLength = 0;
    EventListenerTouchOneByOne* _listener = nullptr;
    Vec2 _touchStart;
    Callback _onChanged;
    Callback _onAttached;
};

}  // namespace engine
