#pragma once
// A custom event name tied to one payload type, checked on delivery: listeners made here
// receive the payload as a T&, and an event of the same name dispatched with another payload
// (or with an untyped pointer, e.g. a text from the Java side) is logged and not delivered
// to them. Plain listeners of the name still get every event.
//
//   const CustomEventType<int> kGoodsChanged("GoodsNumIncrease");
//   kGoodsChanged.listen([](int& count) { ... });
//   int count = 3; kGoodsChanged.dispatch(count);
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/platform/Log.h"
#include "engine/scene/Director.h"

#include <functional>
#include <string>
#include <utility>

namespace engine {

template <typename T>
class CustomEventType {
public:
    explicit CustomEventType(std::string name) : _name(std::move(name)) {}

    const std::string& getName() const { return _name; }

    // Synchronous; the payload is only valid during the call.
    void dispatch(T& payload) const { dispatcher()->dispatchTypedCustomEvent(_name, &payload); }

    // A listener with a fixed priority (1 by default), or bound to a node when one is given.
    EventListenerCustom* listen(const std::function<void(T&)>& callback, int fixedPriority = 1) const {
        EventListenerCustom* listener = makeListener(callback);
        dispatcher()->addEventListenerWithFixedPriority(listener, fixedPriority);
        return listener;
    }
    EventListenerCustom* listen(Node* node, const std::function<void(T&)>& callback) const {
        EventListenerCustom* listener = makeListener(callback);
        dispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
        return listener;
    }

private:
    static EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

    EventListenerCustom* makeListener(const std::function<void(T&)>& callback) const {
        const std::string name = _name;
        return EventListenerCustom::create(_name, [callback, name](EventCustom* event) {
            T* payload = event->getUserDataAs<T>();
            if (!payload) {
                log::error("custom event \"%s\" without its payload type: not delivered", name.c_str());
                return;
            }
            callback(*payload);
        });
    }

    std::string _name;
};

}  // namespace engine
