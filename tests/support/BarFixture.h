#pragma once
// Fixture of the shared bar, menu and first-entry tests: ShellTest with fresh story, tutorial,
// sign-in, purchase and first-entry state, and a helper that enters a registered scene.
#include "support/ShellFixture.h"

#include "PLoader.h"

class PBase;
class TopAndBottomLayer;

namespace salon_test {

class BarTest : public ShellTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the registered scene with the entry data and enters it (stack reset), then one
    // frame; the scene object, or null.
    PBase* enterRegistered(GameNumber number, void* entry = nullptr);
    // The current scene's bar.
    static TopAndBottomLayer* currentBar();
    static void resetModels();
};

}  // namespace salon_test
