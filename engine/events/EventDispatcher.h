#pragma once
// The one event dispatcher (owned by the director).
//
// Order of delivery within a kind of listener (or a custom event's name):
//   1. fixed-priority listeners with a negative priority, lower first;
//   2. scene-graph listeners, front-most node first: nodes are ordered by global z order,
//      then by the order in which a visit draws them (children by local z order and arrival;
//      a parent draws after its negative-z children and before the others);
//   3. fixed-priority listeners with a positive priority, lower first.
// Equal fixed priorities keep registration order, as do several listeners of one node.
//
// Touches: one-by-one listeners first, touch by touch. A listener claims a touch by answering
// true to began; only claimers receive the touch's moved, ended and cancelled, and a claimer
// that swallows stops the touch from reaching the listeners behind it. All-at-once listeners
// then get the touches that no one swallowed. Keys reach every keyboard listener (none
// swallows), front-most first.
//
// Re-entrancy: listeners may add or remove listeners and dispatch other events. A listener
// removed during a dispatch is not called later in it; one added during a dispatch is first
// called by the next dispatch. Everything delivered stays alive until the dispatch returns.
//
// Node-bound listeners are paused while their node is not running; a node's cleanup and
// destructor remove them. While input is suspended (scene transitions) new touches and keys
// are not delivered; touches already claimed still end. Main thread only.
#include "engine/events/Event.h"
#include "engine/events/EventListener.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Node;

class EventDispatcher {
public:
    EventDispatcher() = default;
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // priority must not be 0 (the scene-graph level).
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    // A custom listener with fixed priority 1.
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                const std::function<void(EventCustom*)>& callback);

    void removeEventListener(EventListener* listener);
    void removeEventListenersForType(EventListener::Type type);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeCustomEventListeners(const std::string& eventName);
    void removeAllEventListeners();

    // A new fixed priority for a fixed-priority listener (ignored for scene-graph ones).
    void setPriority(EventListener* listener, int fixedPriority);

    void pauseEventListenersForTarget(Node* node, bool recursive = false);
    void resumeEventListenersForTarget(Node* node, bool recursive = false);

    void dispatchEvent(Event* event);
    // Synchronous: returns after every listener ran. userData is valid only during the call.
    void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);
    template <typename T>
    void dispatchTypedCustomEvent(const std::string& eventName, T* userData) {
        EventCustom event(eventName);
        event.setTypedUserData(userData);
        dispatchEvent(&event);
    }

    bool hasEventListener(const std::string& listenerId) const;
    size_t getListenerCount(const std::string& listenerId) const;

    // Switched off, the dispatcher delivers nothing.
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    // Nested suspensions of user input (touches and keys).
    void suspendInput() { ++_inputSuspended; }
    void resumeInput() {
        if (_inputSuspended > 0) --_inputSuspended;
    }
    bool isInputSuspended() const { return _inputSuspended > 0; }

private:
    struct ListenerList {
        std::vector<EventListener*> listeners;  // registration order
    };
    using Snapshot = std::vector<EventListener*>;

    void addListener(EventListener* listener);
    void forgetListener(EventListener* listener);
    void removeListenersWithId(const std::string& listenerId);
    Snapshot orderedSnapshot(const std::string& listenerId) const;
    void releaseSnapshot(Snapshot& snapshot) const;
    bool isCallable(const EventListener* listener, uint64_t serialLimit) const;
    void forEachNodeListener(Node* node, bool recursive, const std::function<void(EventListener*)>& fn);
    void dispatchToListeners(Event* event, const std::string& listenerId,
                             const std::function<void(EventListener*)>& deliver);
    void dispatchTouchEvent(EventTouch* event);
    bool deliverOneByOne(EventTouch* event, Touch* touch, EventListenerTouchOneByOne* listener);
    void deliverAllAtOnce(EventTouch* event, const std::vector<Touch*>& touches, EventListenerTouchAllAtOnce* listener);
    void dispatchKeyboardEvent(EventKeyboard* event);

    std::unordered_map<std::string, ListenerList> _lists;
    std::unordered_map<Node*, std::vector<EventListener*>> _nodeListeners;
    uint64_t _serial = 0;
    int _inputSuspended = 0;
    bool _enabled = true;
};

}  // namespace engine
