// The fade transition's drawing.
#include "engine/nodes/LayerColor.h"
#include "engine/renderer/Image.h"
#include "engine/scene/Transition.h"

#include "support/GLTest.h"

#include <gtest/gtest.h>

using namespace engine;
using salon_test::pixelNear;

namespace {

// Builds a scene whose only child is a layer of one colour, so that a pixel read anywhere on that
// layer tells which scene is showing and how much of it is covered.
Scene* filled(const Color4B& color) {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(color));
    return scene;
}

struct FadeProbe {
    const char* name;
    double after;  // seconds since the transition started
    Color4B color;
};

class FadeTest : public salon_test::GLNodeTest, public ::testing::WithParamInterface<FadeProbe> {};

TEST_P(FadeTest, GoesThroughItsColour) {
    director()->runWithScene(filled(Color4B(255, 0, 0, 255)));
    director()->step(0, true);
    director()->replaceScene(TransitionFade::create(1.0f, filled(Color4B(0, 255, 0, 255)), Color3B(0, 0, 255)));
    // A step of zero seconds starts the transition without using up its time, so runFor below
    // counts from the start of the fade.
    director()->step(0, true);  // the transition starts
    director()->runFor(GetParam().after, true);
    auto frame = salon_test::captureFrame();
    ASSERT_TRUE(frame);
    EXPECT_TRUE(pixelNear(*frame, 10, 10, GetParam().color, 3));
}

// The first half of the one-second fade covers the old scene with blue. At 0.25 s the blue is half
// opaque, so red 255 drops to about 128 and blue rises to 127. The second half uncovers the green
// scene the same way, and at 1.1 s the transition is over.
INSTANTIATE_TEST_SUITE_P(Probes, FadeTest,
                         ::testing::Values(FadeProbe{"OldSceneHalfCovered", 0.25, Color4B(128, 0, 127, 255)},
                                           FadeProbe{"OnlyTheColour", 0.5, Color4B(0, 0, 255, 255)},
                                           FadeProbe{"NewSceneHalfCovered", 0.75, Color4B(0, 128, 127, 255)},
                                           FadeProbe{"NewScene", 1.1, Color4B(0, 255, 0, 255)}),
                         [](const ::testing::TestParamInfo<FadeProbe>& info) { return info.param.name; });

}  // namespace
