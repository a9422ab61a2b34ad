/*
 * Exercises the asynchronous loads of TextureCache and its use from several threads. A request
 * made on the main thread has its file decoded elsewhere; the answer goes into main_thread_queue
 * and reaches the callback when the main thread drains it, so tests pump or drain before they read
 * an Answer. GL work stays on the main thread: a texture whose last reference goes on a worker is
 * freed by a later drain, and gl::offThreadCallCount exposes calls made elsewhere. Callbacks keep
 * the address of an Answer, which must therefore outlive its request.
 */
#include "engine/base/MainThread.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/renderer/GLState.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"

#include "support/GLTest.h"
#include "support/MainThreadPump.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace engine;
using salon_test::GLTest;
using salon_test::pumpMainThreadUntil;
using salon_test::testDataPath;

namespace {

// What one asynchronous request was answered with.
struct Answer {
    // Counted instead of flagged, so that a request answered twice shows up as 2.
    int completions = 0;
    int failures = 0;
    // Borrowed, not retained: it does not keep the texture alive. It also stays null when a
    // completion reports a failed load.
    Texture2D* texture = nullptr;
    int total() const { return completions + failures; }
};

class AsyncTextureTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // Throws away tasks an earlier test may have left, so that a drain here runs only this
        // test's work.
        main_thread_queue::clear();
        FileUtils::getInstance()->setSearchPaths({testDataPath("renderer")});
        // Held by pointer so that a test can destroy the cache at a chosen moment, with its
        // answers still in the queue.
        cache.reset(new TextureCache());
    }
    void TearDown() override {
        // Goes before the drain: the test's local Answer objects no longer exist, so a request
        // still pending must die with the cache instead of calling back.
        cache.reset();
        main_thread_queue::drain();
        FileUtils::getInstance()->setSearchPaths({});
        FileUtils::getInstance()->purgeCachedEntries();
        GLTest::TearDown();
    }

    // The answer must stay alive until the request is answered or cancelled, or the cache is
    // destroyed. With withFailure false the failure callback is null, and a failed load then
    // arrives as a completion with a null texture.
    TextureCache::RequestId request(const std::string& path, Answer* answer, bool withFailure = true) {
        auto done = [answer](Texture2D* texture) {
            ++answer->completions;
            answer->texture = texture;
        };
        TextureCache::Failure failed = nullptr;
        if (withFailure) failed = [answer] { ++answer->failures; };
        return cache->addImageAsync(path, done, failed);
    }

    std::unique_ptr<TextureCache> cache;
};

}  // namespace

TEST_F(AsyncTextureTest, CompletionArrivesInALaterDrainWithAMainThreadTexture) {
    Answer answer;
    request("rgba.png", &answer);
    // No callback may run inside the request call itself, so the total stays 0 until the queue is
    // pumped.
    EXPECT_EQ(answer.total(), 0);
    EXPECT_EQ(cache->getPendingAsyncCount(), 1u);
    ASSERT_TRUE(pumpMainThreadUntil([&] { return answer.total() > 0; }));
    EXPECT_EQ(answer.completions, 1);
    ASSERT_NE(answer.texture, nullptr);
    EXPECT_EQ(cache->getTextureForKey("rgba.png"), answer.texture);
    EXPECT_EQ(glIsTexture(answer.texture->getName()), GL_TRUE);
    EXPECT_EQ(cache->getPendingAsyncCount(), 0u);
    EXPECT_EQ(gl::offThreadCallCount(), 0u);
}

// Once no decode is left to post, one drain of the main-thread queue answers the request.
TEST_F(AsyncTextureTest, NoUnpostedDecodeMeansTheNextDrainAnswers) {
    EXPECT_EQ(cache->getUnpostedCount(), 0u) << "no loader yet";
    Answer answer, again;
    request("rgba.png", &answer);
    request("rgba.png", &again);
    // The loader may already have posted the shared decode, so 0 is as right as 1; 2 would mean
    // the file was decoded twice.
    EXPECT_LE(cache->getUnpostedCount(), 1u) << "one decode for one file";
    // Waits without draining, so the decode can finish while no callback runs. The time limit
    // turns a stuck loader into a failed assertion instead of a hang.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (cache->getUnpostedCount() > 0 && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(cache->getUnpostedCount(), 0u);
    // Exactly one drain: pumping in a loop would hide an answer that needed a second one.
    main_thread_queue::drain();
    EXPECT_EQ(answer.completions, 1);
    EXPECT_EQ(again.completions, 1);
}

TEST_F(AsyncTextureTest, FailuresAlwaysCallBack) {
    salon_test::TempDir dir;
    ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile("not a picture", dir.file("broken.png")));
    LogCapture capture;
    Answer missing, broken, brokenWithoutFailure;
    request("no-such-file.png", &missing);
    request(dir.file("broken.png"), &broken);
    request(dir.file("broken.png"), &brokenWithoutFailure, false);
    // Even the missing file must not fail inside the request call.
    EXPECT_EQ(missing.total() + broken.total() + brokenWithoutFailure.total(), 0);
    ASSERT_TRUE(pumpMainThreadUntil([&] { return missing.total() && broken.total() && brokenWithoutFailure.total(); }));
    EXPECT_EQ(missing.failures, 1);
    EXPECT_EQ(broken.failures, 1);
    EXPECT_EQ(brokenWithoutFailure.completions, 1);
    EXPECT_EQ(brokenWithoutFailure.texture, nullptr);
    EXPECT_EQ(missing.completions + broken.completions, 0);
    EXPECT_EQ(cache->getTextureCount(), 0u);
    EXPECT_TRUE(capture.contains("asynchronous load"));
}

TEST_F(AsyncTextureTest, ACachedTextureIsAnsweredLaterAndProtectedUntilThen) {
    // Loaded up front, so the request finds the texture cached and has nothing to decode; the
    // answer still has to wait for the queue.
    Texture2D* texture = cache->addImage("rgb.png");
    ASSERT_NE(texture, nullptr);
    Answer answer;
    request("rgb.png", &answer);
    EXPECT_EQ(answer.total(), 0);
    cache->removeUnusedTextures();  // the pending answer holds it
    EXPECT_EQ(cache->getTextureCount(), 1u);
    main_thread_queue::drain();
    EXPECT_EQ(answer.completions, 1);
    EXPECT_EQ(answer.texture, texture);
    // With the answer delivered the cache is the only owner again, so the sweep that spared the
    // texture before now removes it.
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->getTextureCount(), 0u);
}

TEST_F(AsyncTextureTest, RequestsForOneFileShareItsTexture) {
    Answer first, second;
    request("grey.png", &first);
    request("grey.png", &second);
    ASSERT_TRUE(pumpMainThreadUntil([&] { return first.total() && second.total(); }));
    EXPECT_EQ(first.texture, second.texture);
    // Two nulls would be equal as well, so this rules out a failure shared by both requests.
    EXPECT_NE(first.texture, nullptr);
    EXPECT_EQ(cache->getTextureCount(), 1u);
}

TEST_F(AsyncTextureTest, CancelledRequestsStayQuiet) {
    Answer cancelled, kept;
    const TextureCache::RequestId id = request("palette.png", &cancelled);
    // Waits for the same file as the request about to be cancelled, whose cancellation must not
    // take this answer away.
    request("palette.png", &kept);
    EXPECT_TRUE(cache->cancelAsync(id));
    // An id can be cancelled once; a second try returns false, like an id that belongs to no
    // request.
    EXPECT_FALSE(cache->cancelAsync(id));
    EXPECT_FALSE(cache->cancelAsync(999999));
    ASSERT_TRUE(pumpMainThreadUntil([&] { return kept.total() > 0; }));
    // One more drain gives a callback wrongly queued for the cancelled request the chance to show
    // itself.
    main_thread_queue::drain();
    EXPECT_EQ(cancelled.total(), 0);
    EXPECT_EQ(kept.completions, 1);
}

TEST_F(AsyncTextureTest, ThePremultipliedSwitchTravelsWithTheRequest) {
    Answer answer;
    Image::setPNGPremultipliedAlphaEnabled(false);
    request("rgba.png", &answer);
    // Set back at once, when the decode may not have started yet: the load must use the value in
    // force at the request, not the one it finds later.
    Image::setPNGPremultipliedAlphaEnabled(true);
    ASSERT_TRUE(pumpMainThreadUntil([&] { return answer.total() > 0; }));
    ASSERT_NE(answer.texture, nullptr);
    EXPECT_FALSE(answer.texture->hasPremultipliedAlpha());
}

TEST_F(AsyncTextureTest, ACacheDestroyedWithPendingRequestsCallsNothing) {
    Answer answer;
    request("rgb16.png", &answer);
    cache.reset();
    // The Answer is still alive here, so a callback that ran in spite of the destroyed cache would
    // be counted.
    main_thread_queue::drain();
    EXPECT_EQ(answer.total(), 0);
}

// The director's reset empties the main-thread queue: a decode answered into it and a cached
// picture's answer were lost there. The process's cache forgets both requests, and the file
// whose decode was lost loads again instead of waiting for that decode for ever.
TEST_F(AsyncTextureTest, TheDirectorsResetForgetsRequestsWhoseAnswersItDropped) {
    // The process-wide cache, not the fixture's, because this is the one the director's reset
    // reaches. It outlives the test, hence the check that nothing is pending.
    TextureCache& shared = *TextureCache::getInstance();
    ASSERT_EQ(shared.getPendingAsyncCount(), 0u);
    // With rgb.png cached, the two requests below cover both ways into the queue: one answer comes
    // from a decode, the other from the cache.
    ASSERT_NE(shared.addImage("rgb.png"), nullptr);
    Answer decoded, cachedAnswer, again;
    shared.addImageAsync("rgba.png", [&](Texture2D* t) { ++decoded.completions, decoded.texture = t; });
    shared.addImageAsync("rgb.png", [&](Texture2D* t) { ++cachedAnswer.completions, cachedAnswer.texture = t; });
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (shared.getUnpostedCount() > 0 && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(shared.getUnpostedCount(), 0u) << "the decode's answer waits in the queue";
    Director::getInstance()->reset();
    EXPECT_EQ(shared.getPendingAsyncCount(), 0u);
    // Asks for the file of the lost decode. If the cache still took it for loading, this request
    // would join that decode and never be answered.
    shared.addImageAsync("rgba.png", [&](Texture2D* t) { ++again.completions, again.texture = t; });
    EXPECT_TRUE(pumpMainThreadUntil([&] { return again.total() > 0; }, std::chrono::seconds(5)));
    EXPECT_NE(again.texture, nullptr);
    EXPECT_EQ(decoded.total() + cachedAnswer.total(), 0) << "a forgotten request calls nothing";
    EXPECT_EQ(shared.getPendingAsyncCount(), 0u);
    // The shared cache is not destroyed with the fixture, so its textures have to be taken out by
    // hand.
    shared.removeTextureForKey("rgba.png");
    shared.removeTextureForKey("rgb.png");
}

TEST_F(AsyncTextureTest, WorkersOnlyLookUp) {
    Texture2D* cached = cache->addImage("rgb.png");
    ASSERT_NE(cached, nullptr);
    Texture2D* fromWorker = nullptr;
    // Starts non-null, so that the null expected below can only come from the worker's call.
    Texture2D* missingFromWorker = cached;
    LogCapture capture;
    std::thread worker([&] {
        fromWorker = cache->addImage("rgb.png");
        missingFromWorker = cache->addImage("grey.png");
    });
    // The join orders the worker's writes before the reads below, so plain pointers are enough.
    worker.join();
    EXPECT_EQ(fromWorker, cached);
    EXPECT_EQ(missingFromWorker, nullptr);
    EXPECT_TRUE(capture.contains("workers never create textures"));
    EXPECT_EQ(cache->getTextureCount(), 1u);
}

TEST_F(AsyncTextureTest, WorkerLookupsRaceWithRemovalSafely) {
    // How often a lookup hits depends on scheduling, so nothing is asserted about found; the check
    // is that no GL call happened off the main thread.
    std::atomic<bool> stop{false};
    std::atomic<int> found{0};
    std::thread worker([&] {
        while (!stop.load()) {
            // The RefPtr keeps the texture alive while its width is read, even if the main thread
            // removes the entry in between.
            RefPtr<Texture2D> texture = cache->findTexture("rgb.png");
            if (texture && texture->getPixelsWide() == 4) found.fetch_add(1);
        }
    });
    for (int i = 0; i < 200; ++i) {
        cache->addImage("rgb.png");
        cache->removeUnusedTextures();
        main_thread_queue::drain();  // textures whose last reference went on the worker
    }
    stop.store(true);
    worker.join();
    // The worker may have dropped a last reference after the loop's final drain, so its texture is
    // freed here.
    main_thread_queue::drain();
    EXPECT_EQ(gl::offThreadCallCount(), 0u);
}

TEST_F(AsyncTextureTest, ATextureReleasedOnAWorkerIsFreedOnTheMainThread) {
    RefPtr<Texture2D> texture = cache->addImage("rgb.png");
    const GLuint name = texture->getName();
    // Drops the cache's reference and leaves ours as the last one, which the worker then releases.
    cache->removeAllTextures();
    std::thread worker([&] { texture = nullptr; });
    worker.join();
    // The worker's release only hands the deletion on: the GL name lives until the main thread
    // drains the queue.
    EXPECT_EQ(glIsTexture(name), GL_TRUE);
    main_thread_queue::drain();
    EXPECT_EQ(glIsTexture(name), GL_FALSE);
    EXPECT_EQ(gl::offThreadCallCount(), 0u);
}

TEST_F(AsyncTextureTest, GLCallsOffTheMainThreadAreRefusedAndCounted) {
    // Starts true, so that false can only come from the refused call.
    bool created = true;
    LogCapture capture;
    std::thread worker([&] {
        Texture2D texture;
        created = texture.initWithData(nullptr, 0, Texture2D::PixelFormat::RGBA8888, 4, 4, Size(4, 4));
    });
    worker.join();
    EXPECT_FALSE(created);
    EXPECT_EQ(gl::offThreadCallCount(), 1u);
    EXPECT_TRUE(capture.contains("GL call off the main thread refused: Texture2D::initWithData"));
    gl::resetOffThreadCallCount();  // the fixture would fail the test otherwise
}
