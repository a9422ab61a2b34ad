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

#include "engine/scene/Scene.h"

namespace salon_test {

void BarTest::resetModels() {
    morvaxen::Singleton<ChapterModel>::getInstance() = std::make_shared<ChapterModel>();
    morvaxen::Singleton<GuideModel>::getInstance() = std::make_shared<GuideModel>();
    morvaxen::Singleton<SignModel>::getInstance() = std::make_shared<SignModel>();
    morvaxen::Singleton<IapManager>::getInstance() = std::make_shared<IapManager>();
    morvaxen::Singleton<FirstEnterPopController>::getInstance() = std::make_shared<FirstEnterPopController>();
}

void BarTest::SetUp() {
    ShellTest::SetUp();
    resetModels();
}

void BarTest::TearDown() {
    ShellTest::TearDown();
    resetModels();
}

PBase* BarTest::enterRegistered(GameNumber number, void* entry) {
    engine::Scene* scene = scene_entry::make(number, entry);
    if (!scene) return nullptr;
    sceneManager().enterScene(scene, true);
    step();
    return dynamic_cast<PBase*>(runningSceneNode());
}

TopAndBottomLayer* BarTest::currentBar() {
    PBase* scene = gameData().getPBase();
    return scene ? scene->getTopAndBottomLayer() : nullptr;
}

}  // namespace salon_test
