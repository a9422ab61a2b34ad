// The home scene: its entry with and without the first-entry pop-ups, the red dots of its
// three buttons, the seven-day button's window, chapter taps during a pop-up, and each entry
// reaching its scene with the right stack form.
#include "support/BarFixture.h"

#include "PBase.h"
#include "SceneManager.h"
#include "data/GameData.h"
#include "data/Singleton.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "game/achievement/TaskModel.h"
#include "game/common/FirstEnterPopController.h"
#include "game/common/VoiceController.h"
#include "game/guide/GuideModel.h"
#include "game/main/MainModel.h"
#include "game/main/MainScene.h"
#include "game/manager/ScheduleManager.h"
#include "game/sign/SignModel.h"
#include "support/ChapterSave.h"

#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"

#include "engine/data/JsonTree.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using salon_test::BarTest;

// Home-scene tests on a clock standing at 10 seconds. By default the seven-day event is over and
// the daily board is not due, and each test moves these times to get the state it needs.
class MainSceneTest : public BarTest {
protected:
    void SetUp() override {
        BarTest::SetUp();
        gameData().getSystemData().getScheduleManager()->setServerTime(1700000000);
        runFor(10.0f);  // distanceTime() is now 10
        // An end of 0 lies before the present 10, so no seven-day button exists unless a test sets
        // a later end.
        sign().setSevenEndTime(0);
        // The next daily time, 1000, is still ahead, so the daily board does not open by itself.
        // Tests that want it due set 0.
        sign().setDailyNextTime(1000);
    }
    static SignModel& sign() { return *morvaxen::Singleton<SignModel>::getInstance(); }
    static GuideModel& guide() { return *morvaxen::Singleton<GuideModel>::getInstance(); }
    static FirstEnterPopController& pops() { return *morvaxen::Singleton<FirstEnterPopController>::getInstance(); }
    // Gives null when the entered scene is not a MainScene.
    MainScene* home() { return dynamic_cast<MainScene*>(enterRegistered(GameNumber::Home)); }
    // Counts the tutorial checks in the guide's recorded calls. rfind with position 0 matches only
    // at the start of the string, so "check 1 " must be the prefix. The record grows until
    // clearCalls().
    static int checks() {
        const auto& calls = guide().getCalls();
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("check 1 ", 0) == 0; }));
    }
    static GameNumber current() {
        auto* scene = dynamic_cast<PBase*>(runningSceneNode());
        // Login stands for "no PBase scene is running". No test here expects it, so such a state
        // fails the comparison instead of crashing.
        return scene ? scene->getGameNumber() : GameNumber::Login;
    }
    static void send(const char* event, int id) {
        // The listeners get the address of the local parameter, so they must read the id during
        // the dispatch. The pointer is dead once send() returns.
        engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(event, &id);
    }
};

TEST_F(MainSceneTest, EnteringRunsTheFirstEntryPopUpsOrTheTutorialCheck) {
    struct Case {
        bool firstEntry;
        int checks;
        bool hintShown;
    };
    // On the first entry the pop-ups take the place of the tutorial check and the chapter hint
    // stays hidden. On a later one the check runs exactly once and the hint shows.
    for (const Case& c : {Case{true, 0, false}, Case{false, 1, true}}) {
        SCOPED_TRACE(c.firstEntry);
        // Step 0 with the flag clear is a sequence still to run, step 3 with the flag set is one
        // already finished.
        pops().init(c.firstEntry ? 0 : 3, !c.firstEntry);
        sign().setDailyNextTime(c.firstEntry ? 0 : 1000);  // the daily board is due on the first entry
        // Without this the second case would also count calls recorded before its own entry.
        guide().clearCalls();
        MainScene* scene = home();
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(guide().getView("MainScene"), scene);
        EXPECT_EQ(checks(), c.checks);
        EXPECT_EQ(scene->getSceneLayout()->getSubNode("chapter_hint")->isVisible(), c.hintShown);
        EXPECT_EQ(morvaxen::Singleton<VoiceController>::getInstance()->getCurrentMusicKey(), "Common:01");
    }
}

TEST_F(MainSceneTest, RedDotsFollowTheirEvents) {
    // SetUp leaves the event over. An end of 100 is after the present 10, so the seven-day button
    // is there to carry its dot.
    sign().setSevenEndTime(100);
    MainScene* scene = home();
    ASSERT_NE(scene, nullptr);
    for (int id : {MainModel::kSevenDayDot, MainModel::kDailyDot, MainModel::kAchievementDot}) {
        SCOPED_TRACE(id);
        ASSERT_NE(scene->getRedDot(id), nullptr);
        send("EVENT_SHOWREDPOINT", id);
        EXPECT_TRUE(scene->getRedDot(id)->isVisible());
        send("EVENT_HIDEREDPOINT", id);
        EXPECT_FALSE(scene->getRedDot(id)->isVisible());
    }
    // Kept by the model: shown again on the next entry.
    send("EVENT_SHOWREDPOINT", MainModel::kDailyDot);
    // Going to another scene first makes the next home() a new entry, so a visible dot must come
    // from the kept state and not from the old nodes.
    ASSERT_NE(enterRegistered(GameNumber::Chapters), nullptr);
    scene = home();
    EXPECT_TRUE(scene->getRedDot(MainModel::kDailyDot)->isVisible());
    // The achievement dot from the models, behind its feature gate.
    // The sample pack's task "1" (buy 3 goods) with its target reached.
    auto save = engine::JsonTree::parse(R"({"dailytasklist": {"1": {"progress": 3, "status": 0}}})");
    morvaxen::Singleton<TaskModel>::getInstance()->initData(save->root());
    ASSERT_TRUE(morvaxen::Singleton<TaskModel>::getInstance()->isExistCompleteTask());
    // The complete task was just asserted, so a hidden dot here can only come from the closed
    // feature.
    scene->initAchievementBtn();
    EXPECT_FALSE(scene->getRedDot(MainModel::kAchievementDot)->isVisible()) << "achievements still closed";
    // Three passed stages open the achievements. The task data stays the same, and running
    // initAchievementBtn() again is what brings the dot up to date.
    chapter_save::stars({{"10101", 3}, {"10102", 3}, {"10103", 3}});
    scene->initAchievementBtn();
    EXPECT_TRUE(scene->getRedDot(MainModel::kAchievementDot)->isVisible());
}

TEST_F(MainSceneTest, TheSevenDayButtonShowsOnlyWhileTheEventRuns) {
    // The present is 10, so 10 and 11 are the two sides of the limit: an end equal to the present
    // already counts as over. The daily button does not depend on the event.
    for (int end : {5, 10, 11, 100}) {
        SCOPED_TRACE(end);
        sign().setSevenEndTime(end);
        MainScene* scene = home();
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->getMenuItem(MainScene::kSevenDayTag) != nullptr, 10 < end);
        EXPECT_NE(scene->getMenuItem(MainScene::kDailyTag), nullptr);
    }
}

TEST_F(MainSceneTest, EntriesWaitForThePopUpsThenReachTheirScenesWithTheirStackForm) {
    chapter_save::stars({{"10101", 3}, {"10102", 3}, {"10103", 3}, {"10104", 3}, {"10105", 3}});
    struct Case {
        const char* entry;
        GameNumber goesTo;  // Home: stays
        int stack;          // the scene count after it
    };
    // A count of 2 means the scene was put on top of home, which stays below it. A count of 1
    // means home is gone from the stack.
    const Case cases[] = {
        {"button_chapter", GameNumber::Chapters, 2},
        {"button_competition", GameNumber::Competition, 1},  // entered, the stack reset
        {"button_mall", GameNumber::Mall, 2},
        {"button_shop", GameNumber::Shop, 2},
        {"button_studio", GameNumber::Studio, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        MainScene* scene = home();
        ASSERT_NE(scene, nullptr);
        // A pop-up of the first-entry sequence: the tap is ignored.
        sign().setDailyNextTime(0);
        // Step 1 with the daily board due gives the sequence something to show, which the
        // assertion on isShowPop() confirms before the tap is tried.
        pops().init(1, false);
        pops().beginShowPop();
        ASSERT_TRUE(pops().isShowPop());
        runFor(0.6);
        // A real tap on the entry's node, so whatever blocks input during the pop-up is part of
        // what is tested.
        tapNode(scene->getEntry(c.entry));
        runFor(0.6);
        EXPECT_EQ(current(), GameNumber::Home);
        // Puts the sequence in its finished state. showPop() then has nothing left to open, and
        // the entries work again.
        pops().init(3, true);
        pops().showPop();
        ASSERT_FALSE(pops().isShowPop());
        runFor(0.6);
        // The handler is called directly this time, without a tap.
        scene->onEntryClicked(c.entry);
        // The chapter entry takes a second call, onChapterClicked(), before the scene changes. For
        // the other entries the first call is enough.
        if (std::string(c.entry) == "button_chapter") scene->onChapterClicked();
        runFor(0.6);
        EXPECT_EQ(current(), c.goesTo);
        EXPECT_EQ(sceneManager().getCurSceneNum(), c.stack);
    }
}

}  // namespace
