#pragma once
// The skeleton data of every skeleton file shown so far, loaded once and shared by the
// skeleton nodes shown from it.
//
// Entries are keyed by the skeleton file name as given ("game/skeleton/star/star.json");
// the atlas file is not part of the key: asking for a cached skeleton with another atlas
// gives the first data. The cache holds one reference to each entry; every skeleton node
// on an entry holds another one while it lives, so removeUnusedSkeletonData() (the scene
// base's purge) never frees data that a node shows.
//
// Threads: addSkeletonData(), getSkeletonData() and findSkeletonData() may be called on any
// thread (the preloader's workers load here); the map is guarded by the cache's own mutex,
// and the loading itself runs without it. Two threads loading one new file at once end with
// one entry: the later load's data is dropped and the cached one returned. The remove
// operations, the asynchronous add and the nodes are main-thread only. Atlas pages take the
// textures the texture cache already holds; on a worker a missing page is only decoded, and
// its texture is made on the main thread before it is first drawn.
#include "engine/base/RefPtr.h"
#include "framework/skeleton/ZQSkeletonData.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>

class ZQSkeletonDataCache {
public:
    using AsyncCallback = std::function<void(std::string skeletonFile, std::string atlasFile, void* userData)>;

    // The process's cache, made on first use (on any thread) and never destroyed; the reset
    // registry empties it (removeAllSkeletonData).
    static ZQSkeletonDataCache* getInstance();
    virtual ~ZQSkeletonDataCache();

    // The cached data of the skeleton file, loaded with the atlas when not cached; null when
    // loading fails (logged; nothing is cached, so a later call tries again). The caller gets
    // no reference of its own.
    ZQSkeletonData* addSkeletonData(const char* skeletonFile, const char* atlasFile);
    // The cached data or null; no reference is taken.
    ZQSkeletonData* getSkeletonData(const char* skeletonFile);
    // The entry whose skeleton data this is (for nodes made on the bare skeleton data),
    // retained for the caller; null when no entry has it.
    engine::RefPtr<ZQSkeletonData> findSkeletonData(const engine::SkeletonData* skeletonData);

    // Loads the file through the layout preloader's worker threads; the callback (may be
    // empty) runs later on the main thread, after which getSkeletonData() finds the data
    // (null when loading failed). The preloader's start and completion events carry
    // userData.
    void addSkeletonDataAsync(const char* skeletonFile, const char* atlasFile, void* userData, AsyncCallback callback);

    void removeSkeletonData(const char* skeletonFile);
    void removeAllSkeletonData();
    // Drops every entry that only the cache holds.
    void removeUnusedSkeletonData();

private:
    ZQSkeletonDataCache() = default;
    static engine::RefPtr<ZQSkeletonData> load(const char* skeletonFile, const char* atlasFile);

    std::mutex _mutex;
    std::map<std::string, ZQSkeletonData*> _entries;  // one reference each
};
