// Scroll layers on the virtual clock: fling, rubber band and bounce, paging, page counts, lazy
// pages, item clicks, and animated insertion and removal.
#include "framework/widgets/ZQScrollLayer.h"

#include "support/EngineFixture.h"
#include "support/ZQTouchReset.h"

#include "engine/base/RefPtr.h"
#include "engine/events/InputInjector.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using engine::Rect;
using engine::Vec2;
namespace input = engine::input;

namespace {

// Item extent across the scroll axis, and the default along it. The helper windows are 300 long,
// so three such items without spacing fill exactly one page.
constexpr float kItem = 100;

// Builds a scroll layer in a running scene, moves the clock by hand and drags with injected
// touches. Layers that go through watch() share the one stop counter, which is reset for each new
// layer; two of them alive together would add to the same total.
class ScrollTest : public salon_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = runScene();
    }

    // A framework layer of the size, anchored (and positioned) at its middle.
    static ZQLayer* box(float width, float height) {
        ZQLayer* layer = ZQLayer::create();
        layer->setContentSize(engine::Size(width, height));
        layer->setIgnoreAnchorPointForPosition(false);
        return layer;
    }
    // The extents run along the scroll axis and the other side is kItem: an extent of 612 gives a
    // 612 x 100 item horizontally and a 100 x 612 one vertically.
    static engine::Vector<ZQScrollItem*> items(const std::vector<float>& extents, bool horizontal) {
        engine::Vector<ZQScrollItem*> list;
        for (float e : extents) {
            const float w = horizontal ? e : kItem, h = horizontal ? kItem : e;
            list.pushBack(ZQScrollItem::create(box(w, h), w, h));
        }
        return list;
    }
    static std::vector<float> same(int count, float extent = kItem) { return std::vector<float>(count, extent); }

    // A horizontal layer over (0, 0, 300, 100) of the items, in the scene.
    ZQHScrollLayer* horizontal(const std::vector<float>& extents, float spacing = 0, bool lazy = false) {
        ZQHScrollLayer* layer = ZQHScrollLayer::create();
        layer->initWithItems(items(extents, true), Rect(0, 0, 300, 100), nullptr, lazy, 255, engine::Color3B::WHITE,
                             true, false, false, spacing, 0);
        watch(layer);
        return layer;
    }
    ZQVScrollLayer* vertical(ZQVScrollLayer* layer, const std::vector<float>& extents, float spacing = 0) {
        layer->initWithItems(items(extents, false), Rect(0, 0, 100, 300), nullptr, false, 255, engine::Color3B::WHITE,
                             true, false, false, spacing, 0);
        watch(layer);
        return layer;
    }
    void watch(ZQScrollLayer* layer) {
        // The callback captures the fixture and adds to its shared counter, so a test reads
        // `stops` and not the layer.
        layer->setOnScrollStoped([this](ZQScrollLayer*) { ++stops; });
        scene->addChild(layer);
        // Reset after the layer has joined the scene, so that a stop reported on entry would not
        // be counted in the test.
        stops = 0;
    }
    // A touch from `from` to `to` in equal moves over the time, then lifted.
    void drag(const Vec2& from, const Vec2& to, double seconds, int moves = 2) {
        input::touchBegan(1, from);
        for (int k = 1; k <= moves; ++k) {
            // Time passes before each move, so the last move falls exactly at `seconds` and the
            // lift follows at the same instant. A drag of 60 points in 0.15 s moves 30 points at
            // 0.075 s and the other 30 at 0.15 s.
            runFor(seconds / moves);
            input::touchMoved(1, from + (to - from) * (static_cast<float>(k) / moves));
        }
        input::touchEnded(1, to);
    }
    static std::vector<bool> visibility(ZQScrollLayer* layer) {
        std::vector<bool> shown;
        for (ZQScrollItem* item : layer->getItems()) shown.push_back(item->getContentNode()->isVisible());
        return shown;
    }
    // The bounding box is in the coordinates of the node's parent, so the result is a place in the
    // content and does not change as the layer scrolls. The index has to be valid, since getItem()
    // gives null past the end.
    static float left(ZQScrollLayer* layer, int index) {
        return layer->getItem(index)->getContentNode()->getBoundingBox().getMinX();
    }

    salon_test::ZQTouchReset touches;
    engine::Scene* scene = nullptr;
    int stops = 0;
};

}  // namespace

TEST_F(ScrollTest, ItemsAreLaidOutAlongTheAxisAndCountedInPages) {
    // The last item also counts its spacing: 10 * (100 + 10) = 1100, not 1090. That is 3.67
    // windows of 300, hence 4 pages, and the lowest position is 300 - 1100 = -800.
    ZQHScrollLayer* layer = horizontal(same(10), 10);
    EXPECT_EQ(layer->getContentWidth(), 1100);
    EXPECT_EQ(layer->getPageCount(), 4);
    EXPECT_EQ(left(layer, 0), 0);
    EXPECT_EQ(left(layer, 3), 330);
    EXPECT_EQ(layer->getItem(3)->getContentNode()->getTag(), 3);
    EXPECT_EQ(layer->getMinPosition(), -800);
    EXPECT_EQ(layer->getMaxPosition(), 0);
    // An index equal to the item count is already out of range and gives null.
    EXPECT_EQ(layer->getItem(10), nullptr);

    struct Case {
        float width;
        float pages;
    };
    // A small remainder does not open a page of its own: 612 / 300 = 2.04 stays at 2 pages, while
    // 618 / 300 = 2.06 becomes 3. Content shorter than the window still makes one page.
    for (const Case& c : {Case{612, 2}, Case{618, 3}, Case{300, 1}, Case{100, 1}}) {
        EXPECT_EQ(horizontal({c.width})->getPageCount(), c.pages) << c.width;
    }
    ZQHScrollLayer* empty = horizontal({});
    EXPECT_EQ(empty->getCurrentPageFirstItem(), nullptr);

    // Vertical items hang from the top edge of the rectangle, y = 300, and go down: item 4 has its
    // top at 300 - 4 * 100 = -100. The content is 500 high in a window of 300, so the layer can
    // move up by 200.
    ZQVScrollLayer* down = vertical(ZQVScrollLayer::create(), same(5));
    EXPECT_EQ(down->getItem(0)->getContentNode()->getBoundingBox().getMaxY(), 300);
    EXPECT_EQ(down->getItem(4)->getContentNode()->getBoundingBox().getMaxY(), -100);
    EXPECT_EQ(down->getMaxPosition(), 200);
    EXPECT_EQ(down->getItemScrollPosition(1), 200);
}

TEST_F(ScrollTest, AZeroScrollLengthDoesNotDivideByZero) {
    ZQHScrollLayer* layer = ZQHScrollLayer::create();
    // Built by hand because the helper fixes the width at 300. With a width of 0, page numbers
    // would come from a division by the scroll length; the layer has to fall back to one page and
    // map each position to page 0.
    layer->initWithItems(items(same(3), true), Rect(0, 0, 0, 100), nullptr, true, 255, engine::Color3B::WHITE, false,
                         false, false, 0, 0);
    scene->addChild(layer);
    EXPECT_EQ(layer->getPageCount(), 1);
    EXPECT_EQ(layer->getPageFromPosition(-150), 0);
    layer->showPage(2, true, false);
    EXPECT_EQ(layer->getCurrentPage(), 0);
    // A NaN position would spread to later position arithmetic, so it is checked apart from the
    // page number.
    EXPECT_FALSE(std::isnan(layer->getPositionX()));
}

TEST_F(ScrollTest, AQuickDragFlingsOnAndASlowOneStops) {
    ZQHScrollLayer* layer = horizontal(same(10));
    // 60 points in 0.15 s count as quick. The drag alone brings the layer to -60, and the fling
    // adds another 60 after the lift, which is why no stop has been reported yet.
    drag(Vec2(250, 50), Vec2(190, 50), 0.150);
    EXPECT_EQ(layer->getPositionX(), -60);
    EXPECT_EQ(stops, 0);
    runFor(0.3);
    EXPECT_FLOAT_EQ(layer->getPositionX(), -120);
    EXPECT_EQ(stops, 1);

    // The same distance in 0.25 s is too slow for a fling, so the layer stays at -120 - 60 = -180.
    // The stop is reported with a delay, between 0.28 and 0.31 s after the lift.
    drag(Vec2(250, 50), Vec2(190, 50), 0.250);
    EXPECT_FLOAT_EQ(layer->getPositionX(), -180);
    runFor(0.28);
    EXPECT_FLOAT_EQ(layer->getPositionX(), -180);
    EXPECT_EQ(stops, 1);
    runFor(0.03);
    EXPECT_EQ(stops, 2);
}

TEST_F(ScrollTest, PastTheStartTheDragIsDampedAndBouncesBack) {
    ZQHScrollLayer* layer = horizontal(same(10));
    input::touchBegan(1, Vec2(100, 50));
    // The damping depends on how far out the layer already is. This move starts at the edge, so
    // its 50 points count in full.
    input::touchMoved(1, Vec2(150, 50));
    EXPECT_EQ(layer->getPositionX(), 50);
    input::touchMoved(1, Vec2(160, 50));  // 10 px more at 50 px out: 5 px
    EXPECT_FLOAT_EQ(layer->getPositionX(), 55);
    // Holding the finger still for a second makes the touch too slow for a fling, so the bounce
    // alone moves the layer after the lift.
    runFor(1);
    input::touchEnded(1, Vec2(160, 50));
    // The return is animated: still outside after 0.1 s, exactly on the edge after 0.2 s.
    runFor(0.1);
    EXPECT_GT(layer->getPositionX(), 0);
    runFor(0.1);
    EXPECT_FLOAT_EQ(layer->getPositionX(), 0);
    EXPECT_EQ(stops, 1);
}

TEST_F(ScrollTest, AFlingPastTheEndOvershootsAndSettles) {
    // Ten items of 100 in a window of 300 end at -700. The fling from -660 would pass that:
    // without the limit it goes 50 points beyond, to -750, and comes back; with the limit it stops
    // at the edge.
    for (bool limit : {false, true}) {
        ZQHScrollLayer* layer = horizontal(same(10));
        layer->setLimitScroll(limit);
        layer->setPosition(Vec2(-600, 0));
        drag(Vec2(250, 50), Vec2(190, 50), 0.100);
        EXPECT_EQ(layer->getPositionX(), -660) << limit;
        float lowest = 0;
        // The final position is the same in both cases, so the lowest point has to be sampled
        // frame by frame. The bound for the limited case leaves room for float rounding.
        for (int frame = 0; frame < 30; ++frame) {
            step();
            lowest = std::min(lowest, layer->getPositionX());
        }
        EXPECT_FLOAT_EQ(layer->getPositionX(), -700) << limit;
        if (limit)
            EXPECT_GE(lowest, -700.001f);
        else
            EXPECT_FLOAT_EQ(lowest, -750);
        EXPECT_EQ(stops, 1) << limit;
        // The next round puts a new layer over the same rectangle; this one must be gone, or it
        // would hear that drag too and add to the stop count.
        layer->removeFromParent();
    }
}

TEST_F(ScrollTest, PagesTurnBeyondAHundredPixels) {
    struct Case {
        float dx;
        float page;
    };
    // The distance must exceed 100: a drag of -100 falls back to page 0 and -101 turns to page 1,
    // at -300. A drag of 101 the other way asks for a page before the first and also ends at 0,
    // without a page change being reported.
    for (const Case& c : {Case{-100, 0}, Case{-101, 1}, Case{101, 0}}) {
        ZQHScrollLayer* layer = horizontal(same(10));
        layer->setPageMode(true);
        std::vector<std::pair<int, int>> changes;
        layer->setOnPageChange([&changes](engine::Node*, int now, int before) { changes.push_back({now, before}); });
        // Half a second is too slow for a fling, so the distance alone decides.
        drag(Vec2(200, 50), Vec2(200 + c.dx, 50), 0.5);
        runFor(0.3);
        EXPECT_EQ(layer->getCurrentPage(), c.page) << c.dx;
        EXPECT_FLOAT_EQ(layer->getPositionX(), -300 * c.page) << c.dx;
        EXPECT_EQ(changes.size(), c.page == 0 ? 0u : 1u) << c.dx;
        // The callback refers to `changes`, which ends with this iteration, so the layer must
        // leave the scene first.
        layer->removeFromParent();
    }

    ZQHScrollLayer* layer = horizontal(same(10));
    layer->setPageMode(true);
    // Whether page numbers wrap depends on the page animation. While it is on, -1 stays at page 0;
    // once it is off, -1 goes to the last of the 4 pages and 4 goes back to page 0.
    layer->showPage(-1, true, false);
    EXPECT_EQ(layer->getCurrentPage(), 0);
    layer->setIsPageScrollAni(false);
    layer->showPage(-1, true, false);
    EXPECT_EQ(layer->getCurrentPage(), 3);
    layer->showPage(4, true, false);
    EXPECT_EQ(layer->getCurrentPage(), 0);
}

TEST_F(ScrollTest, AVerticalLayerTurnsPagesUpwardsAndBouncesBackAtBothEnds) {
    // The content moves up to show the later items: a drag upwards turns to the next page.
    struct Case {
        float dy;
        float page;
    };
    // The signs are the reverse of the horizontal layer's: positions run from 0 up to 1200 - 300 =
    // 900, and page 1 lies at +300. The threshold is again more than 100 points.
    for (const Case& c : {Case{101, 1}, Case{100, 0}, Case{-101, 0}}) {
        ZQVScrollLayer* layer = vertical(ZQVScrollLayer::create(), same(12));
        layer->setPageMode(true);
        ASSERT_EQ(layer->getPageCount(), 4);
        drag(Vec2(50, 100), Vec2(50, 100 + c.dy), 0.5);
        runFor(0.3);
        EXPECT_EQ(layer->getCurrentPage(), c.page) << c.dy;
        EXPECT_FLOAT_EQ(layer->getPositionY(), 300 * c.page) << c.dy;
        layer->removeFromParent();
    }

    ZQVScrollLayer* layer = vertical(ZQVScrollLayer::create(), same(12));
    EXPECT_EQ(layer->getMinPosition(), 0);
    EXPECT_EQ(layer->getMaxPosition(), 900);
    // The layer is put outside its range without a touch, 50 beyond the end and 40 before the
    // start. The update with no movement is what starts the bounce, and each bounce reports one
    // stop.
    for (float out : {950.0f, -40.0f}) {
        layer->setPosition(Vec2(0, out));
        layer->updateScrollPosition(0, 0);
        runFor(0.2);
        EXPECT_FLOAT_EQ(layer->getPositionY(), out > 0 ? 900 : 0) << out;
    }
    EXPECT_EQ(stops, 2);

    // A quick drag downwards flings on downwards.
    layer->setPosition(Vec2(0, 600));
    // From 600 the drag takes 60 off, and the fling another 60: 540, then 480.
    drag(Vec2(50, 200), Vec2(50, 140), 0.150);
    EXPECT_EQ(layer->getPositionY(), 540);
    runFor(0.3);
    EXPECT_FLOAT_EQ(layer->getPositionY(), 480);
}

TEST_F(ScrollTest, LazyPagesShowOnlyTheNeighbours) {
    // 18 items of 100 make 6 pages of three. On entry page 0 has no page before it, so items 0 to
    // 5 are visible.
    ZQHScrollLayer* layer = horizontal(same(18), 0, true);
    std::vector<bool> expected(18, false);
    for (int i = 0; i < 6; ++i) expected[i] = true;
    EXPECT_EQ(visibility(layer), expected) << "the first page and the next, on entry";

    // Page 3 holds items 9 to 11. With the pages on either side that makes items 6 to 14, and the
    // visibility is already right when the call returns.
    layer->showPage(3, true, false);
    expected.assign(18, false);
    for (int i = 6; i <= 14; ++i) expected[i] = true;
    EXPECT_EQ(visibility(layer), expected);
    EXPECT_EQ(layer->getCurrentPageFirstItem(), layer->getItem(9));

    // Here the neighbours are hidden as well: only items 15 to 17 of page 5 remain.
    layer->showPageAndHideOther(5);
    expected.assign(18, false);
    for (int i = 15; i <= 17; ++i) expected[i] = true;
    EXPECT_EQ(visibility(layer), expected);
}

TEST_F(ScrollTest, ItemClicksInsideTheTouchRectangleAndSelection) {
    ZQHScrollLayer* layer = horizontal(same(10));
    std::vector<int> clicked;
    layer->setOnItemClick([&clicked, layer](engine::Node* node, ZQTouchEvent*) {
        clicked.push_back(layer->getItemIndex(node));
    });
    // The tapped item follows from the scroll position. At position 0, x = 150 falls in item 1; at
    // -300, x = 50 is 350 in the content and so item 3.
    input::tap(2, Vec2(150, 20));
    layer->setPosition(Vec2(-300, 0));
    input::tap(2, Vec2(50, 20));
    input::tap(2, Vec2(350, 20));  // item 6, outside the scroll rectangle
    EXPECT_EQ(clicked, (std::vector<int>{1, 3}));

    // One item is selected at a time. Selecting 4 clears the flag of item 2 and keeps 2 as the
    // previous selection.
    layer->setSelectedItem(2);
    layer->setSelectedItem(4);
    EXPECT_EQ(layer->getSelectedItem(), 4);
    EXPECT_EQ(layer->getPreSelectedItem(), 2);
    EXPECT_TRUE(layer->getItem(4)->getContentBase()->isSelected());
    EXPECT_FALSE(layer->getItem(2)->getContentBase()->isSelected());
}

TEST_F(ScrollTest, APausedLayerIgnoresDragsUntilResumed) {
    ZQHScrollLayer* layer = horizontal(same(10));
    layer->pauseScroll();
    drag(Vec2(250, 50), Vec2(150, 50), 0.5);
    EXPECT_EQ(layer->getPositionX(), 0);
    // Resuming is not immediate: the layer is still paused 0.05 s later and free by 0.11 s. A drag
    // begun inside that delay would prove nothing, so the second one waits.
    layer->resumeScroll();
    runFor(0.05);
    EXPECT_TRUE(layer->isScrollPaused());
    runFor(0.06);
    EXPECT_FALSE(layer->isScrollPaused());
    drag(Vec2(250, 50), Vec2(150, 50), 0.5);
    EXPECT_EQ(layer->getPositionX(), -100);
}

TEST_F(ScrollTest, InsertionSlidesTheFollowersAndEndsConsistent) {
    for (float spacing : {0.0f, 10.0f}) {
        ZQHScrollLayer* layer = horizontal(same(3), spacing);
        const float slot = kItem + spacing;
        int done = 0;
        // The reference keeps the node alive after removeItem() has taken it out of the layer, so
        // its parent can still be checked.
        engine::RefPtr<ZQLayer> added = box(kItem, kItem);
        const Vec2 at = layer->insertItem(1, ZQScrollItem::create(added.get(), kItem, kItem), 0.5f,
                                          [&done](ZQScrollLayer*) { ++done; });
        // The returned point is the middle of the new item in its final slot: with a spacing of
        // 10, slot 1 starts at 110 and the middle is at 160.
        EXPECT_EQ(at.x, slot + kItem / 2) << spacing;
        // The item list changes at once while the node waits. Until the slide ends, an item can
        // therefore be in the list without having a parent.
        EXPECT_EQ(layer->getItemCount(), 4);
        EXPECT_EQ(added->getParent(), nullptr) << "joins when the slide is over";
        runFor(0.25);
        // Item 2 is the former item 1, on its way from slot 1 to slot 2. At half time it is in the
        // middle: 1.5 * 110 = 165 with spacing.
        EXPECT_NEAR(left(layer, 2), 1.5f * slot, 1e-3) << spacing;
        runFor(0.25);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(added->getParent(), layer);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(left(layer, i), i * slot, 1e-3) << spacing << " item " << i;
            EXPECT_EQ(layer->getItem(i)->getContentNode()->getTag(), i);
        }
        EXPECT_EQ(layer->getContentWidth(), 4 * slot);
        // The saved position must follow the slide too, or it would still name the slot the item
        // had before the insertion.
        EXPECT_EQ(layer->getItem(3)->getContentBase()->getSavedPosition(),
                  layer->getItem(3)->getContentNode()->getPosition());

        EXPECT_TRUE(layer->removeItem(1, 0.5f, true, [&done](ZQScrollLayer*) { ++done; }));
        // Removal works the other way round: the node leaves at once, and only then do the
        // followers slide and the callback run.
        EXPECT_EQ(added->getParent(), nullptr);
        runFor(0.5);
        EXPECT_EQ(done, 2);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(left(layer, i), i * slot, 1e-3) << spacing << " item " << i;
            EXPECT_EQ(layer->getItem(i)->getContentNode()->getTag(), i);
        }
        EXPECT_EQ(layer->getContentWidth(), 3 * slot);
        layer->removeFromParent();
    }
}

TEST_F(ScrollTest, InsertingIntoAnEmptyOrPastTheEndAndVertically) {
    ZQHScrollLayer* layer = horizontal({});
    ZQLayer* first = box(80, kItem);
    // Index 5 in an empty layer is taken as the end, so the item lands at 0. The next one starts
    // at 80, the width of this item and not a fixed slot.
    layer->insertItem(5, ZQScrollItem::create(first, 80, kItem), 0, nullptr);
    ZQLayer* second = box(kItem, kItem);
    layer->addItem(ZQScrollItem::create(second, kItem, kItem), 0.2f, nullptr);
    runFor(0.2);
    EXPECT_EQ(first->getBoundingBox().getMinX(), 0);
    EXPECT_EQ(second->getBoundingBox().getMinX(), 80);
    EXPECT_EQ(layer->getItemCount(), 2);

    ZQVScrollLayer* down = vertical(ZQVScrollLayer::create(), same(2), 5);
    ZQLayer* top = box(kItem, 60);
    // The followers move down by the new item's own height plus the spacing: 300 - 65 = 235 for
    // the next one, then 235 - 105 = 130.
    down->insertItem(0, ZQScrollItem::create(top, kItem, 60), 0.3f, nullptr);
    runFor(0.3);
    EXPECT_EQ(top->getBoundingBox().getMaxY(), 300);
    EXPECT_NEAR(down->getItem(1)->getContentNode()->getBoundingBox().getMaxY(), 235, 1e-3);
    EXPECT_NEAR(down->getItem(2)->getContentNode()->getBoundingBox().getMaxY(), 130, 1e-3);
}

TEST_F(ScrollTest, RemovalsOutOfRangeFinishAndTwoInARowBothFinish) {
    ZQHScrollLayer* layer = horizontal(same(4));
    int done = 0;
    auto count = [&done](ZQScrollLayer*) { ++done; };
    // A bad index returns false and still calls the callback, before any time has passed. A caller
    // that waits for the callback is thus not left hanging.
    EXPECT_FALSE(layer->removeItem(-1, 0.3f, true, count));
    EXPECT_FALSE(layer->removeItem(4, 0.3f, true, count));
    EXPECT_EQ(done, 2);
    EXPECT_EQ(layer->getItemCount(), 4);

    EXPECT_TRUE(layer->removeItem(0, 0.3f, true, count));
    // The first removal has already changed the list, so getItem(0) is the former item 1. Its
    // slide begins while the first is still running, and neither callback may be lost.
    EXPECT_TRUE(layer->removeItem(layer->getItem(0), 0.3f, false, count));
    runFor(0.3);
    EXPECT_EQ(done, 4);
    EXPECT_EQ(layer->getItemCount(), 2);
    EXPECT_EQ(layer->getContentWidth(), 200);
}

TEST_F(ScrollTest, LaidOutChildrenBecomeItemsReachingTheMiddleOfTheGaps) {
    ZQHScrollLayer* layer = ZQHScrollLayer::create();
    layer->setContentSize(engine::Size(400, kItem));
    // Added out of order on purpose: the items must come out sorted by x, with their tags numbered
    // in that order.
    for (float x : {250.0f, 50.0f, 150.0f}) {
        ZQLayer* child = box(80, 80);
        child->setPosition(Vec2(x, 50));
        layer->addChild(child);
    }
    engine::Node* label = engine::Node::create();  // not an item, but a neighbour
    label->setPosition(Vec2(350, 50));
    layer->addChild(label);
    // Called last, since the items are made from the children present at that moment and the
    // layer's own size becomes the scroll rectangle.
    layer->initWithSubNodes(false);
    ASSERT_EQ(layer->getItemCount(), 3);
    std::vector<float> widths, xs;
    for (ZQScrollItem* item : layer->getItems()) {
        widths.push_back(item->getWidth());
        xs.push_back(item->getContentNode()->getPositionX());
        EXPECT_EQ(item->getHeight(), kItem);
    }
    // The children span 10-90, 110-190 and 210-290, so the borders lie at 100 and 200. The last
    // item reaches the middle between 290 and the label at 350, which is 320, hence 120.
    EXPECT_EQ(widths, (std::vector<float>{100, 100, 120}));
    EXPECT_EQ(xs, (std::vector<float>{50, 150, 250}));
    EXPECT_EQ(layer->getItem(2)->getContentNode()->getTag(), 2);
    // The content ends at the right edge of the last child, 290, and not at the 320 its item
    // reaches.
    EXPECT_EQ(layer->getContentWidth(), 290);
    EXPECT_EQ(layer->getScrollRect(), Rect(0, 0, 400, kItem));
    EXPECT_EQ(layer->getPageCount(), 1);
}

TEST_F(ScrollTest, ALockedLayoutBackgroundStaysStillWhileTheContentScrolls) {
    ZQHScrollLayer* layer = horizontal(same(10));
    engine::Node* background = engine::Node::create();
    layer->getProtectedNode()->addChild(background, 0, ZQScrollLayer::kLayoutBackgroundTag);
    layer->lockLayerJsonBackground();
    layer->setPosition(Vec2(-100, 0));
    step();
    // Positions are in the layer's coordinates, so standing still means moving against the scroll:
    // 250 - 100 and 550 - 400 both give 150, the middle of the window. The correction is checked
    // after a frame has run.
    EXPECT_EQ(background->getPosition(), Vec2(250, 50));
    layer->setPosition(Vec2(-400, 0));
    step();
    EXPECT_EQ(background->getPosition(), Vec2(550, 50));
}
