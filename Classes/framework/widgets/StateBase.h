#pragma once
// A per-frame state object: while entered, the engine's scheduler updates it every frame and
// it counts the time since it was entered. Subclasses act in execute() (run on entering)
// and update(). Main thread only.
#include "engine/base/Ref.h"

namespace engine {
class Node;
}

class StateBase : public engine::Ref {
public:
    StateBase() = default;
    // Leaves the scheduler, so a state destroyed while entered is never updated again.
    ~StateBase() override;

    virtual bool init() { return true; }
    // Schedules the per-frame update (priority 0, not paused), then execute().
    virtual void onEnter();
    // Elapsed time back to 0; unschedules the update.
    virtual void onExit();
    virtual void execute() {}
    // Not retained.
    virtual void initContentNode(engine::Node* node) { _contentNode = node; }
    virtual void update(float dt) { _elapsed += dt; }

    float getElapsedTime() const { return _elapsed; }
    engine::Node* getContentNode() const { return _contentNode; }

protected:
    float _elapsed = 0;
    engine::Node* _contentNode = nullptr;
};
