#pragma once
// Keeps a panel of the nail scene on the view that is shown: when the hand turns to one finger
// ("RotateHandAfter") the panel moves into the single-finger view's theme layer, when it turns
// back ("RotateHandBack") into the whole-hand view's. The nail scene forwards its entering and
// leaving to an instance when it holds one; it holds none while the game runs, so the theme
// panels stay where the scene puts them.
//
//   PropertyContrller controller(scene);
//   controller.setPanel(panel);   // kept alive by its owner while it moves
//   controller.onEnter();         // ... the two listeners, at fixed priority -1
//   controller.onExit();
//
// Main thread only.
#include <string>

namespace engine {
class EventListenerCustom;
class Node;
}  // namespace engine
class NailMainScene;
class ZQSprite;

class PropertyContrller {
public:
    explicit PropertyContrller(NailMainScene* scene) : _scene(scene) {}
    ~PropertyContrller();
    PropertyContrller(const PropertyContrller&) = delete;
    PropertyContrller& operator=(const PropertyContrller&) = delete;

    void onEnter();
    void onExit();
    // Takes the panel off its parent (kept alive meanwhile), puts it at the new parent's
    // content height (x unchanged) and adds it there, on top of the parent's children. Nothing
    // without a panel or a parent.
    void changeParent(engine::Node* parent);
    // A copy of the template (plain children, no callbacks) with a copy of its "text" label
    // showing the text; null when the template cannot be copied.
    engine::Node* createItem(ZQSprite* templ, const std::string& text);

    void setPanel(engine::Node* panel) { _panel = panel; }
    engine::Node* getPanel() const { return _panel; }

private:
    NailMainScene* _scene = nullptr;
    engine::Node* _panel = nullptr;
    engine::EventListenerCustom* _rotateAfter = nullptr;
    engine::EventListenerCustom* _rotateBack = nullptr;
};
