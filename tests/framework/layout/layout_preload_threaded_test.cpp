#include "engine/base/BackgroundWork.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/TextureCache.h"
#include "framework/layout/ZQLayerJsonPreload.h"
#include "framework/skeleton/ZQSkeletonDataCache.h"
#include "framework/utils/ResetRegistry.h"

#include "support/TempDir.h"
#include "support/ZQSkeletonTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <string>
#include <thread>
#include <vector>

using salon_test::kBustSkeleton;
using salon_test::PreloadEvents;

namespace {

// Layout requests on the fixtures of tests/data/framework/preload.
class LayoutPreloadTest : public salon_test::ZQSkeletonTest {
protected:
    void SetUp() override {
        salon_test::ZQSkeletonTest::SetUp();
        engine::FileUtils::getInstance()->addSearchPath(salon_test::testDataPath("framework/preload"), true);
    }

    ZQLayerJsonPreload* preloader() const { return ZQLayerJsonPreload::getInstance(); }
    bool loaded(const char* texture) const { return engine::TextureCache::getInstance()->findTexture(texture); }
};

TEST_F(LayoutPreloadTest, LayoutWithoutResourcesCompletesOnALaterFrame) {
    PreloadEvents events;
    int token = 0;
    unsigned long long callbackFrame = 0;
    preloader()->asyncPreload("empty.json", &token, [&](const std::string& file, void* userData) {
        EXPECT_EQ(file, "empty.json");
        EXPECT_EQ(userData, &token);
        callbackFrame = director()->getTotalFrames();
    });
    ASSERT_EQ(events.starts(), 1u);
    const unsigned long long startFrame = events.entries()[0].frame;
    EXPECT_EQ(callbackFrame, 0u);
    EXPECT_GE(preloader()->getTaskCount(), 1);
    ASSERT_TRUE(stepUntil([&] { return events.completions() == 1; }));
    EXPECT_GT(callbackFrame, startFrame);
    EXPECT_EQ(events.completionOf(&token)->frame, callbackFrame) << "the callback, then the event";
    EXPECT_TRUE(stepUntil([&] { return preloader()->getTaskCount() == 0; }));
}

// Each nested layout is a request of its own, with its own start and completion events (and
// no user data); the outer completion does not wait for them.
TEST_F(LayoutPreloadTest, NestedLayoutsAreRequestsOfTheirOwn) {
    PreloadEvents events;
    int token = 0;
    preloader()->asyncPreload("outer.json", &token, nullptr);
    ASSERT_TRUE(stepUntil([&] { return events.completions() == 3; }));
    EXPECT_EQ(events.starts(), 3u);
    ASSERT_NE(events.completionOf(&token), nullptr);
    size_t anonymous = 0;
    for (const PreloadEvents::Entry& entry : events.entries()) anonymous += entry.userData == nullptr;
    EXPECT_EQ(anonymous, 4u) << "two nested starts and two nested completions";
    EXPECT_TRUE(loaded("img/a.png"));
    EXPECT_TRUE(loaded("img/b.png")) << "the nested layout's picture";
}

TEST_F(LayoutPreloadTest, LayoutThatIncludesItselfIsNotQueuedAgain) {
    struct Case {
        const char* layout;
        size_t requests;
    };
    for (const Case& c : {Case{"self.json", 1}, Case{"chain_a.json", 2}}) {
        SCOPED_TRACE(c.layout);
        PreloadEvents events;
        engine::LogCapture log;
        preloader()->asyncPreload(c.layout, nullptr, nullptr);
        ASSERT_TRUE(stepUntil([&] { return events.completions() == c.requests; }));
        for (int i = 0; i < 10; ++i) step();
        EXPECT_EQ(events.starts(), c.requests);
        EXPECT_EQ(events.completions(), c.requests);
        EXPECT_TRUE(log.contains("layout includes itself", "ZQUtils"));
    }
}

// A shell that steps frames without pacing waits, before each frame, until no worker step is
// left to post, and takes every ready result in its frame: a layout with a skeleton then ends
// in the same frame however slow the workers are (the scan and decode, then the skeleton).
TEST_F(LayoutPreloadTest, AShellThatAwaitsTheWorkersSeesALoadEndInTheSameFrameEveryTime) {
    preloader()->setUploadBudget(std::numeric_limits<double>::infinity());
    PreloadEvents events;
    preloader()->asyncPreload("bust.json", nullptr, nullptr);
    // The scan is queued, or a fast worker has already posted it: either way the frames below
    // must see the load end in the same two frames.
    EXPECT_LE(preloader()->getUnpostedCount(), 1);
    int frames = 0;
    while (events.completions() == 0 && frames < 10) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while ((preloader()->getUnpostedCount() > 0 || engine::TextureCache::getInstance()->getUnpostedCount() > 0) &&
               std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        step();
        ++frames;
    }
    preloader()->setUploadBudget(ZQLayerJsonPreload::kUploadBudgetSeconds);
    EXPECT_EQ(frames, 2) << "the scan's result in the first frame, the skeleton's in the second";
    EXPECT_NE(ZQSkeletonDataCache::getInstance()->getSkeletonData(kBustSkeleton.json), nullptr);
    EXPECT_EQ(preloader()->getUnpostedCount(), 0);
}

// Results are handed over in request order whichever worker finishes first, and each request
// counts as background work until its result is in the result queue: a shell that waits for no
// work in flight sees every completion of a burst in the next frame, in the order asked, though
// a long layout's scan ends after the empty ones queued behind it.
TEST_F(LayoutPreloadTest, ABurstCompletesInRequestOrderInTheFrameAfterTheWorkEnded) {
    salon_test::TempDir dir;
    std::string children;
    for (int i = 0; i < 20000; ++i) {
        children += std::string(i ? "," : "") + R"({"Name":"n)" + std::to_string(i) + R"(","ctype":"NodeObjectData","Children":[]})";
    }
    dir.writeFile("long.json", R"({"Name":"long","Content":{"Content":{"Animation":{"Duration":0,"Speed":1.0,"Timelines":[]},)"
                               R"("ObjectData":{"Name":"Layer","ctype":"LayerObjectData","Children":[)" + children + "]}}}}");
    engine::FileUtils::getInstance()->addSearchPath(dir.path(), true);
    preloader()->setUploadBudget(std::numeric_limits<double>::infinity());
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        std::vector<int> order;
        int tokens[8] = {};
        for (int i = 0; i < 8; ++i) {
            tokens[i] = i;
            preloader()->asyncPreload(i % 4 ? "empty.json" : "long.json", &tokens[i],
                                      [&order](const std::string&, void* data) { order.push_back(*static_cast<int*>(data)); });
        }
        EXPECT_GE(engine::background_work::inFlight(), 1) << "the long scans are still under way";
        ASSERT_TRUE(engine::background_work::awaitNone(std::chrono::seconds(10)));
        EXPECT_EQ(preloader()->getUnpostedCount(), 0);
        step();
        EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
        ASSERT_TRUE(stepUntil([&] { return preloader()->getTaskCount() == 0; }));
    }
    preloader()->setUploadBudget(ZQLayerJsonPreload::kUploadBudgetSeconds);
}

// The director's end stops and joins the workers; a request made after it starts them again.
TEST_F(LayoutPreloadTest, TheDirectorsEndJoinsTheWorkersAndALaterRequestRestartsThem) {
    bool done = false;
    preloader()->asyncPreload("empty.json", nullptr, [&](const std::string&, void*) { done = true; });
    ASSERT_TRUE(stepUntil([&] { return done; }));
    EXPECT_TRUE(preloader()->hasWorkers());
    director()->end();
    step();
    EXPECT_FALSE(preloader()->hasWorkers());

    salon_test::EngineTest::resetEngine();
    done = false;
    preloader()->asyncPreload("empty.json", nullptr, [&](const std::string&, void*) { done = true; });
    EXPECT_TRUE(preloader()->hasWorkers());
    EXPECT_TRUE(stepUntil([&] { return done; }));
}

// The reset between tests joins the workers and drops what was queued: no callback or event of
// a dropped request comes later, and the next request is served by fresh workers.
TEST_F(LayoutPreloadTest, TheResetJoinsTheWorkersAndDropsTheRequests) {
    PreloadEvents events;
    int dropped = 0;
    for (int i = 0; i < 4; ++i) {
        preloader()->asyncPreload("outer.json", nullptr, [&](const std::string&, void*) { ++dropped; });
    }
    ResetRegistry::resetAll();
    EXPECT_FALSE(preloader()->hasWorkers());
    EXPECT_EQ(preloader()->getTaskCount(), 0);
    for (int i = 0; i < 10; ++i) step();
    EXPECT_EQ(dropped, 0);
    EXPECT_EQ(events.completions(), 0u);

    bool done = false;
    preloader()->asyncPreload("empty.json", nullptr, [&](const std::string&, void*) { done = true; });
    EXPECT_TRUE(preloader()->hasWorkers());
    EXPECT_TRUE(stepUntil([&] { return done; }));
    EXPECT_EQ(dropped, 0);
}

// The skeleton's two atlas pages are made as textures before a worker loads the skeleton; the
// completion comes once the skeleton is cached.
TEST_F(LayoutPreloadTest, CompletionComesAfterTheSkeletonIsCached) {
    PreloadEvents events;
    bool cachedAtCompletion = false;
    preloader()->asyncPreload("bust.json", nullptr, [&](const std::string&, void*) {
        cachedAtCompletion = ZQSkeletonDataCache::getInstance()->getSkeletonData(kBustSkeleton.json) != nullptr;
    });
    ASSERT_TRUE(stepUntil([&] { return events.completions() == 1; }));
    EXPECT_TRUE(cachedAtCompletion);
    ZQSkeletonData* data = ZQSkeletonDataCache::getInstance()->getSkeletonData(kBustSkeleton.json);
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->getAtlas()->getPages().size(), 2u);
    for (const auto& page : data->getAtlas()->getPages()) {
        EXPECT_EQ(page->pendingImage, nullptr) << page->path << " was decoded by the worker";
        EXPECT_EQ(engine::TextureCache::getInstance()->findTexture(page->path), page->texture);
    }
}

TEST_F(LayoutPreloadTest, MissingLayoutAndMissingPicturesStillComplete) {
    PreloadEvents events;
    engine::LogCapture log;
    int missing = 0, withMissingParts = 0;
    preloader()->asyncPreload("none.json", &missing, nullptr);
    preloader()->asyncPreload("missing_parts.json", &withMissingParts, nullptr);  // nests a missing layout
    ASSERT_TRUE(stepUntil([&] { return events.completions() == 3; }));
    EXPECT_NE(events.completionOf(&missing), nullptr);
    EXPECT_NE(events.completionOf(&withMissingParts), nullptr);
    EXPECT_TRUE(loaded("img/a.png"));
}

// A picture that exists but does not decode goes through the texture cache's own load, fails
// there too and counts as done: the request completes, and the records after it still load.
TEST_F(LayoutPreloadTest, APictureThatDoesNotDecodeCountsAsDone) {
    PreloadEvents events;
    int broken = 0, next = 0;
    preloader()->asyncPreload("broken_picture.json", &broken, nullptr);
    preloader()->asyncPreload("inner_a.json", &next, nullptr);
    ASSERT_TRUE(stepUntil([&] { return events.completions() == 2; }));
    EXPECT_NE(events.completionOf(&broken), nullptr);
    EXPECT_NE(events.completionOf(&next), nullptr);
    EXPECT_TRUE(loaded("img/a.png"));
    EXPECT_TRUE(loaded("img/b.png"));
    EXPECT_FALSE(loaded("img/corrupt.png"));
}

// Pictures decoded on the workers follow the main thread's alpha switch of the moment the
// request was queued.
TEST_F(LayoutPreloadTest, PicturesFollowTheAlphaSwitchOfTheirRequest) {
    PreloadEvents events;
    engine::Image::setPNGPremultipliedAlphaEnabled(false);
    preloader()->asyncPreload("inner_a.json", nullptr, nullptr);
    engine::Image::setPNGPremultipliedAlphaEnabled(true);
    ASSERT_TRUE(stepUntil([&] { return events.completions() == 1; }));
    engine::RefPtr<engine::Texture2D> texture = engine::TextureCache::getInstance()->findTexture("img/b.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_FALSE(texture->hasPremultipliedAlpha());
}

}  // namespace
