#pragma once
// The entry records that callers hand to the scenes they open, and the one way the shared
// pieces of screen make a scene: through the scene registry by its number, so that they need
// no scene's header.
//
//   ChapterSceneEntry entry{"2", "10203"};
//   if (engine::Scene* scene = scene_entry::make(GameNumber::Chapters, &entry)) manager->pushScene(scene);
//
// A scene reads its record during its init(), inside make(), so the record only has to live
// for that call; the shop and the studio hub instead own theirs (made with new and handed over
// with make(number, std::unique_ptr)) from their creation on, also when they never enter.
// Main thread only.
#include "PLoader.h"

#include <memory>
#include <string>

namespace engine {
class Scene;
}  // namespace engine

// The chapter map's entry: the chapter to show and, when not empty, the stage whose pop-up
// opens on entering (when the stage is open).
struct ChapterSceneEntry {
    std::string chapterId;
    std::string stageId;
};

// The shop's entry: the goods to focus (its page shown and, on entering, its buy dialog or its
// locked note opened; may be empty) and the ItemBuy "shopType" the shop lists.
struct ShopEnterData {
    std::string goodsId;
    int shopType = 1;
};

// The studio hub's entry: kind 1 opens, on entering, the drawing list (an empty item id) or the
// recipe view of the first drawing in key order that makes the item; any other kind nothing.
struct StudioEnterData {
    static constexpr int kOpen = 1;
    int kind = 0;
    std::string itemId;
};

namespace scene_entry {

// A new engine scene holding the registered scene object of the number, made with the entry
// data; null (logged) when no scene is registered under the number or it cannot be made.
engine::Scene* make(GameNumber number, void* entry);

// The same for a scene that owns its entry record: the record goes to the scene's creator,
// which owns it from then on; with no scene registered under the number it is freed here.
template <class T>
engine::Scene* make(GameNumber number, std::unique_ptr<T> entry) {
    if (!PLoader::getLoader(number)) return make(number, nullptr);
    return make(number, static_cast<void*>(entry.release()));
}

}  // namespace scene_entry
