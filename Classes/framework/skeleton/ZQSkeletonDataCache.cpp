/*
 * Loads skeleton files with their atlases and keeps the results in a map guarded by a mutex, one
 * counted reference per entry. addSkeletonData() looks in the map, loads without the lock on a
 * miss, then locks again to insert, so a slow load does not block other lookups. The asynchronous
 * add hands the work to the layout preloader. The remove methods give up the cache's reference,
 * and data that others still hold lives on until they release it.
 */
#include "framework/skeleton/ZQSkeletonDataCache.h"

#include "engine/skeleton/SkeletonJsonReader.h"
#include "engine/skeleton/SkeletonTextures.h"
#include "framework/utils/ResetRegistry.h"
#include "framework/utils/GameLog.h"
#include "framework/layout/ZQLayerJsonPreload.h"
#include "framework/utils/ZQUtilsDetail.h"

#include <vector>

using engine::RefPtr;

ZQSkeletonDataCache* ZQSkeletonDataCache::getInstance() {
    // Lives to the end, for late workers; a reset empties it.
    static ZQSkeletonDataCache* instance = [] {
        // Initialisation of a function-local static runs once even when threads race here, so the
        // reset handler is joined a single time.
        auto* made = new ZQSkeletonDataCache();
        ResetRegistry::join(made, "ZQSkeletonDataCache", [made] { made->removeAllSkeletonData(); });
        return made;
    }();
    return instance;
}

ZQSkeletonDataCache::~ZQSkeletonDataCache() {
    removeUnusedSkeletonData();
    for (auto& entry : _entries) entry.second->release();
}

// Builds in order of dependence: the loader works on the atlas and the reader on the loader. A
// null atlas or null skeleton data ends the load.
RefPtr<ZQSkeletonData> ZQSkeletonDataCache::load(const char* skeletonFile, const char* atlasFile) {
    const char* function = "addSkeletonData";
    std::string error;
    engine::TexturePageLoader pages;
    std::unique_ptr<engine::Atlas> atlas = engine::Atlas::createFromFile(atlasFile, &error, &pages);
    if (!atlas) {
        game_log::debug(function, zq_detail::format("create spine atlas failed: %s, %s", skeletonFile, atlasFile));
        return nullptr;
    }
    auto loader = std::make_unique<engine::AttachmentLoader>(atlas.get());
    RefPtr<engine::SkeletonData> data;
    {
        engine::SkeletonJsonReader reader(loader.get());
        data = reader.readSkeletonDataFile(skeletonFile);
        // An error text alone does not fail the load; the null check below decides that.
        if (!reader.getError().empty()) {
            game_log::debug(function, zq_detail::format("create spine read skeleton data file error: %s, %s, %s",
                                                            reader.getError().c_str(), skeletonFile, atlasFile));
        }
    }
    if (!data) {
        game_log::debug(function, zq_detail::format("create spine data failed: %s, %s", skeletonFile, atlasFile));
        return nullptr;
    }
    // adopt() takes over the reference the object is created with, without adding another.
    return RefPtr<ZQSkeletonData>::adopt(new ZQSkeletonData(std::move(data), std::move(atlas), std::move(loader)));
}

ZQSkeletonData* ZQSkeletonDataCache::addSkeletonData(const char* skeletonFile, const char* atlasFile) {
    const std::string key = zq_detail::text(skeletonFile);
    if (ZQSkeletonData* cached = getSkeletonData(key.c_str())) return cached;
    RefPtr<ZQSkeletonData> loaded = load(key.c_str(), zq_detail::text(atlasFile));
    if (!loaded) return nullptr;
    std::lock_guard<std::mutex> lock(_mutex);
    // Another thread may have cached the file meanwhile: its entry stays (nodes may hold it)
    // and this load's data goes with `loaded`.
    auto inserted = _entries.emplace(key, loaded.get());
    // Retains for the map only when the entry is new. The count then goes from 1 to 2 and back to
    // 1 when `loaded` goes out of scope, leaving the cache's reference.
    if (inserted.second) loaded->retain();
    return inserted.first->second;
}

ZQSkeletonData* ZQSkeletonDataCache::getSkeletonData(const char* skeletonFile) {
    std::lock_guard<std::mutex> lock(_mutex);
    auto it = _entries.find(zq_detail::text(skeletonFile));
    return it == _entries.end() ? nullptr : it->second;
}

RefPtr<ZQSkeletonData> ZQSkeletonDataCache::findSkeletonData(const engine::SkeletonData* skeletonData) {
    if (!skeletonData) return nullptr;
    std::lock_guard<std::mutex> lock(_mutex);
    for (const auto& entry : _entries) {
        // The returned RefPtr takes its reference while the lock is still held, so the entry
        // cannot be removed and freed in between.
        if (entry.second->getSkeletonData() == skeletonData) return entry.second;
    }
    return nullptr;
}

void ZQSkeletonDataCache::addSkeletonDataAsync(const char* skeletonFile, const char* atlasFile, void* userData,
                                               AsyncCallback callback) {
    // Copied into a string that the callback captures, because the caller's pointer may no longer
    // be valid when the callback runs.
    const std::string atlas = zq_detail::text(atlasFile);
    ZQLayerJsonPreload::getInstance()->asyncPreloadSpine(
        zq_detail::text(skeletonFile), atlas, userData,
        [atlas, callback = std::move(callback)](const std::string& file, void* data) {
            if (callback) callback(file, atlas, data);
        });
}

void ZQSkeletonDataCache::removeSkeletonData(const char* skeletonFile) {
    ZQSkeletonData* removed = nullptr;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        auto it = _entries.find(zq_detail::text(skeletonFile));
        if (it == _entries.end()) return;
        removed = it->second;
        _entries.erase(it);
    }
    // Released after the lock is gone, so a destructor started by the last reference does not run
    // under the mutex.
    removed->release();
}

void ZQSkeletonDataCache::removeAllSkeletonData() {
    std::map<std::string, ZQSkeletonData*> removed;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Swapping empties the cache in one step under the lock; the releases then work on the
        // local map.
        removed.swap(_entries);
    }
    for (auto& entry : removed) entry.second->release();
}

void ZQSkeletonDataCache::removeUnusedSkeletonData() {
    std::lock_guard<std::mutex> lock(_mutex);
    std::vector<std::string> unused;
    for (const auto& entry : _entries) {
        // A count of 1 is the cache's own reference. Keys are gathered first because erasing the
        // current entry would break the loop over the map.
        if (entry.second->getReferenceCount() == 1) unused.push_back(entry.first);
    }
    for (const std::string& key : unused) {
        auto it = _entries.find(key);
        // This release frees the data with the lock held, so its destruction must not call back
        // into the cache: std::mutex is not recursive.
        it->second->release();
        _entries.erase(it);
    }
}
