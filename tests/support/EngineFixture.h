#pragma once
// Base fixture of every engine and game test: a fresh engine before and after each test.
//
// Reset: director (scenes torn down, nothing scheduled, no actions or listeners, animation
// on, frame interval 1/60 s), virtual clock at 0, main-thread queue and frame pool drained,
// then every singleton of the game back to a fresh start (ResetRegistry::resetAll(): player
// state, scene manager, table caches, language, caches and preloader of the framework), and a
// new view with a 720 x 1280 frame and a 720 x 1280 fixed-width design resolution.
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

namespace salon_test {

class EngineTest : public ::testing::Test {
public:
    // The reset itself, for fixtures that cannot derive from EngineTest.
    static void resetEngine();

protected:
    void SetUp() override { resetEngine(); }
    void TearDown() override { resetEngine(); }

    engine::Director* director() const { return engine::Director::getInstance(); }
    // Runs a new (or the given) scene and steps one frame of 0 s so that it has entered.
    engine::Scene* runScene(engine::Scene* scene = nullptr);
    // One frame of dt seconds (default 1/60), or frames until the time has passed.
    void step(double dt = 1.0 / 60.0) { director()->step(dt); }
    void runFor(double seconds) { director()->runFor(seconds); }
};

}  // namespace salon_test
