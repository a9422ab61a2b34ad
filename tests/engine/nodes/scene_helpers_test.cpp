// The fade transition's drawing and the tile-map factory.
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/TMXTiledMap.h"
#include "engine/platform/Log.h"
#include "engine/renderer/Image.h"
#include "engine/scene/Transition.h"

#include "support/GLTest.h"

#include <gtest/gtest.h>

using namespace engine;
using salon_test::pixelNear;

namespace {

using SceneHelpersTest = salon_test::GLNodeTest;

Scene* filled(const Color4B& color) {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(color));
    return scene;
}

TEST_F(SceneHelpersTest, FadeGoesThroughItsColour) {
    director()->runWithScene(filled(Color4B(255, 0, 0, 255)));
    director()->step(0, true);
    director()->replaceScene(TransitionFade::create(1.0f, filled(Color4B(0, 255, 0, 255)), Color3B(0, 0, 255)));
    director()->step(0, true);  // the transition starts
    struct Probe {
        double after;  // seconds since the start
        Color4B color;
    } probes[] = {
        {0.25, Color4B(128, 0, 127, 255)},  // red half covered by blue
        {0.5, Color4B(0, 0, 255, 255)},     // only the colour
        {0.75, Color4B(0, 128, 127, 255)},  // green half covered
        {1.1, Color4B(0, 255, 0, 255)},     // the new scene
    };
    double now = 0;
    for (const auto& probe : probes) {
        director()->runFor(probe.after - now, true);
        now = probe.after;
        auto frame = salon_test::captureFrame();
        ASSERT_TRUE(frame);
        EXPECT_TRUE(pixelNear(*frame, 10, 10, probe.color, 3)) << probe.after;
    }
}

TEST_F(SceneHelpersTest, TileMapsAreSkipped) {
    engine::LogCapture log;
    EXPECT_EQ(TMXTiledMap::create("maps/any.tmx"), nullptr);
    EXPECT_TRUE(log.contains("not supported"));
}

}  // namespace
