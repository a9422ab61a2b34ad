#pragma once
// The entry records that callers hand to the scenes they open, and the one way the shared
// pieces of screen make a scene: through the scene registry by its number, so that they need
// no scene's header.
//
//   ChapterSceneEntry entry{"2", "10203"};
//   if (engine::Scene* scene = scene_entry::make(GameNumber::Chapters, &entry)) manager->pushScene(scene);
//
// A scene reads its record during its init(), inside make(), so the record only has to live
// for that call. Main thread only.
#include "PLoader.h"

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

// The shop's entry: the item to offer on entering, and a flag the shop keeps.
struct ShopSceneEntry {
    std::string itemId;
    int flag = 0;
};

// The studio hub's entry: kind 1 opens something on entering (an empty item id the drawing
// list, else the recipe view of that decoration's drawing); any other kind opens nothing.
struct StudioEnterData {
    int kind = 0;
    std::string itemId;
};

namespace scene_entry {

// A new engine scene holding the registered scene object of the number, made with the entry
// data; null (logged) when no scene is registered under the number or it cannot be made.
engine::Scene* make(GameNumber number, void* entry);

}  // namespace scene_entry
