#pragma once
// Fixture of the painting scene's tests: the shell (tables of the sample pack with a scratch
// folder, a temporary writable folder, GL) with a fresh sound player, fresh contest and
// tutorial models, and the nail scene made and entered the way the game's entry points do
// it. Taps on nodes by their world centre; the views of a type among the running scene's
// children.
#include "PBase.h"
#include "SceneManager.h"
#include "data/GameData.h"
#include "game/common/SceneEntry.h"
#include "game/common/VoiceController.h"
#include "game/competition/CompetitionModel.h"
#include "game/guide/GuideModel.h"
#include "game/nail/NailMainScene.h"
#include "game/nail/NailSceneModel.h"

#include "support/ShellFixture.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/InputInjector.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace salon_test {

class NailSceneTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        morvaxen::Singleton<VoiceController>::getInstance() = std::make_shared<VoiceController>();
    }
    void TearDown() override {
        _scene = nullptr;
        ShellTest::TearDown();
    }

    static NailEnterData chapterEntry(const std::string& stageId, const std::string& chapterId = "1") {
        NailEnterData entry;
        entry.kind = NailEnterData::kChapterStage;
        entry.ids = {{NailEnterData::kStageKey, stageId}, {NailEnterData::kChapterKey, chapterId}};
        return entry;
    }
    static NailEnterData contestEntry(const std::string& contestId) {
        NailEnterData entry;
        entry.kind = NailEnterData::kContest;
        entry.ids = {{NailEnterData::kContestKey, contestId}};
        return entry;
    }
    static CompetitionModel& contests() { return *morvaxen::Singleton<CompetitionModel>::getInstance(); }
    static GuideModel& guide() { return *morvaxen::Singleton<GuideModel>::getInstance(); }

    // A new scene for the entry, as every entry point makes it, without entering it.
    NailMainScene* makeScene(const NailEnterData* entry) {
        engine::Node* node = NailMainScene::createSceneNode(const_cast<NailEnterData*>(entry));
        _scene = dynamic_cast<NailMainScene*>(node);
        return _scene.get();
    }
    // Made and entered (the running scene is replaced), one frame stepped.
    NailMainScene* enterScene(const NailEnterData* entry) {
        NailMainScene* scene = makeScene(entry);
        if (!scene) return nullptr;
        engine::Scene* holder = SceneManager::createSceneWith(scene);
        if (director()->getRunningScene()) {
            sceneManager().enterScene(holder, false);
        } else {
            director()->runWithScene(holder);
        }
        step();
        return scene;
    }
    morvaxen_Nail::NailSceneModel& model() { return *_scene->getModel(); }

    static engine::Vec2 centreOf(engine::Node* node) {
        const engine::Size size = node->getContentSize();
        return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    }
    void tapNode(engine::Node* node, int id = 1) {
        engine::input::tap(id, centreOf(node));
        step();
    }
    template <class T>
    static std::vector<T*> viewsOf(engine::Node* scene = nullptr) {
        if (!scene) scene = gameData().getPBase();
        std::vector<T*> found;
        if (!scene) return found;
        for (engine::Node* child : scene->getChildren()) {
            if (T* view = dynamic_cast<T*>(child)) found.push_back(view);
        }
        return found;
    }
    void dispatch(const char* name) { director()->getEventDispatcher()->dispatchCustomEvent(name); }
    template <class T>
    void dispatch(const char* name, T* data) {
        director()->getEventDispatcher()->dispatchTypedCustomEvent(name, data);
    }

    engine::RefPtr<NailMainScene> _scene;
};

}  // namespace salon_test
