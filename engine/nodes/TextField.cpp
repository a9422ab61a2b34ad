/*
 * Edits a line of text from touches and keyboard input and shows it through a label. The touch
 * listener decides focus, which is one pointer shared by all fields. insertText() and
 * deleteBackward() work on decoded code points, store the result as UTF-8, refresh the label and
 * then call the change callback. The listener is registered while the field is in a running scene,
 * and leaving the scene gives up the focus.
 */
#include "engine/nodes/TextField.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Director.h"
#include "engine/text/Utf8.h"

namespace engine {

namespace {
// Not an owning reference, so onExit() and the destructor clear it before it can dangle.
TextField* s_focused = nullptr;
constexpr float kTapDistance = 15.0f;
}  // namespace

TextField* TextField::create(Label* label, const std::string& placeholder, const Size& size) {
    if (!label) return nullptr;
    auto* field = new TextField();
    if (!field->initWith(label, placeholder, size)) {
        delete field;
        return nullptr;
    }
    field->autorelease();
    return field;
}

TextField::~TextField() {
    if (s_focused == this) s_focused = nullptr;
    if (_listener) _listener->release();
}

bool TextField::initWith(Label* label, const std::string& placeholder, const Size& size) {
    if (!Node::init()) return false;
    setContentSize(size);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _label = label;
    _placeholder = placeholder;
    label->setAnchorPoint(Vec2(0.5f, 0.5f));
    label->setPosition(Vec2(size.width / 2, size.height / 2));
    addChild(label);
    refresh();
    return true;
}

void TextField::onEnter() {
    Node::onEnter();
    if (!_listener) {
        _listener = EventListenerTouchOneByOne::create();
        // The field's own reference keeps the listener alive while it is unregistered between
        // onExit() and the next onEnter(), which registers the same one again.
        _listener->retain();
        _listener->setSwallowTouches(true);
        _listener->onTouchBegan = [this](Touch* touch, Event*) {
            if (!isVisible() || !contains(touch->getLocation())) {
                // A touch outside drops the focus but is not claimed, so whatever lies under it
                // can still respond.
                if (isAttached()) detachWithIME();
                return false;
            }
            _touchStart = touch->getLocation();
            return true;
        };
        _listener->onTouchEnded = [this](Touch* touch, Event*) {
            // A drag does not count as a tap. From (100, 100) to (109, 112) is a distance of
            // exactly 15 and still focuses the field.
            if (contains(touch->getLocation()) && touch->getLocation().distance(_touchStart) <= kTapDistance) {
                attachWithIME();
            }
        };
    }
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_listener, this);
}

void TextField::onExit() {
    if (_listener) Director::getInstance()->getEventDispatcher()->removeEventListener(_listener);
    if (isAttached()) detachWithIME();
    Node::onExit();
}

bool TextField::contains(const Vec2& world) const {
    const Vec2 local = convertToNodeSpace(world);
    return Rect(0, 0, getContentSize().width, getContentSize().height).containsPoint(local);
}

void TextField::setString(const std::string& text) {
    // The owner's own change: no change callback.
    Callback changed = std::move(_onChanged);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly to keep
    // insertText() from calling it.
    _onChanged = nullptr;
    _text.clear();
    insertText(text);
    _onChanged = std::move(changed);
    // insertText() does not refresh when it inserts nothing, as with an empty string, and the
    // label would keep showing the old text.
    refresh();
}

void TextField::setPlaceholder(const std::string& placeholder) {
    _placeholder = placeholder;
    refresh();
}

void TextField::setTextColor(const Color3B& color) {
    _textColor = color;
    refresh();
}

void TextField::setPlaceholderColor(const Color3B& color) {
    _placeholderColor = color;
    refresh();
}

void TextField::setMaxLength(size_t characters) {
    _maxLength = characters;
    std::u32string chars;
    // The cut counts code points, not bytes: "héllo" with a limit of 2 becomes "hé", which is 3
    // bytes. The change callback is not called.
    if (_maxLength > 0 && utf8::toUtf32(_text, chars) && chars.size() > _maxLength) {
        chars.resize(_maxLength);
        _text = utf8::fromUtf32(chars);
        refresh();
    }
}

void TextField::attachWithIME() {
    // Attaching the focused field again does not repeat the callback.
    if (s_focused == this) return;
    s_focused = this;
    if (_onAttached) _onAttached(this);
}

void TextField::detachWithIME() {
    if (s_focused == this) s_focused = nullptr;
}

TextField* TextField::focused() { return s_focused; }

bool TextField::insertText(const std::string& text) {
    std::u32string typed, current;
    if (!utf8::toUtf32(text, typed) || !utf8::toUtf32(_text, current)) return false;
    bool inserted = false;
    for (char32_t c : typed) {
        // Control characters are dropped before the limit is tested, so they use up no room. With
        // a limit of 5 and "abcd" entered, a line break followed by "ef" gives "abcde".
        if (c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0)) continue;
        if (_maxLength > 0 && current.size() >= _maxLength) break;
        current.push_back(c);
        inserted = true;
    }
    if (!inserted) return false;
    _text = utf8::fromUtf32(current);
    refresh();
    // Called last, so the callback finds the text and the label already updated.
    if (_onChanged) _onChanged(this);
    return true;
}

void TextField::deleteBackward() {
    std::u32string current;
    if (_text.empty() || !utf8::toUtf32(_text, current)) return;
    // Removes one code point, so a multi-byte character goes whole, while a letter with a separate
    // combining accent loses only the accent.
    current.pop_back();
    _text = utf8::fromUtf32(current);
    refresh();
    if (_onChanged) _onChanged(this);
}

void TextField::refresh() {
    if (!_label) return;
    const bool empty = _text.empty();
    _label->setString(empty ? _placeholder : _text);
    _label->setColor(empty ? _placeholderColor : _textColor);
}

}  // namespace engine
