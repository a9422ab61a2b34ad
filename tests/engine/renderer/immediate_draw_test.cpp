// Immediate draws: vertices from memory and from a vertex buffer reach the bound target at
// once, in place among the renderer's commands, with the blend function, the program state
// and the statistics; nothing is drawn for no vertices or a buffer never made.
#include "engine/renderer/ImmediateDraw.h"

#include "support/GLTest.h"

#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/RenderCommand.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using salon_test::GLTargetTest;
using salon_test::kTargetSize;

class ImmediateDrawTest : public GLTargetTest {};

// Uploaded as raw memory, so the order of the members has to match VertexFormat::P3F_C4B: three
// floats of position, then four colour bytes.
struct LineVertex {
    engine::Vec3 position;
    engine::Color4B color;
};

// Splits the target into a left half drawn from memory and a right half drawn from a buffer, and
// reads the centre between the two draws to show when each takes effect.
TEST_F(ImmediateDrawTest, AStripFromMemoryAndTrianglesFromABufferDrawInTheirPlace) {
    const engine::Color4B red(255, 0, 0, 255);
    const engine::Color4B green(0, 255, 0, 255);
    const float half = kTargetSize / 2.0f;
    engine::V3F_C4B_T2F_Quad left = salon_test::makeQuad(engine::Rect(0, 0, half, kTargetSize), red);
    // Two triangles that share the diagonal of the right half, six vertices in all.
    const std::vector<LineVertex> right = {
        {{half, 0, 0}, green}, {{kTargetSize, 0, 0}, green}, {{half, kTargetSize, 0}, green},
        {{kTargetSize, 0, 0}, green}, {{kTargetSize, kTargetSize, 0}, green}, {{half, kTargetSize, 0}, green},
    };
    engine::VertexBuffer buffer(engine::VertexFormat::P3F_C4B);
    ASSERT_TRUE(buffer.create());
    buffer.upload(right.data(), right.size(), 64);
    engine::Color4B seenBefore, seenAfter;

    custom(0, [&] {
        engine::ImmediateDraw strip;
        strip.primitive = engine::Primitive::TRIANGLE_STRIP;
        // Points into a local quad; count 4 walks its corners in memory order, starting from tl,
        // and that order has to form a strip.
        strip.vertices = &left.tl;
        strip.count = 4;
        strip.programState = colorState;
        strip.blend = engine::BlendFunc::DISABLE;
        engine::drawImmediately(strip, &renderer);
        engine::ImmediateDraw fromBuffer;
        fromBuffer.buffer = &buffer;
        fromBuffer.count = right.size();
        fromBuffer.programState = colorState;
        fromBuffer.blend = engine::BlendFunc::DISABLE;
        // The centre column is the first of the right half, so it is still black although the
        // strip has already been drawn.
        seenBefore = GLTargetTest::centre();
        engine::drawImmediately(fromBuffer, &renderer);
        seenAfter = GLTargetTest::centre();
        engine::drawImmediately(engine::ImmediateDraw{}, &renderer);  // no vertices: nothing
    });
    renderer.render();

    EXPECT_TRUE(salon_test::colorNear(seenBefore, engine::Color4B(0, 0, 0, 255))) << "the right half before its draw";
    EXPECT_TRUE(salon_test::colorNear(seenAfter, green)) << "drawn at once, inside the command";
    engine::RefPtr<engine::Image> image = read();
    EXPECT_TRUE(salon_test::pixelNear(*image, 2, 8, red));
    EXPECT_TRUE(salon_test::pixelNear(*image, 13, 8, green));
    // One batch per real draw, and 4 + 6 = 10 vertices; the empty draw adds to neither count.
    EXPECT_EQ(renderer.getDrawnBatches(), 2u);
    EXPECT_EQ(renderer.getDrawnVertices(), 10u);
}

// The buffer has a format but create() was never called. With no GL buffer bound, attribute
// offsets would be taken as addresses in client memory, so the draw has to be dropped before it
// reaches GL. The batch count of 0 shows that it was, and the target stays black.
TEST_F(ImmediateDrawTest, ABufferNeverMadeDrawsNothing) {
    engine::VertexBuffer buffer(engine::VertexFormat::P3F_C4B);
    buffer.upload(nullptr, 3, 3);  // refused: no GL buffer
    EXPECT_FALSE(buffer.isCreated());
    custom(0, [&] {
        engine::ImmediateDraw draw;
        draw.buffer = &buffer;
        draw.count = 3;
        draw.programState = colorState;
        engine::drawImmediately(draw, &renderer);
    });
    renderer.render();
    EXPECT_EQ(renderer.getDrawnBatches(), 0u);
    EXPECT_TRUE(salon_test::pixelNear(*read(), 8, 8, engine::Color4B(0, 0, 0, 255)));
}

}  // namespace
