/*
 * Checks in which order the renderer runs queued work, how it joins quads into draw calls, and
 * what it does with groups and with calls made while it is running. Tests queue quads, callbacks
 * and groups, and nothing runs until render, except in immediate groups. Results are then read
 * from the target's pixels, from strings the callbacks append to a trace, or from the draw
 * counters. Quads at one place cover each other, so the colour left there tells which was drawn
 * last.
 */
#include "engine/base/RefPtr.h"
#include "engine/platform/Log.h"
#include "engine/renderer/FrameBuffer.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/GLState.h"
#include "engine/renderer/MatrixStack.h"
#include "engine/renderer/Renderer.h"

#include "support/GLTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using salon_test::colorNear;
using salon_test::GLTest;
using salon_test::pixelNear;

namespace {

using RendererTest = salon_test::GLTargetTest;
using salon_test::kTargetSize;
using salon_test::makeQuad;
constexpr int kSize = kTargetSize;

const Color4B kBlack(0, 0, 0, 255), kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255);

// A step of an order case: a quad of a colour, or a probe that records the centre colour.
struct Step {
    // Decides the order first: negative values run before 0 and positive ones after it. Steps of
    // equal z keep the order in which they were added.
    float z;
    bool probe;
    Color4B color;
};
Step Q(float z, const Color4B& c) { return {z, false, c}; }
Step P(float z) { return {z, true, {}}; }

// A case needs exactly one entry in probes for each probe step, because the test sizes its result
// list from probes and fills it by counting the steps.
struct OrderCase {
    const char* name;
    std::vector<Step> steps;
    std::vector<Color4B> probes;  // what each probe saw, in the order the probes were added
    Color4B final;
};

class RendererOrderTest : public RendererTest, public ::testing::WithParamInterface<OrderCase> {};

}  // namespace

TEST_P(RendererOrderTest, RunsByGlobalZThenQueueOrder) {
    const OrderCase& c = GetParam();
    // Sized once and not grown afterwards, since the callbacks hold pointers to its elements until
    // render has run.
    std::vector<Color4B> seen(c.probes.size());
    size_t probeIndex = 0;
    for (const Step& step : c.steps) {
        if (step.probe) {
            Color4B* slot = &seen[probeIndex++];
            custom(step.z, [slot] { *slot = centre(); });
        } else {
            quad(step.z, step.color);
        }
    }
    renderer.render();
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_TRUE(colorNear(seen[i], c.probes[i])) << "probe " << i;
    EXPECT_TRUE(pixelNear(*read(), 8, 8, c.final));
}

// In PositiveZLast the steps are queued as z 2, 1, 0 and a probe at 1. They run as red at 0, green
// at 1, the probe, then blue at 2, so the probe sees green and the target ends blue. In
// CustomJustBeforeItsQuad the probe runs before anything is drawn and sees the black background.
INSTANTIATE_TEST_SUITE_P(
    Cases, RendererOrderTest,
    ::testing::Values(
        OrderCase{"QueueOrderAtOneZ", {Q(0, kRed), P(0), Q(0, kGreen), P(0)}, {kRed, kGreen}, kGreen},
        OrderCase{"CustomJustBeforeItsQuad", {P(0), Q(0, kRed)}, {kBlack}, kRed},
        OrderCase{"NegativeZFirst", {Q(0, kRed), Q(-1, kGreen), P(-1)}, {kGreen}, kRed},
        OrderCase{"PositiveZLast", {Q(2, kBlue), Q(1, kGreen), Q(0, kRed), P(1)}, {kGreen}, kBlue},
        OrderCase{"StableAmongEqualNegatives", {Q(-3, kRed), P(-3), Q(-3, kBlue), Q(5, kGreen), P(-3)},
                  {kRed, kBlue}, kGreen}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

TEST_F(RendererTest, TransformsVerticesWhenQueued) {
    const V3F_C4B_T2F_Quad q = makeQuad(Rect(0, 0, 4, 4), kRed);
    Mat4 moved = Mat4::createTranslation(10, 2, 0);
    renderer.addQuads(0, nullptr, colorState, BlendFunc::DISABLE, &q, 1, moved);
    moved = Mat4::IDENTITY;  // the renderer copied what it needed
    renderer.render();
    RefPtr<Image> image = read();
    // The quad spans 0 to 4 both ways and moves by (10, 2), so it covers x 10 to 14 and y 2 to 6.
    // The pixel (11, 3) from the bottom is inside it, while (1, 3), which it would cover unmoved,
    // stays black.
    EXPECT_TRUE(pixelNear(*image, 11, kSize - 1 - 3, kRed));
    EXPECT_TRUE(pixelNear(*image, 1, kSize - 1 - 3, kBlack));
}

namespace {
struct StatsCase {
    const char* name;
    // Takes the fixture as an argument because the cases are built before any fixture exists.
    std::function<void(RendererTest*)> queue;
    size_t batches, vertices;
};
class RendererStatsTest : public RendererTest, public ::testing::WithParamInterface<StatsCase> {};
}  // namespace

TEST_P(RendererStatsTest, CountsDrawCallsAndVertices) {
    GetParam().queue(this);
    renderer.render();
    EXPECT_EQ(renderer.getDrawnBatches(), GetParam().batches);
    EXPECT_EQ(renderer.getDrawnVertices(), GetParam().vertices);
    renderer.clearDrawStats();
    EXPECT_EQ(renderer.getDrawnBatches(), 0u);
    EXPECT_EQ(renderer.getDrawnVertices(), 0u);
}

// A quad has 4 vertices, so three quads of one material make 12 in a single call. A callback has
// to run between its neighbours and so parts them into 2 calls, though it adds none itself. In the
// blend case the first quad stands alone and the two additive ones join: 2 calls, 12 vertices.
INSTANTIATE_TEST_SUITE_P(
    Cases, RendererStatsTest,
    ::testing::Values(
        StatsCase{"OneMaterialOneCall",
                  [](RendererTest* t) {
                      for (int i = 0; i < 3; ++i) t->quad(0, kRed);
                  },
                  1, 12},
        StatsCase{"CustomSplitsTheBatch",
                  [](RendererTest* t) {
                      t->quad(0, kRed);
                      t->custom(0, [] {});
                      t->quad(0, kRed);
                  },
                  2, 8},
        StatsCase{"BlendSplitsTheBatch",
                  [](RendererTest* t) {
                      t->quad(0, kRed);
                      t->quad(0, kRed, BlendFunc::ADDITIVE);
                      t->quad(0, kRed, BlendFunc::ADDITIVE);
                  },
                  2, 12},
        StatsCase{"Nothing", [](RendererTest*) {}, 0, 0}),
    [](const ::testing::TestParamInfo<StatsCase>& info) { return std::string(info.param.name); });

// Pieces of one material and depth queued one after another join one queued entry: every
// piece must still be drawn where it was put, the ones with their own indices too.
TEST_F(RendererTest, PiecesJoinedInTheQueueEachDrawInPlace) {
    // Columns of 3 px, each a piece: quads, a piece with its own indices (drawn first to
    // last in a shuffled order), a quad moved by its transform, a quad that skips batching.
    const Color4B colors[] = {kRed, kGreen, kBlue, kRed, kGreen};
    const V3F_C4B_T2F_Quad first = makeQuad(Rect(0, 0, 3, 16), colors[0]);
    const V3F_C4B_T2F_Quad second = makeQuad(Rect(3, 0, 3, 16), colors[1]);
    renderer.addQuads(0, nullptr, colorState, BlendFunc::DISABLE, &first, 1, Mat4::IDENTITY);
    renderer.addQuads(0, nullptr, colorState, BlendFunc::DISABLE, &second, 1, Mat4::IDENTITY);
    const V3F_C4B_T2F_Quad third = makeQuad(Rect(6, 0, 3, 16), colors[2]);
    const V3F_C4B_T2F vertices[4] = {third.br, third.tl, third.bl, third.tr};
    // With the shuffled vertices, 1, 2, 3 is top left, bottom left, top right, and 3, 2, 0 is top
    // right, bottom left, bottom right: together the whole column. Joined behind the two quads
    // before it, with their 8 vertices, index 1 has to become 9.
    const uint16_t indices[6] = {1, 2, 3, 3, 2, 0};
    TrianglesCommand triangles;
    triangles.programState = colorState;
    triangles.blendFunc = BlendFunc::DISABLE;
    triangles.vertices = vertices;
    triangles.vertexCount = 4;
    triangles.indices = indices;
    triangles.indexCount = 6;
    triangles.modelView = Mat4::IDENTITY;
    renderer.addCommand(triangles);
    const V3F_C4B_T2F_Quad fourth = makeQuad(Rect(0, 0, 3, 16), colors[3]);
    // Built at x 0 and moved by 9, so it fills the column from 9 to 12. Without its own transform
    // it would cover the first column.
    renderer.addQuads(0, nullptr, colorState, BlendFunc::DISABLE, &fourth, 1, Mat4::createTranslation(9, 0, 0));
    const V3F_C4B_T2F_Quad fifth = makeQuad(Rect(12, 0, 3, 16), colors[4]);
    renderer.addQuads(0, nullptr, colorState, BlendFunc::DISABLE, &fifth, 1, Mat4::IDENTITY, true);
    EXPECT_EQ(renderer.getQueuedCommandCount(), 5u);  // counted as added
    renderer.render();
    RefPtr<Image> image = read();
    for (int column = 0; column < 5; ++column)
        EXPECT_TRUE(pixelNear(*image, column * 3 + 1, 8, colors[column])) << "piece " << column;
    EXPECT_TRUE(pixelNear(*image, 15, 8, kBlack));
    // Five pieces of 4 vertices each, whether joined or not.
    EXPECT_EQ(renderer.getDrawnVertices(), 20u);
    EXPECT_EQ(renderer.getQueuedCommandCount(), 0u);
}

TEST_F(RendererTest, StatisticsAccumulateUntilCleared) {
    renderer.addDrawnBatches(2);
    renderer.addDrawnVertices(7);
    quad(0, kRed);
    renderer.render();
    // The quad adds one call and 4 vertices to what was put in by hand: 2 + 1 = 3 and 7 + 4 = 11.
    EXPECT_EQ(renderer.getDrawnBatches(), 3u);
    EXPECT_EQ(renderer.getDrawnVertices(), 11u);
}

TEST_F(RendererTest, RenderFromInsideACommandIsRefused) {
    int runs = 0;
    LogCapture capture;
    custom(0, [&] {
        ++runs;
        // The nested call returns without running anything, so the quad queued behind this
        // callback is still drawn by the outer render.
        renderer.render();
    });
    quad(0, kRed);
    renderer.render();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(capture.contains("render() from inside a running command refused"));
    EXPECT_TRUE(pixelNear(*read(), 8, 8, kRed));
    EXPECT_EQ(renderer.getQueuedCommandCount(), 0u);
    renderer.render();
    // Still 1, because the callback left the queue when it ran.
    EXPECT_EQ(runs, 1);
}

TEST_F(RendererTest, CommandsAddedWhileRunningWaitForTheNextRender) {
    custom(0, [this] { quad(0, kGreen); });
    renderer.render();
    EXPECT_TRUE(pixelNear(*read(), 8, 8, kBlack));
    EXPECT_EQ(renderer.getQueuedCommandCount(), 1u);
    renderer.render();
    EXPECT_TRUE(pixelNear(*read(), 8, 8, kGreen));
}

TEST_F(RendererTest, QueuedCommandsKeepTheirResourcesAlive) {
    auto* owner = new Texture2D();
    auto* state = GLProgramState::create(GLProgramCache::getInstance()->getGLProgram(GLProgramCache::SHADER_POSITION_COLOR));
    state->retain();
    // Emptying the pool drops the reference that create left there, so the counts below are exact:
    // one for the test and one for the queue.
    AutoreleasePool::current().clear();  // only our reference is left
    CustomCommand command;
    command.init(0);
    command.setOwner(owner);
    command.func = [] {};
    renderer.addCommand(command);
    const V3F_C4B_T2F_Quad q = makeQuad(Rect(0, 0, 4, 4), kRed);
    renderer.addQuads(0, nullptr, state, BlendFunc::DISABLE, &q, 1, Mat4::IDENTITY);
    EXPECT_EQ(owner->getReferenceCount(), 2u);
    EXPECT_EQ(state->getReferenceCount(), 2u);
    renderer.render();
    // The queue lets go once the commands have run, which leaves the test's own references to be
    // released by hand.
    EXPECT_EQ(owner->getReferenceCount(), 1u);
    EXPECT_EQ(state->getReferenceCount(), 1u);
    owner->release();
    state->release();
}

TEST_F(RendererTest, GroupsRunAtTheirPlace) {
    std::vector<std::string> trace;
    // The trace is captured by reference and the text by pointer, which stays valid because the
    // texts are string literals.
    auto note = [&trace](const char* text) { return [&trace, text] { trace.push_back(text); }; };
    custom(0, note("first"));
    Renderer::GroupId outer = renderer.beginGroup(0, note("outer begin"), note("outer end"));
    custom(1, note("outer z1"));
    custom(-1, note("outer z-1"));
    Renderer::GroupId inner = renderer.beginGroup(0, note("inner begin"), note("inner end"));
    custom(0, note("inner"));
    renderer.endGroup(inner);
    renderer.endGroup(outer);
    custom(-5, note("negative"));
    EXPECT_EQ(renderer.getOpenGroupCount(), 0u);
    renderer.render();
    // The z of a command counts only inside its own group: "outer z-1" runs ahead of the inner
    // group but not ahead of "first", which is outside. "negative" is queued last at the top
    // level, and its -5 brings it to the front.
    const std::vector<std::string> expected = {"negative", "first", "outer begin", "outer z-1", "inner begin",
                                               "inner", "inner end", "outer z1", "outer end"};
    EXPECT_EQ(trace, expected);
}

TEST_F(RendererTest, AnOpenGroupWaitsForTheRenderAfterItCloses) {
    std::vector<std::string> trace;
    Renderer::GroupId group = renderer.beginGroup(0, [&] { trace.push_back("begin"); }, [&] { trace.push_back("end"); });
    custom(0, [&] { trace.push_back("inside"); });
    renderer.render();
    // Not even the begin callback has run: an open group is held back as a whole and stays queued.
    EXPECT_TRUE(trace.empty());
    renderer.endGroup(group);
    renderer.render();
    EXPECT_EQ(trace, (std::vector<std::string>{"begin", "inside", "end"}));
}

TEST_F(RendererTest, ImmediateGroupsRunWhenTheyOpenAndClose) {
    std::vector<std::string> trace;
    custom(0, [&] { trace.push_back("queued before"); });
    Renderer::GroupId group =
        renderer.beginGroup(0, [&] { trace.push_back("begin"); }, [&] { trace.push_back("end"); }, true);
    // The last argument makes the group immediate, so its begin callback has run before beginGroup
    // returns.
    EXPECT_EQ(trace, (std::vector<std::string>{"begin"}));
    custom(0, [&] { trace.push_back("inside"); });
    renderer.endGroup(group);
    EXPECT_EQ(trace, (std::vector<std::string>{"begin", "inside", "end"}));
    renderer.render();
    // Closing the group ran only its own content. The command queued earlier, outside it, still
    // waited for render.
    EXPECT_EQ(trace.back(), "queued before");
}

TEST_F(RendererTest, MismatchedGroupEndsAreLogged) {
    LogCapture capture;
    renderer.endGroup(12345);
    EXPECT_TRUE(capture.contains("not open"));
    std::vector<std::string> trace;
    Renderer::GroupId outer = renderer.beginGroup(0, nullptr, [&] { trace.push_back("outer end"); });
    // The id is dropped, so this group can be closed only through the outer one.
    renderer.beginGroup(0, nullptr, [&] { trace.push_back("inner end"); });
    renderer.endGroup(outer);
    EXPECT_TRUE(capture.contains("left open"));
    EXPECT_EQ(renderer.getOpenGroupCount(), 0u);
    renderer.render();
    // Closing the outer group first closes the one left open inside it, so the end callbacks still
    // run from the inside out.
    EXPECT_EQ(trace, (std::vector<std::string>{"inner end", "outer end"}));
}

TEST_F(RendererTest, BaseTargetIsUsedAndThePreviousBindingRestored) {
    RefPtr<FrameBuffer> screen = FrameBuffer::create(8, 4, FrameBuffer::DepthStencil::NONE);
    renderer.setBaseTarget(screen, Rect(0, 0, 8, 4), Mat4::createOrthographicOffCenter(0, 8, 0, 4, -1, 1));
    // A different framebuffer and an odd viewport are bound before render, so that a failure to
    // put them back would show.
    target->bind();
    gl::setViewport(1, 1, 3, 3);
    quad(0, kGreen, BlendFunc::DISABLE, Rect(0, 0, 8, 4));
    renderer.render();
    EXPECT_EQ(gl::getFramebufferBinding(), target->getFBO());
    EXPECT_EQ(gl::getViewport(), Rect(1, 1, 3, 3));
    EXPECT_EQ(matrix_stack::depth(MatrixStackType::PROJECTION), 1u);
    RefPtr<Image> image = RefPtr<Image>::adopt(screen->newImage(true));
    // The far corner of the 8 x 4 target is reached only if render uses the base viewport and
    // projection instead of the 3 x 3 viewport set above.
    EXPECT_TRUE(pixelNear(*image, 7, 3, kGreen));
    EXPECT_TRUE(pixelNear(*read(), 8, 8, kBlack));
    renderer.clearBaseTarget();
    EXPECT_EQ(renderer.getBaseFrameBuffer(), nullptr);
}
