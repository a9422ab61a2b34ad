#pragma once
// Fixture of the application shell's tests: GLUtilsTest (engine, GL, utilities and shell at
// rest, a temporary writable folder) with the sample pack's tables and files (ConfigTestScope:
// a scratch folder searched first), a fresh player state, scene manager and table caches
// (the engine fixture's ResetRegistry::resetAll(), once more on tear-down), the shell's
// default answers (ZQHeadlessShell), an empty sound-table player, no tracked touch and a
// scripted HTTP transport (_http).
#include "support/ConfigTestScope.h"
#include "support/GLUtilsFixture.h"
#include "support/ZQTouchReset.h"

#include <memory>
#include <optional>
#include <string>

class GameData;
class SceneManager;

namespace engine {
class FakeHttpTransport;
class Node;
class Scene;
}  // namespace engine

namespace salon_test {

class ShellTest : public GLUtilsTest {
protected:
    void SetUp() override;
    void TearDown() override;

    static GameData& gameData();
    static SceneManager& sceneManager();
    // The scene object (first child) of the running scene, or null.
    static engine::Node* runningSceneNode();
    // How many times the shell was sent the action.
    static size_t sentCount(int action);

    std::optional<ConfigTestScope> _scope;
    ZQTouchReset _touchReset;
    // The HTTP client's transport for the test: no test reaches the network. Unscripted
    // requests get no answer (-1).
    std::shared_ptr<engine::FakeHttpTransport> _http;
};

}  // namespace salon_test
