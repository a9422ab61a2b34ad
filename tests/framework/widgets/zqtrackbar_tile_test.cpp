// The page indicator and the tiled layer: marks, highlight and size; the grid of tiles.
#include "framework/widgets/ZQLayerTile.h"
#include "framework/widgets/ZQScrollLayer.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/widgets/ZQTrackBar.h"

#include "support/GLTest.h"
#include "support/ImageFolder.h"
#include "support/ZQTouchReset.h"

#include "engine/nodes/SpriteBatchNode.h"
#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using engine::Color4B;
using engine::Node;
using engine::Vec2;
using salon_test::pixelNear;

namespace {

// Builds page indicator bars and tile layers from small pictures the fixture writes, then checks
// their children, sizes and selection and, in two tests, the pixels drawn. The colours both fill
// the pictures and are looked for in the rendered image, so a pixel's colour tells which picture
// was drawn there. A bar holds marks only once it has both its images and a count, and the tests
// supply these in either order because the starting selection depends on it.
const Color4B kGrey(90, 90, 90, 255), kYellow(250, 220, 0, 255), kBlue(0, 0, 255, 255),
    kClear(0, 0, 0, 0);

class BarAndTileTest : public salon_test::GLNodeTest {
protected:
    void SetUp() override {
        GLNodeTest::SetUp();
        // Mark and highlight pictures share one size, so the highlight fills exactly the place of
        // the mark it replaces. The small picture has half that size, so at scale 2 it measures
        // the same as the dot at scale 1.
        files.writePng("track/dot.png", 20, 10, kGrey);
        files.writePng("track/dot_on.png", 20, 10, kYellow);
        files.writePng("track/small.png", 10, 5, kGrey);
        files.writePng("tile/brick.png", 10, 10, kBlue);
    }

    // Which marks are visible, by tag 0..count-1.
    static std::vector<bool> visibleMarks(ZQTrackBar* bar) {
        // Call this only once the marks exist: a bar without images still reports its count, and
        // the lookup by tag would then find no child to ask.
        std::vector<bool> visible;
        for (int i = 0; i < bar->getCount(); ++i) visible.push_back(bar->getChildByTag(i)->isVisible());
        return visible;
    }
    // The highlight: tag -1 (the engine's "no tag"), the only child at z 1.
    static Node* highlight(ZQTrackBar* bar) {
        for (Node* child : bar->getChildren())
            if (child->getLocalZOrder() == 1 && child->getTag() == -1) return child;
        // Null when the bar has built no highlight, so a test can assert on the result before
        // reading it.
        return nullptr;
    }

    salon_test::ImageFolder files;
    salon_test::ZQTouchReset touches;
};

TEST_F(BarAndTileTest, ThreeMarksWithTheSecondHighlighted) {
    ZQTrackBar* bar = ZQTrackBar::create();
    bar->setSpriteFile("track/dot.png", "track/dot_on.png", 1, 6);
    bar->setCount(3);
    EXPECT_EQ(bar->getCount(), 3);
    // Nothing has called setSelectIndex yet: with the images already set, setCount(3) itself
    // selects index 1.
    EXPECT_EQ(bar->getSelectedIndex(), 1);
    // The selected mark is hidden, not covered, and the highlight stands in its place. The extra
    // parentheses keep the macro from splitting its arguments at the commas inside the braces.
    EXPECT_EQ(visibleMarks(bar), (std::vector<bool>{true, false, true}));
    ASSERT_TRUE(highlight(bar));
    EXPECT_TRUE(highlight(bar)->isVisible());
    // Marks step by width plus gap, 20 + 6 = 26, so index 1 lies at 26 and index 2 at 52.
    EXPECT_EQ(highlight(bar)->getPosition(), Vec2(26, 0));
    EXPECT_EQ(bar->getChildByTag(2)->getPosition(), Vec2(52, 0));
    EXPECT_EQ(bar->getAnchorPoint(), Vec2::ANCHOR_MIDDLE);
    EXPECT_FALSE(bar->isIgnoreAnchorPointForPosition());

    // Valid indices are 0 to 2; index 3 is refused and the selection stays put, rather than moving
    // to the last mark.
    bar->setSelectIndex(3);  // out of range
    EXPECT_EQ(bar->getSelectedIndex(), 1);

    bar->setSelectIndex(0);
    EXPECT_EQ(visibleMarks(bar), (std::vector<bool>{false, true, true}));
    EXPECT_EQ(highlight(bar)->getPosition(), Vec2(0, 0));

    // Drawn: the highlight where mark 0 was, grey marks at 1 and 2, nothing in the gaps.
    bar->setAnchorPoint(Vec2::ZERO);
    // The row is 3 x 20 + 2 x 6 = 72 wide. The samples hit the middle of each part: 10 in mark 0,
    // 23 in the gap from 20 to 26, 36 in mark 1 (26 to 46) and 62 in mark 2 (52 to 72).
    engine::RefPtr<engine::Image> image = salon_test::renderToImage(bar, 72, 10);
    EXPECT_TRUE(pixelNear(*image, 10, 5, kYellow));
    EXPECT_TRUE(pixelNear(*image, 23, 5, kClear));
    EXPECT_TRUE(pixelNear(*image, 36, 5, kGrey));
    EXPECT_TRUE(pixelNear(*image, 62, 5, kGrey));
}

TEST_F(BarAndTileTest, TheRowIsAsWideAsItsMarksAndGaps) {
    struct Case {
        const char* file;
        float scale;
        float gap;
        int count;
        float width;
        float height;
    };
    // Scale applies to the picture but not to the gap: in the second case 4 x (10 x 2) + 3 x 6 =
    // 98, where a scaled gap would give 116. A single mark has no gap, so the last case is just 20
    // x 0.5 = 10 wide.
    const Case cases[] = {
        {"track/dot.png", 1, 6, 4, 98, 10},    // 4 x 20 + 3 x 6
        {"track/small.png", 2, 6, 4, 98, 10},  // the scaled size counts
        {"track/dot.png", 0.5f, 0, 1, 10, 5},
    };
    for (const Case& c : cases) {
        ZQTrackBar* bar = ZQTrackBar::create();
        bar->setSpriteFile(c.file, c.file, c.scale, c.gap);
        bar->setCount(c.count);
        EXPECT_FLOAT_EQ(bar->getContentSize().width, c.width) << c.file << " x" << c.scale;
        EXPECT_FLOAT_EQ(bar->getContentSize().height, c.height) << c.file << " x" << c.scale;
    }
}

TEST_F(BarAndTileTest, OneMarkIsNotHighlightedUntilSelected) {
    ZQTrackBar* bar = ZQTrackBar::create();
    bar->setSpriteFile("track/dot.png", "track/dot_on.png", 1, 0);
    bar->setCount(1);
    // Unlike a count of three, a count of one starts with no selection. The highlight child is
    // there already, only hidden.
    EXPECT_EQ(bar->getSelectedIndex(), -1);
    EXPECT_FALSE(highlight(bar)->isVisible());
    bar->setSelectIndex(0);
    EXPECT_TRUE(highlight(bar)->isVisible());
    EXPECT_EQ(visibleMarks(bar), std::vector<bool>{false});
}

TEST_F(BarAndTileTest, WithoutImagesThereIsNothingToSelect) {
    ZQTrackBar* bar = ZQTrackBar::create();
    bar->setCount(3);
    // A selection made before there are marks is dropped, not remembered: index 2 does not come
    // back when the images arrive.
    bar->setSelectIndex(2);
    EXPECT_EQ(bar->getChildrenCount(), 0u);
    EXPECT_EQ(bar->getSelectedIndex(), -1);
    bar->setCount(0);  // ignored
    EXPECT_EQ(bar->getCount(), 3);

    // The images arrive later: the marks are made, none selected yet.
    bar->setSpriteFile("track/dot.png", "track/dot_on.png", 1, 2);
    // The stored count of 3 is enough to build the marks now. In this order no default is
    // selected, whereas setting the count after the images selects index 1.
    EXPECT_EQ(visibleMarks(bar), (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(highlight(bar)->isVisible());
}

TEST_F(BarAndTileTest, AMissingHighlightImageMakesNoMarks) {
    engine::LogCapture log;
    ZQTrackBar* bar = ZQTrackBar::create();
    bar->setSpriteFile("track/dot.png", "track/missing.png", 1, 2);
    bar->setCount(3);
    // The normal picture does exist, but the bar needs both: one failed image leaves it with no
    // children at all, not with marks that lack a highlight.
    EXPECT_EQ(bar->getChildrenCount(), 0u);
    EXPECT_EQ(bar->getSelectedIndex(), -1);
    EXPECT_TRUE(log.contains("cannot load the highlight track/missing.png", "ZQUtils"));
}

TEST_F(BarAndTileTest, TheImageNamesAreTheBarsOwnCopies) {
    ZQTrackBar* bar = ZQTrackBar::create();
    {
        // The buffers are overwritten and then go out of scope before setCount builds the marks. A
        // bar that kept only the pointers would look for the wrong file or read dead memory.
        char normal[32], selected[32];
        std::strcpy(normal, "track/dot.png");
        std::strcpy(selected, "track/dot_on.png");
        bar->setSpriteFile(normal, selected, 1, 0);
        std::strcpy(normal, "gone");
        std::strcpy(selected, "gone");
    }
    bar->setCount(2);
    // Two marks and the highlight.
    EXPECT_EQ(bar->getChildrenCount(), 3u);
}

TEST_F(BarAndTileTest, ACloneHasTheSameMarksSelectionAndCallbacks) {
    ZQTrackBar* bar = ZQTrackBar::create();
    bar->setSpriteFile("track/dot.png", "track/dot_on.png", 1, 6);
    bar->setCount(4);
    bar->setSelectIndex(3);
    int clicks = 0;
    bar->setOnClick([&](Node*, ZQTouchEvent*) { ++clicks; });
    bar->setUserTag(7);

    // The cast checks that the copy is itself a bar and not just some node; a null result ends the
    // test before the copy is read.
    auto* copy = dynamic_cast<ZQTrackBar*>(bar->clone(false, false));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getCount(), 4);
    EXPECT_EQ(copy->getSelectedIndex(), 3);
    EXPECT_EQ(visibleMarks(copy), (std::vector<bool>{true, true, true, false}));
    EXPECT_EQ(copy->getContentSize(), bar->getContentSize());
    EXPECT_EQ(copy->getUserTag(), 7);
    EXPECT_TRUE(copy->isClickAble());  // the callbacks are copied whatever was asked
}

TEST_F(BarAndTileTest, APagingScrollLayerMovesTheHighlightWithItsPages) {
    engine::Scene* scene = runScene();
    // Items are 100 wide in a view 300 wide, so a page holds three of them.
    auto pagedLayer = [scene](int items) {
        engine::Vector<ZQScrollItem*> list;
        for (int i = 0; i < items; ++i) {
            ZQLayer* box = ZQLayer::create();
            box->setContentSize(engine::Size(100, 100));
            list.pushBack(ZQScrollItem::create(box, 100, 100));
        }
        ZQHScrollLayer* layer = ZQHScrollLayer::create();
        layer->initWithItems(list, engine::Rect(0, 0, 300, 100), nullptr, false, 255, engine::Color3B::WHITE, false,
                             false, false, 0, 0);
        layer->setPageMode(true);
        scene->addChild(layer);
        return layer;
    };
    ZQHScrollLayer* layer = pagedLayer(10);
    ZQTrackBar* bar = ZQTrackBar::create();
    bar->setSpriteFile("track/dot.png", "track/dot_on.png", 1, 6);
    scene->addChild(bar);
    layer->setPageChangedTrackbar(bar);
    // Ten items fill three pages and leave one item for a fourth. The layer passes this count to
    // the bar; the test never sets it.
    EXPECT_EQ(bar->getCount(), 4);
    EXPECT_EQ(bar->getSelectedIndex(), 0) << "the current page, not the bar's own default";
    EXPECT_TRUE(bar->isVisible());

    layer->showPage(2, false, false);
    EXPECT_EQ(bar->getSelectedIndex(), 2);
    EXPECT_EQ(visibleMarks(bar), (std::vector<bool>{true, true, false, true}));
    layer->showPrevPage();
    EXPECT_EQ(bar->getSelectedIndex(), 1);

    ZQTrackBar* single = ZQTrackBar::create();
    single->setSpriteFile("track/dot.png", "track/dot_on.png", 1, 6);
    scene->addChild(single);
    pagedLayer(3)->setPageChangedTrackbar(single);
    EXPECT_FALSE(single->isVisible()) << "one page needs no indicator";
}

TEST_F(BarAndTileTest, ATileGridOfSixSprites) {
    // The arguments after the file are the scale, the tiles across and the tiles up: 10 x 2 = 20
    // per tile, so the grid is 3 x 20 = 60 by 2 x 20 = 40.
    ZQLayerTile* tiles = ZQLayerTile::create("tile/brick.png", 2, 3, 2);
    ASSERT_TRUE(tiles);
    EXPECT_FLOAT_EQ(tiles->getOneTileWidth(), 20);
    EXPECT_FLOAT_EQ(tiles->getOneTileHeight(), 20);
    EXPECT_FLOAT_EQ(tiles->getTileWidth(), 60);
    EXPECT_FLOAT_EQ(tiles->getTileHeight(), 40);
    EXPECT_EQ(tiles->getTileSpriteFileName(), "tile/brick.png");
    ASSERT_EQ(tiles->getChildrenCount(), 1u);
    auto* batch = dynamic_cast<engine::SpriteBatchNode*>(tiles->getChildren().at(0));
    ASSERT_TRUE(batch);
    EXPECT_EQ(batch->getCapacity(), 29u);
    ASSERT_EQ(batch->getChildrenCount(), 6u);
    std::vector<Vec2> positions;
    for (Node* tile : batch->getChildren()) positions.push_back(tile->getPosition());
    // Tiles are added row by row from the bottom left, with x advancing first.
    EXPECT_EQ(positions, (std::vector<Vec2>{{0, 0}, {20, 0}, {40, 0}, {0, 20}, {20, 20}, {40, 20}}));

    tiles->setPosition(0, 0);
    // The image is 4 pixels larger than the grid each way, and its y counts from the top. The grid
    // thus covers x 0 to 59 and y 4 to 43, leaving x = 61 and y = 2 clear.
    engine::RefPtr<engine::Image> image = salon_test::renderToImage(tiles, 64, 44);
    EXPECT_TRUE(pixelNear(*image, 1, 43, kBlue));
    EXPECT_TRUE(pixelNear(*image, 58, 4, kBlue));
    EXPECT_TRUE(pixelNear(*image, 61, 20, kClear));
    EXPECT_TRUE(pixelNear(*image, 30, 2, kClear));
}

TEST_F(BarAndTileTest, TheTileLayersContentIsItsGridInWorld) {
    engine::Scene* scene = runScene();
    Node* holder = Node::create();
    holder->setPosition(100, 50);
    holder->setScale(0.5f);
    scene->addChild(holder);
    ZQLayerTile* tiles = ZQLayerTile::create("tile/brick.png", 1, 4, 3);
    tiles->setPosition(20, 10);
    holder->addChild(tiles);
    // Kept to show that asking for the world rectangle leaves the layer's own content size
    // unchanged.
    const engine::Size ownSize = tiles->getContentSize();

    const engine::Rect world = tiles->getContentRectInWorld();
    // The holder's scale applies to the layer's position and to its grid: 100 + 20 x 0.5 = 110 and
    // 50 + 10 x 0.5 = 55, while the 40 x 30 grid becomes 20 x 15.
    EXPECT_FLOAT_EQ(world.origin.x, 110);
    EXPECT_FLOAT_EQ(world.origin.y, 55);
    EXPECT_FLOAT_EQ(world.size.width, 20);
    EXPECT_FLOAT_EQ(world.size.height, 15);
    EXPECT_EQ(tiles->getContentSize(), ownSize);
}

TEST_F(BarAndTileTest, AMissingTileMakesNoLayer) {
    engine::LogCapture log;
    EXPECT_EQ(ZQLayerTile::create("tile/missing.png", 1, 2, 2), nullptr);
}

}  // namespace
