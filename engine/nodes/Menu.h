#pragma once
// A touch-driven menu of items. A finger that goes down on an enabled, visible item selects
// it; moving onto another item selects that one instead; lifting the finger on the item
// activates it (its callback runs); a cancelled touch activates nothing. The menu swallows
// the touches it takes. Items are its children, hit-tested by their content rectangles.
//
// Text items: MenuItemLabel shows any label (it grows by 1.2 while selected, and greys when
// disabled); MenuItemFont makes that label in the system font, at the default item font and
// size (setFontName / setFontSize, "DejaVu Sans" and 32) unless set per item.
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/base/Vector.h"
#include "engine/scene/Layer.h"

#include <functional>
#include <string>

namespace engine {

class EventListenerTouchOneByOne;
class Label;

class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref*)>;

    static MenuItem* create(const Callback& callback = nullptr);
    bool initWithCallback(const Callback& callback);

    void setCallback(const Callback& callback) { _callback = callback; }
    // Runs the callback when enabled.
    virtual void activate();
    virtual void selected() { _selected = true; }
    virtual void unselected() { _selected = false; }
    bool isSelected() const { return _selected; }
    virtual void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    // Whether the world point lies in the item's content rectangle.
    bool containsWorldPoint(const Vec2& point) const;

protected:
    Callback _callback;
    bool _selected = false;
    bool _enabled = true;
};

class MenuItemLabel : public MenuItem {
public:
    static MenuItemLabel* create(Node* label, const Callback& callback = nullptr);
    bool initWithLabel(Node* label, const Callback& callback);

    void setLabel(Node* label);
    Node* getLabel() const { return _label; }
    // The text, when the item shows a Label.
    void setString(const std::string& text);
    void setDisabledColor(const Color3B& color) { _disabledColor = color; }
    const Color3B& getDisabledColor() const { return _disabledColor; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    void fitLabel();

    Node* _label = nullptr;  // a child
    Color3B _disabledColor = Color3B(126, 126, 126);
    Color3B _enabledColor = Color3B::WHITE;
    float _unselectedScale = 1.0f;
};

class MenuItemFont : public MenuItemLabel {
public:
    static void setFontSize(int size);
    static int getFontSize();
    static void setFontName(const std::string& name);
    static const std::string& getFontName();

    static MenuItemFont* create(const std::string& text, const Callback& callback = nullptr);
    bool initWithString(const std::string& text, const Callback& callback);

    void setFontSizeObj(int size);
    int getFontSizeObj() const { return _fontSize; }
    void setFontNameObj(const std::string& name);
    const std::string& getFontNameObj() const { return _fontName; }

private:
    Label* label() const;

    int _fontSize = 32;
    std::string _fontName;
};

class Menu : public Layer {
public:
    static Menu* create();
    static Menu* createWithArray(const Vector<MenuItem*>& items);
    template <typename... Items>
    static Menu* create(MenuItem* first, Items*... rest) {
        Vector<MenuItem*> items;
        for (MenuItem* item : {first, static_cast<MenuItem*>(rest)...})
            if (item) items.pushBack(item);
        return createWithArray(items);
    }

    bool init() override;
    bool initWithArray(const Vector<MenuItem*>& items);

    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    MenuItem* getSelectedItem() const { return _selected.get(); }

    // Stacks the items top to bottom (or left to right) around the menu's origin.
    void alignItemsVertically() { alignItemsVerticallyWithPadding(5); }
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(5); }
    void alignItemsHorizontallyWithPadding(float padding);

    void onExit() override;

private:
    bool touchBegan(const Vec2& location);
    void touchMoved(const Vec2& location);
    void touchEnded();
    void touchCancelled();
    MenuItem* itemAt(const Vec2& location) const;
    bool visibleUpToRoot() const;

    bool _enabled = true;
    RefPtr<MenuItem> _selected;
};

}  // namespace engine
