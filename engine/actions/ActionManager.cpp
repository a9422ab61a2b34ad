/*
 * Keeps the running actions grouped in one live Element per target, and update() steps those that
 * are not paused by time read from the monotonic clock, not by the frame time passed in. While a
 * tick runs, removals only empty slots and mark elements, so the loops' indexes and pointers stay
 * good; compact() frees them before and after the tick. An entry holds a retain on its action from
 * addAction() until removeAt().
 */
#include "engine/actions/ActionManager.h"

#include "engine/actions/Action.h"
#include "engine/base/Clock.h"
#include "engine/base/Macros.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace engine {

namespace {
int64_t nowUs() { return Clock::instance().monotonicUs(); }
}  // namespace

ActionManager::~ActionManager() {
    removeAllActions();
    compact();
}

// May answer an element already marked removed, since its map entry stays until compact(); such an
// element has no actions left, at most empty slots.
ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = _byTarget.find(target);
    return it == _byTarget.end() ? nullptr : it->second;
}

// The paused flag counts only when a new element is made; a target that already has running
// actions keeps its own state.
void ActionManager::addAction(Action* action, Node* target, bool paused) {
    ENGINE_ASSERT_MAIN_THREAD();
    ENGINE_ASSERT(action && target, "addAction needs an action and a target");
    if (!action || !target) return;
    Element* element = find(target);
    // A removed element waits for compact() to delete it, so the target gets a fresh one that
    // takes over its map entry.
    if (!element || element->removed) {
        element = new Element{target, {}, paused, false, nowUs()};
        _byTarget[target] = element;
        _elements.push_back(element);
    }
    for (const Entry& entry : element->actions) {
        if (entry.action == action) {
            ENGINE_ASSERT(false, "action already running");
            return;
        }
    }
    action->retain();
    // Time runs from this moment, so the first step covers the wait until the next tick.
    element->actions.push_back({action, nowUs()});
    action->startWithTarget(target);
}

void ActionManager::removeAt(Element& element, size_t index, bool stop) {
    Action* action = element.actions[index].action;
    if (!action) return;
    // Detached first: whatever stop() does, it cannot remove this action a second time.
    if (_ticking) {
        element.actions[index].action = nullptr;  // the tick loop keeps its indexes
    } else {
        element.actions.erase(element.actions.begin() + static_cast<std::ptrdiff_t>(index));
    }
    const auto& actions = element.actions;
    // Holds for an empty list too, so taking out the last action retires the element.
    if (std::none_of(actions.begin(), actions.end(), [](const Entry& e) { return e.action; })) element.removed = true;
    _needsCompaction = true;
    if (stop) action->stop();
    action->release();
}

void ActionManager::removeAction(Action* action) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (!action) return;
    Element* element = find(action->getOriginalTarget());
    if (!element) return;
    for (size_t i = 0; i < element->actions.size(); ++i) {
        if (element->actions[i].action == action) {
            removeAt(*element, i, true);
            return;
        }
    }
}

// kInvalidTag matches every action here, which is why the two calls by tag turn it away first.
void ActionManager::removeMatching(const Node* target, int tag, bool all) {
    ENGINE_ASSERT_MAIN_THREAD();
    // Scans again after each removal: stopping an action may remove or add others.
    for (;;) {
        Element* element = find(target);
        if (!element) return;
        auto& actions = element->actions;
        auto match = std::find_if(actions.begin(), actions.end(), [tag](const Entry& e) {
            return e.action && (tag == Action::kInvalidTag || e.action->getTag() == tag);
        });
        if (match == actions.end()) return;
        removeAt(*element, static_cast<size_t>(match - actions.begin()), true);
        if (!all) return;
    }
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    if (tag != Action::kInvalidTag) removeMatching(target, tag, false);
}

void ActionManager::removeAllActionsByTag(int tag, const Node* target) {
    if (tag != Action::kInvalidTag) removeMatching(target, tag, true);
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    removeMatching(target, Action::kInvalidTag, true);
}

void ActionManager::removeAllActions() {
    ENGINE_ASSERT_MAIN_THREAD();
    // A copy, because stop() may add actions and make _elements grow during the loop.
    std::vector<Element*> elements = _elements;
    for (Element* element : elements) {
        if (!element->removed) removeAllActionsFromTarget(element->target);
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const Element* element = find(target);
    if (!element || tag == Action::kInvalidTag) return nullptr;
    for (const Entry& entry : element->actions) {
        if (entry.action && entry.action->getTag() == tag) return entry.action;
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Element* element = find(target);
    if (!element) return 0;
    return static_cast<size_t>(
        std::count_if(element->actions.begin(), element->actions.end(), [](const Entry& e) { return e.action; }));
}

size_t ActionManager::getNumberOfRunningActionsByTag(const Node* target, int tag) const {
    const Element* element = find(target);
    if (!element) return 0;
    return static_cast<size_t>(std::count_if(element->actions.begin(), element->actions.end(),
                                             [tag](const Entry& e) { return e.action && e.action->getTag() == tag; }));
}

size_t ActionManager::getNumberOfRunningActions() const {
    size_t count = 0;
    for (const Element* element : _elements) count += getNumberOfRunningActionsInTarget(element->target);
    return count;
}

void ActionManager::pauseTarget(const Node* target) {
    if (Element* element = find(target)) element->paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
    Element* element = find(target);
    if (!element || !element->paused) return;
    element->paused = false;
    // Keeps the paused span out of the next step; a target that was not paused returns above and
    // loses no time.
    element->resumedUs = nowUs();
}

bool ActionManager::isTargetPaused(const Node* target) const {
    const Element* element = find(target);
    return element && element->paused;
}

void ActionManager::skipElapsedTime() { _floorUs = nowUs(); }

void ActionManager::update(float) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (_ticking) return;
    // One reading serves the whole tick, so its actions are stepped to the same moment.
    const int64_t now = nowUs();
    compact();
    _ticking = true;
    // Elements added by a step wait for the next tick. Access is by index, as push_back may move
    // the vector's storage.
    const size_t count = _elements.size();
    for (size_t i = 0; i < count; ++i) {
        Element* element = _elements[i];
        if (!element->removed && !element->paused) stepElement(*element, now);
    }
    _ticking = false;
    compact();
}

void ActionManager::stepElement(Element& element, int64_t now) {
    Node* target = element.target;
    target->retain();
    const size_t count = element.actions.size();
    for (size_t j = 0; j < count && !element.removed && !element.paused; ++j) {
        Action* action = element.actions[j].action;
        if (!action) continue;
        // With a last step at 1,000,000, a resume at 5,000,000 and now at 5,016,000 the step is
        // 16,000 microseconds, or 0.016 s.
        const int64_t from = std::max({element.actions[j].lastUs, element.resumedUs, _floorUs});
        element.actions[j].lastUs = now;
        action->retain();
        // An action added or a target resumed during this tick can have a time later than now,
        // hence the lower limit of 0.
        action->step(static_cast<float>(usToSeconds(std::max<int64_t>(0, now - from))));
        // The step may have removed the action and emptied its slot; the extra retain keeps the
        // pointer valid for this test.
        if (element.actions[j].action == action && action->isDone()) removeAt(element, j, true);
        action->release();
    }
    // Releasing may free the node, whose destructor removes what is left of its actions.
    target->release();
}

void ActionManager::compact() {
    if (!_needsCompaction) return;
    _needsCompaction = false;
    for (Element* element : _elements) {
        auto& actions = element->actions;
        actions.erase(std::remove_if(actions.begin(), actions.end(), [](const Entry& e) { return !e.action; }),
                      actions.end());
        if (actions.empty()) element->removed = true;
    }
    // remove_if applies its predicate once per element, so each is deleted once and not read
    // afterwards.
    auto drop = [this](Element* element) {
        if (!element->removed) return false;
        auto it = _byTarget.find(element->target);
        // The map may already point to a newer element for the same target, which must stay.
        if (it != _byTarget.end() && it->second == element) _byTarget.erase(it);
        delete element;
        return true;
    };
    _elements.erase(std::remove_if(_elements.begin(), _elements.end(), drop), _elements.end());
}

}  // namespace engine
