/*
 * Exercises TextureCache on the main thread: how a texture is found by short name, full path or
 * free key, what each removal call drops, and when a name must be looked up afresh. The fixture
 * points the global search paths at the test pictures and gives each test an empty cache of its
 * own. Tests compare raw pointers, so it is identity, not equal contents, that shows a load was
 * shared. Where a test needs a texture to outlive its cache entry, it takes a RefPtr.
 */
#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/TextureCache.h"

#include "support/GLTest.h"
#include "support/ImageFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace engine;
using salon_test::GLTest;
using salon_test::testDataPath;

namespace {

class TextureCacheTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // The paths belong to the FileUtils singleton and not to this fixture, so they stay in
        // force until TearDown empties them.
        FileUtils::getInstance()->setSearchPaths({testDataPath("renderer"), std::string(SALON_SOURCE_DIR) + "/Resources"});
    }
    void TearDown() override {
        // Emptying the paths and purging the lookups keeps the next test from resolving names
        // through this one's folders. The cache member itself is destroyed later, with the fixture
        // object.
        FileUtils::getInstance()->setSearchPaths({});
        FileUtils::getInstance()->purgeCachedEntries();
        GLTest::TearDown();
    }
    TextureCache cache;
};

}  // namespace

TEST_F(TextureCacheTest, SynchronousLoadsAreKeyedByFullPath) {
    Texture2D* texture = cache.addImage("rgba.png");
    ASSERT_NE(texture, nullptr);
    const std::string fullPath = testDataPath("renderer/rgba.png");
    EXPECT_EQ(cache.getTextureFilePath(texture), fullPath);
    // The full path and the short name must both reach the entry of the first load. A cache keyed
    // by the name as typed would load the file twice and count 2 below.
    EXPECT_EQ(cache.addImage(fullPath), texture);
    EXPECT_EQ(cache.addImage("rgba.png"), texture);
    EXPECT_EQ(cache.getTextureForKey(fullPath), texture);
    EXPECT_EQ(cache.getTextureForKey("rgba.png"), texture);
    EXPECT_EQ(cache.findTexture("rgba.png").get(), texture);
    EXPECT_EQ(cache.getTextureCount(), 1u);
    EXPECT_EQ(texture->getPixelsWide(), 4);
}

TEST_F(TextureCacheTest, ThePlaceholderExists) {
    Texture2D* placeholder = cache.addImage("base/none.png");
    ASSERT_NE(placeholder, nullptr);
    EXPECT_GT(placeholder->getPixelsWide(), 0);
}

TEST_F(TextureCacheTest, MissingAndBrokenFilesGiveNull) {
    salon_test::TempDir dir;
    ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile("not a picture", dir.file("broken.png")));
    // Created before the loads so that it sees their messages. The two texts differ, which tells a
    // file that is absent from one that exists but is no picture.
    LogCapture capture;
    EXPECT_EQ(cache.addImage("no-such-file.png"), nullptr);
    EXPECT_EQ(cache.addImage(dir.file("broken.png")), nullptr);
    EXPECT_EQ(cache.getTextureCount(), 0u);
    EXPECT_TRUE(capture.contains("not found"));
    EXPECT_TRUE(capture.contains("cannot decode"));
}

TEST_F(TextureCacheTest, ThePremultipliedSwitchAppliesToOneLoad) {
    Image::setPNGPremultipliedAlphaEnabled(false);
    Texture2D* plain = cache.addImage("rgba.png");
    Image::setPNGPremultipliedAlphaEnabled(true);
    // Needs another file than the first load: asking for rgba.png again would return the cached
    // texture with its old flag.
    Texture2D* premultiplied = cache.addImage("grey_alpha.png");
    ASSERT_TRUE(plain && premultiplied);
    EXPECT_FALSE(plain->hasPremultipliedAlpha());
    EXPECT_TRUE(premultiplied->hasPremultipliedAlpha());
}

TEST_F(TextureCacheTest, AnImageUnderAKeyReplacesWhatTheKeyHeld) {
    RefPtr<Image> first = RefPtr<Image>::adopt(salon_test::newSolidImage(2, 2, {1, 1, 1, 1}));
    RefPtr<Image> second = RefPtr<Image>::adopt(salon_test::newSolidImage(3, 3, {2, 2, 2, 2}));
    // Our own reference keeps the first texture alive through the replacement, so the new one
    // cannot land at the same address and make the inequality below meaningless.
    RefPtr<Texture2D> old = cache.addImage(first.get(), "_K_ZQ_SC");
    Texture2D* replaced = cache.addImage(second.get(), "_K_ZQ_SC");
    ASSERT_TRUE(old && replaced);
    EXPECT_NE(old.get(), replaced);
    EXPECT_EQ(cache.getTextureForKey("_K_ZQ_SC"), replaced);
    EXPECT_EQ(replaced->getPixelsWide(), 3);
    EXPECT_EQ(old->getReferenceCount(), 1u);  // only ours now
    // A null image is refused and leaves no entry under its key, so the count stays 1.
    EXPECT_EQ(cache.addImage(nullptr, "other"), nullptr);
    EXPECT_EQ(cache.getTextureCount(), 1u);
}

TEST_F(TextureCacheTest, APictureDecodedElsewhereIsTheFilesOneTexture) {
    RefPtr<Image> decoded = RefPtr<Image>::adopt(salon_test::newSolidImage(4, 4, {9, 9, 9, 255}));
    // Stored under the file's full path, so a later load of the file finds it...
    Texture2D* made = cache.addDecodedImage(decoded.get(), "rgba.png");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(cache.getTextureFilePath(made), testDataPath("renderer/rgba.png"));
    EXPECT_EQ(cache.addImage("rgba.png"), made);
    // ...and a second decoded copy shares it instead of making another.
    EXPECT_EQ(cache.addDecodedImage(decoded.get(), "rgba.png"), made);
    EXPECT_EQ(cache.getTextureCount(), 1u);
}

TEST_F(TextureCacheTest, Removal) {
    Texture2D* a = cache.addImage("rgba.png");
    Texture2D* b = cache.addImage("rgb.png");
    cache.addImage("grey.png");
    ASSERT_EQ(cache.getTextureCount(), 3u);
    // The cache held the only reference, so the pointer may dangle after this call; from here on
    // only the name is used.
    cache.removeTexture(a);
    EXPECT_EQ(cache.getTextureForKey("rgba.png"), nullptr);
    // Removed by short name but checked by full path: both must mean the same entry.
    cache.removeTextureForKey("rgb.png");
    EXPECT_EQ(cache.getTextureForKey(testDataPath("renderer/rgb.png")), nullptr);
    (void)b;
    EXPECT_EQ(cache.getTextureCount(), 1u);
    cache.removeTextureForKey("not cached");
    cache.removeTexture(nullptr);
    cache.removeAllTextures();
    EXPECT_EQ(cache.getTextureCount(), 0u);
}

TEST_F(TextureCacheTest, RemoveUnusedKeepsWhatOthersHold) {
    RefPtr<Texture2D> held = cache.addImage("rgba.png");
    cache.addImage("rgb.png");
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.getTextureCount(), 1u);
    EXPECT_EQ(cache.getTextureForKey("rgba.png"), held.get());
    // Leaves the cache as sole owner, so the same sweep now drops the entry it kept before.
    held = nullptr;
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.getTextureCount(), 0u);
}

// A name addImage answered is answered again from the cache only while that answer holds:
// once its texture left the cache, its key holds another picture or the search paths
// changed, the name is looked up afresh (never a texture the cache let go).
TEST_F(TextureCacheTest, ANameAnsweredBeforeFollowsRemovalsReplacementsAndSearchPaths) {
    // Both folders hold a pic.png, told apart by width: 2 in the first, 3 in the second, and 5 for
    // the replacement image. The width alone shows where an answer came from.
    salon_test::TempDir first, second;
    salon_test::writePngFile(first.file("pic.png"), 2, 2, [](int, int) { return Color4B(255, 0, 0, 255); });
    salon_test::writePngFile(second.file("pic.png"), 3, 3, [](int, int) { return Color4B(0, 255, 0, 255); });
    FileUtils* files = FileUtils::getInstance();
    RefPtr<Image> replacement = RefPtr<Image>::adopt(salon_test::newSolidImage(5, 5, {1, 2, 3, 255}));
    const struct {
        const char* name;
        std::function<void(Texture2D*)> change;
        int width;  // of the texture the name gives afterwards
    } cases[] = {
        {"removed", [&](Texture2D* texture) { cache.removeTexture(texture); }, 2},
        {"removed by key", [&](Texture2D*) { cache.removeTextureForKey("pic.png"); }, 2},
        {"all removed", [&](Texture2D*) { cache.removeAllTextures(); }, 2},
        {"unused removed", [&](Texture2D*) { cache.removeUnusedTextures(); }, 2},
        {"key replaced", [&](Texture2D*) { cache.addImage(replacement.get(), first.file("pic.png")); }, 5},
        {"other search paths", [&](Texture2D*) { files->setSearchPaths({second.path()}); }, 3},
        {"cache entries purged", [&](Texture2D*) { files->purgeCachedEntries(); }, 2},
    };
    for (const auto& c : cases) {
        // Each round starts over, because the case before may have left other search paths or
        // another picture under the key.
        files->setSearchPaths({first.path()});
        cache.removeAllTextures();
        Texture2D* before = cache.addImage("pic.png");
        ASSERT_NE(before, nullptr) << c.name;
        // Asking twice makes sure the name is already being answered from the cache, so there is
        // an old answer that the change has to invalidate.
        ASSERT_EQ(cache.addImage("pic.png"), before) << c.name;
        c.change(before);
        // Not compared with the earlier pointer: that texture may be freed, and a new one may get
        // its address.
        Texture2D* after = cache.addImage("pic.png");
        ASSERT_NE(after, nullptr) << c.name;
        EXPECT_EQ(after->getPixelsWide(), c.width) << c.name;
        EXPECT_FALSE(cache.getTextureFilePath(after).empty()) << c.name << ": a texture the cache does not hold";
    }
}
