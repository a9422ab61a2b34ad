#pragma once
// A window-sized node positioned by its lower-left corner, with overridable handlers that
// subclasses bind to touch and keyboard listeners of their own.
#include "engine/events/Event.h"
#include "engine/scene/Node.h"

#include <vector>

namespace engine {

class Layer : public Node {
public:
    static Layer* create();
    // Window-sized, anchored at its middle, positioned by its lower-left corner.
    bool init() override;

    virtual bool onTouchBegan(Touch*, Event*) { return false; }
    virtual void onTouchMoved(Touch*, Event*) {}
    virtual void onTouchEnded(Touch*, Event*) {}
    virtual void onTouchCancelled(Touch*, Event*) {}
    virtual void onTouchesBegan(const std::vector<Touch*>&, Event*) {}
    virtual void onTouchesMoved(const std::vector<Touch*>&, Event*) {}
    virtual void onTouchesEnded(const std::vector<Touch*>&, Event*) {}
    virtual void onTouchesCancelled(const std::vector<Touch*>&, Event*) {}
    virtual void onKeyPressed(EventKeyboard::KeyCode, Event*) {}
    virtual void onKeyReleased(EventKeyboard::KeyCode, Event*) {}
};

}  // namespace engine
