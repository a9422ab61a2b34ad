// The events the design model hears: the undo steps' answers and the chapter model's
// acceptance of a stage result.
#include "game/nail/NailSceneModel.h"

#include "framework/sprite/ZQSprite.h"
#include "framework/utils/GameLog.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Director.h"

#include <functional>

namespace morvaxen_Nail {

namespace {

// The user data as a T, or null (logged) when the event was dispatched with another type.
template <typename T>
T* payloadOf(engine::EventCustom* event) {
    // The template argument must be the exact type the sender passed; an int sent where a float is
    // read ends in the warning below.
    T* data = event->getUserDataAs<T>();
    if (data == nullptr) game_log::warn("NailSceneModel", "event without its data ignored: " + event->getEventName());
    return data;
}

}  // namespace

// Every callback captures this, so removeListeners() must run before the model is destroyed. A
// second call without it appends a second set, and each event would then be handled twice.
void NailSceneModel::registerListeners() {
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    const auto listen = [this, dispatcher](const char* name, std::function<void(engine::EventCustom*)> callback) {
        engine::EventListenerCustom* listener = engine::EventListenerCustom::create(name, std::move(callback));
        dispatcher->addEventListenerWithFixedPriority(listener, -1);
        // Kept because removeListeners() needs these same pointers to unregister.
        _listeners.push_back(listener);
    };
    // Only a null pointer is filtered out; an empty id still reaches the setter.
    listen("PatternIdModelChange", [this](engine::EventCustom* event) {
        if (const std::string* id = payloadOf<std::string>(event)) setCurPatternId(*id, false);
    });
    listen("PatternColorModelChange", [this](engine::EventCustom* event) {
        if (const std::string* id = payloadOf<std::string>(event)) setCurPatternColorId(*id, false);
    });
    listen("PatternPercentModelChange", [this](engine::EventCustom* event) {
        if (const float* scale = payloadOf<float>(event)) setCurPatternScale(*scale);
    });
    // The handlers mirror the event names: an undone add takes the sprite out, and an undone
    // delete below puts it back. The sprite itself is handed over, not an id, and whatever
    // isStickerSprite() rejects is treated as jewelry.
    listen("StickerOrJewelryModelAdd", [this](engine::EventCustom* event) {
        ZQSprite* sprite = payloadOf<ZQSprite>(event);
        if (sprite == nullptr) return;
        if (isStickerSprite(sprite)) {
            removeStickers(sprite, true);
        } else {
            removeJewelry(sprite, true);
        }
    });
    listen("StickerOrJewelryModelDelete", [this](engine::EventCustom* event) {
        ZQSprite* sprite = payloadOf<ZQSprite>(event);
        if (sprite == nullptr) return;
        if (isStickerSprite(sprite)) {
            addStickers(sprite, true);
        } else {
            addJewelry(sprite, true);
        }
    });
    listen("NailPilishNormalStepBackListener", [this](engine::EventCustom* event) {
        if (const std::string* polish = payloadOf<std::string>(event)) setCurNailPolish(*polish, true);
    });
    // Carries no data that matters here, so payloadOf() is skipped and a dispatch with null user
    // data still saves.
    listen("ChapterDataSendSuccess", [this](engine::EventCustom*) { saveLastData(); });
}

void NailSceneModel::removeListeners() {
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    for (engine::EventListenerCustom* listener : _listeners) dispatcher->removeEventListener(listener);
    // Emptying the list drops the unregistered pointers, makes a repeated call do nothing and lets
    // registerListeners() start afresh.
    _listeners.clear();
}

}  // namespace morvaxen_Nail
