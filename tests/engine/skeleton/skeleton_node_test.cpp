/*
 * Drives SkeletonNode through a real GL setup: JSON is read against a small atlas, a node is made
 * from the data, rendered into an image, and single pixels are compared. The fixture registers a
 * texture under a page name before it builds the atlas, so that the page is found in the registry
 * rather than on disk. Other tests check bounds, reference counts, animation hooks, time scaling
 * and the overwriting of texture pixels. Sample points in images count y from the top, while node
 * positions count it from the bottom.
 */
#include "engine/base/RefPtr.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/Attachment.h"
#include "engine/skeleton/AttachmentLoader.h"
#include "engine/skeleton/SkeletonJsonReader.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/skeleton/SkeletonTextures.h"
#include "support/GLTest.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace engine;
using salon_test::GLNodeTest;
using salon_test::pixelNear;
using salon_test::renderToImage;

namespace {

// Serves both as the registry key and as the page line of the atlas text. The two must match, or
// the page would not resolve to the registered texture.
const char* kPageName = "skeleton_test_page";

// Makes a square texture of one colour. The bytes are passed on unchanged and marked as
// premultiplied, which holds for the opaque colours used here, since multiplying by full alpha
// changes nothing. adopt takes over the reference that new created instead of adding a second one.
RefPtr<Texture2D> premultipliedTexture(const Color4B& color, int size) {
    RefPtr<Image> image = RefPtr<Image>::adopt(salon_test::newSolidImage(size, size, color));
    RefPtr<Image> premultiplied = RefPtr<Image>::adopt(new Image());
    premultiplied->initWithRawData(image->getData(), image->getDataLen(), size, size, 8, true);
    RefPtr<Texture2D> texture = RefPtr<Texture2D>::adopt(new Texture2D());
    texture->initWithImage(premultiplied.get());
    return texture;
}

// A white 16 x 16 page registered under kPageName, with the region "square" over all of it
// and "corner" over its 8 x 8 top-left quarter.
class SkeletonNodeTest : public GLNodeTest {
protected:
    // The base set-up comes first because creating a texture needs GL. The texture is registered
    // before the atlas is parsed, as page names are resolved during parsing.
    void SetUp() override {
        GLNodeTest::SetUp();
        page = premultipliedTexture(Color4B::WHITE, 16);
        ASSERT_TRUE(_addSlotAttachmentTexture(kPageName, page.get()));
        TexturePageLoader loader;
        std::string error;
        atlas = Atlas::createFromText(std::string(kPageName) +
                                          "\nsquare\n  xy: 0, 0\n  size: 16, 16\ncorner\n  xy: 0, 0\n  size: 8, 8\n",
                                      "", &error, &loader);
        ASSERT_TRUE(atlas) << error;
    }
    // The registry outlives a single test and refuses a name it already holds, so leaving the page
    // in it would make the next SetUp fail its assertion.
    void TearDown() override {
        _clearSlotAttachmentTexture();
        GLNodeTest::TearDown();
    }

    // Reads against whatever atlas the fixture holds at that moment, so a test that swaps the
    // atlas must do it before calling this. A failure is recorded and null returned; callers
    // assert on the result before they go on.
    RefPtr<SkeletonData> read(const std::string& json) {
        AttachmentLoader loader(atlas.get());
        SkeletonJsonReader reader(&loader);
        RefPtr<SkeletonData> data = reader.readSkeletonData(json);
        EXPECT_TRUE(data) << reader.getError();
        return data;
    }

    // The test's own reference to the registered texture, used to check that the registry and the
    // atlas hand back this very object.
    RefPtr<Texture2D> page;
    // Regions are looked up here while JSON is read. The mesh test replaces it with an atlas of
    // its own.
    std::unique_ptr<Atlas> atlas;
};

// "half": red at alpha 0.5, normal, over x -12..4; "glow": additive green over x -4..12;
// "hidden": alpha 0, large; all 16 high around the root.
const char* kTwoSlots = R"({
  "bones": [{"name": "root"}],
  "slots": [
    {"name": "half", "bone": "root", "attachment": "square", "color": "ff000080"},
    {"name": "glow", "bone": "root", "attachment": "square", "color": "008000ff", "blend": "additive"},
    {"name": "hidden", "bone": "root", "attachment": "big", "color": "ffffff00"}
  ],
  "skins": {"default": {
    "half": {"square": {"x": -4, "width": 16, "height": 16}},
    "glow": {"square": {"x": 4, "width": 16, "height": 16}},
    "hidden": {"big": {"path": "square", "width": 100, "height": 100}}
  }},
  "animations": {"fade": {"slots": {"half": {"color": [{"time": 0, "color": "ff000080"}]}}}}
})";

// With the node at 16, "half" covers image x 4 to 20 and "glow" 12 to 28, so x 8, 16 and 24 sample
// the first alone, the overlap and the second alone. "hidden" would cover the whole image in white
// if its zero alpha were ignored.
TEST_F(SkeletonNodeTest, HalfAlphaSlotAndAdditiveSlot) {
    RefPtr<SkeletonData> data = read(kTwoSlots);
    ASSERT_TRUE(data);
    SkeletonNode* node = SkeletonNode::createWithData(data.get());
    ASSERT_NE(node, nullptr);
    node->setPosition(16, 16);
    RefPtr<Image> image = renderToImage(node, 32, 32);
    ASSERT_TRUE(image);
    // Premultiplied output: full red at alpha 128 is stored as 128 red, not 255.
    EXPECT_TRUE(pixelNear(*image, 8, 16, Color4B(128, 0, 0, 128)));    // half only
    // Additive blending sums the channels: red 128 + 0, green 0 + 128, and alpha 128 + 255 capped
    // at 255.
    EXPECT_TRUE(pixelNear(*image, 16, 16, Color4B(128, 128, 0, 255)));  // brightened by the glow
    EXPECT_TRUE(pixelNear(*image, 24, 16, Color4B(0, 128, 0, 255)));    // glow only
    EXPECT_TRUE(pixelNear(*image, 2, 2, Color4B(0, 0, 0, 0)));

    // The node's opacity multiplies in.
    node->setOpacity(0);
    image = renderToImage(node, 32, 32);
    // Sampled in the overlap on purpose. Additive colour is added whatever its alpha, so the
    // opacity must scale the colour channels as well, or the green would still show.
    EXPECT_TRUE(pixelNear(*image, 16, 16, Color4B(0, 0, 0, 0)));
}

TEST_F(SkeletonNodeTest, MeshesDrawTheirTrianglesOnTheirRegion) {
    // A 16 x 16 page: the top half red, the bottom half blue.
    std::vector<unsigned char> pixels(16 * 16 * 4);
    // Rows are stored from the top, so the first 128 pixels are the upper eight rows. Green is
    // never written and keeps the zero that the vector started with.
    for (int i = 0; i < 16 * 16; ++i) {
        const bool top = i < 16 * 8;
        pixels[i * 4] = top ? 255 : 0, pixels[i * 4 + 2] = top ? 0 : 255, pixels[i * 4 + 3] = 255;
    }
    RefPtr<Image> halves = RefPtr<Image>::adopt(new Image());
    ASSERT_TRUE(halves->initWithRawData(pixels.data(), pixels.size(), 16, 16, 8, true));
    RefPtr<Texture2D> texture = RefPtr<Texture2D>::adopt(new Texture2D());
    ASSERT_TRUE(texture->initWithImage(halves.get()));
    ASSERT_TRUE(_addSlotAttachmentTexture("skeleton_test_halves", texture.get()));
    TexturePageLoader loader;
    std::string error;
    // Replaces the fixture's atlas before read() is called, so that the path "all" below resolves
    // to the two-coloured page.
    atlas = Atlas::createFromText("skeleton_test_halves\nall\n  xy: 0, 0\n  size: 16, 16\n", "", &error, &loader);
    ASSERT_TRUE(atlas) << error;
    // The same 16 x 16 quad around the root, once whole and once only its lower-right triangle.
    RefPtr<SkeletonData> data = read(R"({"bones": [{"name": "root"}],
        "slots": [{"name": "s", "bone": "root", "attachment": "quad"}],
        "skins": {"default": {"s": {
          "quad": {"type": "mesh", "path": "all", "uvs": [0,1, 1,1, 1,0, 0,0], "triangles": [0,1,2, 2,3,0],
                   "vertices": [-8,-8, 8,-8, 8,8, -8,8]},
          "half": {"type": "mesh", "path": "all", "uvs": [0,1, 1,1, 1,0, 0,0], "triangles": [0,1,2],
                   "vertices": [-8,-8, 8,-8, 8,8, -8,8]}}}}})");
    ASSERT_TRUE(data);
    SkeletonNode* node = SkeletonNode::createWithData(data.get());
    node->setPosition(16, 16);
    RefPtr<Image> image = renderToImage(node, 32, 32);
    // The quad covers 8 to 24 both ways in the image. Row 11 lies five pixels above the centre and
    // row 21 five below, so swapped colours would mean the v axis is upside down.
    EXPECT_TRUE(pixelNear(*image, 16, 11, Color4B(255, 0, 0, 255)));  // the upper half shows the picture's top
    EXPECT_TRUE(pixelNear(*image, 16, 21, Color4B(0, 0, 255, 255)));
    EXPECT_TRUE(pixelNear(*image, 4, 16, Color4B(0, 0, 0, 0)));

    // Switches to the attachment with one triangle, (-8, -8), (8, -8), (8, 8). Image point (21,
    // 21) is (5, -5) from the root and falls inside it; (11, 11) is (-5, 5) and falls outside.
    ASSERT_TRUE(node->setAttachment("s", "half"));
    image = renderToImage(node, 32, 32);
    EXPECT_TRUE(pixelNear(*image, 21, 21, Color4B(0, 0, 255, 255)));
    EXPECT_TRUE(pixelNear(*image, 11, 11, Color4B(0, 0, 0, 0))) << "outside its one triangle";
}

// The slots span x -12 to 4 and -4 to 12, together -12 to 12, and y -8 to 8. Moved by the node's
// position (100, 50) that gives 88 to 112 and 42 to 58.
TEST_F(SkeletonNodeTest, BoundingBoxUnitesDrawnVerticesInParentSpace) {
    RefPtr<SkeletonData> data = read(kTwoSlots);
    ASSERT_TRUE(data);
    SkeletonNode* node = SkeletonNode::createWithData(data.get());
    node->setPosition(100, 50);
    Rect box = node->getBoundingBox();  // the hidden slot draws nothing and counts nothing
    EXPECT_FLOAT_EQ(box.getMinX(), 88);
    EXPECT_FLOAT_EQ(box.getMaxX(), 112);
    EXPECT_FLOAT_EQ(box.getMinY(), 42);
    EXPECT_FLOAT_EQ(box.getMaxY(), 58);
    // A negative scale swaps the two ends, so the box has to be rebuilt from transformed corners:
    // -12 to 4 becomes -4 to 12, which is 96 to 112 in the parent. "glow" is detached first
    // because the mirrored union of both slots would look the same as before.
    node->setScaleX(-1);
    node->findSlot("glow")->setAttachment(nullptr);
    box = node->getBoundingBox();  // half: node x -12..4, mirrored
    EXPECT_FLOAT_EQ(box.getMinX(), 96);
    EXPECT_FLOAT_EQ(box.getMaxX(), 112);
    EXPECT_FLOAT_EQ(box.getMinY(), 42);
    EXPECT_FLOAT_EQ(box.getMaxY(), 58);
}

// The node must hold its own reference to the data. The animation and the rendering afterwards
// check that the data can still be used, not merely that its count is above zero.
TEST_F(SkeletonNodeTest, NodeKeepsItsDataAfterTheCacheLetsGo) {
    RefPtr<SkeletonData> cached = read(kTwoSlots);
    ASSERT_TRUE(cached);
    RefPtr<SkeletonNode> node = SkeletonNode::createWithData(cached.get());
    // A plain pointer that adds no reference, so the count read below owes nothing to this test.
    SkeletonData* data = cached.get();
    cached.reset();  // the purge: the cache drops its reference
    ASSERT_GE(data->getReferenceCount(), 1u);
    node->setAnimation(0, "fade", true);
    node->update(0.5f);
    EXPECT_EQ(node->getSkeletonData(), data);
    EXPECT_TRUE(renderToImage(node.get(), 32, 32));
}

TEST_F(SkeletonNodeTest, ListenersAndHooks) {
    RefPtr<SkeletonData> data = read(kTwoSlots);
    ASSERT_TRUE(data);
    // Overrides both hooks to log the order in which they run, and then calls the base versions,
    // since the listeners set on the node are reached through them.
    struct Recording : SkeletonNode {
        // Null until the test sets it, and both hooks dereference it, so it must be set before the
        // first animation starts.
        std::vector<std::string>* log = nullptr;
        void onTrackEntryEvent(TrackEntry* e, AnimationEventType type, const SkeletonEvent* ev, int loops) override {
            log->push_back("entry " + std::to_string(static_cast<int>(type)));
            SkeletonNode::onTrackEntryEvent(e, type, ev, loops);
        }
        void onAnimationStateEvent(TrackEntry* e, AnimationEventType type, const SkeletonEvent* ev,
                                   int loops) override {
            log->push_back("state " + std::to_string(static_cast<int>(type)));
            SkeletonNode::onAnimationStateEvent(e, type, ev, loops);
        }
    };
    std::vector<std::string> log;
    // Created with new because the create functions would return a plain SkeletonNode. That leaves
    // the test holding one reference, which it gives up after the parent has taken its own.
    auto* node = new Recording();
    ASSERT_TRUE(node->initWithData(data.get()));
    node->log = &log;
    Node* parent = Node::create();
    parent->addChild(node);
    node->release();  // the parent holds it now
    int starts = 0;
    node->setStartListener([&](TrackEntry*) { ++starts; });
    // The hardest case for event delivery: the callback replaces the entry being reported and then
    // drops the parent's hold on the node, all while update is still running on that node.
    node->setCompleteListener([&](TrackEntry*, int) {
        node->setAnimation(0, "fade", false);  // replaces the entry that completes
        node->removeFromParent();             // and the node goes away
    });
    node->setAnimation(0, "fade", true);
    // Starting an animation reports at once, without waiting for update, and the entry's hook runs
    // before the state's.
    EXPECT_EQ(log, (std::vector<std::string>{"entry 0", "state 0"}));
    EXPECT_EQ(starts, 1);
    node->update(0.5f);  // zero-length animation: completes at once
    // Only the parent is inspected here, because the node may already be gone once update has
    // returned.
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

// The bone moves from x 0 to 10 in one second, so x divided by 10 is the track time. 0.25 s at
// scale 2 reaches time 0.5 and x 5; 0.25 s at scale -1 steps back to 0.25 and x 2.5; scale 0 holds
// it there even for a step of 10 s.
TEST_F(SkeletonNodeTest, TimeScaleScalesTheState) {
    RefPtr<SkeletonData> data = read(R"({"bones": [{"name": "root"}],
        "animations": {"move": {"bones": {"root": {"translate": [{"time": 0, "x": 0}, {"time": 1, "x": 10}]}}}}})");
    ASSERT_TRUE(data);
    SkeletonNode* node = SkeletonNode::createWithData(data.get());
    node->setAnimation(0, "move", true);
    node->setTimeScale(2);
    node->update(0.25f);
    EXPECT_NEAR(node->findBone("root")->x, 5, 1e-4);
    node->setTimeScale(-1);
    node->update(0.25f);
    EXPECT_NEAR(node->findBone("root")->x, 2.5f, 1e-4);
    node->setTimeScale(0);
    node->update(10);
    EXPECT_NEAR(node->findBone("root")->x, 2.5f, 1e-4);
}

// Overwrites one region of a shared page and checks both that region and the rest of the page. The
// 8 x 8 corner is drawn 16 x 16 and so fills the image.
TEST_F(SkeletonNodeTest, OverwritingAttachmentPixels) {
    RefPtr<SkeletonData> data = read(R"({"bones": [{"name": "root"}],
        "slots": [{"name": "s", "bone": "root", "attachment": "corner"}],
        "skins": {"default": {"s": {"corner": {"width": 16, "height": 16}, "square": {"width": 16, "height": 16}}}}})");
    ASSERT_TRUE(data);
    SkeletonNode* node = SkeletonNode::createWithData(data.get());
    node->setPosition(8, 8);
    Attachment* corner = node->getAttachment("s", "corner");
    ASSERT_NE(corner, nullptr);
    RefPtr<Image> red = RefPtr<Image>::adopt(salon_test::newSolidImage(8, 8, Color4B(255, 0, 0, 255)));
    // One row short of the region. A picture whose size differs is refused, not stretched or
    // cropped.
    RefPtr<Image> wrong = RefPtr<Image>::adopt(salon_test::newSolidImage(8, 7, Color4B(255, 0, 0, 255)));
    EXPECT_FALSE(overwriteAttachmentPixels(*corner, wrong.get()));
    ASSERT_TRUE(overwriteAttachmentPixels(*corner, red.get()));
    RefPtr<Image> image = renderToImage(node, 16, 16);
    EXPECT_TRUE(pixelNear(*image, 8, 8, Color4B(255, 0, 0, 255)));
    // Cleared: the corner shows nothing.
    ASSERT_TRUE(overwriteAttachmentPixels(*corner, nullptr));
    image = renderToImage(node, 16, 16);
    EXPECT_TRUE(pixelNear(*image, 8, 8, Color4B(0, 0, 0, 0)));
    // The other region of the page kept its three white quarters.
    ASSERT_TRUE(node->setAttachment("s", "square"));
    image = renderToImage(node, 16, 16);
    // "square" shows the whole page at its own size, so (12, 12) reads the untouched lower-right
    // quarter, while (4, 4) reads the corner that was just cleared.
    EXPECT_TRUE(pixelNear(*image, 12, 12, Color4B::WHITE));
    EXPECT_TRUE(pixelNear(*image, 4, 4, Color4B(0, 0, 0, 0)));

    // A rectangle outside its page is refused.
    std::string error;
    TexturePageLoader loader;
    // The rectangle runs from 12 to 20 on a 16-pixel page. The atlas accepts it, so the bounds are
    // checked when pixels are written. Its 8 x 8 size matches the red picture, which rules out the
    // size check as the cause of the refusal.
    auto outside = Atlas::createFromText(std::string(kPageName) + "\nfar\n  xy: 12, 12\n  size: 8, 8\n", "", &error, &loader);
    ASSERT_TRUE(outside);
    RegionAttachment far("far", "far");
    far.setRegion(*outside->findRegion("far"));
    EXPECT_FALSE(overwriteAttachmentPixels(far, red.get()));
    // An attachment that was never given a region has no page to write to, so the call returns
    // false.
    RegionAttachment unplaced("none", "none");
    EXPECT_FALSE(overwriteAttachmentPixels(unplaced, red.get()));
}

// The first texture under a name stays: a second add returns false and leaves the earlier one in
// place, so atlases already using it are unaffected.
TEST_F(SkeletonNodeTest, RegistryKeepsTheFirstAndHoldsItsTextures) {
    RefPtr<Texture2D> other = premultipliedTexture(Color4B::RED, 4);
    EXPECT_FALSE(_addSlotAttachmentTexture(kPageName, other.get()));
    EXPECT_EQ(_getSlotAttachmentTexture(kPageName).get(), page.get());
    EXPECT_EQ(atlas->getPages()[0]->texture.get(), page.get());
    // The atlas text gives no page size, so the width of 16 comes from the texture.
    EXPECT_EQ(atlas->getPages()[0]->width, 16);

    Texture2D* held = other.get();
    // The same texture is accepted under a free name, so the earlier refusal concerned the name
    // and not the texture.
    ASSERT_TRUE(_addSlotAttachmentTexture("other", held));
    other.reset();  // the registry's reference keeps it
    EXPECT_EQ(_getSlotAttachmentTexture("other")->getPixelsWide(), 4);
    _removeSlotAttachmentTexture("other");
    // Removing an unknown name does nothing.
    _removeSlotAttachmentTexture("never added");
    EXPECT_EQ(_getSlotAttachmentTexture("other"), nullptr);
}

TEST_F(SkeletonNodeTest, CreateWithFilesOwnsWhatItRead) {
    salon_test::TempDir dir;
    RefPtr<Image> picture = RefPtr<Image>::adopt(salon_test::newSolidImage(16, 16, Color4B(0, 0, 255, 255)));
    ASSERT_TRUE(picture->saveToFile(dir.file("blue.png"), false));
    // The page is named without a folder and is found next to the atlas file.
    dir.writeFile("blue.atlas", "blue.png\nsquare\n  xy: 0, 0\n  size: 16, 16\n");
    dir.writeFile("blue.json", R"({"bones": [{"name": "root"}],
        "slots": [{"name": "s", "bone": "root", "attachment": "square"}],
        "skins": {"default": {"s": {"square": {"width": 8, "height": 8}}}}})");
    // The last argument is the reader's scale, which turns the 8 x 8 region into 16 x 16, or 8 to
    // 24 in the image. Unscaled it would end at 12 on the left, so the sample at x 9 tells the two
    // apart.
    SkeletonNode* node = SkeletonNode::createWithFile(dir.file("blue.json"), dir.file("blue.atlas"), 2);
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->ownsSkeletonData());
    node->setPosition(16, 16);
    RefPtr<Image> image = renderToImage(node, 32, 32);
    EXPECT_TRUE(pixelNear(*image, 16, 16, Color4B(0, 0, 255, 255)));
    EXPECT_TRUE(pixelNear(*image, 9, 16, Color4B(0, 0, 255, 255)));  // scale 2: 16 wide
    EXPECT_TRUE(pixelNear(*image, 6, 16, Color4B(0, 0, 0, 0)));

    LogCapture quiet;
    // A missing atlas yields null and a log line naming the file, not a node without pictures.
    EXPECT_EQ(SkeletonNode::createWithFile(dir.file("blue.json"), dir.file("missing.atlas")), nullptr);
    EXPECT_TRUE(quiet.contains("missing.atlas"));
    EXPECT_EQ(SkeletonNode::createWithData(nullptr), nullptr);
}

}  // namespace
