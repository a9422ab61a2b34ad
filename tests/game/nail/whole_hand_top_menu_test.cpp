// The whole-hand top menu: which buttons a stage and a contest show, the buttons of closed
// features, the tutorial's closed home and hidden recommendation, home ignored right after
// entering, the filter switched off without the pop-up, the last design offered exactly when
// the stage file holds one, and the recommendation bubble every 5 s on the virtual clock,
// never without a recommendation.
#include "NailMenusFixture.h"

#include "game/common/FilterLayer.h"
#include "game/common/TipPops.h"
#include "game/competition/CompetitionModel.h"
#include "game/competition/CompetitionScene.h"
#include "game/guide/GuideModel.h"
#include "game/nail/AllHandTopMenu.h"
#include "game/nail/NailSceneModel.h"

#include "framework/sprite/ZQSprite.h"
#include "framework/widgets/ZQLayer.h"
#include "support/PlayerStateFixture.h"
#include "utils/Utils4Me.h"

#include "config/ChapterTables.h"
#include "config/ConfigDataTemplateXml.h"
#include "config/NailDesignTables.h"

#include "engine/nodes/Label.h"

#include <gtest/gtest.h>

namespace {

using salon_test::EventRecorder;
using salon_test::NailMenusTest;

class WholeHandTopMenuTest : public NailMenusTest {
protected:
    void TearDown() override {
        morvaxen::Singleton<GuideModel>::getInstance() = std::make_shared<GuideModel>();
        NailMenusTest::TearDown();
    }
    void enter(NailMainScene* entered) {
        scene = entered;
        ASSERT_NE(scene, nullptr);
        menu = scene->getAllHandTopMenu();
        ASSERT_NE(menu, nullptr);
    }
    engine::Node* node(const char* name) const { return Utils4Me::getChildByName(menu->getLayer(), name); }
    bool visible(const char* name) const {
        engine::Node* found = node(name);
        return found && found->isVisible();
    }
    void tap(const char* name) {
        ASSERT_NE(node(name), nullptr) << name;
        tapNode(node(name));
        runFor(0.6);
    }
    DoubleBtnsTipPop* tip() const {
        for (engine::Node* child : scene->getChildren()) {
            if (auto* pop = dynamic_cast<DoubleBtnsTipPop*>(child)) {
                if (pop->isShowing()) return pop;
            }
        }
        return nullptr;
    }

    NailMainScene* scene = nullptr;
    AllHandTopMenu* menu = nullptr;
};

TEST_F(WholeHandTopMenuTest, AStageAndAContestShowTheirOwnButtons) {
    ASSERT_NE(morvaxen::Singleton<CompetitionModel>::getInstance()->addCompetition(kContest), nullptr);
    enter(enterContest());
    EXPECT_FALSE(visible("button_theme"));
    EXPECT_TRUE(visible("button_comp"));
    EXPECT_FALSE(visible("button_last"));
    auto* summary = dynamic_cast<engine::Label*>(node("tips1"));
    ASSERT_NE(summary, nullptr);
    EXPECT_TRUE(summary->isVisible());
    EXPECT_EQ(summary->getString(), "A practice contest: every entry wins.") << "the row's text itself";
    EXPECT_TRUE(visible("reset"));
    EXPECT_TRUE(visible("button_boutique"));
    EXPECT_TRUE(visible("button_design"));

    enter(enterStage(kThemeStage));
    EXPECT_TRUE(visible("button_theme"));
    EXPECT_FALSE(visible("button_comp"));
    EXPECT_FALSE(visible("tips1"));
    EXPECT_FALSE(visible("button_last")) << "no design file for the stage yet";

    // Tutorial step "10010" hides the recommendation in a stage; guide "10030" closes home
    // in a contest.
    morvaxen::Singleton<GuideModel>::getInstance()->setCurStepId("10010");
    enter(enterStage(kThemeStage));
    EXPECT_FALSE(visible("button_theme"));
    morvaxen::Singleton<GuideModel>::getInstance()->setCurGuideId("10030");
    enter(enterContest());
    auto* home = dynamic_cast<ZQSprite*>(node("home"));
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(home->isGrayEnabled());
    EXPECT_FALSE(home->isEnabled());
    runFor(0.6);
    tap("home");
    EXPECT_EQ(tip(), nullptr);
}

// One feature closed at a time (its trigger stage never passed, every other feature open): its
// button is hidden, or grey and still there for the filter; the other buttons stay.
TEST_F(WholeHandTopMenuTest, AClosedFeatureHidesOrGreysItsButton) {
    struct Row {
        int feature;
        const char* button;
        bool hidden;  // else grey
    };
    const Row rows[] = {
        {10000, "button_boutique", true},  // shop
        {10002, "button_design", true},    // studio
        {10008, "reset", true},
        {10014, "button_theme", true},     // recommendation
        {10015, "button_filter", false},   // grey: its tap tells why it is closed
    };
    const char* buttons[] = {"button_boutique", "button_design", "reset", "button_theme", "button_filter"};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.feature);
        std::string table;
        for (const Row& other : rows) {
            table += "<Row Key=\"" + std::to_string(other.feature) + "\" trigger_type=\"" +
                     (other.feature == row.feature ? "99999" : "10101") + "\" description=\"Closed.\"/>";
        }
        _scope->writeTable("configXml/UnlockFuction.xml", table);
        ConfigDataTemplateXml<UnlockFuction>::Release();
        enter(enterStage(kThemeStage));
        for (const char* name : buttons) {
            const bool closed = std::string(name) == row.button;
            EXPECT_EQ(visible(name), !(closed && row.hidden)) << name;
            auto* sprite = dynamic_cast<ZQSprite*>(node(name));
            ASSERT_NE(sprite, nullptr) << name;
            EXPECT_EQ(sprite->isGrayEnabled(), closed && !row.hidden) << name;
        }
    }
}

TEST_F(WholeHandTopMenuTest, HomeRightAfterEnteringDoesNothing) {
    enter(enterStage(kThemeStage));
    tapNode(node("home"));
    step();
    EXPECT_EQ(tip(), nullptr);
    runFor(0.6);
    tap("home");
    EXPECT_NE(tip(), nullptr);
}

TEST_F(WholeHandTopMenuTest, TheFilterGoesOffAtOnceWithoutThePopUp) {
    enter(enterStage(kThemeStage));
    morvaxen_Nail::NailSceneModel& model = *scene->getModel();
    model.setOpenOrCloseFilter(true);
    engine::Node* filter = node("button_filter");
    ASSERT_NE(filter, nullptr);
    EXPECT_TRUE(filter->getChildByName("yes")->isVisible());
    EventRecorder events({"RefreshMenu2Scroller"});
    tap("button_filter");
    EXPECT_FALSE(model.isOpenFilter());
    EXPECT_FALSE(filter->getChildByName("yes")->isVisible());
    EXPECT_TRUE(filter->getChildByName("no")->isVisible());
    EXPECT_EQ(events.events(), (std::vector<std::string>{"RefreshMenu2Scroller"}));
    for (engine::Node* child : scene->getChildren()) EXPECT_EQ(dynamic_cast<FilterLayer*>(child), nullptr);
    tap("button_filter");
    bool popUp = false;
    for (engine::Node* child : scene->getChildren()) popUp |= dynamic_cast<FilterLayer*>(child) != nullptr;
    EXPECT_TRUE(popUp) << "off, a tap opens the pop-up";
}

TEST_F(WholeHandTopMenuTest, TheLastDesignIsOfferedOnceTheStageFileHoldsOne) {
    enter(enterStage(kThemeStage));
    EXPECT_FALSE(visible("button_last"));
    scene->getModel()->setNailPolish(2, "20101001");
    ASSERT_TRUE(scene->getModel()->saveLastData());

    enter(enterStage(kThemeStage));
    EXPECT_TRUE(visible("button_last"));
    EXPECT_TRUE(scene->getModel()->getNailPolishArr()[2].empty());
    runFor(0.6);
    tap("button_last");
    EXPECT_EQ(scene->getModel()->getNailPolishArr()[2], "20101001");
}

TEST_F(WholeHandTopMenuTest, TheBubbleComesEveryFiveSeconds) {
    enter(enterStage(kPictureStage));
    ASSERT_FALSE(scene->getModel()->getRecommenData().empty());
    engine::Node* bubble = Utils4Me::getChildByName(node("button_theme"), "paopao3");
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->getScale(), 0.0f);
    runFor(4.8);
    EXPECT_EQ(bubble->getScale(), 0.0f) << "not before 5 s";
    runFor(1.0);  // 5.8 s: 0.8 s into the bubble, fully popped
    EXPECT_NEAR(bubble->getScale(), 1.0f, 1e-3);
    runFor(2.5);  // faded out
    EXPECT_EQ(bubble->getOpacity(), 0);
    runFor(2.0);  // 10.3 s: the second bubble
    EXPECT_EQ(bubble->getOpacity(), 255);
}

TEST_F(WholeHandTopMenuTest, NoBubbleWithoutARecommendation) {
    // The picture stage's design row is gone: nothing to recommend.
    _scope->writeTable("configXml/PictureAll.xml", R"(<Row Key="1"/>)");
    ConfigDataTemplateXml<PictureAll>::Release();
    enter(enterStage(kPictureStage));
    ASSERT_TRUE(scene->getModel()->getRecommenData().empty());
    ASSERT_TRUE(visible("button_theme")) << "the button is there, only its bubble stays away";
    for (int second = 1; second <= 11; ++second) {
        runFor(1.0);
        for (const char* part : {"paopao1", "paopao2", "paopao3"}) {
            engine::Node* bubble = Utils4Me::getChildByName(node("button_theme"), part);
            ASSERT_NE(bubble, nullptr) << part;
            EXPECT_EQ(bubble->getScale(), 0.0f) << part << " at " << second << " s";
        }
    }
}

}  // namespace

// Leaving a contest design for home goes to the contest hub, handed the contest's id; the hub owns
// (and frees) the record it is handed, so the id must reach it as its own.
TEST_F(WholeHandTopMenuTest, LeavingAContestDesignOpensTheContestHub) {
    ASSERT_NE(morvaxen::Singleton<CompetitionModel>::getInstance()->addCompetition(kContest), nullptr);
    enter(enterContest());
    runFor(0.6);
    tap("home");
    DoubleBtnsTipPop* pop = tip();
    ASSERT_NE(pop, nullptr);
    ASSERT_NE(pop->getSureButton(), nullptr);
    tapNode(pop->getSureButton()->nodeInstance());
    runFor(0.6);
    engine::Scene* running = director()->getRunningScene();
    ASSERT_NE(running, nullptr);
    bool hub = false;
    for (engine::Node* child : running->getChildren()) hub |= dynamic_cast<CompetitionScene*>(child) != nullptr;
    EXPECT_TRUE(hub) << "the contest hub is the running scene";
}
