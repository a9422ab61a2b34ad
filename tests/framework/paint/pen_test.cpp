// Pens: exact stamp spacing along chained lines and curves, smoothed polylines, rotation, colour
// sequences, the sprite pool and the double pen.
#include "framework/paint/ZQCanvas.h"
#include "framework/paint/ZQPen.h"

#include "support/GLTest.h"
#include "support/ImageFolder.h"
#include "support/PenRecorder.h"

#include "engine/base/Random.h"
#include "engine/renderer/RenderTexture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using engine::Color3B;
using engine::Vec2;
using salon_test::Stamp;
using salon_test::stampPositions;

namespace {

// Gives each test a pen whose stamps are recorded in `log`, with a render texture open as the
// drawing target from SetUp to TearDown. Tests check the recorded stamps, not the pixels.
class PenTest : public salon_test::GLNodeTest {
protected:
    void SetUp() override {
        GLNodeTest::SetUp();
        pen = salon_test::newRecordingPen(log);
        ASSERT_TRUE(pen);
        // The fixture holds its own reference on the pen, and on the target below, for the length
        // of the test; TearDown gives both back.
        pen->retain();
        target = engine::RenderTexture::create(128, 128);
        target->retain();
        target->begin();
    }
    // Undoes SetUp in reverse. Closing the target and rendering come before the releases, so
    // queued drawing is carried out while the pen and the texture still exist.
    void TearDown() override {
        target->end();
        renderer()->render();
        target->release();
        pen->release();
        // The mode is static and outlives the test, so it is set back to on for whichever test
        // runs next.
        ZQCanvas::setUseRenderQueueMode(true);
        GLNodeTest::TearDown();
    }

    // Points that share one y, for writing the expected stamps of a horizontal line as a list of x
    // values.
    static std::vector<Vec2> row(float y, std::initializer_list<float> xs) {
        std::vector<Vec2> points;
        for (float x : xs) points.push_back(Vec2(x, y));
        return points;
    }

    // Shared with the recording pen, which appends to it. Tests empty it with `clear` and keep the
    // same vector, so the pen goes on writing to the list they read.
    salon_test::StampLog log = std::make_shared<std::vector<Stamp>>();
    ZQPen* pen = nullptr;
    engine::RenderTexture* target = nullptr;
};

// The largest turn, in degrees, between consecutive steps of the stamp path.
float largestTurn(const std::vector<Stamp>& stamps) {
    // Fewer than three stamps make no turn and give 0. Consecutive stamps must differ in position,
    // since the cosine below divides by the length of each step.
    float largest = 0;
    for (size_t i = 2; i < stamps.size(); ++i) {
        const Vec2 a = stamps[i - 1].position - stamps[i - 2].position;
        const Vec2 b = stamps[i].position - stamps[i - 1].position;
        const float cosine = (a.x * b.x + a.y * b.y) / (a.length() * b.length());
        // Rounding can push the cosine of a straight path slightly past 1, where acos gives NaN,
        // hence the clamp. The factor is 180 / pi, from radians to degrees.
        largest = std::max(largest, std::acos(std::min(1.0f, std::max(-1.0f, cosine))) * 57.29578f);
    }
    return largest;
}

}  // namespace

// 100 / 10 makes ten gaps, and both ends are stamped, hence eleven.
TEST_F(PenTest, StepTenOverAHundredPixelsGivesElevenStamps) {
    pen->setDrawStep(10);
    pen->beginDrawContinuousLine();
    pen->drawLine(Vec2(0, 5), Vec2(100, 5));
    pen->endDrawContinuousLine();
    EXPECT_EQ(stampPositions(*log), row(5, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
}

TEST_F(PenTest, ChainedLinesKeepTheStepFromTheLastStamp) {
    pen->setDrawStep(10);
    pen->beginDrawContinuousLine();
    // Stamps at 0, 10 and 20 leave 5 px over, which count towards the next stamp.
    pen->drawLine(Vec2(0, 0), Vec2(25, 0));
    EXPECT_EQ(stampPositions(*log), row(0, {0, 10, 20}));
    pen->drawLine(Vec2(25, 0), Vec2(28, 0));  // 8 px from the last stamp: nothing
    EXPECT_EQ(log->size(), 3u);
    // The distance runs on from the stamp at 20, not from this segment's start at 28, so the next
    // stamps fall at 30 and 40.
    pen->drawLine(Vec2(28, 0), Vec2(41, 0));
    pen->endDrawContinuousLine();
    EXPECT_EQ(stampPositions(*log), row(0, {0, 10, 20, 30, 40}));
}

TEST_F(PenTest, OutsideAContinuousLineEveryCallStartsAfresh) {
    pen->setDrawStep(10);
    // Shorter than one step and not part of a chain, so it leaves a single stamp, at its end
    // point. The next call then stamps its own start at 50 and carries nothing over.
    pen->drawLine(Vec2(0, 0), Vec2(5, 0));
    pen->drawLine(Vec2(50, 0), Vec2(70, 0));
    EXPECT_EQ(stampPositions(*log), (std::vector<Vec2>{Vec2(5, 0), Vec2(50, 0), Vec2(60, 0), Vec2(70, 0)}));
}

TEST_F(PenTest, StepsOfZeroOrLessAreIgnored) {
    // A valid step first, so that the check shows the rejected values left it alone.
    pen->setDrawStep(4);
    pen->setDrawStep(0);
    pen->setDrawStep(-3);
    EXPECT_EQ(pen->getDrawStep(), 4);
}

TEST_F(PenTest, AStraightCubicCurveKeepsTheExactStep) {
    pen->setDrawStep(10);
    pen->beginDrawContinuousLine();
    // On this curve equal parameter steps are not equal distances: it moves at a rate of 90 at the
    // ends and 105 in the middle. Even spacing therefore has to come from measuring length along
    // the curve.
    pen->drawBezier(Vec2(0, 0), Vec2(30, 0), Vec2(70, 0), Vec2(100, 0));
    pen->drawQuadraticBezier(Vec2(100, 0), Vec2(110, 0), Vec2(120, 0));
    pen->endDrawContinuousLine();
    const std::vector<Vec2> positions = stampPositions(*log);
    // Eleven stamps for 0..100 and two more for 110 and 120. The joint at 100 is stamped once.
    ASSERT_EQ(positions.size(), 13u);
    for (size_t i = 0; i < positions.size(); ++i) {
        EXPECT_NEAR(positions[i].x, 10.0f * i, 1e-3) << i;
        EXPECT_NEAR(positions[i].y, 0.0f, 1e-3) << i;
    }
}

TEST_F(PenTest, SmoothPolylinesHaveNoCornersAndClosedOnesNoneAtTheStart) {
    // The first corner is repeated at the end, which makes the path closed. `points` holds
    // addresses into this vector, so it must not grow while they are in use.
    std::vector<Vec2> square = {Vec2(20, 20), Vec2(100, 20), Vec2(100, 100), Vec2(20, 100), Vec2(20, 20)};
    std::vector<Vec2*> points;
    for (Vec2& p : square) points.push_back(&p);
    pen->setDrawStep(2);
    pen->beginDrawContinuousLine();
    pen->drawSmoothLine(&points, 0);
    pen->endDrawContinuousLine();
    ASSERT_GT(log->size(), 50u);
    // Straight segments would turn by 90 degrees at each corner; a smoothed path spreads that over
    // many stamps.
    EXPECT_LT(largestTurn(*log), 20.0f);
    // The last stamp may fall short of the end by up to one step, hence the tolerance of 2. The
    // first stamp of the open path is checked far more tightly.
    EXPECT_NEAR(log->back().position.distance(square[0]), 0.0f, 2.0f);
    EXPECT_EQ(points.size(), 5u);  // the caller's list is unchanged

    // Open: the same corners without the way back; the path ends on the last point.
    log->clear();
    points.pop_back();
    pen->beginDrawContinuousLine();
    pen->drawSmoothLine(&points, 0);
    pen->endDrawContinuousLine();
    EXPECT_LT(largestTurn(*log), 20.0f);
    EXPECT_NEAR(log->front().position.distance(square[0]), 0.0f, 1e-3);
    EXPECT_NEAR(log->back().position.distance(square[3]), 0.0f, 2.0f);
}

TEST_F(PenTest, ShortSmoothLinesAreADotOrAStraightLine) {
    Vec2 a(10, 10), b(40, 10);
    std::vector<Vec2*> one = {&a}, two = {&a, &b};
    pen->setDrawStep(10);
    // A single point has no length to space stamps along, so it gives one stamp on the point. With
    // two points the line is 30 px long, which makes four stamps.
    pen->drawSmoothLine(&one, 0);
    EXPECT_EQ(stampPositions(*log), (std::vector<Vec2>{a}));
    log->clear();
    pen->drawSmoothLine(&two, 0);
    EXPECT_EQ(stampPositions(*log), row(10, {10, 20, 30, 40}));
}

TEST_F(PenTest, AutoRotateTurnsStampsAlongTheLineAndATapUpAndRight) {
    pen->setPenAutoRotate(true);
    pen->setDrawStep(10);
    pen->beginDrawContinuousLine();
    pen->drawLine(Vec2(10, 10), Vec2(10, 40));  // straight up
    pen->endDrawContinuousLine();
    ASSERT_EQ(log->size(), 4u);
    EXPECT_EQ(log->front().position, Vec2(10, 10));
    // The first stamp is turned as well, although the direction is known only once the line has
    // moved.
    for (const Stamp& stamp : *log) EXPECT_FLOAT_EQ(stamp.rotation, -90.0f);

    // A tap has no direction, so its rotation is random between -90 (up) and 0 (right). Twenty
    // seeds sample that range.
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        engine::random::seed(seed);
        log->clear();
        pen->beginDrawContinuousLine();
        // A line of zero length records nothing until the continuous line ends, which is why the
        // log is checked both before and after that call.
        pen->drawLine(Vec2(50, 50), Vec2(50, 50));
        EXPECT_TRUE(log->empty()) << "the tap's stamp waits for the end of the line";
        pen->endDrawContinuousLine();
        ASSERT_EQ(log->size(), 1u);
        EXPECT_EQ(log->front().position, Vec2(50, 50));
        EXPECT_LE(log->front().rotation, 0.0f) << seed;
        EXPECT_GE(log->front().rotation, -90.0f) << seed;
    }
}

TEST_F(PenTest, RandomRotationStaysInItsRangeAndARangeOfZeroTurnsNothing) {
    pen->setRandomPenRotate(true, 30);
    pen->setDrawStep(1);
    pen->drawLine(Vec2(0, 0), Vec2(100, 0));
    // Guards against a pen that never turns, which would pass both range checks.
    bool turned = false;
    for (const Stamp& stamp : *log) {
        EXPECT_LE(stamp.rotation, 30.0f);
        EXPECT_GT(stamp.rotation, -30.0f);
        turned = turned || stamp.rotation != 0.0f;
    }
    EXPECT_TRUE(turned);

    log->clear();
    // Resets the rotation first, so that nothing left from the random part above can show up in
    // the second check.
    pen->setPenRotate(0);
    pen->setRandomPenRotate(true, 0);
    pen->drawLine(Vec2(0, 0), Vec2(20, 0));
    // The loop below would pass on an empty log without testing anything.
    ASSERT_FALSE(log->empty());
    for (const Stamp& stamp : *log) EXPECT_EQ(stamp.rotation, 0.0f);
}

TEST_F(PenTest, RandomColoursAndSizesPerStamp) {
    const std::vector<Color3B> colors = {Color3B(10, 20, 30), Color3B(200, 100, 0)};
    pen->setPenColorArray(colors);
    pen->setRandomPenColorEveryPoint(true);
    pen->setRandomPenSize(0.5f, 2.0f);
    pen->drawLine(Vec2(0, 0), Vec2(60, 0));
    int first = 0;
    for (const Stamp& stamp : *log) {
        EXPECT_TRUE(stamp.color == colors[0] || stamp.color == colors[1]);
        // Counts the stamps in the first colour. A count above 0 and below the total shows that
        // both colours were used.
        first += stamp.color == colors[0];
        EXPECT_GE(stamp.scale, 0.5f);
        EXPECT_LT(stamp.scale, 2.0f);
    }
    EXPECT_GT(first, 0);
    EXPECT_LT(first, static_cast<int>(log->size()));
}

TEST_F(PenTest, SmoothColoursBlendFromOneColourToTheNext) {
    const Color3B black(0, 0, 0), orange(200, 100, 50);
    pen->setPenColorArray({black, orange});
    pen->setSmoothPenColorEveryPoint(true, 4);
    // Four steps lead from one colour to the next, so step 4 is the next colour itself, the same
    // colour as step 0 of the following index.
    pen->setSmoothPenColor(0, 4);  // the whole way from black
    EXPECT_EQ(pen->getPenColor(), orange);
    // One step on wraps to (1, 0): from orange back towards black, channels truncated.
    std::vector<Color3B> seen;
    // From (1, 0) the blend runs down to (1, 4), black, and then wraps to (0, 0), black again, so
    // black appears twice in a row. At (1, 1), 50 x 3/4 = 37.5 is cut to 37.
    for (int i = 0; i < 7; ++i) seen.push_back(pen->getNextSmoothPenColor());
    EXPECT_EQ(seen, (std::vector<Color3B>{orange, Color3B(150, 75, 37), Color3B(100, 50, 25), Color3B(50, 25, 12),
                                          black, black, Color3B(50, 25, 12)}));

    struct Case {
        long long index, step;
        int wantIndex, wantStep;
    };
    // With two colours and four steps, the index wraps to 0..1 and the step to 1..4: index -3
    // becomes 1, step 9 becomes 1, -1 becomes 3 and 0 becomes 4. Wrapping the step does not move
    // the index.
    for (const Case& c : {Case{0, 1, 0, 1}, Case{0, 9, 0, 1}, Case{1, -1, 1, 3}, Case{-3, 2, 1, 2}, Case{5, 0, 1, 4}}) {
        pen->setSmoothPenColor(c.index, c.step);
        EXPECT_EQ(pen->getSmoothColorIndex(), c.wantIndex) << c.index << "," << c.step;
        EXPECT_EQ(pen->getSmoothColorStep(), c.wantStep) << c.index << "," << c.step;
    }

    ZQPen* plain = salon_test::newRecordingPen(log);
    // Without a colour list the next colour is white.
    EXPECT_EQ(plain->getNextSmoothPenColor(), Color3B::WHITE);
    plain->setSmoothPenColorEveryPoint(true, 0);  // no steps: counts as one, no division by zero
    plain->setPenColorArray({Color3B(10, 10, 10)});
    // With one colour, index 7 wraps to 0 and the blend is between the colour and itself.
    plain->setSmoothPenColor(7, 3);
    EXPECT_EQ(plain->getPenColor(), Color3B(10, 10, 10));
}

TEST_F(PenTest, TheQueuePoolGrowsToTheLongestStepAndTheDoublePenReusesItsSecondPool) {
    pen->setDrawStep(10);
    pen->drawLine(Vec2(0, 0), Vec2(100, 0));
    EXPECT_EQ(pen->getSpritePool().size(), 11u);
    renderer()->render();
    // Makes the pool's sprites available again; it comes after the render because queued stamps
    // still use them. The next line needs only six, so the pool stays at eleven.
    pen->resetBatchIndex();
    pen->drawLine(Vec2(0, 0), Vec2(50, 0));
    EXPECT_EQ(pen->getSpritePool().size(), 11u);

    salon_test::ImageFolder files;
    files.writePng("pen/a.png", 4, 4, engine::Color4B(255, 0, 0, 255));
    files.writePng("pen/b.png", 2, 2, engine::Color4B(0, 0, 255, 255));
    ZQPenDouble* both = ZQPenDouble::create("pen/a.png", 128, "pen/b.png");
    ASSERT_TRUE(both);
    EXPECT_EQ(both->getPenOpacity(), 128);
    both->setDrawStep(10);
    // The step set on the double pen reaches its second pen too, so both place the same number of
    // stamps.
    EXPECT_EQ(both->getSecondPen()->getDrawStep(), 10);
    // Each pass needs 30 / 10 + 1 = 4 sprites per pen. Without reuse, five passes would leave 20
    // in each pool.
    for (int i = 0; i < 5; ++i) {
        both->drawLine(Vec2(0, 0), Vec2(30, 0));
        renderer()->render();
        both->resetBatchIndex();
    }
    EXPECT_EQ(both->getSpritePool().size(), 4u);
    EXPECT_EQ(both->getSecondPen()->getSpritePool().size(), 4u);

    // A missing image makes creation fail with null, and for the double pen a missing second image
    // is enough.
    EXPECT_EQ(ZQPen::create("pen/missing.png"), nullptr);
    EXPECT_EQ(ZQPenDouble::create("pen/a.png", 255, "pen/missing.png"), nullptr);
}

TEST_F(PenTest, CloneCopiesTheLook) {
    pen->setPenSize(2.5f);
    pen->setPenColor(Color3B(1, 2, 3));
    pen->setPenOpacity(90);
    pen->setPenRotate(15);
    pen->setPenEraserMode(true);
    pen->setDrawStep(7);
    ZQPen* copy = pen->clone();
    ASSERT_TRUE(copy);
    EXPECT_FLOAT_EQ(copy->getPenSize(), 2.5f);
    EXPECT_EQ(copy->getPenColor(), Color3B(1, 2, 3));
    EXPECT_EQ(copy->getPenOpacity(), 90);
    EXPECT_FLOAT_EQ(copy->getPenRotation(), 15);
    // Eraser mode shows in the blend factors: nothing is added, and what is already there is
    // scaled by 1 - source alpha.
    EXPECT_EQ(copy->getPenBlendMode().src, static_cast<unsigned>(GL_ZERO));
    EXPECT_EQ(copy->getPenBlendMode().dst, static_cast<unsigned>(GL_ONE_MINUS_SRC_ALPHA));
    EXPECT_EQ(copy->getDrawStep(), 7);
    // This test never sets the texture size; the copy takes it from the recording pen's own
    // texture.
    EXPECT_EQ(copy->getPenTextureSize(), 10);
}
