#include "engine/base/RefPtr.h"
#include "engine/platform/Log.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/SkeletonTextures.h"
#include "support/GLTest.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using namespace engine;

namespace {

class SkeletonTexturesThreadedTest : public salon_test::GLTest {};

// The main thread registers and removes a page texture while two workers read atlases that
// use it and a picture file: the registry hands out held textures, and pictures decoded on
// the workers get their textures on the main thread.
TEST_F(SkeletonTexturesThreadedTest, RegistryWhileWorkersLoadAtlases) {
    LogCapture quiet;  // misses of the removed name
    salon_test::TempDir dir;
    RefPtr<Image> picture = RefPtr<Image>::adopt(salon_test::newSolidImage(8, 4, Color4B::GREEN));
    ASSERT_TRUE(picture->saveToFile(dir.file("file.png"), false));
    const std::string text =
        "registered_page\nr\n  xy: 0, 0\n  size: 4, 4\n\nfile.png\nq\n  xy: 0, 0\n  size: 8, 4\n";
    TextureCache::getInstance();  // made on the main thread before workers look into it
    std::vector<RefPtr<Texture2D>> textures;
    for (int i = 0; i < 4; ++i) textures.push_back(salon_test::newSolidTexture(Color4B::WHITE, 4, 4));

    std::mutex loadedMutex;
    std::vector<std::unique_ptr<Atlas>> loaded;
    std::atomic<int> bad{0};
    std::atomic<int> running{2};
    std::vector<std::thread> workers;
    for (int t = 0; t < 2; ++t) {
        workers.emplace_back([&] {
            TexturePageLoader loader;
            for (int round = 0; round < 40; ++round) {
                std::string error;
                std::unique_ptr<Atlas> atlas = Atlas::createFromText(text, dir.path(), &error, &loader);
                if (!atlas) {
                    ++bad;
                    continue;
                }
                const AtlasPage& registered = *atlas->getPages()[0];
                if (registered.texture && registered.width != 4) ++bad;
                const AtlasPage& file = *atlas->getPages()[1];
                if (!file.pendingImage || file.width != 8 || file.height != 4 || file.texture) ++bad;
                std::lock_guard<std::mutex> lock(loadedMutex);
                if (loaded.size() < 4) loaded.push_back(std::move(atlas));
            }
            --running;
        });
    }
    // Registers under a name that is "registered_page" relative to the folder.
    const std::string name = dir.path() + "/registered_page";
    for (int i = 0; running.load() > 0; ++i) {
        _addSlotAttachmentTexture(name.c_str(), textures[i % textures.size()].get());
        RefPtr<Texture2D> got = _getSlotAttachmentTexture(name.c_str());
        if (!got) ++bad;
        _removeSlotAttachmentTexture(name.c_str());
    }
    for (auto& w : workers) w.join();
    EXPECT_EQ(bad.load(), 0);
    ASSERT_FALSE(loaded.empty());
    for (auto& atlas : loaded) {
        AtlasPage& page = *atlas->getPages()[1];
        ASSERT_TRUE(resolvePageTexture(page));
        EXPECT_EQ(page.texture->getPixelsWide(), 8);
        EXPECT_FALSE(page.pendingImage);
    }
    // The picture gets one texture: every atlas takes it, and so do the cache's own loads.
    Texture2D* shared = loaded.front()->getPages()[1]->texture.get();
    for (auto& atlas : loaded) EXPECT_EQ(atlas->getPages()[1]->texture.get(), shared);
    EXPECT_EQ(TextureCache::getInstance()->addImage(loaded.front()->getPages()[1]->path), shared);
    _clearSlotAttachmentTexture();
}

}  // namespace
