#pragma once
// One animation of a first-format layout: for each animated node, the action that runs its
// steps (held here and run again on every play), the animation's length in seconds and
// whether it repeats forever. Nodes are not kept alive; a node that has been destroyed is
// passed over. Main thread only.
#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"
#include "engine/base/WeakRef.h"
#include "engine/scene/Node.h"

#include <vector>

class ZQJsonAnimation {
public:
    ZQJsonAnimation() = default;
    ZQJsonAnimation(const ZQJsonAnimation&) = delete;
    ZQJsonAnimation& operator=(const ZQJsonAnimation&) = delete;

    // The action is held and carries the node's action tag.
    void addNode(engine::Node* node, engine::Action* action);

    // For each node in order: every action of the node stopped (stopAll) or only the one with
    // its action's tag, then its action run on it.
    void playAnimation(bool stopAll);
    // Stops each node's action by its tag.
    void stopAnimation();
    // Whether any node still runs an action with its action's tag.
    bool isAnimationPlaying() const;

    float getDuration() const { return _duration; }
    void setDuration(float seconds) { _duration = seconds; }
    bool isLoop() const { return _loop; }
    void setLoop(bool loop) { _loop = loop; }
    size_t getNodeCount() const { return _nodes.size(); }

private:
    std::vector<engine::WeakRef<engine::Node>> _nodes;
    std::vector<engine::RefPtr<engine::Action>> _actions;
    float _duration = 0;
    bool _loop = false;
};
