#pragma once
// How the player state and the item model dispatch their named custom events: on the
// director's dispatcher, synchronously. Typed user data can be read by listeners both with
// EventCustom::getUserDataAs<T>() and through the plain pointer.
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"

#include <cstdint>
#include <string>

namespace data_events {

inline engine::EventDispatcher* dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }

// An event without user data.
inline void dispatch(const std::string& name) { dispatcher()->dispatchCustomEvent(name, nullptr); }

// An event whose user data points at a value of the sender (valid during the call).
template <typename T>
void dispatch(const std::string& name, T* value) {
    dispatcher()->dispatchTypedCustomEvent(name, value);
}

// A goods event: the user data points at a copy of the goods id, so a listener that changes
// goods again cannot pull the text from under the rest of the dispatch.
inline void dispatchGoods(const char* name, const std::string& id) {
    std::string copy = id;
    dispatcher()->dispatchTypedCustomEvent(name, &copy);
}

// An event carrying a number in the pointer-sized user-data value itself.
inline void dispatchNumber(const std::string& name, int number) {
    dispatcher()->dispatchCustomEvent(name, reinterpret_cast<void*>(static_cast<intptr_t>(number)));
}

}  // namespace data_events
