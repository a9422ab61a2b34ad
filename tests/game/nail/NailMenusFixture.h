#pragma once
// Fixture of the goods cells' and single-finger menus' tests: the shell fixture (GL, the
// sample pack's tables, a fresh player state) with a running painting scene entered for a
// picture stage, a theme stage, a contest or another entry, taps and holds on nodes by their
// world centre, and the goods ids of a scroller's cells.
#include "SceneManager.h"
#include "data/GameData.h"
#include "game/common/VoiceController.h"
#include "game/nail/NailEnterData.h"
#include "game/nail/NailMainScene.h"
#include "game/nail/NailSceneModel.h"

#include "framework/sprite/ZQSprite.h"
#include "framework/touch/ZQBase.h"
#include "framework/widgets/ZQScrollLayer.h"
#include "support/ChapterSave.h"
#include "support/ShellFixture.h"

#include "engine/events/InputInjector.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <map>
#include <string>
#include <vector>

namespace salon_test {

class NailMenusTest : public ShellTest {
protected:
    // Stage 10102 is a picture stage, 10103 a theme stage tagged "Flower"; contest 101.
    static constexpr const char* kPictureStage = "10102";
    static constexpr const char* kThemeStage = "10103";
    static constexpr const char* kContest = "101";

    void SetUp() override {
        ShellTest::SetUp();
        morvaxen::Singleton<VoiceController>::getInstance() = std::make_shared<VoiceController>();
        // Chapter 1 passed: every feature of the nail menus is open.
        chapter_save::chapterTwoOpen();
    }
    void TearDown() override {
        ShellTest::TearDown();
        morvaxen::Singleton<VoiceController>::getInstance() = std::make_shared<VoiceController>();
    }

    // Enters a new painting scene for the entry and lets it enter; null when it cannot be made.
    NailMainScene* enterNail(int kind, std::map<int, std::string> ids) {
        NailEnterData entry;
        entry.kind = kind;
        entry.ids = std::move(ids);
        auto* scene = dynamic_cast<NailMainScene*>(NailMainScene::createSceneNode(&entry));
        if (scene == nullptr) return nullptr;
        director()->runWithScene(SceneManager::createSceneWith(scene));
        step();
        return scene;
    }
    NailMainScene* enterStage(const std::string& stage) {
        return enterNail(NailEnterData::kChapterStage, {{NailEnterData::kStageKey, stage}, {NailEnterData::kChapterKey, "1"}});
    }
    NailMainScene* enterContest() { return enterNail(NailEnterData::kContest, {{NailEnterData::kContestKey, kContest}}); }
    NailMainScene* enterOther() { return enterNail(NailEnterData::kOther, {}); }

    // The single-finger page of the finger, its layer shown; the scene's design model.
    static morvaxen_Nail::NailSceneModel* openSingleFinger(NailMainScene* scene, int finger) {
        morvaxen_Nail::NailSceneModel* model = scene->getModel().get();
        model->setFingerNum(finger);
        model->setCurPage(morvaxen_Nail::kPageSingleFinger);
        scene->getSingleLayer()->setVisible(true);
        return model;
    }

    static engine::Vec2 centreOf(engine::Node* node) {
        const engine::Size size = node->getContentSize();
        return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    }
    static engine::Vec2 centreOf(ZQBase* base) { return centreOf(base->nodeInstance()); }
    static void tapNode(engine::Node* node, int id = 1) { engine::input::tap(id, centreOf(node)); }
    // Touch down on the node, hold for the time on the virtual clock, then lift.
    void holdNode(engine::Node* node, double seconds, int id = 1) {
        const engine::Vec2 at = centreOf(node);
        engine::input::touchBegan(id, at);
        runFor(seconds);
        engine::input::touchEnded(id, at);
        step();
    }
    // The user strings of a scroller's cells, in item order.
    static std::vector<std::string> cellIds(ZQScrollLayer* scroller) {
        std::vector<std::string> ids;
        if (scroller == nullptr) return ids;
        for (int i = 0; i < scroller->getItemCount(); ++i) ids.push_back(scroller->getItem(i)->getContentBase()->getUserString());
        return ids;
    }
    static engine::Node* cellNode(ZQScrollLayer* scroller, int i) { return scroller->getItem(i)->getContentNode(); }
    // Every goods owned once (and so marked new on its first gain).
    static void own(const std::vector<std::string>& ids) {
        for (const std::string& id : ids) gameData().addOwnGoodsNum(id, 1);
    }
};

}  // namespace salon_test
