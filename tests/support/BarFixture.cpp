/*
 * Gives each test new story, tutorial, sign-in, purchase and pop-up models by replacing the
 * singletons' shared pointers, both before and after the test. The helpers then drive a scene as a
 * player would and read back the results, finding the bar through the game data's current scene.
 */
#include "support/BarFixture.h"

#include "PBase.h"
#include "SceneManager.h"
#include "data/GameData.h"
#include "game/chapter/ChapterModel.h"
#include "game/common/FirstEnterPopController.h"
#include "game/common/SceneEntry.h"
#include "game/guide/GuideModel.h"
#include "game/manager/IapManager.h"
#include "game/sign/SignModel.h"

#include "engine/audio/AudioEngine.h"
#include "engine/events/InputInjector.h"
#include "engine/scene/Scene.h"

namespace salon_test {

void BarTest::resetModels() {
    morvaxen::Singleton<ChapterModel>::getInstance() = std::make_shared<ChapterModel>();
    morvaxen::Singleton<GuideModel>::getInstance() = std::make_shared<GuideModel>();
    morvaxen::Singleton<SignModel>::getInstance() = std::make_shared<SignModel>();
    morvaxen::Singleton<IapManager>::getInstance() = std::make_shared<IapManager>();
    morvaxen::Singleton<FirstEnterPopController>::getInstance() = std::make_shared<FirstEnterPopController>();
    // The first-entry pop-ups are over unless a test starts them again (init(0, false)).
    morvaxen::Singleton<FirstEnterPopController>::getInstance()->init(3, true);
}

void BarTest::SetUp() {
    ShellTest::SetUp();
    resetModels();
}

// The models are replaced last, so whatever the base tear-down still does to them does not reach
// the next test.
void BarTest::TearDown() {
    ShellTest::TearDown();
    resetModels();
}

PBase* BarTest::enterRegistered(GameNumber number, void* entry) {
    engine::Scene* scene = scene_entry::make(number, entry);
    if (!scene) return nullptr;
    sceneManager().enterScene(scene, true);
    // The switch takes effect on the next frame; without this step the previous scene would still
    // be the running one.
    step();
    return dynamic_cast<PBase*>(runningSceneNode());
}

void BarTest::tapNode(engine::Node* node) {
    if (!node) return;
    const engine::Size size = node->getContentSize();
    engine::input::tap(0, node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
}

int BarTest::playCount(const std::string& file) {
    int count = 0;
    for (const std::string& call : engine::AudioEngine::calls()) {
        // Matches from the start of the call, and the space after the name keeps a longer file
        // name from counting.
        if (call.rfind("play " + file + " ", 0) == 0) ++count;
    }
    return count;
}

TopAndBottomLayer* BarTest::currentBar() {
    PBase* scene = gameData().getPBase();
    return scene ? scene->getTopAndBottomLayer() : nullptr;
}

}  // namespace salon_test
