// The painting canvas: strokes from touches into real pixels (read back), smooth and preview
// strokes, undo, resizing, flip-Y, the eraser, the double pen, copies and key points.
#include "framework/paint/ZQCanvas.h"
#include "framework/paint/ZQPen.h"

#include "support/GLTest.h"
#include "support/ImageFolder.h"
#include "support/NodeTestSupport.h"
#include "support/PenRecorder.h"
#include "support/ZQTouchReset.h"

#include "engine/base/Random.h"
#include "engine/events/InputInjector.h"
#include "engine/nodes/Sprite.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/RenderTexture.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using engine::Color4B;
using engine::Image;
using engine::RefPtr;
using engine::Vec2;
using salon_test::Stamp;
namespace input = engine::input;

namespace {

// One canvas point is one pixel, so the tests read pixels at the very coordinates they touch.
constexpr int kSize = 64;
const Color4B kRed(255, 0, 0, 255);

// Puts a 64 by 64 canvas with a recording pen into a running scene. Injected touches drive it, and
// the result is checked in two ways: the stamps the pen logged and the pixels read back. A stamp
// of this pen is a 4 by 4 square reaching from 2 below its centre to 1 above on each axis, which
// is where the pixel counts in the tests come from.
class CanvasTest : public salon_test::GLNodeTest {
protected:
    void SetUp() override {
        GLNodeTest::SetUp();
        scene = runScene();
        canvas = ZQCanvas::create(kSize, kSize);
        ASSERT_TRUE(canvas);
        scene->addChild(canvas);
        pen = salon_test::newRecordingPen(log);
        // Stamps lie 2 apart and are 4 wide, so they overlap and a stroke has no gaps.
        pen->setDrawStep(2);
        canvas->setPen(pen);
        canvas->setTouchDrawEnabled(true);
    }
    void TearDown() override {
        // The mode is static and shared by all canvases; without this the direct-drawing runs
        // would leave it switched off for later tests.
        ZQCanvas::setUseRenderQueueMode(true);
        GLNodeTest::TearDown();
    }

    // Holds only what has been committed to the canvas, so a smooth or preview stroke in progress
    // is missing from it. adopt() takes over the reference that comes with the new image instead
    // of adding one.
    RefPtr<Image> picture() { return RefPtr<Image>::adopt(canvas->getCanvasImageNew()); }
    // The canvas and the stroke in progress, as they show.
    RefPtr<Image> shown() { return salon_test::renderToImage(canvas, kSize, kSize); }
    // The pixel at canvas point (x, y), y up.
    static Color4B at(const Image& image, int x, int y) { return salon_test::pixelAt(image, x, image.getHeight() - 1 - y); }
    static int ink(const Image& image) { return salon_test::inkInside(image, 0, 0, image.getWidth(), image.getHeight()); }
    // The last point is sent twice, as the final move and as the lift. points must not be empty,
    // since its front and back are read unchecked.
    static void drag(const std::vector<Vec2>& points) {
        input::touchBegan(1, points.front());
        for (size_t i = 1; i < points.size(); ++i) input::touchMoved(1, points[i]);
        input::touchEnded(1, points.back());
    }

    salon_test::ZQTouchReset touches;
    // Shared with the pen, which appends each stamp while the tests read the same list.
    salon_test::StampLog log = std::make_shared<std::vector<Stamp>>();
    engine::Scene* scene = nullptr;
    // Not owned here: the scene holds the canvas, and the canvas holds its pen.
    ZQCanvas* canvas = nullptr;
    ZQPen* pen = nullptr;
};

// The same strokes with the render queue and with direct drawing.
class CanvasModeTest : public CanvasTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        // Set before the base SetUp, so that the canvas is already created in the mode under test.
        ZQCanvas::setUseRenderQueueMode(GetParam());
        CanvasTest::SetUp();
    }
};

}  // namespace

// The tap at (20, 30) covers x 18 to 21 and y 28 to 31, which is 16 pixels; (18, 28) is its corner
// and (17, 30) lies just outside.
TEST_P(CanvasModeTest, ATapLeavesOneStampAndADragALine) {
    input::tap(1, Vec2(20, 30));
    // Touching down and lifting at the same point must not stamp twice.
    ASSERT_EQ(log->size(), 1u);
    EXPECT_EQ(log->front().position, Vec2(20, 30));
    RefPtr<Image> image = picture();
    EXPECT_EQ(ink(*image), 16);
    EXPECT_TRUE(salon_test::colorNear(at(*image, 20, 30), kRed));
    EXPECT_TRUE(salon_test::colorNear(at(*image, 18, 28), kRed));
    EXPECT_EQ(at(*image, 17, 30).a, 0);

    drag({Vec2(10, 50), Vec2(30, 50), Vec2(50, 50)});
    image = picture();
    // Samples every fifth pixel along the stroke, so a gap where one move ends and the next begins
    // would show.
    for (int x = 10; x <= 50; x += 5) EXPECT_TRUE(salon_test::colorNear(at(*image, x, 50), kRed)) << x;
    EXPECT_EQ(at(*image, 30, 40).a, 0);
    EXPECT_FALSE(canvas->isTouchDrawing());
}

// The generator puts Queue or Direct at the end of each test name in place of an index.
INSTANTIATE_TEST_SUITE_P(QueueAndDirect, CanvasModeTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Queue" : "Direct");
                         });

// The distance left over from one move counts towards the next. The move to 25 stamps at 0, 10 and
// 20 and leaves 5; the move to 28 makes that 8, still short of 10; the move to 41 passes 30 and
// 40.
TEST_F(CanvasTest, TheStepHoldsAcrossTouchMoves) {
    pen->setDrawStep(10);
    drag({Vec2(0, 20), Vec2(25, 20), Vec2(28, 20), Vec2(41, 20)});
    std::vector<Vec2> expected;
    for (float x : {0, 10, 20, 30, 40}) expected.push_back(Vec2(x, 20));
    EXPECT_EQ(salon_test::stampPositions(*log), expected);
}

// Follows a smooth stroke through both phases: points gather while the finger moves, and on
// lifting the stroke is reduced to key points and drawn into the picture as curves.
TEST_F(CanvasTest, SmoothStrokesIgnoreSmallMovesAndAreRedrawnFromKeyPoints) {
    canvas->setTouchDrawEnabled(true, false, true);
    int drawing = 0;
    canvas->setOnTouchDrawing([&drawing](ZQCanvas*, engine::Touch*) { ++drawing; });
    input::touchBegan(1, Vec2(10, 10));
    input::touchMoved(1, Vec2(12, 10));  // under 5 px from the last kept point
    // Still only about 3.2 from (10, 10). The distance is taken from the last kept point, not from
    // the last move, so the rejected (12, 10) does not count.
    input::touchMoved(1, Vec2(13, 11));
    EXPECT_EQ(drawing, 0);
    for (const Vec2& p : {Vec2(20, 10), Vec2(40, 10), Vec2(40, 20), Vec2(40, 30), Vec2(40, 40)})
        input::touchMoved(1, p);
    // Each of these moves goes at least 10, so all five are kept; with the starting point that
    // makes the 6 below.
    EXPECT_EQ(drawing, 5);
    EXPECT_EQ(canvas->getTouchDrawPoints()->size(), 6u);
    EXPECT_EQ(ink(*picture()), 0) << "the stroke collects apart until the finger lifts";
    EXPECT_GT(ink(*shown()), 0);

    input::touchEnded(1, Vec2(40, 40));
    const ZQCanvas::PointList& keys = *canvas->getTouchDrawSmoothPoints();
    // The points on the straight parts drop out, leaving the start, the corner at (40, 10) and the
    // end.
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(*keys[0], Vec2(10, 10));
    EXPECT_EQ(*keys[1], Vec2(40, 10));
    EXPECT_EQ(*keys[2], Vec2(40, 40));
    // The curves round the corner a little: stamps land off the pixel grid.
    RefPtr<Image> image = picture();
    EXPECT_GT(at(*image, 20, 10).a, 0);
    EXPECT_GT(at(*image, 41, 35).a, 0);
    // This point lies inside the corner, far from both arms; ink here would mean that the curve
    // cuts across.
    EXPECT_EQ(at(*image, 25, 25).a, 0);
}

// Strokes too short to have a curve take paths of their own, so the exact pixel counts can be
// checked.
TEST_F(CanvasTest, SmoothStrokesOfOneAndTwoPointsAreADotAndAStraightLine) {
    canvas->setTouchDrawEnabled(true, false, true);
    input::tap(1, Vec2(30, 30));
    EXPECT_EQ(ink(*picture()), 16);

    // Removes the dot, so that the count below is the line's alone.
    canvas->clear(0, 0, 0, 0);
    drag({Vec2(10, 50), Vec2(50, 50)});
    RefPtr<Image> image = picture();
    // Stamps centred from x 10 to 50 cover x 8 to 51, which is 44 columns, each 4 pixels high.
    EXPECT_EQ(ink(*image), 4 * 44);
    EXPECT_TRUE(salon_test::colorNear(at(*image, 30, 50), kRed));
}

// A tap has no direction for the pen to turn to, yet the stamp must still appear. Only the
// presence of ink is asked for, not a count.
TEST_F(CanvasTest, ATapWithAnAutoRotatingPenLeavesItsStampInEveryMode) {
    pen->setPenAutoRotate(true);
    for (bool smooth : {false, true}) {
        canvas->clear(0, 0, 0, 0);
        canvas->setTouchDrawEnabled(true, false, smooth);
        input::tap(1, Vec2(30, 30));
        EXPECT_GT(ink(*picture()), 0) << smooth;
        EXPECT_GT(at(*picture(), 30, 30).a, 0) << smooth;
    }
}

// The second argument turns the preview on. The stroke shows only in shown() while the finger is
// down, and after lifting it is gone from there as well, with picture() blank throughout.
TEST_F(CanvasTest, APreviewShowsWhileTheFingerMovesAndLeavesThePictureUnchanged) {
    canvas->setTouchDrawEnabled(true, true);
    input::touchBegan(1, Vec2(10, 10));
    input::touchMoved(1, Vec2(50, 10));
    EXPECT_EQ(ink(*picture()), 0);
    EXPECT_TRUE(salon_test::colorNear(at(*shown(), 30, 10), kRed));
    input::touchEnded(1, Vec2(50, 10));
    EXPECT_EQ(ink(*picture()), 0);
    EXPECT_EQ(ink(*shown()), 0);
}

// Each stroke stores the picture as it was before it. Four taps therefore store the pictures with
// 0, 1, 2 and 3 stamps, and the maximum of 3 drops the blank one, so undoing ends at one stamp and
// not at none.
TEST_F(CanvasTest, UndoWithMaximumThreeDropsTheOldestAndRestoresThePicture) {
    std::vector<CanvasUndoType> reports;
    canvas->setOnUndoChanged([&reports](ZQCanvas*, CanvasUndoType type) { reports.push_back(type); });
    canvas->setEnableUndo(true, 3);
    // The taps are 16 apart on each axis, so their stamps never overlap and the ink is 16 for each
    // tap.
    const Vec2 taps[] = {Vec2(8, 8), Vec2(24, 24), Vec2(40, 40), Vec2(56, 56)};
    RefPtr<Image> beforeLast;
    for (const Vec2& tap : taps) {
        // Overwritten before every tap, so after the loop it holds the picture with three stamps,
        // the one that the first undo must bring back.
        beforeLast = picture();
        input::tap(1, tap);
    }
    using T = CanvasUndoType;
    EXPECT_EQ(reports, (std::vector<T>{T::Pushed, T::Pushed, T::Pushed, T::PushedDroppedOldest}));
    EXPECT_EQ(canvas->getUndoSize(), 3);
    EXPECT_EQ(ink(*picture()), 4 * 16);

    ASSERT_TRUE(canvas->undo());
    EXPECT_EQ(reports.back(), T::Undone);
    EXPECT_TRUE(salon_test::imagesNear(*picture(), *beforeLast, 0));
    EXPECT_TRUE(canvas->undo());
    EXPECT_TRUE(canvas->undo());
    EXPECT_EQ(ink(*picture()), 16) << "the picture before the second stroke; the blank one was dropped";
    EXPECT_FALSE(canvas->undo());
    EXPECT_FALSE(canvas->isUndoAble());

    // The picture still takes strokes after undo put its pixels back.
    input::tap(1, Vec2(40, 10));
    // The 16 pixels left by undoing plus 16 new ones; the tap keeps clear of the stamp at (8, 8).
    EXPECT_EQ(ink(*picture()), 32);

    canvas->setEnableUndo(true, 0);  // counts as 1
    input::tap(1, Vec2(10, 40));
    input::tap(1, Vec2(20, 40));
    EXPECT_EQ(canvas->getUndoSize(), 1);
    canvas->clearUndo(true);
    EXPECT_EQ(reports.back(), T::Cleared);
    canvas->setEnableUndo(false);
    EXPECT_FALSE(canvas->isEnableUndo());
}

// The old picture is shifted by half of the growth and not scaled. From 32 by 32 to 64 by 48 the
// shift is (16, 8), so the point at (10, 20) moves to (26, 28).
TEST_F(CanvasTest, ResizingKeepsThePictureCentred) {
    ZQCanvas* small = ZQCanvas::create(32, 32);
    scene->addChild(small);
    small->setPen(salon_test::newRecordingPen(log));
    small->setEnableUndo(true, 5);
    // Gives the undo list one entry, which must outlast a resize to the same size and must go with
    // a real one.
    small->pushUndo();
    engine::RenderTexture* before = small->getRender();
    // Draws without touches. The calls nest: a continuous line encloses beginDraw() and endDraw(),
    // and points go between those two.
    small->beginContinuousLine(true);
    small->beginDraw();
    small->drawPoint(Vec2(10, 20));
    small->endDraw();
    small->endContinuousLine(true);

    small->setCanvasSize(32, 32);
    // The same render texture shows that asking for the present size does nothing.
    EXPECT_EQ(small->getRender(), before);
    EXPECT_EQ(small->getUndoSize(), 1);

    small->setCanvasSize(64, 48);
    EXPECT_EQ(small->getCanvasSize(), engine::Size(64, 48));
    EXPECT_EQ(small->getContentSize(), engine::Size(64, 48));
    EXPECT_EQ(small->getUndoSize(), 0) << "pictures of the old size cannot be undone to";
    RefPtr<Image> image = RefPtr<Image>::adopt(small->getCanvasImageNew());
    ASSERT_EQ(image->getWidth(), 64);
    ASSERT_EQ(image->getHeight(), 48);
    EXPECT_EQ(ink(*image), 16);
    EXPECT_TRUE(salon_test::colorNear(at(*image, 26, 28), kRed));
    EXPECT_TRUE(salon_test::colorNear(at(*image, 24, 26), kRed));
    // One pixel left of the moved stamp, whose columns are 24 to 27.
    EXPECT_EQ(at(*image, 23, 28).a, 0);
}

// The y of a touch becomes the canvas height less y, here 64 - 60 = 4.
TEST_F(CanvasTest, FlipYPaintsATouchAtTheTopAtTheBottom) {
    canvas->setTouchDrawFlipY(true);
    input::tap(1, Vec2(20, 60));
    ASSERT_EQ(log->size(), 1u);
    EXPECT_EQ(log->front().position, Vec2(20, 4));
    EXPECT_TRUE(salon_test::colorNear(at(*picture(), 20, 4), kRed));
}

// A touch is first made local to the canvas and then moved by the offset: (120, 230) less (100,
// 200) is (20, 30), and with (5, -5) added it is (25, 25).
TEST_F(CanvasTest, OffsetsAndTheTouchRectangle) {
    canvas->setPosition(Vec2(100, 200));
    canvas->setTouchDrawOffset(Vec2(5, -5), true);
    input::tap(1, Vec2(120, 230));
    ASSERT_EQ(log->size(), 1u);
    EXPECT_EQ(log->front().position, Vec2(25, 25));

    canvas->setCustomizeTouchRect(engine::Rect(0, 0, 20, 20));
    input::tap(1, Vec2(140, 240));
    EXPECT_EQ(log->size(), 1u) << "outside the touch rectangle";
    // The same tap that was ignored above now leaves a stamp, so this setting overrides the
    // rectangle.
    canvas->setTouchDrawOutside(true);
    input::tap(1, Vec2(140, 240));
    EXPECT_EQ(log->size(), 2u);
}

// Starts from an opaque blue canvas, so that erased pixels can be told by their alpha of 0. The
// stroke takes away the same 4 by 44 strip that a painting stroke of this length would fill.
TEST_F(CanvasTest, TheEraserClearsPixels) {
    canvas->clear(0, 0, 1, 1);
    pen->setPenEraserMode(true);
    drag({Vec2(10, 30), Vec2(50, 30)});
    RefPtr<Image> image = picture();
    EXPECT_EQ(at(*image, 30, 30).a, 0);
    EXPECT_EQ(at(*image, 10, 31).a, 0);
    EXPECT_TRUE(salon_test::colorNear(at(*image, 30, 50), Color4B(0, 0, 255, 255)));
    EXPECT_EQ(ink(*image), kSize * kSize - 4 * 44);
}

TEST_F(CanvasTest, ARandomColourOfTheArrayAndASpriteAreDrawnIntoThePicture) {
    // With a single colour to choose from, the random choice has a known result.
    canvas->setRandomCanvasColorArray({engine::Color3B(0, 0, 255)});
    canvas->clearWithRandomColor();
    RefPtr<engine::Texture2D> green = salon_test::newSolidTexture(Color4B(0, 255, 0, 255), 4, 4);
    canvas->drawSprite(engine::Sprite::createWithTexture(green.get()), Vec2(20, 40));
    RefPtr<Image> image = picture();
    EXPECT_TRUE(salon_test::colorNear(at(*image, 5, 5), Color4B(0, 0, 255, 255)));
    EXPECT_TRUE(salon_test::colorNear(at(*image, 20, 40), Color4B(0, 255, 0, 255)));
    EXPECT_TRUE(salon_test::colorNear(at(*image, 19, 39), Color4B(0, 255, 0, 255)));
    // The sprite is 4 by 4 and centred on (20, 40), so it ends at y 41 and the background must
    // show here.
    EXPECT_TRUE(salon_test::colorNear(at(*image, 20, 43), Color4B(0, 0, 255, 255)));
}

// Cancelling must report the end just as lifting does. The tap with another touch id shows that
// the canvas is free again; the two logged stamps are the one from the cancelled touch and the one
// from this tap.
TEST_F(CanvasTest, ACancelledTouchEndsTheStroke) {
    int ended = 0;
    canvas->setOnTouchDrawEnd([&ended](ZQCanvas*, engine::Touch*) { ++ended; });
    input::touchBegan(1, Vec2(10, 10));
    input::touchCancelled(1, Vec2(10, 10));
    EXPECT_FALSE(canvas->isTouchDrawing());
    EXPECT_EQ(ended, 1);
    input::tap(2, Vec2(40, 40));
    EXPECT_EQ(log->size(), 2u);
}

// Creation gives null for either side below 1, while resizing leaves the present canvas as it was.
TEST_F(CanvasTest, ASizeBelowOnePixelIsRefused) {
    EXPECT_EQ(ZQCanvas::create(0, 10), nullptr);
    EXPECT_EQ(ZQCanvas::create(10, 0.5f), nullptr);
    canvas->setCanvasSize(0, 5);
    EXPECT_EQ(canvas->getCanvasSize(), engine::Size(kSize, kSize));
    EXPECT_TRUE(canvas->getRender());
}

// The brushes differ in size and colour, so each can be told apart across the stroke: red in the
// middle, blue beside it and nothing at y 34, beyond the 6 pixel brush.
TEST_F(CanvasTest, ADoublePenDrawsBothBrushesAndReusesItsSprites) {
    salon_test::ImageFolder files;
    files.writePng("pen/wide.png", 6, 6, Color4B(0, 0, 255, 255));
    files.writePng("pen/narrow.png", 2, 2, kRed);
    ZQPenDouble* both = ZQPenDouble::create("pen/wide.png", 255, "pen/narrow.png");
    ASSERT_TRUE(both);
    both->setDrawStep(2);
    canvas->setPen(both);
    // Setting a new pen takes the old one off the canvas.
    EXPECT_EQ(pen->getParent(), nullptr);
    std::vector<Vec2> points;
    // Points 4 apart with a step of 2 make about two stamps a move, which is what bounds the
    // sprite pools below.
    for (int x = 10; x <= 50; x += 4) points.push_back(Vec2(static_cast<float>(x), 30));
    drag(points);
    RefPtr<Image> image = picture();
    EXPECT_TRUE(salon_test::colorNear(at(*image, 30, 30), kRed));
    EXPECT_TRUE(salon_test::colorNear(at(*image, 30, 32), Color4B(0, 0, 255, 255)));
    EXPECT_EQ(at(*image, 30, 34).a, 0);
    // Each move stamps about twice per pen: the pools stay that small.
    EXPECT_LE(both->getSpritePool().size(), 3u);
    EXPECT_LE(both->getSecondPen()->getSpritePool().size(), 3u);
}

// The copy has the same pixels and settings but starts with an empty undo list, although the tap
// gave the original an entry. Its pen is a separate object with the same step.
TEST_F(CanvasTest, ACloneCopiesThePictureAndTheSettings) {
    canvas->setTouchDrawEnabled(true, false, true);
    canvas->setTouchDrawFlipY(true);
    canvas->setEnableUndo(true, 4);
    input::tap(1, Vec2(20, 20));
    auto* copy = dynamic_cast<ZQCanvas*>(canvas->clone(true, false));
    ASSERT_TRUE(copy);
    EXPECT_TRUE(salon_test::imagesNear(*RefPtr<Image>::adopt(copy->getCanvasImageNew()), *picture(), 0));
    EXPECT_TRUE(copy->isSmoothMode());
    EXPECT_TRUE(copy->isTouchDrawFlipY());
    EXPECT_TRUE(copy->isEnableUndo());
    EXPECT_EQ(copy->getUndoSize(), 0);
    ASSERT_TRUE(copy->getPen());
    EXPECT_NE(copy->getPen(), pen);
    EXPECT_EQ(copy->getPen()->getDrawStep(), 2);
}

// Needs neither a scene nor the fixture, because the function is static and works on point lists
// alone. In the last case the segments run at about 0, 2.9 and 5.7 degrees, so each turn is under
// 5 and only the ends remain.
TEST(CanvasKeyPoints, ReduceAStrokeToItsTurns) {
    struct Case {
        const char* name;
        std::vector<Vec2> points, keys;
    };
    const std::vector<Case> cases = {
        {"two points", {Vec2(0, 0), Vec2(5, 5)}, {Vec2(0, 0), Vec2(5, 5)}},
        {"straight", {Vec2(0, 0), Vec2(10, 0), Vec2(20, 0), Vec2(30, 0)}, {Vec2(0, 0), Vec2(30, 0)}},
        {"a right angle",
         {Vec2(0, 0), Vec2(10, 0), Vec2(20, 0), Vec2(20, 10), Vec2(20, 20), Vec2(20, 30)},
         {Vec2(0, 0), Vec2(20, 0), Vec2(20, 30)}},
        {"a turn within 5 degrees", {Vec2(0, 0), Vec2(20, 0), Vec2(40, 1), Vec2(60, 3)}, {Vec2(0, 0), Vec2(60, 3)}},
    };
    for (const Case& c : cases) {
        std::vector<Vec2*> points, keys;
        for (const Vec2& p : c.points) points.push_back(new Vec2(p));
        // No case expects this point, so a list that was not emptied would fail the comparison.
        keys.push_back(new Vec2(99, 99));  // emptied first
        ZQCanvas::computeBezierCurveKeyPoint(&points, &keys);
        std::vector<Vec2> got;
        // The values are copied out because comparing the lists directly would compare addresses.
        for (Vec2* k : keys) got.push_back(*k);
        EXPECT_EQ(got, c.keys) << c.name;
        for (Vec2* p : points) delete p;
        // Both lists are freed separately, so the key points have to be new objects and not
        // pointers shared with points, which would be deleted twice.
        for (Vec2* k : keys) delete k;
    }
}
