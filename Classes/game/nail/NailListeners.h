#pragma once
// The nail editor's parts register their custom-event listeners at the engine's fixed
// priority -1 in onEnter and remove them in onExit; these two helpers keep the handles. Each
// handle holds a reference, so removing a listener after a director reset (which drops every
// listener) touches no freed one.
//
//   nail_listeners::listen(_listeners, "ShowCopyLayer", [this](engine::EventCustom* e) { show(e); });
//   nail_listeners::releaseAll(_listeners);
#include "engine/base/RefPtr.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Director.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace nail_listeners {

using Handles = std::vector<engine::RefPtr<engine::EventListenerCustom>>;

inline void listen(Handles& into, const std::string& name,
                   std::function<void(engine::EventCustom*)> callback) {
    engine::EventListenerCustom* listener = engine::EventListenerCustom::create(name, std::move(callback));
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, -1);
    into.push_back(listener);
}

inline void releaseAll(Handles& listeners) {
    if (listeners.empty()) return;
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    for (const auto& listener : listeners) dispatcher->removeEventListener(listener.get());
    listeners.clear();
}

}  // namespace nail_listeners
