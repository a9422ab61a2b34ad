/*
 * Turns touches into presses of menu items and lays the items out in a column or row. The menu
 * registers one touch listener whose callbacks drive a single shared state, the item now held: a
 * touch's start picks it, moves hand it from item to item, and the end releases it and runs its
 * callback. Items answer only for their own look, hit area and callback. Label items take their
 * size from the label they wrap, so each change to the label must be followed by fitLabel or the
 * hit area goes stale.
 */
#include "engine/nodes/Menu.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/nodes/Label.h"

namespace engine {

namespace {
int s_fontSize = 32;
// Built on first use, so it is ready even when called during static initialisation elsewhere.
std::string& fontName() {
    static std::string name = "DejaVu Sans";
    return name;
}
}  // namespace

// --- MenuItem

MenuItem* MenuItem::create(const Callback& callback) {
    return createWithInit<MenuItem>([&](MenuItem* item) { return item->initWithCallback(callback); });
}

bool MenuItem::initWithCallback(const Callback& callback) {
    if (!Node::init()) return false;
    // The align methods of the menu position items by their centres and rely on this anchor.
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    _callback = callback;
    return true;
}

void MenuItem::activate() {
    if (!_enabled || !_callback) return;
    retain();  // the callback may remove the item
    _callback(this);
    release();
}

// The point is brought into the item's own space first, so position, scale and rotation are
// accounted for and a plain rectangle test is enough.
bool MenuItem::containsWorldPoint(const Vec2& point) const {
    const Vec2 local = convertToNodeSpace(point);
    return Rect(0, 0, _contentSize.width, _contentSize.height).containsPoint(local);
}

// --- MenuItemLabel

MenuItemLabel* MenuItemLabel::create(Node* label, const Callback& callback) {
    return createWithInit<MenuItemLabel>([&](MenuItemLabel* item) { return item->initWithLabel(label, callback); });
}

bool MenuItemLabel::initWithLabel(Node* label, const Callback& callback) {
    if (!initWithCallback(callback)) return false;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    setLabel(label);
    return true;
}

// The label's lower left corner is put on the item's origin so that its area matches the content
// rectangle used for hit tests. A null label leaves the item's size as it was.
void MenuItemLabel::setLabel(Node* label) {
    if (_label) removeChild(_label, true);
    _label = label;
    if (!label) return;
    label->setAnchorPoint(Vec2::ZERO);
    label->setPosition(Vec2::ZERO);
    addChild(label);
    fitLabel();
}

void MenuItemLabel::fitLabel() {
    if (_label) setContentSize(_label->getContentSize());
}

// Does nothing when the wrapped node is not a Label.
void MenuItemLabel::setString(const std::string& text) {
    if (auto* label = dynamic_cast<Label*>(_label)) {
        label->setString(text);
        fitLabel();
    }
}

void MenuItemLabel::selected() {
    if (!_enabled) return;
    // Captured only on the first of repeated calls; otherwise the enlarged scale would be taken
    // for the normal one and the item would keep growing. Scale 2 goes to 2.4 and back to 2.
    if (!_selected) _unselectedScale = getScale();
    MenuItem::selected();
    setScale(_unselectedScale * 1.2f);
}

void MenuItemLabel::unselected() {
    // Does not look at _enabled, so an item disabled while held still gets its scale back.
    if (!_selected) return;
    MenuItem::unselected();
    setScale(_unselectedScale);
}

void MenuItemLabel::setEnabled(bool enabled) {
    // Only a real change touches the colour. Disabling twice would otherwise store the disabled
    // colour as the one to restore.
    if (_enabled != enabled) {
        if (!enabled) _enabledColor = getColor();
        setColor(enabled ? _enabledColor : _disabledColor);
    }
    MenuItem::setEnabled(enabled);
}

// --- MenuItemFont

void MenuItemFont::setFontSize(int size) { s_fontSize = size; }
int MenuItemFont::getFontSize() { return s_fontSize; }
void MenuItemFont::setFontName(const std::string& name) { fontName() = name; }
const std::string& MenuItemFont::getFontName() { return fontName(); }

MenuItemFont* MenuItemFont::create(const std::string& text, const Callback& callback) {
    return createWithInit<MenuItemFont>([&](MenuItemFont* item) { return item->initWithString(text, callback); });
}

bool MenuItemFont::initWithString(const std::string& text, const Callback& callback) {
    // The shared defaults are copied into the item, so changing them later affects only items
    // created afterwards.
    _fontSize = s_fontSize;
    _fontName = fontName();
    Label* label = Label::createWithSystemFont(text, _fontName, static_cast<float>(_fontSize));
    return label && initWithLabel(label, callback);
}

Label* MenuItemFont::label() const { return dynamic_cast<Label*>(_label); }

void MenuItemFont::setFontSizeObj(int size) {
    _fontSize = size;
    // If the label was replaced by another kind of node, the size is only remembered.
    if (Label* text = label()) text->setSystemFontSize(static_cast<float>(size));
    fitLabel();
}

void MenuItemFont::setFontNameObj(const std::string& name) {
    _fontName = name;
    if (Label* text = label()) text->setSystemFontName(name);
    fitLabel();
}

// --- Menu

Menu* Menu::create() { return createWith<Menu>(); }

Menu* Menu::createWithArray(const Vector<MenuItem*>& items) {
    return createWithInit<Menu>([&](Menu* menu) { return menu->initWithArray(items); });
}

bool Menu::init() { return initWithArray(Vector<MenuItem*>()); }

bool Menu::initWithArray(const Vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    int z = 0;
    // Rising z puts later items above earlier ones, which matches the backward search in itemAt.
    for (MenuItem* item : items) addChild(item, z++);
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* touch, Event*) { return touchBegan(touch->getLocation()); };
    listener->onTouchMoved = [this](Touch* touch, Event*) { touchMoved(touch->getLocation()); };
    listener->onTouchEnded = [this](Touch*, Event*) { touchEnded(); };
    listener->onTouchCancelled = [this](Touch*, Event*) { touchCancelled(); };
    // The callbacks capture this, so the listener is tied to this node.
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

// A node's own flag says nothing about its ancestors, so a menu inside a hidden parent has to
// check the whole chain.
bool Menu::visibleUpToRoot() const {
    for (const Node* node = this; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

MenuItem* Menu::itemAt(const Vec2& location) const {
    // Goes from last to first so that the later of two overlapping items wins. Children that are
    // not menu items are skipped.
    for (size_t i = _children.size(); i-- > 0;) {
        auto* item = dynamic_cast<MenuItem*>(_children.at(i));
        if (item && item->isVisible() && item->isEnabled() && item->containsWorldPoint(location)) return item;
    }
    return nullptr;
}

bool Menu::touchBegan(const Vec2& location) {
    // While an item is held a further touch is refused, so a second finger cannot take over the
    // selection.
    if (!_enabled || _selected || !visibleUpToRoot()) return false;
    _selected = itemAt(location);
    if (!_selected) return false;
    _selected->selected();
    return true;
}

// Sliding off an item releases it without activating it; sliding onto another, or back, selects
// that one. Lifting over empty space then does nothing.
void Menu::touchMoved(const Vec2& location) {
    MenuItem* current = itemAt(location);
    if (current == _selected) return;
    if (_selected) _selected->unselected();
    _selected = current;
    if (_selected) _selected->selected();
}

void Menu::touchEnded() {
    // Holds the item through both calls, and the selection is cleared before the callback runs, so
    // a callback that removes the menu finds nothing left to cancel in onExit.
    RefPtr<MenuItem> item = _selected;
    _selected = nullptr;
    if (!item) return;
    item->unselected();
    item->activate();
}

void Menu::touchCancelled() {
    if (_selected) _selected->unselected();
    _selected = nullptr;
}

void Menu::onExit() {
    // Leaving the scene in mid-touch must not leave an item in its selected look.
    touchCancelled();
    Layer::onExit();
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
    // Starts at minus one padding because the loop adds one per item, though n items have only n -
    // 1 gaps. Heights 20 and 40 with padding 10 give 70, so y starts at 35 and the centres fall at
    // 25 and -15, the column being centred on the menu's origin.
    float height = -padding;
    for (Node* child : _children) height += child->getContentSize().height * child->getScaleY() + padding;
    float y = height / 2;
    for (Node* child : _children) {
        const float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(Vec2(0, y - h / 2));
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    // Same scheme from left to right: widths 30 and 50 with padding 10 give 90, so x starts at -45
    // and the centres fall at -30 and 20.
    float width = -padding;
    for (Node* child : _children) width += child->getContentSize().width * child->getScaleX() + padding;
    float x = -width / 2;
    for (Node* child : _children) {
        const float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(Vec2(x + w / 2, 0));
        x += w + padding;
    }
}

}  // namespace engine
