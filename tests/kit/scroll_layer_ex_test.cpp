// Direction-locked scroll layers: the first move of a touch decides, once, whether a horizontal
// scroller takes the drag; a vertical one stands still while a horizontal one has it.
#include "kit/ZQScrollLayerEx.h"

#include "support/EngineFixture.h"
#include "support/ZQTouchReset.h"

#include "engine/events/InputInjector.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <vector>

using engine::Rect;
using engine::Vec2;
namespace input = engine::input;

namespace {

// IsMoveH is static, shared by the scrollers and left set after a horizontal touch, so it is
// cleared on both sides of each test.
class ScrollLockTest : public salon_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ZQHScrollLayerEx::IsMoveH = false;
        scene = runScene();
    }
    void TearDown() override {
        ZQHScrollLayerEx::IsMoveH = false;
        EngineTest::TearDown();
    }

    // Ten 100 x 100 items over a 300 x 300 scroll rectangle at the origin.
    template <typename Layer>
    Layer* layer() {
        engine::Vector<ZQScrollItem*> items;
        for (int i = 0; i < 10; ++i) {
            ZQLayer* box = ZQLayer::create();
            box->setContentSize(engine::Size(100, 100));
            items.pushBack(ZQScrollItem::create(box, 100, 100));
        }
        Layer* made = Layer::create();
        made->initWithItems(items, Rect(0, 0, 300, 300), nullptr, false, 255, engine::Color3B::WHITE, false, false,
                            false, 0, 0);
        made->setOnScrollStoped([this](ZQScrollLayer*) { ++stops; });
        scene->addChild(made);
        // All scrollers of a test count into the same stops; the reset leaves out anything counted
        // during setup.
        stops = 0;
        return made;
    }
    // A 100 ms touch through the points.
    void drag(const std::vector<Vec2>& points) {
        input::touchBegan(1, points.front());
        for (size_t i = 1; i < points.size(); ++i) {
            // The moves share 0.1 s evenly: four points make three steps of a thirtieth of a
            // second. The release follows the last move without a pause, so there is still speed
            // for a fling.
            runFor(0.1 / static_cast<double>(points.size() - 1));
            input::touchMoved(1, points[i]);
        }
        input::touchEnded(1, points.back());
    }

    salon_test::ZQTouchReset touches;
    engine::Scene* scene = nullptr;
    int stops = 0;
};

struct LockCase {
    float dx, dy;
    bool horizontal;
};

class ScrollLockTableTest : public ScrollLockTest, public ::testing::WithParamInterface<LockCase> {};

}  // namespace

TEST_P(ScrollLockTableTest, TheFirstMoveDecides) {
    const LockCase& c = GetParam();
    EXPECT_EQ(ZQHScrollLayerEx::isHorizontalMove(c.dx, c.dy), c.horizontal);
    auto* scroller = layer<ZQHScrollLayerEx>();
    scroller->setPosition(Vec2(-300, 0));  // mid-list: no rubber band either way
    const Vec2 start(200, 150);
    input::touchBegan(1, start);
    // The offsets are subtracted from the start point, so a positive dx moves the finger left.
    input::touchMoved(1, start - Vec2(c.dx, c.dy));
    EXPECT_EQ(ZQHScrollLayerEx::IsMoveH, c.horizontal);
    // This move is measured from the start, not from the first move. With dx 10 the row ends at
    // -300 - 50 = -350, so the distance of the deciding move counts as well.
    input::touchMoved(1, start - Vec2(c.dx + 40, c.dy));
    EXPECT_EQ(scroller->getPositionX(), c.horizontal ? -300 - (c.dx + 40) : -300);
    input::touchEnded(1, start - Vec2(c.dx + 40, c.dy));
}

// The limit is inclusive: with dx 10, a dy of 15 is still horizontal and 16 is not. The last case
// shows that negative offsets are judged by their size.
INSTANTIATE_TEST_SUITE_P(Ratios, ScrollLockTableTest,
                         ::testing::Values(LockCase{10, 14, true}, LockCase{10, 16, false}, LockCase{0, 5, false},
                                           LockCase{10, 0, true}, LockCase{10, 15, true}, LockCase{-10, -14, true}));

TEST_F(ScrollLockTest, TheDecisionHoldsForTheWholeTouch) {
    auto* scroller = layer<ZQHScrollLayerEx>();
    drag({Vec2(250, 150), Vec2(230, 150), Vec2(230, 50), Vec2(200, 0)});
    EXPECT_EQ(scroller->getPositionX(), -50) << "turning vertical later keeps the drag";
    runFor(0.3);
    EXPECT_EQ(stops, 1);

    scroller->setPosition(Vec2::ZERO);
    // The first move is purely vertical, so the 150 points sideways that follow are ignored.
    drag({Vec2(250, 150), Vec2(250, 120), Vec2(150, 120), Vec2(100, 120)});
    EXPECT_EQ(scroller->getPositionX(), 0) << "a drag that starts vertically never moves it";
    runFor(0.5);
    EXPECT_EQ(stops, 1) << "and fires no fling or stop";
}

TEST_F(ScrollLockTest, AVerticalScrollerWithoutAHorizontalOneFlings) {
    auto* list = layer<ZQVScrollLayerEx>();
    drag({Vec2(50, 100), Vec2(50, 130), Vec2(50, 160)});
    EXPECT_EQ(list->getPositionY(), 60);
    // The drag covers 60 in 0.1 s, and the fling adds another 120 after the release.
    runFor(0.3);
    EXPECT_FLOAT_EQ(list->getPositionY(), 180);
    EXPECT_EQ(stops, 1);
}

TEST_F(ScrollLockTest, AVerticalScrollerStandsStillWhileAHorizontalOneHasTheDrag) {
    auto* row = layer<ZQHScrollLayerEx>();
    auto* list = layer<ZQVScrollLayerEx>();
    // Moved beside the row, whose rectangle ends at x 300, so a touch at x 450 falls on the list
    // alone.
    list->setPosition(Vec2(400, 0));
    list->setScrollRect(Rect(400, 0, 300, 300));
    drag({Vec2(250, 150), Vec2(200, 150)});
    EXPECT_TRUE(ZQHScrollLayerEx::IsMoveH) << "the flag outlives the horizontal touch";
    EXPECT_EQ(row->getPositionX(), -50);
    runFor(0.3);  // the row's fling

    // Clears the stop counted for the row's own fling.
    stops = 0;
    drag({Vec2(450, 100), Vec2(450, 160)});
    EXPECT_EQ(list->getPositionY(), 0);
    runFor(0.5);
    EXPECT_EQ(stops, 0) << "no fling while the flag is set";
    EXPECT_FALSE(ZQHScrollLayerEx::IsMoveH) << "the end of the vertical drag clears it";

    // The same drag now moves the list, because the previous touch cleared the flag as it ended.
    drag({Vec2(450, 100), Vec2(450, 160)});
    EXPECT_EQ(list->getPositionY(), 60);
}
