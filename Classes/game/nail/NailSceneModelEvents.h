#pragma once
// The design model's way of dispatching its custom events: user data typed (listeners read
// it with getUserDataAs<T>) and valid only during the dispatch.
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"

namespace morvaxen_Nail {
namespace nail_events {

inline void dispatch(const char* name) {
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(name, nullptr);
}

template <typename T>
void dispatch(const char* name, T& data) {
    engine::Director::getInstance()->getEventDispatcher()->dispatchTypedCustomEvent(name, &data);
}

}  // namespace nail_events
}  // namespace morvaxen_Nail
