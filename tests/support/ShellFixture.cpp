/*
 * Puts the application shell on the sample pack for one test and takes it down again. Set-up goes
 * from the engine to the pack's files, then to the shell's answers and the HTTP transport.
 * Tear-down runs the other way, so state that leans on the files goes before them.
 */
#include "support/ShellFixture.h"

#include "Common.h"
#include "SceneManager.h"
#include "data/GameData.h"
#include "framework/utils/ResetRegistry.h"
#include "framework/utils/ZQHeadlessShell.h"

#include "engine/network/FakeHttpTransport.h"
#include "engine/network/HttpClient.h"
#include "engine/platform/JavaBridge.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace salon_test {

void ShellTest::SetUp() {
    GLUtilsTest::SetUp();
    _scope.emplace();
    ZQHeadlessShell::install();
    // A new transport for each test, so no scripted reply carries over.
    _http = std::make_shared<engine::FakeHttpTransport>();
    engine::HttpClient::getInstance()->setTransport(_http);
}

void ShellTest::TearDown() {
    engine::Director::getInstance()->reset();
    Common::sound.clearAllExcept(nullptr);
    // Player state, scene manager and tables go while the scope's files are still in place.
    ResetRegistry::resetAll();
    // The scope closes before the base fixture tears down the engine it was opened on.
    _scope.reset();
    GLUtilsTest::TearDown();
}

GameData& ShellTest::gameData() { return *morvaxen::Singleton<GameData>::getInstance(); }

SceneManager& ShellTest::sceneManager() { return *morvaxen::Singleton<SceneManager>::getInstance(); }

engine::Node* ShellTest::runningSceneNode() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene || scene->getChildrenCount() == 0) return nullptr;
    return scene->getChildren().front();
}

size_t ShellTest::sentCount(int action) { return engine::JavaBridge::textsSentFor(action).size(); }

}  // namespace salon_test
