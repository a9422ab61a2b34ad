// Screen capture and the last screenshot: what is rendered, kept, saved and sent to the album.
#include "framework/widgets/ZQLayer.h"
#include "framework/utils/ZQUtils.h"

#include "engine/base/Clock.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/ParallaxNode.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/Log.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/RenderTexture.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/View.h"

#include "support/GLTest.h"
#include "support/GLUtilsFixture.h"

#include <gtest/gtest.h>

#include <string>

using engine::Color4B;
using engine::Image;
using engine::Node;
using engine::Rect;
using engine::RefPtr;
using engine::Scene;
using engine::Sprite;
using engine::Texture2D;
using engine::Vec2;
using salon_test::pixelNear;

namespace {

const Color4B kWhite(255, 255, 255, 255), kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255);
// Captures are put in the texture cache under this key; a picture taken from a file is cached
// under its path.
constexpr const char* kKey = "_K_ZQ_SC";

// Makes a plain rectangle from a 2 x 2 texture, so the scale is half the wanted size: 30 x 20
// needs 15 and 10. With the anchor at zero, the position is the lower-left corner.
Sprite* block(const Color4B& color, const Rect& rect) {
    Sprite* sprite = Sprite::createWithTexture(salon_test::newSolidTexture(color).get(), Rect(0, 0, 2, 2));
    sprite->setAnchorPoint(Vec2::ZERO);
    sprite->setPosition(rect.origin);
    sprite->setScale(rect.size.width / 2, rect.size.height / 2);
    return sprite;
}

// adopt takes over the reference the new image starts with, so nothing has to be released here. A
// file that cannot be read gives null, which callers must check before using the pixels.
RefPtr<Image> loadImage(const std::string& path) {
    auto image = RefPtr<Image>::adopt(new Image());
    if (!image->initWithImageFile(path, false)) return nullptr;
    return image;
}

// Records, while it is drawn, what the capture tells the nodes it draws.
class CaptureProbe : public Node {
public:
    static CaptureProbe* create() { return engine::createWith<CaptureProbe>(); }
    // The state is copied into fields because it is gone again by the time captureScreen returns
    // to the test.
    void draw(engine::Renderer*, const engine::Mat4&, uint32_t) override {
        ++draws;
        capturing = ZQUtils::isCapturingScreen();
        frameSize = ZQUtils::isCaptureFrameSize();
        nodePosition = ZQUtils::getCaptureNodePosition();
        parallaxOffset = engine::ParallaxNode::getVisitOffset();
    }
    int draws = 0;
    bool capturing = false;
    bool frameSize = false;
    Vec2 nodePosition;
    Vec2 parallaxOffset;
};

class CaptureTest : public salon_test::GLUtilsTest {
protected:
    void SetUp() override {
        GLUtilsTest::SetUp();
        // The kept screenshot belongs to ZQUtils and not to the fixture, so one left by an earlier
        // test would still be there.
        ZQUtils::releaseLastScreenShot();
        setScreen(90, 160, 90, 160);
        // The bridge asks the shell for its temporary folder with action 40. The answer has no
        // slash at its end, and the folder has to exist before a save without a path can work.
        engine::JavaBridge::setActionAnswer(40, _writable.path() + "/tmp");
        engine::FileUtils::getInstance()->createDirectory(_writable.file("tmp"));
    }
    void TearDown() override {
        // Released before the base teardown, while the GL side that the texture belongs to is
        // still set up.
        ZQUtils::releaseLastScreenShot();
        GLUtilsTest::TearDown();
    }

    static void setScreen(float frameWidth, float frameHeight, float designWidth, float designHeight) {
        engine::View* view = engine::Director::getInstance()->getOpenGLView();
        view->setFrameSize(frameWidth, frameHeight);
        // FIXED_WIDTH makes the view's scale the frame width divided by the design width, so 1080
        // over 720 gives 1.5. The expected pixel positions in the frame-size tests come from this.
        view->setDesignResolutionSize(designWidth, designHeight, engine::ResolutionPolicy::FIXED_WIDTH);
    }

    // A white scene with a red block at (10, 10, 30, 20) and a green one at (50, 100, 20, 40).
    Scene* paintedScene() {
        Scene* scene = runScene();
        // The white block fills the whole design area, so pixels outside the other two are white
        // and not transparent.
        scene->addChild(block(kWhite, Rect(0, 0, 90, 160)));
        scene->addChild(block(kRed, Rect(10, 10, 30, 20)));
        scene->addChild(block(kGreen, Rect(50, 100, 20, 40)));
        return scene;
    }

    // A PNG of 4 x 2 pixels in the writable folder; its path.
    std::string pictureFile(const std::string& name) const {
        // Eight pixels of four bytes each, with varied colours so that a mix-up of pixels would
        // show.
        const unsigned char pixels[4 * 2 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 9, 9, 9, 255,
                                                 1,   2, 3, 255, 4, 5,   6, 255, 7, 8, 9,   255, 0, 0, 0, 255};
        Image image;
        EXPECT_TRUE(image.initWithRawData(pixels, sizeof pixels, 4, 2));
        const std::string path = _writable.file(name);
        EXPECT_TRUE(image.saveToFile(path, false));
        return path;
    }
};

TEST_F(CaptureTest, ASceneCapturedIntoAPngHasThePixelsThatWereDrawn) {
    Scene* scene = paintedScene();
    director()->step(1.0 / 60, true);
    // Keeps what the screen showed, for comparing the capture with it at the end.
    RefPtr<Image> frame = salon_test::captureFrame();

    Texture2D* texture = ZQUtils::captureScreen(scene, false);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture, engine::TextureCache::getInstance()->getTextureForKey(kKey));
    const std::string path = ZQUtils::saveLastScreenShot(false, false);
    EXPECT_EQ(path, _writable.path() + "/tmp/screenshot.png");
    RefPtr<Image> saved = loadImage(path);
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->getWidth(), 90);
    ASSERT_EQ(saved->getHeight(), 160);

    // Rows top-down: design y 10..30 are rows 130..149.
    EXPECT_TRUE(pixelNear(*saved, 10, 149, kRed));
    // The red block covers columns 10 to 39, so these points test its last column and the first
    // white one beside it.
    EXPECT_TRUE(pixelNear(*saved, 39, 130, kRed));
    EXPECT_TRUE(pixelNear(*saved, 40, 130, kWhite));
    // Design y 120 lies inside the green block, which reaches from 100 to 140; counted from the
    // top it is row 39.
    EXPECT_TRUE(pixelNear(*saved, 60, 159 - 120, kGreen));
    EXPECT_TRUE(pixelNear(*saved, 89, 0, kWhite));
    EXPECT_TRUE(salon_test::imagesNear(*saved, *frame));
}

TEST_F(CaptureTest, ARectOfTheNodeInItsOwnSpace) {
    Scene* scene = runScene();
    Node* holder = Node::create();
    holder->setPosition(30, 30);  // the capture draws the node in its own space
    scene->addChild(holder);
    Node* node = Node::create();
    node->addChild(block(kRed, Rect(0, 0, 20, 10)));
    node->addChild(block(kBlue, Rect(20, 0, 20, 10)));
    holder->addChild(node);

    // The rect starts halfway through the red block and ends halfway through the blue one, so
    // columns 0 to 9 are red and 10 to 19 blue. An offset from the holder's position would move
    // that border.
    ASSERT_TRUE(ZQUtils::captureScreen(node, Rect(10, 0, 20, 10), false));
    Image* image = ZQUtils::getLastScreenShotImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->getWidth(), 20);
    EXPECT_EQ(image->getHeight(), 10);
    EXPECT_TRUE(pixelNear(*image, 0, 5, kRed));
    EXPECT_TRUE(pixelNear(*image, 9, 5, kRed));
    EXPECT_TRUE(pixelNear(*image, 10, 5, kBlue));
    EXPECT_TRUE(pixelNear(*image, 19, 5, kBlue));
}

TEST_F(CaptureTest, FrameSizeCapturesAtThePixelSizeOfTheScreen) {
    setScreen(1080, 1920, 720, 1280);
    Scene* scene = runScene();
    scene->addChild(block(kRed, Rect(100, 100, 40, 40)));

    // The first capture is at screen pixels, the later one with false at design units, from the
    // same scene.
    ZQUtils::captureScreen(scene, true);
    Image* pixels = ZQUtils::getLastScreenShotImage();
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->getWidth(), 1080);
    EXPECT_EQ(pixels->getHeight(), 1920);
    // (100, 100, 40, 40) in design units is (150, 150, 60, 60) in pixels.
    EXPECT_TRUE(pixelNear(*pixels, 151, 1919 - 151, kRed));
    // The block covers pixels 150 to 209, so 208 is just inside and 212 just outside. The scene
    // has no background, so outside it is transparent.
    EXPECT_TRUE(pixelNear(*pixels, 208, 1919 - 208, kRed));
    EXPECT_TRUE(pixelNear(*pixels, 212, 1919 - 208, Color4B(0, 0, 0, 0)));

    ZQUtils::captureScreen(scene, false);
    Image* units = ZQUtils::getLastScreenShotImage();
    EXPECT_EQ(units->getWidth(), 720);
    EXPECT_EQ(units->getHeight(), 1280);
    // At design size the block covers 100 to 139, and this is its last pixel.
    EXPECT_TRUE(pixelNear(*units, 139, 1279 - 139, kRed));
}

TEST_F(CaptureTest, TheNodeIsBackInPlaceAndTheCaptureStateOnlyLastsTheRendering) {
    // The view's scale is 135 / 90 = 1.5, used for the numbers below.
    setScreen(135, 240, 90, 160);
    Scene* scene = runScene();
    CaptureProbe* probe = CaptureProbe::create();
    probe->setPosition(12, 7);
    // Anchor, size and scale all differ from their defaults, so one that the capture changes and
    // does not put back would be noticed.
    probe->setAnchorPoint(Vec2(0.25f, 0.75f));
    probe->setContentSize(engine::Size(20, 20));
    probe->setScale(2, 3);
    scene->addChild(probe);

    ZQUtils::captureScreen(probe, Rect(4, 6, 30, 30), true);
    // No frame was stepped, so the single draw is the one made by the capture.
    EXPECT_EQ(probe->draws, 1);
    EXPECT_TRUE(probe->capturing);
    EXPECT_TRUE(probe->frameSize);
    EXPECT_EQ(probe->nodePosition, Vec2(-6, -9));  // minus the rect's origin times the view's scale
    // The parallax offset is the opposite of the node's shift: the rect starts at (4, 6), which
    // times 1.5 is (6, 9).
    EXPECT_EQ(probe->parallaxOffset, Vec2(6, 9));
    // 30 units at a scale of 1.5 are 45 pixels.
    EXPECT_EQ(ZQUtils::getLastScreenShotImage()->getWidth(), 45);

    EXPECT_EQ(probe->getPosition(), Vec2(12, 7));
    EXPECT_EQ(probe->getAnchorPoint(), Vec2(0.25f, 0.75f));
    EXPECT_EQ(probe->getScaleX(), 2);
    EXPECT_EQ(probe->getScaleY(), 3);
    EXPECT_FALSE(ZQUtils::isCapturingScreen());
    EXPECT_EQ(engine::ParallaxNode::getVisitOffset(), Vec2::ZERO);
}

// A clipped layer clips the same part of a frame-size capture as of the screen: the box of
// the last frame stays in pixels, moved with the captured rect.
TEST_F(CaptureTest, AClippedLayerClipsAFrameSizeCaptureLikeTheScreen) {
    setScreen(135, 240, 90, 160);
    Scene* scene = runScene();
    ZQLayer* layer = ZQLayer::create();
    layer->setClipArea(Rect(10, 10, 30, 30));
    layer->addChild(block(kRed, Rect(0, 0, 90, 160)));
    scene->addChild(layer);
    director()->step(1.0 / 60, true);  // the scissor box of a frame on screen: (15, 15, 45, 45)

    // The rect starts at 5 units, or 7.5 pixels, so the clip that begins at 15 on the screen
    // begins at 7.5 in the capture and ends at 52.5. The image is 60 * 1.5 = 90 pixels wide.
    ASSERT_TRUE(ZQUtils::captureScreen(scene, Rect(5, 5, 60, 60), true));
    Image* image = ZQUtils::getLastScreenShotImage();
    ASSERT_EQ(image->getWidth(), 90);
    ASSERT_EQ(image->getHeight(), 90);
    // In the capture's pixels the clip is (7.5, 7.5, 45, 45); rows top-down.
    EXPECT_TRUE(pixelNear(*image, 9, 89 - 9, kRed));
    // Points 9 and 51 lie just inside the range from 7.5 to 52.5, while 5 and 54 below lie just
    // outside it.
    EXPECT_TRUE(pixelNear(*image, 51, 89 - 51, kRed));
    EXPECT_TRUE(pixelNear(*image, 5, 89 - 30, Color4B(0, 0, 0, 0)));
    EXPECT_TRUE(pixelNear(*image, 54, 89 - 30, Color4B(0, 0, 0, 0)));
    EXPECT_TRUE(pixelNear(*image, 30, 89 - 54, Color4B(0, 0, 0, 0)));
}

TEST_F(CaptureTest, CapturingAgainKeepsOnlyTheNewImage) {
    Scene* scene = runScene();
    Sprite* sprite = block(kWhite, Rect(0, 0, 90, 160));
    scene->addChild(sprite);
    ZQUtils::captureScreen(scene, false);
    // Holding the first image keeps its address in use, so the second one cannot be mistaken for
    // it when the pointers are compared.
    RefPtr<Image> first = ZQUtils::getLastScreenShotImage();

    // The colour multiplies the white texture, so the same sprite now draws blue and tells the
    // second capture from the first.
    sprite->setColor(engine::Color3B(0, 0, 255));
    Texture2D* second = ZQUtils::captureScreen(scene, false);
    EXPECT_NE(ZQUtils::getLastScreenShotImage(), first.get());
    EXPECT_TRUE(pixelNear(*ZQUtils::getLastScreenShotImage(), 45, 80, kBlue));
    EXPECT_EQ(ZQUtils::getLastScreenShotTexture(), second);
    EXPECT_EQ(engine::TextureCache::getInstance()->getTextureForKey(kKey), second);

    // Releasing drops the image and the texture and also takes the cache entry away.
    ZQUtils::releaseLastScreenShot();
    EXPECT_EQ(ZQUtils::getLastScreenShotImage(), nullptr);
    EXPECT_EQ(ZQUtils::getLastScreenShotTexture(), nullptr);
    EXPECT_EQ(engine::TextureCache::getInstance()->getTextureForKey(kKey), nullptr);
}

TEST_F(CaptureTest, TheKeptImageOutlivesAPurgeOfItsTexture) {
    ZQUtils::captureScreen(paintedScene(), false);
    // The bridge holds its own reference to the captured texture, so the cache does not count it
    // as unused.
    engine::TextureCache::getInstance()->removeUnusedTextures();
    Texture2D* texture = ZQUtils::getLastScreenShotTexture();
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->getPixelsWide(), 90);
}

TEST_F(CaptureTest, NothingToSaveGivesNoPath) {
    // The setup released any earlier screenshot. Without a path argument failure shows as an empty
    // string, with one as false.
    EXPECT_EQ(ZQUtils::saveLastScreenShot(true, false), "");
    EXPECT_FALSE(ZQUtils::saveLastScreenShot(_writable.file("x.png").c_str(), false, false));
    EXPECT_FALSE(engine::FileUtils::getInstance()->isFileExist(_writable.file("x.png")));
}

TEST_F(CaptureTest, JpegDropsAlphaAndPngKeepsIt) {
    ZQUtils::captureScreen(paintedScene(), false);
    const std::string jpg = ZQUtils::saveLastScreenShot(true, false);
    EXPECT_EQ(jpg, _writable.path() + "/tmp/screenshot.jpg");
    RefPtr<Image> decoded = loadImage(jpg);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->getFileType(), Image::Format::JPG);
    // The tolerance of 12 allows for the loss; row 140 is well inside the red block.
    EXPECT_TRUE(pixelNear(*decoded, 20, 140, kRed, 12));  // JPEG is lossy

    RefPtr<engine::RenderTexture> target = engine::RenderTexture::create(4, 4);
    target->clear(0.25f, 0.125f, 0, 0.5f);  // premultiplied (64, 32, 0) at alpha 128
    ZQUtils::captureScreenFromRender(target.get());
    const std::string png = _writable.file("alpha.png");
    ASSERT_TRUE(ZQUtils::saveLastScreenShot(png.c_str(), false, false));
    // With unpremultiplying switched off, the colours go into the file just as they were captured,
    // next to their alpha.
    EXPECT_TRUE(pixelNear(*loadImage(png), 1, 1, Color4B(64, 32, 0, 128)));
}

TEST_F(CaptureTest, UnpremultiplyingASaveLeavesTheKeptImageAsCaptured) {
    RefPtr<engine::RenderTexture> target = engine::RenderTexture::create(4, 4);
    target->clear(0.25f, 0.125f, 0, 0.5f);
    ZQUtils::captureScreenFromRender(target.get());

    const std::string first = _writable.file("first.png");
    const std::string second = _writable.file("second.png");
    // The last argument divides the colours by alpha before writing: 64 * 255 / 128 is 127.5 and
    // 32 * 255 / 128 is 63.75, cut to 127 and 63.
    ASSERT_TRUE(ZQUtils::saveLastScreenShot(first.c_str(), false, true));
    // Had the first save changed the kept image, this one would divide again and give about 253
    // instead of 127. The tolerance of 0 demands the same pixels.
    ASSERT_TRUE(ZQUtils::saveLastScreenShot(second.c_str(), false, true));
    EXPECT_TRUE(pixelNear(*loadImage(first), 2, 2, Color4B(127, 63, 0, 128)));
    EXPECT_TRUE(salon_test::imagesNear(*loadImage(second), *loadImage(first), 0));
    EXPECT_TRUE(pixelNear(*ZQUtils::getLastScreenShotImage(), 2, 2, Color4B(64, 32, 0, 128)));
}

TEST_F(CaptureTest, AKeptPngFileIsConvertedForJpegAndCopiedOtherwise) {
    const std::string picture = pictureFile("picture.png");
    // A picture from a file is kept as a texture together with its path, so there is no image to
    // ask for.
    Texture2D* texture = ZQUtils::captureScreenFromFile(picture.c_str());
    ASSERT_TRUE(texture);
    EXPECT_EQ(ZQUtils::getLastScreenShotTexture(), texture);
    EXPECT_EQ(ZQUtils::getLastScreenShotImage(), nullptr);

    const std::string copy = _writable.file("copy.png");
    ASSERT_TRUE(ZQUtils::saveLastScreenShot(copy.c_str(), false, false));
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // Comparing bytes shows that the file was copied and not decoded and written again.
    EXPECT_EQ(files->getStringFromFile(copy), files->getStringFromFile(picture));
    // The copy is first written under this name; no leftover may stay once it has succeeded.
    EXPECT_FALSE(files->isFileExist(copy + ".part"));

    const std::string converted = _writable.file("converted.jpg");
    // A JPEG cannot be had by copying a PNG, so here the kept file is decoded and encoded anew.
    ASSERT_TRUE(ZQUtils::saveLastScreenShot(converted.c_str(), true, false));
    RefPtr<Image> jpeg = loadImage(converted);
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->getFileType(), Image::Format::JPG);
    EXPECT_EQ(jpeg->getWidth(), 4);

    ZQUtils::releaseLastScreenShot();
    EXPECT_EQ(engine::TextureCache::getInstance()->getTextureForKey(picture), nullptr);
    EXPECT_EQ(ZQUtils::getLastScreenShotTexture(), nullptr);
}

TEST_F(CaptureTest, AFailedSaveReportsFalseAndLeavesNoFile) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string picture = pictureFile("gone.png");
    ASSERT_TRUE(ZQUtils::captureScreenFromFile(picture.c_str()));

    // The copy goes to a folder that does not exist.
    const std::string nowhere = _writable.file("no/such/folder/copy.png");
    EXPECT_FALSE(ZQUtils::saveLastScreenShot(nowhere.c_str(), false, false));
    EXPECT_FALSE(files->isFileExist(nowhere));
    EXPECT_FALSE(files->isFileExist(nowhere + ".part"));

    // The kept file was removed: an existing target stays as it was.
    const std::string target = _writable.writeFile("target.png", "old bytes");
    files->removeFile(picture);
    // File lookups are cached, so the removed picture could otherwise still be taken as present.
    files->purgeCachedEntries();
    // The target may be replaced only after the source has been read in full, which is why its old
    // bytes survive.
    EXPECT_FALSE(ZQUtils::saveLastScreenShot(target.c_str(), false, false));
    EXPECT_EQ(files->getStringFromFile(target), "old bytes");

    // An image that cannot be written.
    ZQUtils::captureScreen(paintedScene(), false);
    // The kept item is now an image, so these saves go through the encoder instead of the file
    // copy.
    EXPECT_FALSE(ZQUtils::saveLastScreenShot(nowhere.c_str(), true, false));
    // The folder exists here, so it is the .bmp ending that makes the save fail.
    EXPECT_FALSE(ZQUtils::saveLastScreenShot(_writable.file("shot.bmp").c_str(), false, false));
    engine::JavaBridge::setActionAnswer(40, _writable.file("missing-tmp"));
    EXPECT_EQ(ZQUtils::saveLastScreenShot(true, false), "");
}

TEST_F(CaptureTest, AMissingFileIsNotKept) {
    engine::LogCapture log;
    EXPECT_EQ(ZQUtils::captureScreenFromFile(_writable.file("missing.png").c_str()), nullptr);
    // A failed load leaves nothing behind that a later save could use.
    EXPECT_EQ(ZQUtils::getLastScreenShotTexture(), nullptr);
    EXPECT_FALSE(ZQUtils::saveLastScreenShot(_writable.file("out.png").c_str(), false, false));
    EXPECT_TRUE(log.contains("captureScreenFromFile: cannot load", "ZQUtils"));
}

TEST_F(CaptureTest, TheAlbumGetsTheFileNamedByTheLocalTime) {
    // The expected name contains 100000, the UTC hour, so the test needs a local time zone equal
    // to UTC.
    engine::Clock::instance().setWallClockMs(1718100000000LL);  // 2024-06-11 10:00:00 UTC
    const std::string album = _writable.path() + "/album";
    engine::FileUtils::getInstance()->createDirectory(album);
    engine::JavaBridge::setActionAnswer(5, album);
    ZQUtils::captureScreen(paintedScene(), false);

    EXPECT_TRUE(ZQUtils::saveLastScreenShotToSystemAlbum("Nail/Salon", true, false));
    // The slash is dropped from the file name, where it would mean a subfolder, but the shell is
    // sent the album name unchanged. The separator after the folder is added because the answer
    // has none.
    const std::string path = album + "/NailSalon20240611100000.jpg";
    EXPECT_EQ(sent(5), std::vector<std::string>{"Nail/Salon"});
    // The shell learns the file's path with action 17 and gets action 34 with an empty text, once
    // each.
    EXPECT_EQ(sent(17), std::vector<std::string>{path});
    EXPECT_EQ(sent(34), std::vector<std::string>{""});
    RefPtr<Image> saved = loadImage(path);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->getFileType(), Image::Format::JPG);
}

TEST_F(CaptureTest, NoAlbumFolderOrAFailedSaveTellsTheShellNothing) {
    ZQUtils::captureScreen(paintedScene(), false);
    // No answer is set for action 5, so the folder comes back empty and nothing is saved.
    EXPECT_FALSE(ZQUtils::saveLastScreenShotToSystemAlbum(nullptr, false, false));  // the shell has no folder

    // Here the shell does name a folder, but it does not exist, so the save itself fails and
    // neither message may follow.
    engine::JavaBridge::setActionAnswer(5, _writable.file("no-such-album/"));
    EXPECT_FALSE(ZQUtils::saveLastScreenShotToSystemAlbum(nullptr, false, false));
    EXPECT_TRUE(sent(17).empty());
    EXPECT_TRUE(sent(34).empty());
}

}  // namespace
