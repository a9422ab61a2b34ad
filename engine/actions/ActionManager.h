#pragma once
// Runs the actions of every node, once per frame (the director schedules it as the
// scheduler's first, system-priority update).
//
// The manager retains its actions, not their targets: a node removes its actions when it is
// cleaned up or destroyed. While an action steps, the action and its target are retained, so
// an action may stop itself, all actions of its node, or remove (and free) its node.
//
// Time: an action counts time from the moment it was added (or its target resumed); each
// step receives the time since the action's previous step. Actions added during a tick are
// stepped from the next tick on. A finished action (isDone() after a step) is stopped and
// dropped. Pausing is per target; adding to a known target keeps its paused state.
// Main thread only.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    ActionManager() = default;
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts the action on the target at once (startWithTarget) and runs it from the next
    // tick, unless the target is paused.
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, const Node* target);
    void removeAllActionsByTag(int tag, const Node* target);
    void removeAllActionsFromTarget(const Node* target);
    void removeAllActions();

    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActionsByTag(const Node* target, int tag) const;
    size_t getNumberOfRunningActions() const;

    void pauseTarget(const Node* target);
    void resumeTarget(const Node* target);
    bool isTargetPaused(const Node* target) const;

    // Time before now is not counted (first frame after the animation restarts).
    void skipElapsedTime();

    // One tick at the clock's current time.
    void update(float dt);

private:
    struct Entry {
        Action* action;
        int64_t lastUs;
    };
    struct Element {
        Node* target;
        std::vector<Entry> actions;
        bool paused = false;
        bool removed = false;
        int64_t resumedUs = 0;
    };

    Element* find(const Node* target) const;
    void removeAt(Element& element, size_t index, bool stop);
    void removeMatching(const Node* target, int tag, bool all);
    void stepElement(Element& element, int64_t now);
    void compact();

    std::unordered_map<const Node*, Element*> _byTarget;
    std::vector<Element*> _elements;  // order of the targets' first actions
    int64_t _floorUs = 0;
    bool _ticking = false;
    bool _needsCompaction = false;
};

}  // namespace engine
