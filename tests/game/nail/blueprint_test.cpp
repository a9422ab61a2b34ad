// The stored-design drawing and the picture stage's blueprint panel: the four layers and their
// orders, the polish scale, a pattern without colour, sticker lists (trailing separators,
// unequal lengths, a picture that does not load), the nail's alpha mask by readback through a
// stencil target, moving the layers to another nail and back past the highlight, the drawing
// outliving the record; the panel's five nails, the zoom on the virtual clock and the moves of
// a finger's design on "RotateHandAfter" and "RotateHandBack".
#include "NailSceneFixture.h"

#include "framework/sprite/ZQSprite.h"
#include "game/nail/BlueprintData.h"
#include "game/nail/NailBlueprint.h"
#include "game/nail/NailDrawing.h"

#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/Sprite.h"
#include "engine/renderer/RenderTexture.h"
#include "engine/renderer/Renderer.h"

#include <memory>

namespace {

using engine::Color4B;

// Designs are drawn onto bare nails and checked in two ways: by the node tree (layer counts,
// orders, parents) and by pixels read back from a texture. The first tests build BlueprintData
// directly on nails that the fixture keeps alive. The panel tests enter stage 10102 and drive its
// NailBlueprint by direct calls and by dispatched events. Animations run only when a test steps
// the clock, so each wait is an exact number of frames.
class BlueprintTest : public salon_test::NailSceneTest {
protected:
    // The sample pack's bare nail of shape 1, kept alive by the test.
    ZQSprite* newNail() {
        ZQSprite* nail = ZQSprite::create(morvaxen::nailFormPath(1).c_str(), true);
        // With the anchor in the lower-left corner the nail is drawn from its own origin, so a
        // target of its content size holds exactly the nail and pixel (0, 0) is its corner.
        nail->setAnchorPoint(engine::Vec2::ZERO);
        // The RefPtr holds a reference for the whole test, so callers may use the returned raw
        // pointer freely but must not release it.
        _nails.emplace_back(nail);
        return nail;
    }
    static PictureSingle emptyRow() { return PictureSingle(); }
    // A missing layer counts as 99, a number that none of the checks expects, so it fails the
    // comparison instead of crashing on null.
    static size_t childCount(engine::Node* layer) { return layer ? layer->getChildrenCount() : 99; }
    // The picture stage 10102 entered; its blueprint panel (null when the scene fails).
    NailBlueprint* enterPictureStage() {
        const NailEnterData entry = chapterEntry("10102");
        NailMainScene* scene = enterScene(&entry);
        // A scene that could not be made gives null here, which the panel tests assert on before
        // using the panel.
        return scene ? scene->getNailBlueprint() : nullptr;
    }
    std::vector<engine::RefPtr<ZQSprite>> _nails;
};

TEST_F(BlueprintTest, EmptyRowGivesFourEmptyLayersAtTheirOrders) {
    ZQSprite* nail = newNail();
    BlueprintData data(nail, emptyRow());
    ASSERT_NE(data.getPolishLayer(), nullptr);
    ASSERT_NE(data.getPatternLayer(), nullptr);
    ASSERT_NE(data.getStickerLayer(), nullptr);
    ASSERT_NE(data.getJewelLayer(), nullptr);
    EXPECT_EQ(data.getPolishLayer()->getLocalZOrder(), 1);
    EXPECT_EQ(data.getPatternLayer()->getLocalZOrder(), 2);
    EXPECT_EQ(data.getStickerLayer()->getLocalZOrder(), 3);
    EXPECT_EQ(data.getJewelLayer()->getLocalZOrder(), 5);
    // The pattern layer is left out of the child counts: it is a texture, so its emptiness is
    // checked by its pixels further down.
    EXPECT_EQ(childCount(data.getPolishLayer()), 0u);
    EXPECT_EQ(childCount(data.getStickerLayer()), 0u);
    EXPECT_EQ(childCount(data.getJewelLayer()), 0u);
    EXPECT_EQ(nail->getChildrenCount(), 4u);
    // The pattern texture stays clear.
    nail->onEnter();
    // The new image already carries a reference for the caller; adopt takes it over without adding
    // a second one, which would leak the image.
    auto image = engine::RefPtr<engine::Image>::adopt(data.getPatternLayer()->newImage(true));
    nail->onExit();
    ASSERT_TRUE(image);
    const engine::Size size = nail->getContentSize();
    EXPECT_TRUE(salon_test::pixelNear(*image, size.width / 2, size.height / 2, Color4B(0, 0, 0, 0)));
}

// The layer exists in all three cases. An unknown goods id only leaves it without a sprite.
TEST_F(BlueprintTest, PolishScaleByGoodsTypeAndUnknownGoodsSkipped) {
    // The scale follows the goods: 20101002 is enlarged 20 times, 20102003 keeps its size, and
    // 99999999 gives no sprite, so its scale of 0 is never compared.
    const struct {
        const char* goods;
        size_t sprites;
        float scale;
    } cases[] = {{"20101002", 1, 20.0f}, {"20102003", 1, 1.0f}, {"99999999", 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.goods);
        PictureSingle row;
        row.nailColorId = c.goods;
        BlueprintData data(newNail(), row);
        ASSERT_EQ(childCount(data.getPolishLayer()), c.sprites);
        // Without a sprite there is no child 0 to ask.
        if (c.sprites) {
            EXPECT_FLOAT_EQ(data.getPolishLayer()->getChildren().at(0)->getScale(), c.scale);
        }
    }
}

TEST_F(BlueprintTest, PatternNeedsItsColourAndIsFlattenedOnce) {
    ZQSprite* nail = newNail();
    const engine::Size size = nail->getContentSize();
    const int cx = static_cast<int>(size.width / 2), cy = static_cast<int>(size.height / 2);
    // The two rows share the pattern id and differ by the colour and size, so a clear texture in
    // the first comes from the missing colour and not from an unknown pattern.
    PictureSingle without;
    without.textureId = "20401004";
    PictureSingle with = without;
    with.textureColor = "20101007";
    with.textureSize = 0.5f;
    BlueprintData clear(nail, without);
    BlueprintData drawn(newNail(), with);
    // Drawing into the textures is queued; the renderer has to run the queue before the pixels are
    // read back.
    engine::Renderer::current()->render();
    auto clearImage = engine::RefPtr<engine::Image>::adopt(clear.getPatternLayer()->newImage(true));
    auto drawnImage = engine::RefPtr<engine::Image>::adopt(drawn.getPatternLayer()->newImage(true));
    ASSERT_TRUE(clearImage && drawnImage);
    EXPECT_EQ(salon_test::pixelAt(*clearImage, cx, cy).a, 0);
    // Outside the nail (its transparent corner) the flattened pattern stays clear.
    EXPECT_EQ(salon_test::pixelAt(*drawnImage, 0, 0).a, 0);
    // One fixed point could fall into a gap of the pattern, so every second pixel in both
    // directions is searched until one with some alpha is found.
    bool anyOpaque = false;
    for (int y = 0; y < static_cast<int>(size.height) && !anyOpaque; y += 2) {
        for (int x = 0; x < static_cast<int>(size.width) && !anyOpaque; x += 2) {
            anyOpaque = salon_test::pixelAt(*drawnImage, x, y).a > 0;
        }
    }
    EXPECT_TRUE(anyOpaque);
}

// The lists are read in parallel by position. Unequal lengths drop all stickers of the row, while
// a picture that does not load drops only its own sticker.
TEST_F(BlueprintTest, StickerListsGiveStickersInOrderOrNone) {
    // A trailing separator closes the last entry and adds none: "20301001;20301002;" is two ids
    // and matches "10;20;", whereas "10;" is one rotation for two ids and gives no stickers.
    const struct {
        const char* what;
        const char* ids;
        const char* rots;
        size_t stickers;
    } cases[] = {
        {"two with trailing separators", "20301001;20301002;", "10;20;", 2},
        {"one rotation for two", "20301001;20301002;", "10;", 0},
        {"a picture that does not load skipped", "20301001;99999999;", "10;20;", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Built from an empty row, this drawing already has a sticker layer, though an empty one,
        // when refreshPasters is called on it below.
        BlueprintData drawn(newNail(), emptyRow());
        PictureSingle row;
        row.stickers = c.ids;
        row.stiRots = c.rots;
        // Sizes and positions have two entries in every case, so only the ids and rotations decide
        // the outcome.
        row.stiSizes = "1;0.5;";
        row.stiPosXs = "-3.7;20;";
        row.stiPosYs = "30;40;";
        BlueprintData record(newNail(), row);
        ASSERT_EQ(childCount(record.getStickerLayer()), c.stickers);
        drawn.refreshPasters(c.ids, c.rots, "1;0.5;", "0;0;", "0;0;");
        EXPECT_EQ(childCount(drawn.getStickerLayer()), 0u) << "an existing layer is never rebuilt";
        // Only the first case has both stickers to look at; in the others child 1 does not exist.
        if (c.stickers == 2) {
            engine::Node* first = record.getStickerLayer()->getChildren().at(0);
            engine::Node* second = record.getStickerLayer()->getChildren().at(1);
            // Each check takes a value from a different list: the first entries of the rotations
            // and x positions, then the second entries of the sizes and y positions.
            EXPECT_FLOAT_EQ(first->getRotation(), 10);
            EXPECT_FLOAT_EQ(first->getPositionX(), -3.7f);
            EXPECT_FLOAT_EQ(second->getScale(), 0.5f);
            EXPECT_FLOAT_EQ(second->getPositionY(), 40);
            EXPECT_EQ(first->getLocalZOrder(), second->getLocalZOrder()) << "same order: the later child on top";
        }
    }
}

// A polish drawn over the whole nail shows only where the nail is at least half opaque.
TEST_F(BlueprintTest, NothingShowsOutsideTheNailsOpaqueArea) {
    ZQSprite* nail = newNail();
    PictureSingle row;
    // This polish is the one scaled by 20, so its sprite reaches past the nail and only the mask
    // can keep the corner clear.
    row.nailColorId = "20101002";
    BlueprintData data(nail, row);
    const engine::Size size = nail->getContentSize();
    // The nail is in no scene, so it is entered by hand for the drawing and exited again
    // afterwards to keep the two calls paired.
    nail->onEnter();
    // The layers clip through the stencil buffer, so the target needs one; without it the mask
    // would have no effect.
    auto image = salon_test::renderToImageWithStencil(nail, static_cast<int>(size.width), static_cast<int>(size.height));
    nail->onExit();
    ASSERT_TRUE(image);
    const Color4B corner = salon_test::pixelAt(*image, 0, 0);
    const Color4B centre = salon_test::pixelAt(*image, size.width / 2, size.height / 2);
    EXPECT_EQ(corner.a, 0);
    EXPECT_GT(centre.a, 200);
}

TEST_F(BlueprintTest, ChangeNailAwayAndBackKeepsTheHighlightAndTheDrawingOutlivesTheRecord) {
    ZQSprite* first = newNail();
    ZQSprite* second = newNail();
    engine::Sprite* highlight = engine::Sprite::create(morvaxen::highlightPath(1));
    ASSERT_NE(highlight, nullptr);
    // The highlight is a child of the nail but not one of the record's layers, so moving the
    // layers must leave it where it is.
    first->addChild(highlight, BlueprintData::kHighlightZOrder);
    PictureSingle row;
    row.nailColorId = "20101002";
    engine::ClippingNode* polish = nullptr;
    {
        // The inner scope ends the record's life while both nails live on, which sets up the
        // checks after the block.
        auto data = std::make_shared<BlueprintData>(first, row);
        // This raw pointer stays usable after the record is gone only because the nail keeps its
        // child layers alive.
        polish = data->getPolishLayer();
        data->changeNail(second);
        // Only the highlight stays behind.
        EXPECT_EQ(first->getChildrenCount(), 1u);
        EXPECT_EQ(highlight->getParent(), first);
        EXPECT_EQ(second->getChildrenCount(), 4u);
        data->changeNail(first);
        EXPECT_EQ(second->getChildrenCount(), 0u);
        // The four layers are back beside the highlight, none lost and none doubled.
        EXPECT_EQ(first->getChildrenCount(), 5u);
        EXPECT_EQ(highlight->getParent(), first);
    }
    // The record is gone; the nail still holds the layers with their content.
    EXPECT_EQ(polish->getParent(), first);
    // Two moves and the end of the record have not changed the order the layer was made with.
    EXPECT_EQ(polish->getLocalZOrder(), 1);
    EXPECT_EQ(polish->getChildrenCount(), 1u);
}

// A key that finds no design is no error: the record reports hasDesign as false and still makes
// all its layers, so callers can use them without a null check.
TEST_F(BlueprintTest, KeyWithoutRowDrawsFourEmptyLayers) {
    ZQSprite* nail = newNail();
    // The explicit std::string selects the constructor that takes a key instead of a row.
    BlueprintData data(nail, std::string("no such design"));
    EXPECT_FALSE(data.hasDesign());
    EXPECT_EQ(nail->getChildrenCount(), 4u);
    EXPECT_EQ(childCount(data.getPolishLayer()), 0u);
}

// ----------------------------------------------------------------------- the panel

TEST_F(BlueprintTest, PanelDrawsTheStagesFiveDesignsOnNailsOfTheFirstFingersShape) {
    NailBlueprint* panel = enterPictureStage();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->getDesigns().size(), 5u);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(panel->getNail(i), nullptr);
        ASSERT_NE(panel->getDesigns()[i], nullptr);
        // Each design sits on the nail of the same index, the pairing on which the moves between
        // nails rely.
        EXPECT_EQ(panel->getDesigns()[i]->getNail(), panel->getNail(i));
        EXPECT_EQ(panel->getNail(i)->getChildrenCount(), 5u) << "four layers and the highlight";
    }
    EXPECT_GT(panel->getShape(), 0);
    // The fifth nail sits in its clip at the origin, unturned.
    EXPECT_NE(dynamic_cast<engine::ClippingNode*>(panel->getNail(4)->getParent()), nullptr);
    // The position is relative to the clip, so zero means the clip's own origin and not the corner
    // of the screen.
    EXPECT_EQ(panel->getNail(4)->getPosition(), engine::Vec2::ZERO);
    EXPECT_FLOAT_EQ(panel->getNail(4)->getRotation(), 0);
}

// The zoomed flag flips as soon as the handler is called, while position and scale follow over the
// next frames. The test therefore checks the flag at once and the geometry only after stepping.
TEST_F(BlueprintTest, PanelZoomTakesHalfASecondIgnoringASecondTapAndGoesBack) {
    NailBlueprint* panel = enterPictureStage();
    ASSERT_NE(panel, nullptr);
    ZQSprite* photo = panel->getAllHandPhoto();
    ASSERT_NE(photo, nullptr);
    // Position and scale are kept from before the first zoom, since the way back must restore
    // both.
    const engine::Vec2 saved = photo->getPosition();
    const float savedScale = photo->getScale();
    // The handler is called directly and uses neither argument here, so no touch is needed to
    // start the zoom.
    panel->blueprintInAllHandClicked(nullptr, nullptr);
    EXPECT_TRUE(panel->isAllHandZoomed());
    step(0.1);
    EXPECT_EQ(photo->getLocalZOrder(), NailBlueprint::kZoomedZOrder);
    tapNode(photo);  // disabled while moving
    EXPECT_TRUE(panel->isAllHandZoomed());
    // Forty frames of 1/60 s are about 0.67 s, longer than the half second of the move, so it has
    // ended before the scale is compared.
    for (int i = 0; i < 40; ++i) step(1.0 / 60);
    EXPECT_NEAR(photo->getScale(), 1.0f, 1e-3);
    panel->blueprintInAllHandClicked(nullptr, nullptr);
    EXPECT_FALSE(panel->isAllHandZoomed());
    for (int i = 0; i < 40; ++i) step(1.0 / 60);
    EXPECT_NEAR(photo->getScale(), savedScale, 1e-3);
    EXPECT_NEAR(photo->getPositionX(), saved.x, 0.01);
    EXPECT_NEAR(photo->getPositionY(), saved.y, 0.01);
}

// "RotateHandAfter" carries a design from its own nail to the single nail and "RotateHandBack"
// returns it. The payload is a pointer to the finger's index, from 0 to 4.
TEST_F(BlueprintTest, PanelMovesAFingersDesignToTheSingleNailAndBack) {
    NailBlueprint* panel = enterPictureStage();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->getSingleNail(), nullptr);
    int finger = 2;
    dispatch("RotateHandAfter", &finger);
    EXPECT_EQ(panel->getDesigns()[2]->getNail(), panel->getSingleNail());
    // With five designs the index 7 names none; finger 2 stays on the single nail and can still be
    // sent back.
    int outside = 7;
    dispatch("RotateHandAfter", &outside);  // ignored
    dispatch("RotateHandBack", &finger);
    EXPECT_EQ(panel->getDesigns()[2]->getNail(), panel->getNail(2));
    // Without payload: the model's finger goes back (none while the model has no finger).
    int modelFinger = 3;
    dispatch("RotateHandAfter", &modelFinger);
    dispatch("RotateHandBack");
    // The model has no finger yet, so the event without payload had nothing to return and design 3
    // stays on the single nail.
    EXPECT_EQ(panel->getDesigns()[3]->getNail(), panel->getSingleNail());
    // Once the model names finger 3, the same event without payload finds the design to return.
    model().setFingerNum(modelFinger);
    dispatch("RotateHandBack");
    EXPECT_EQ(panel->getDesigns()[modelFinger]->getNail(), panel->getNail(modelFinger));
}

}  // namespace
