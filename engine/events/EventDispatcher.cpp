/*
 * Keeps the registered event listeners and delivers touches, keys and custom events to them in
 * order. Listeners are stored by id, which for a custom event is its name, with a second index by
 * node; both are changed only in addListener and forgetListener, which also take and drop the
 * registry's reference. A dispatch asks orderedSnapshot for a sorted, retained copy of one list,
 * tests each listener with isCallable just before calling it, and ends with releaseSnapshot.
 * Because the copy is separate from the lists, callbacks can add, remove or pause listeners while
 * it is being walked.
 */
#include "engine/events/EventDispatcher.h"

#include "engine/base/Macros.h"
#include "engine/platform/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Transition.h"

#include <algorithm>
#include <unordered_map>

namespace engine {

namespace {

// The ids are read from default-made listeners, so they match the keys that addListener files such
// listeners under.
const std::string kOneByOneId = EventListenerTouchOneByOne().getListenerId();
const std::string kAllAtOnceId = EventListenerTouchAllAtOnce().getListenerId();
const std::string kKeyboardId = EventListenerKeyboard().getListenerId();

// Position of every node in the order a visit draws it, from the back to the front.
class DrawOrder {
public:
    // In a transition the incoming scene is numbered after the outgoing one, so its nodes count as
    // nearer the front. The notification node comes last and is therefore in front of every scene.
    // A missing scene or node is skipped by add.
    DrawOrder() {
        Director* director = Director::getInstance();
        Scene* scene = director->getRunningScene();
        if (auto* transition = dynamic_cast<TransitionScene*>(scene)) {
            add(transition->getOutScene());
            add(transition->getInScene());
        } else {
            add(scene);
        }
        add(director->getNotificationNode());
    }

    // -1 for a node no visit reaches.
    long long indexOf(const Node* node) const {
        auto it = _index.find(node);
        return it == _index.end() ? -1 : static_cast<long long>(it->second);
    }

private:
    // Numbers the subtree in draw order and relies on sortAllChildren having put negative local z
    // first. A parent P with children A at z -1 and B at z 0 is numbered A, P, B, so B is in front
    // of P and P in front of A.
    void add(Node* node) {
        if (!node) return;
        node->sortAllChildren();
        const auto& children = node->getChildren();
        size_t i = 0;
        for (; i < children.size() && children.at(i)->getLocalZOrder() < 0; ++i) add(children.at(i));
        // Only the order of the numbers matters: the map grows with each node, so later nodes get
        // higher values, and none is negative, which leaves -1 free for nodes not found.
        _index[node] = _index.size();
        for (; i < children.size(); ++i) add(children.at(i));
    }

    std::unordered_map<const Node*, size_t> _index;
};

}  // namespace

EventDispatcher::~EventDispatcher() { removeAllEventListeners(); }

// The caller has already set the node, priority and pause state. The reference taken here is the
// registry's own and is given back in forgetListener. Serials rise by one per registration, and a
// dispatch compares them with the value it read at its start: with _serial at 7, a listener added
// by a callback gets 8 and is passed over. Removing and re-adding a listener gives it a new serial
// too.
void EventDispatcher::addListener(EventListener* listener) {
    listener->retain();
    listener->_registered = true;
    listener->_serial = ++_serial;
    _lists[listener->getListenerId()].listeners.push_back(listener);
    if (listener->_node) _nodeListeners[listener->_node].push_back(listener);
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    ENGINE_ASSERT_MAIN_THREAD();
    // A listener can be registered once at a time; a second entry would be called twice and
    // retained twice. A refused listener is logged and left unchanged, with no reference taken.
    if (!listener || !node || listener->_registered || !listener->checkAvailable()) {
        log::error("event listener not added: %s", !listener || !node ? "no listener or node" : "registered or empty");
        return;
    }
    listener->_node = node;
    listener->_fixedPriority = 0;
    // The pause state is copied from the node at this moment. Later changes of the node reach the
    // listener only through the pause and resume methods below.
    listener->_paused = !node->isRunning();
    addListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (!listener || priority == 0 || listener->_registered || !listener->checkAvailable()) {
        log::error("event listener not added: %s", priority == 0 ? "fixed priority 0" : "missing, registered or empty");
        return;
    }
    // A listener may be registered again after removal, so an earlier node must be cleared:
    // orderedSnapshot treats any listener with a node as a scene-graph one, whatever its priority.
    listener->_node = nullptr;
    listener->_fixedPriority = priority;
    listener->_paused = false;
    addListener(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(const std::string& eventName,
                                                             const std::function<void(EventCustom*)>& callback) {
    EventListenerCustom* listener = EventListenerCustom::create(eventName, callback);
    addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

// Every removal ends here. Clearing the flag first makes a second call do nothing and tells
// running dispatches to skip the listener. The release comes last because it may destroy the
// listener, unless a snapshot still holds it.
void EventDispatcher::forgetListener(EventListener* listener) {
    if (!listener->_registered) return;
    listener->_registered = false;
    auto list = _lists.find(listener->getListenerId());
    if (list != _lists.end()) {
        auto& listeners = list->second.listeners;
        listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
        // Empty lists are dropped, so a list found in the map has a first element to look at.
        if (listeners.empty()) _lists.erase(list);
    }
    if (listener->_node) {
        auto owned = _nodeListeners.find(listener->_node);
        if (owned != _nodeListeners.end()) {
            auto& listeners = owned->second;
            listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
            // Without this the map would keep the node's pointer as a key after its last listener
            // is gone.
            if (listeners.empty()) _nodeListeners.erase(owned);
        }
    }
    // A listener registered again later must not receive the rest of touches it claimed before its
    // removal.
    if (auto* touch = dynamic_cast<EventListenerTouchOneByOne*>(listener)) touch->_claimedTouches.clear();
    listener->release();
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (listener) forgetListener(listener);
}

void EventDispatcher::removeEventListenersForType(EventListener::Type type) {
    switch (type) {
        case EventListener::Type::TOUCH_ONE_BY_ONE:
            removeListenersWithId(kOneByOneId);
            break;
        case EventListener::Type::TOUCH_ALL_AT_ONCE:
            removeListenersWithId(kAllAtOnceId);
            break;
        case EventListener::Type::KEYBOARD:
            removeListenersWithId(kKeyboardId);
            break;
        case EventListener::Type::CUSTOM: {
            // The names are collected first because removing the last listener of a name erases
            // its map entry, which would break the loop over _lists.
            std::vector<std::string> names;
            for (const auto& entry : _lists) {
                if (!entry.second.listeners.empty() &&
                    entry.second.listeners.front()->getType() == EventListener::Type::CUSTOM) {
                    names.push_back(entry.first);
                }
            }
            for (const auto& name : names) removeListenersWithId(name);
            break;
        }
    }
}

void EventDispatcher::removeCustomEventListeners(const std::string& eventName) { removeListenersWithId(eventName); }

void EventDispatcher::removeListenersWithId(const std::string& listenerId) {
    ENGINE_ASSERT_MAIN_THREAD();
    auto list = _lists.find(listenerId);
    if (list == _lists.end()) return;
    // This has to be a copy: forgetListener erases from the stored list and, with the last
    // listener, destroys the list itself.
    std::vector<EventListener*> listeners = list->second.listeners;
    for (EventListener* listener : listeners) forgetListener(listener);
}

// Works on a copy of each node's listeners, so fn may forget them. The children are walked
// directly, so fn must not change the node tree.
void EventDispatcher::forEachNodeListener(Node* node, bool recursive, const std::function<void(EventListener*)>& fn) {
    if (!node) return;
    auto owned = _nodeListeners.find(node);
    if (owned != _nodeListeners.end()) {
        std::vector<EventListener*> listeners = owned->second;
        for (EventListener* listener : listeners) fn(listener);
    }
    if (!recursive) return;
    for (Node* child : node->getChildren()) forEachNodeListener(child, true, fn);
}

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    ENGINE_ASSERT_MAIN_THREAD();
    forEachNodeListener(node, recursive, [this](EventListener* listener) { forgetListener(listener); });
}

// Gathers every listener before forgetting the first, since forgetListener changes the lists being
// read.
void EventDispatcher::removeAllEventListeners() {
    std::vector<EventListener*> all;
    for (const auto& entry : _lists)
        all.insert(all.end(), entry.second.listeners.begin(), entry.second.listeners.end());
    for (EventListener* listener : all) forgetListener(listener);
}

// Nothing is re-sorted here, since each snapshot sorts afresh. A dispatch already running keeps
// its order, and the new priority counts from the next snapshot.
void EventDispatcher::setPriority(EventListener* listener, int fixedPriority) {
    if (!listener || listener->_node || fixedPriority == 0) return;
    listener->_fixedPriority = fixedPriority;
}

// Only sets a flag that isCallable reads before each call, so a pause made by a callback already
// holds for the listeners still waiting in the same dispatch.
void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {
    forEachNodeListener(node, recursive, [](EventListener* listener) { listener->_paused = true; });
}

void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {
    forEachNodeListener(node, recursive, [](EventListener* listener) { listener->_paused = false; });
}

bool EventDispatcher::hasEventListener(const std::string& listenerId) const { return getListenerCount(listenerId) > 0; }

// Paused and disabled listeners are counted too; for a custom event the id is the event name.
size_t EventDispatcher::getListenerCount(const std::string& listenerId) const {
    auto list = _lists.find(listenerId);
    return list == _lists.end() ? 0 : list->second.listeners.size();
}

// Splits the list into three groups, sorts each and joins them: fixed priorities 5, -2 and 1 plus
// one node listener give -2, the node listener, 1, 5. Each listener in the result carries an extra
// reference, so every snapshot must go to releaseSnapshot.
EventDispatcher::Snapshot EventDispatcher::orderedSnapshot(const std::string& listenerId) const {
    Snapshot before, sceneGraph, after;
    auto list = _lists.find(listenerId);
    if (list == _lists.end()) return before;
    for (EventListener* listener : list->second.listeners) {
        if (listener->_node) {
            sceneGraph.push_back(listener);
        } else {
            (listener->_fixedPriority < 0 ? before : after).push_back(listener);
        }
    }
    auto byPriority = [](const EventListener* a, const EventListener* b) {
        return a->_fixedPriority < b->_fixedPriority;
    };
    std::stable_sort(before.begin(), before.end(), byPriority);
    std::stable_sort(after.begin(), after.end(), byPriority);
    if (!sceneGraph.empty()) {
        // Built only when a node listener exists, because it walks the whole node tree for each
        // snapshot.
        const DrawOrder order;
        struct Keyed {
            float globalZ;
            long long index;
            EventListener* listener;
        };
        std::vector<Keyed> keyed;
        keyed.reserve(sceneGraph.size());
        for (EventListener* listener : sceneGraph) {
            keyed.push_back({listener->_node->getGlobalZOrder(), order.indexOf(listener->_node), listener});
        }
        // Front-most first; nodes no visit reaches come last.
        std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
            // Being reached by a visit outweighs global z: a node with index -1 and global z 10
            // still comes after one with index 4 and global z 0. Listeners of one node compare
            // equal, and the stable sort keeps their registration order.
            if ((a.index < 0) != (b.index < 0)) return b.index < 0;
            if (a.globalZ != b.globalZ) return a.globalZ > b.globalZ;
            return a.index > b.index;
        });
        for (const Keyed& entry : keyed) before.push_back(entry.listener);
    }
    before.insert(before.end(), after.begin(), after.end());
    for (EventListener* listener : before) listener->retain();
    return before;
}

void EventDispatcher::releaseSnapshot(Snapshot& snapshot) const {
    for (EventListener* listener : snapshot) listener->release();
    snapshot.clear();
}

// Asked right before each call, not when the snapshot is made, so that what earlier callbacks
// removed, paused or disabled is respected.
bool EventDispatcher::isCallable(const EventListener* listener, uint64_t serialLimit) const {
    return listener->_registered && !listener->_paused && listener->_enabled && listener->_serial <= serialLimit;
}

void EventDispatcher::dispatchToListeners(Event* event, const std::string& listenerId,
                                          const std::function<void(EventListener*)>& deliver) {
    // A nested dispatch reads its own, later limit, so it can call a listener that was just added
    // while the outer dispatch still skips it.
    const uint64_t limit = _serial;
    Snapshot snapshot = orderedSnapshot(listenerId);
    for (EventListener* listener : snapshot) {
        if (event->isStopped()) break;
        if (!isCallable(listener, limit)) continue;
        event->setCurrentTarget(listener->_node);
        deliver(listener);
    }
    // Reached after a stopped event as well, so the references are given back on that path too.
    releaseSnapshot(snapshot);
}

void EventDispatcher::dispatchEvent(Event* event) {
    ENGINE_ASSERT_MAIN_THREAD();
    // The switch is read once on entry; turning the dispatcher off inside a callback does not end
    // the dispatch in progress.
    if (!_enabled || !event) return;
    switch (event->getType()) {
        case Event::Type::TOUCH:
            dispatchTouchEvent(static_cast<EventTouch*>(event));
            break;
        case Event::Type::KEYBOARD:
            dispatchKeyboardEvent(static_cast<EventKeyboard*>(event));
            break;
        // Custom events do not look at input suspension and are delivered during transitions as
        // well.
        case Event::Type::CUSTOM: {
            auto* custom = static_cast<EventCustom*>(event);
            dispatchToListeners(event, custom->getEventName(), [custom](EventListener* listener) {
                static_cast<EventListenerCustom*>(listener)->_callback(custom);
            });
            break;
        }
    }
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData) {
    EventCustom event(eventName);
    event.setUserData(userData);
    dispatchEvent(&event);
}

void EventDispatcher::dispatchKeyboardEvent(EventKeyboard* event) {
    // Releases are dropped along with presses, so a key pressed before a suspension may have no
    // release delivered.
    if (isInputSuspended()) return;
    dispatchToListeners(event, kKeyboardId, [event](EventListener* listener) {
        auto* keyboard = static_cast<EventListenerKeyboard*>(listener);
        auto& callback = event->isPressed() ? keyboard->onKeyPressed : keyboard->onKeyReleased;
        if (callback) callback(event->getKeyCode(), event);
    });
}

// Answers true when the touch was swallowed and must go no further. A listener that claims without
// swallowing gives false, so listeners behind it may claim the same touch.
bool EventDispatcher::deliverOneByOne(EventTouch* event, Touch* touch, EventListenerTouchOneByOne* listener) {
    auto& claims = listener->_claimedTouches;
    bool claimed = false;
    const auto code = event->getEventCode();
    if (code == EventTouch::EventCode::BEGAN) {
        claimed = listener->onTouchBegan(touch, event);
        // The callback may have removed the listener, which cleared its claims; adding one now
        // would leave a stale claim behind. The snapshot keeps the object alive for this test.
        if (claimed && listener->_registered) claims.push_back(touch);
    } else {
        auto claim = std::find(claims.begin(), claims.end(), touch);
        if (claim == claims.end()) return false;
        claimed = true;
        // The claim goes before the callback runs, because a callback that removes its listener
        // clears the list and would leave the iterator invalid.
        if (code != EventTouch::EventCode::MOVED) claims.erase(claim);
        auto& callback = code == EventTouch::EventCode::MOVED   ? listener->onTouchMoved
                         : code == EventTouch::EventCode::ENDED ? listener->onTouchEnded
                                                                : listener->onTouchCancelled;
        if (callback) callback(touch, event);
    }
    // A listener that removed itself in the callback no longer swallows, so the touch passes on to
    // the next one.
    return claimed && listener->_registered && listener->isSwallowTouches();
}

void EventDispatcher::deliverAllAtOnce(EventTouch* event, const std::vector<Touch*>& touches,
                                       EventListenerTouchAllAtOnce* listener) {
    switch (event->getEventCode()) {
        case EventTouch::EventCode::BEGAN:
            if (listener->onTouchesBegan) listener->onTouchesBegan(touches, event);
            break;
        case EventTouch::EventCode::MOVED:
            if (listener->onTouchesMoved) listener->onTouchesMoved(touches, event);
            break;
        case EventTouch::EventCode::ENDED:
            if (listener->onTouchesEnded) listener->onTouchesEnded(touches, event);
            break;
        case EventTouch::EventCode::CANCELLED:
            if (listener->onTouchesCancelled) listener->onTouchesCancelled(touches, event);
            break;
    }
}

// Suspension acts by phase: began is dropped here, moved still reaches one-by-one claimers but not
// all-at-once listeners, and ended and cancelled reach both kinds.
void EventDispatcher::dispatchTouchEvent(EventTouch* event) {
    const auto code = event->getEventCode();
    const bool suspended = isInputSuspended();
    if (suspended && code == EventTouch::EventCode::BEGAN) return;
    const uint64_t limit = _serial;
    std::vector<Touch*> remaining = event->getTouches();

    // One snapshot and one limit serve all touches of the event, so a listener added while the
    // first touch is delivered is not called for the second.
    Snapshot oneByOne = orderedSnapshot(kOneByOneId);
    for (Touch* touch : event->getTouches()) {
        if (code == EventTouch::EventCode::BEGAN) {
            // A touch that begins again (its end was never delivered) has no claimers left.
            for (EventListener* listener : oneByOne) {
                // Old claims are cleared in the whole snapshot, paused listeners included, before
                // anyone is asked about the new touch.
                auto& claims = static_cast<EventListenerTouchOneByOne*>(listener)->_claimedTouches;
                claims.erase(std::remove(claims.begin(), claims.end(), touch), claims.end());
            }
        }
        for (EventListener* listener : oneByOne) {
            // This leaves only the inner loop, but the event stays stopped, so the remaining
            // touches are not delivered either.
            if (event->isStopped()) break;
            if (!isCallable(listener, limit)) continue;
            event->setCurrentTarget(listener->_node);
            if (deliverOneByOne(event, touch, static_cast<EventListenerTouchOneByOne*>(listener))) {
                // Of touches A and B, with A swallowed, only B is left for the all-at-once
                // listeners. The outer loop walks the event's own list, which this does not
                // change.
                remaining.erase(std::remove(remaining.begin(), remaining.end(), touch), remaining.end());
                break;
            }
        }
    }
    releaseSnapshot(oneByOne);

    const bool allAtOnceBlocked = suspended && code == EventTouch::EventCode::MOVED;
    if (remaining.empty() || event->isStopped() || allAtOnceBlocked) return;
    // Takes a fresh snapshot after the one-by-one callbacks have run, so listeners they removed
    // are no longer in it. Capturing the local list by reference works because delivery finishes
    // before this method returns.
    dispatchToListeners(event, kAllAtOnceId, [this, event, &remaining](EventListener* listener) {
        deliverAllAtOnce(event, remaining, static_cast<EventListenerTouchAllAtOnce*>(listener));
    });
}

}  // namespace engine
