/*
 * Tests the skeleton data cache directly, without nodes, so reference counts show exactly who
 * holds an entry. Entries are keyed by the skeleton file; the cache keeps one reference to each,
 * and addSkeletonData() and getSkeletonData() hand out bare pointers that are good only while the
 * entry is held. Failed loads are checked by their log lines and by the absence of an entry, using
 * files written to a temporary search path.
 */
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/renderer/TextureCache.h"
#include "engine/skeleton/SkeletalAnimation.h"
#include "framework/skeleton/ZQSkeletonDataCache.h"

#include "support/TempDir.h"
#include "support/ZQSkeletonTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using salon_test::kBustSkeleton;
using salon_test::kGlowSkeleton;
using salon_test::kStarSkeleton;
using salon_test::PackSkeleton;

namespace {

class SkeletonCacheTest : public salon_test::ZQSkeletonTest {
protected:
    ZQSkeletonDataCache* cache() const { return ZQSkeletonDataCache::getInstance(); }
    // The caller gets no reference: a test that removes or purges entries must not use the pointer
    // afterwards unless it has retained it.
    ZQSkeletonData* add(const PackSkeleton& skeleton) {
        return cache()->addSkeletonData(skeleton.json, skeleton.atlas);
    }
};

TEST_F(SkeletonCacheTest, OneEntryPerSkeletonFileWhateverTheAtlas) {
    ZQSkeletonData* star = add(kStarSkeleton);
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(add(kStarSkeleton), star);
    // The key is the json path alone. Once the star is cached, a call with another atlas returns
    // the existing entry and the atlas argument has no effect.
    EXPECT_EQ(cache()->addSkeletonData(kStarSkeleton.json, kGlowSkeleton.atlas), star);
    EXPECT_EQ(cache()->getSkeletonData(kStarSkeleton.json), star);
    EXPECT_EQ(star->getReferenceCount(), 1u) << "only the cache holds it; callers get no reference";
    EXPECT_EQ(cache()->getSkeletonData(kGlowSkeleton.json), nullptr);
}

TEST_F(SkeletonCacheTest, FindsTheEntryOfBareSkeletonData) {
    ZQSkeletonData* star = add(kStarSkeleton);
    ZQSkeletonData* glow = add(kGlowSkeleton);
    ASSERT_TRUE(star && glow);
    // The result is a RefPtr, unlike the other lookups, so the count is 2: one for the cache and
    // one for the caller. A purge cannot drop the entry while it is in use.
    engine::RefPtr<ZQSkeletonData> found = cache()->findSkeletonData(glow->getSkeletonData());
    EXPECT_EQ(found.get(), glow);
    EXPECT_EQ(glow->getReferenceCount(), 2u) << "found retained for the caller";
    EXPECT_EQ(cache()->findSkeletonData(nullptr).get(), nullptr);
}

TEST_F(SkeletonCacheTest, PurgeDropsOnlyWhatTheCacheAloneHolds) {
    ZQSkeletonData* star = add(kStarSkeleton);
    ASSERT_NE(add(kGlowSkeleton), nullptr);
    // The count is now 2, so the purge passes over the star and takes only the glow. The release
    // brings it back to 1 and the next purge drops it.
    star->retain();  // as a node on it does
    cache()->removeUnusedSkeletonData();
    EXPECT_EQ(cache()->getSkeletonData(kStarSkeleton.json), star);
    EXPECT_EQ(cache()->getSkeletonData(kGlowSkeleton.json), nullptr);
    star->release();
    cache()->removeUnusedSkeletonData();
    EXPECT_EQ(cache()->getSkeletonData(kStarSkeleton.json), nullptr);
}

TEST_F(SkeletonCacheTest, RemoveOperations) {
    ASSERT_NE(add(kStarSkeleton), nullptr);
    ASSERT_NE(add(kGlowSkeleton), nullptr);
    cache()->removeSkeletonData("game/skeleton/none.json");  // not cached: nothing
    cache()->removeSkeletonData(kStarSkeleton.json);
    EXPECT_EQ(cache()->getSkeletonData(kStarSkeleton.json), nullptr);
    EXPECT_NE(cache()->getSkeletonData(kGlowSkeleton.json), nullptr);
    cache()->removeAllSkeletonData();
    EXPECT_EQ(cache()->getSkeletonData(kGlowSkeleton.json), nullptr);
}

TEST_F(SkeletonCacheTest, MissingAtlasIsLoggedAndTriedAgainLater) {
    salon_test::TempDir dir;
    engine::FileUtils::getInstance()->addSearchPath(dir.path(), true);
    {
        // The capture covers only the first attempt, the one expected to fail.
        engine::LogCapture log;
        EXPECT_EQ(cache()->addSkeletonData(kStarSkeleton.json, "late/star.atlas"), nullptr);
        EXPECT_TRUE(log.contains(
            std::string("addSkeletonData: create spine atlas failed: ") + kStarSkeleton.json + ", late/star.atlas",
            "ZQUtils"));
    }
    EXPECT_EQ(cache()->getSkeletonData(kStarSkeleton.json), nullptr);
    const std::string atlas = engine::FileUtils::getInstance()->getStringFromFile(kStarSkeleton.atlas);
    // The real atlas is copied to the missing path, with its page picture beside it under the name
    // the atlas uses.
    dir.writeFile("late/star.atlas", atlas);
    dir.writeFile("late/UI_Reward_Star.png", engine::FileUtils::getInstance()->getStringFromFile(
                                                 "game/skeleton/UI_Reward_Star/UI_Reward_Star.png"));
    // File lookups are remembered, so they are cleared to make the second attempt search the disk
    // again.
    engine::FileUtils::getInstance()->purgeCachedEntries();
    EXPECT_NE(cache()->addSkeletonData(kStarSkeleton.json, "late/star.atlas"), nullptr);
}

TEST_F(SkeletonCacheTest, MalformedSkeletonIsLoggedAndNotCached) {
    salon_test::TempDir dir;
    engine::FileUtils::getInstance()->addSearchPath(dir.path(), true);
    // The text is valid JSON, but bone "a" names a parent that does not exist, so the failure
    // comes from reading the skeleton and not from parsing.
    dir.writeFile("broken.json", R"({"bones": [{"name": "root"}, {"name": "a", "parent": "missing"}]})");
    engine::LogCapture log;
    EXPECT_EQ(cache()->addSkeletonData("broken.json", kStarSkeleton.atlas), nullptr);
    const std::string names = std::string("broken.json, ") + kStarSkeleton.atlas;
    // The reason in the middle of the message is left open: only its start and the file names at
    // its end are checked. A second line then reports the failed load as a whole.
    EXPECT_TRUE(log.contains("addSkeletonData: create spine read skeleton data file error: ", "ZQUtils"));
    EXPECT_TRUE(log.contains(", " + names, "ZQUtils"));
    EXPECT_TRUE(log.contains("addSkeletonData: create spine data failed: " + names, "ZQUtils"));
    EXPECT_EQ(cache()->getSkeletonData("broken.json"), nullptr);
}

// The pack's skeletons load with every page drawn from a texture of the texture cache.
TEST_F(SkeletonCacheTest, SampleSkeletonsOfThePackLoad) {
    struct Case {
        PackSkeleton skeleton;
        size_t pages;
        std::vector<const char*> animations;
    };
    const Case cases[] = {
        {kStarSkeleton, 1, {"show", "idle", "fail"}},
        {kGlowSkeleton, 1, {"loop"}},
        {kBustSkeleton, 2, {"idle", "blink", "talk"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.skeleton.json);
        ZQSkeletonData* data = add(c.skeleton);
        ASSERT_NE(data, nullptr);
        ASSERT_EQ(data->getAtlas()->getPages().size(), c.pages);
        for (const auto& page : data->getAtlas()->getPages()) {
            ASSERT_NE(page->texture, nullptr) << page->path;
            // Comparing pointers shows that the page uses the cached texture itself and not a
            // second one made from the same picture.
            EXPECT_EQ(engine::TextureCache::getInstance()->findTexture(page->path), page->texture);
        }
        for (const char* name : c.animations) EXPECT_NE(data->getSkeletonData()->findAnimation(name), nullptr) << name;
    }
}

}  // namespace
