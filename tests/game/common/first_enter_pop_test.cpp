// The first-entry pop-ups of the home scene: which boards show, which are skipped, the order,
// once per login, and the seven-day answers (a failed one moves the sequence on).
#include "support/BarFixture.h"

#include "PBase.h"
#include "data/GameData.h"
#include "data/Singleton.h"
#include "engine/data/JsonTree.h"
#include "game/chapter/ChapterModel.h"
#include "support/ChapterSave.h"
#include "game/common/FirstEnterPopController.h"
#include "game/guide/GuideModel.h"
#include "game/login/LoginScreen.h"
#include "game/main/MainScene.h"
#include "game/mall/PackagePopView.h"
#include "game/manager/IapManager.h"
#include "game/manager/ScheduleManager.h"
#include "game/sign/Sign7DayView.h"
#include "game/sign/SignDailyView.h"
#include "game/sign/SignModel.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using salon_test::BarTest;

class FirstEnterPopTest : public BarTest {
protected:
    void SetUp() override {
        BarTest::SetUp();
        gameData().getSystemData().getScheduleManager()->setServerTime(1700000000);
        runFor(10.0f);  // distanceTime() is now 10
        pops().init(0, false);
    }
    static FirstEnterPopController& pops() { return *morvaxen::Singleton<FirstEnterPopController>::getInstance(); }
    static SignModel& sign() { return *morvaxen::Singleton<SignModel>::getInstance(); }
    static GuideModel& guide() { return *morvaxen::Singleton<GuideModel>::getInstance(); }
    static int distance() { return gameData().getSystemData().getScheduleManager()->distanceTime(); }
    template <class T>
    static T* shown() {
        PBase* scene = gameData().getPBase();
        if (!scene) return nullptr;
        for (engine::Node* child : scene->getChildren()) {
            if (auto* view = dynamic_cast<T*>(child)) {
                if (view->isVisible()) return view;
            }
        }
        return nullptr;
    }
    static int mainChecks() {
        const auto& calls = guide().getCalls();
        return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                              [](const std::string& call) { return call.rfind("check 1 ", 0) == 0; }));
    }
    // Nothing due: the seven-day event over, the daily reward taken, no package.
    void nothingDue() {
        sign().setSevenEndTime(distance());
        sign().setDailyNextTime(distance() + 100);
    }
};

TEST_F(FirstEnterPopTest, NothingDueShowsNothingAndRunsTheTutorialCheckOnce) {
    nothingDue();
    PBase* home = enterRegistered(GameNumber::Home);
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->getLoadingLayer(), nullptr) << "the seven-day event is over: no getsevensign";
    EXPECT_FALSE(pops().isShowPop());
    EXPECT_EQ(pops().getIndex(), 3);
    EXPECT_EQ(mainChecks(), 1);
    EXPECT_EQ(shown<SignDailyView>(), nullptr);
    // Entering home again in the same login: no new sequence, the home scene's own check.
    ASSERT_NE(enterRegistered(GameNumber::Chapters), nullptr);
    ASSERT_NE(enterRegistered(GameNumber::Home), nullptr);
    EXPECT_EQ(pops().getIndex(), 3);
    EXPECT_EQ(mainChecks(), 2);
    // A new login starts it again.
    LoginScreen::initGameData();
    EXPECT_TRUE(pops().needShowPop());
    sign().setDailyNextTime(distance());
    ASSERT_NE(enterRegistered(GameNumber::Home), nullptr);
    EXPECT_NE(shown<SignDailyView>(), nullptr);
}

TEST_F(FirstEnterPopTest, TheDailyBoardOpensWhenTheClockReachesItsTime) {
    sign().setSevenEndTime(0);
    sign().setDailyNextTime(distance());  // equal: due
    ASSERT_NE(enterRegistered(GameNumber::Home), nullptr);
    SignDailyView* board = shown<SignDailyView>();
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(pops().isShowPop());
    EXPECT_EQ(pops().getIndex(), 1);
    EXPECT_EQ(mainChecks(), 0);
    auto* home = dynamic_cast<MainScene*>(runningSceneNode());
    home->onChapterClicked();
    step();
    EXPECT_EQ(runningSceneNode(), home) << "the chapter entry waits for the pop-ups";
    runFor(1.0f);
    board->onSignClicked();  // today's reward is on offer: the tap signs it
    EXPECT_TRUE(pops().isShowPop());
    std::unique_ptr<engine::JsonTree> signed_ = engine::JsonTree::parse(R"({"cd": 100})");
    sign().onDailySign(0, signed_->root());
    runFor(0.6f);
    board->onSignClicked();  // nothing left to sign: the board closes and the sequence ends
    EXPECT_FALSE(pops().isShowPop());
    EXPECT_EQ(mainChecks(), 1);
    runFor(1.0f);
    EXPECT_EQ(shown<SignDailyView>(), nullptr);
}

TEST_F(FirstEnterPopTest, ThePackageOfferWaitsForGuide10011) {
    nothingDue();
    chapter_save::stars({{"10102", 3}});  // a stage package on sale: its stage passed,
    IapManager::getInstance()->checkPackageActivite(10102);  // its offer time started
    for (int guideId : {10010, 10011}) {
        SCOPED_TRACE(guideId);
        pops().init(0, false);
        guide().setSavedGuideId(guideId);
        ASSERT_NE(enterRegistered(GameNumber::Home), nullptr);
        PackagePopView* offer = shown<PackagePopView>();
        EXPECT_EQ(offer != nullptr, guideId == 10011);
        EXPECT_EQ(pops().isShowPop(), guideId == 10011);
        if (!offer) continue;
        runFor(1.0f);
        offer->onCloseClicked();
        EXPECT_FALSE(pops().isShowPop());
        runFor(1.0f);
        EXPECT_EQ(shown<PackagePopView>(), nullptr) << "closed through EVENT_CLOSEPACKAGEPOPVIEW on home";
    }
}

TEST_F(FirstEnterPopTest, AFailedSevenDayAnswerMovesTheSequenceOn) {
    sign().setSevenEndTime(distance() + 1000);
    sign().setDailyNextTime(distance() + 100);
    PBase* home = enterRegistered(GameNumber::Home);
    ASSERT_NE(home, nullptr);
    // "getsevensign" went out (the busy layer was shown for it); the client got no answer
    // (-1), and the sequence went on to its end instead of waiting for the whole login.
    ASSERT_NE(home->getLoadingLayer(), nullptr);
    runFor(0.1f);
    EXPECT_FALSE(pops().isShowPop());
    EXPECT_EQ(pops().getIndex(), 3);
    for (int rt : {-1, 1, 301}) {
        SCOPED_TRACE(rt);
        pops().init(0, true);  // the seven-day step waits for its answer
        sign().onGetSevenSign(rt, engine::JsonNode(), true);
        EXPECT_EQ(pops().getIndex(), 1 + 2) << "moved on past the skipped daily and package steps";
    }
    // A failed fetch from the home scene's own button changes nothing.
    pops().init(3, true);
    sign().onGetSevenSign(-1, engine::JsonNode(), false);
    EXPECT_EQ(pops().getIndex(), 3);
}

TEST_F(FirstEnterPopTest, ASevenDayAnswerShowsTheBoardUnlessTodayIsClaimed) {
    nothingDue();
    ASSERT_NE(enterRegistered(GameNumber::Home), nullptr);
    std::unique_ptr<engine::JsonTree> answer = engine::JsonTree::parse(R"({"daily": 2, "cd": 50, "flag": 1})");
    ASSERT_TRUE(answer);
    // Today claimed: the board is skipped.
    sign().setSevenDayClaimed(2, true);
    pops().init(0, true);  // the seven-day step waits for its answer
    sign().onGetSevenSign(0, answer->root(), true);
    EXPECT_EQ(sign().getSevenDay(), 2);
    EXPECT_EQ(sign().getSevenNextTime(), 50 + distance());
    EXPECT_EQ(sign().getSupplementFlag(), 1);
    EXPECT_EQ(shown<Sign7DayView>(), nullptr);
    EXPECT_EQ(pops().getIndex(), 3);
    // Not claimed: "EVENT_SHOW7SIGN", and the home scene opens the board, which moves on.
    sign().setSevenDayClaimed(2, false);
    pops().init(0, true);
    sign().onGetSevenSign(0, answer->root(), true);
    Sign7DayView* board = shown<Sign7DayView>();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(pops().getIndex(), 0);
    runFor(1.0f);
    board->onSignClicked();
    EXPECT_EQ(pops().getIndex(), 3);
    EXPECT_EQ(guide().getView("Sign7DayView"), nullptr);
}

TEST_F(FirstEnterPopTest, ShowNextPopAfterTheEndShowsNothing) {
    nothingDue();
    ASSERT_NE(enterRegistered(GameNumber::Home), nullptr);
    const int checks = mainChecks();
    pops().showNextPop();
    pops().showNextPop();
    EXPECT_FALSE(pops().isShowPop());
    EXPECT_EQ(mainChecks(), checks);
    pops().init(-1, true);
    pops().showPop();
    EXPECT_FALSE(pops().isShowPop());
}

}  // namespace
