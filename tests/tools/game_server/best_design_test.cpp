// The best design of a stage over the loopback server: "getbestsuit" answers "" before any
// design clear (the model keeps nothing), then the best clear's design text, which the top
// menu loads into the design model and keeps, so a second press asks nothing.
#include "GameServerFixture.h"

#include "game/nail/AllHandTopMenu.h"
#include "game/nail/ChapterSaveObj.h"
#include "game/nail/NailEnterData.h"
#include "game/nail/NailMainScene.h"
#include "game/nail/NailSceneModel.h"

#include "engine/base/RefPtr.h"

namespace {

class BestDesignTest : public salon_test::GameServerTest {
protected:
    // How many "getbestsuit" requests the server has seen.
    size_t serverRequests() {
        const std::string body = raw("/_control/requests", {"Content-Type:application/json"}, "{}").body;
        size_t n = 0;
        for (size_t at = body.find("getbestsuit"); at != std::string::npos; at = body.find("getbestsuit", at + 1)) ++n;
        return n;
    }
};

TEST_F(BestDesignTest, TheServersBestClearIsLoadedAndKept) {
    startServer();
    ASSERT_TRUE(signIn());
    enterScene();
    NailEnterData entry;
    entry.kind = NailEnterData::kChapterStage;
    entry.ids = {{NailEnterData::kStageKey, "10202"}, {NailEnterData::kChapterKey, "2"}};
    engine::RefPtr<engine::Node> node(NailMainScene::createSceneNode(&entry));
    auto* scene = dynamic_cast<NailMainScene*>(node.get());
    ASSERT_NE(scene, nullptr);
    morvaxen_Nail::NailSceneModel& model = *scene->getModel();
    AllHandTopMenu& menu = *scene->getAllHandTopMenu();

    menu.onSaveBestDataBtnClicked(nullptr, nullptr);
    ASSERT_TRUE(settle());
    EXPECT_EQ(model.getBestChapterSaveObj().nailShape, -1) << "no clear yet: nothing kept";

    model.setNailPolish(1, "20101001");
    const std::string design = morvaxen_Nail::getStringFromChapterSaveObj(model.createChapterSaveObj());
    engine::ValueMap fingers{{"1", engine::Value(20101001)}};
    morvaxen::Singleton<ChapterModel>::getInstance()->sendStagePicClear("2", 10202, fingers, {}, {}, design);
    ASSERT_TRUE(settle());
    model.clearAll();
    ASSERT_TRUE(model.getNailPolishArr()[1].empty());

    menu.onSaveBestDataBtnClicked(nullptr, nullptr);
    ASSERT_TRUE(settle());
    EXPECT_EQ(model.getNailPolishArr()[1], "20101001");
    EXPECT_NE(model.getBestChapterSaveObj().nailShape, -1);

    model.clearAll();
    const size_t before = serverRequests();
    menu.onSaveBestDataBtnClicked(nullptr, nullptr);
    EXPECT_EQ(model.getNailPolishArr()[1], "20101001") << "the kept design, at once";
    ASSERT_TRUE(settle());
    EXPECT_EQ(serverRequests(), before) << "without a request";
}

}  // namespace
