// The contest tutorial on the sample pack's guide rows: the hub's trigger, each step pointing
// at the node the screen's getter gives (the challenge tab, the tutorial contest's entry, the
// read view's start), taps handed through the overlay's hole, and the award step's three ways.
#include "ContestScreensFixture.h"

#include "framework/touch/ZQBase.h"
#include "game/common/FirstEnterPopController.h"
#include "game/competition/CompetitionChallengeView.h"
#include "game/competition/CompetitionReadView.h"
#include "game/competition/CompetitionScene.h"
#include "game/competition/SpecialAwardLayer.h"
#include "game/guide/GuideMaskView.h"
#include "game/guide/GuideModel.h"
#include "support/ChapterSave.h"

namespace {

using salon_test::ContestScreensTest;

class ContestGuideTest : public ContestScreensTest {
protected:
    void SetUp() override {
        ContestScreensTest::SetUp();
        morvaxen::Singleton<GuideModel>::getInstance() = std::make_shared<GuideModel>();
        morvaxen::Singleton<FirstEnterPopController>::getInstance() = std::make_shared<FirstEnterPopController>();
        // Chapter 1 played up to its last stage (the frontier 10105), the filter guide done.
        chapter_save::stars({{"10101", 3}, {"10102", 3}, {"10103", 3}, {"10104", 3}});
        guide().setSavedGuideId(10020);
    }
    static GuideModel& guide() { return *morvaxen::Singleton<GuideModel>::getInstance(); }
    // The overlay is up and points at the node.
    static ::testing::AssertionResult pointsAt(ZQBase* node) {
        if (!node) return ::testing::AssertionFailure() << "no node to point at";
        if (guide().getTarget() != node) return ::testing::AssertionFailure() << "the step points elsewhere";
        if (!guide().getGuideMaskView() || guide().isStepWaiting()) return ::testing::AssertionFailure() << "no overlay";
        return ::testing::AssertionSuccess();
    }
};

TEST_F(ContestGuideTest, TheHubStartsTheContestTutorialAndEachStepFindsItsScreensNode) {
    auto* hub = dynamic_cast<CompetitionScene*>(enterRegistered(GameNumber::Competition));
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(guide().getCurGuideId(), "10030") << "trigger 5 at the frontier 10105";
    EXPECT_TRUE(pointsAt(hub->getChallengeBtn())) << "the challenge tab";

    tapNode(hub->getChallengeBtn()->nodeInstance());  // through the overlay's hole
    runFor(0.3f);
    std::vector<CompetitionChallengeView*> lists = shown<CompetitionChallengeView>();
    ASSERT_EQ(lists.size(), 1u) << "the tap reached the tab";
    EXPECT_EQ(guide().getCurStepId(), "10031");
    EXPECT_TRUE(pointsAt(lists[0]->getCompetitionBtn())) << "the tutorial contest's entry, found once the list registered";
    EXPECT_EQ(lists[0]->getItemContests()[1], "101");

    tapNode(lists[0]->getCompetitionBtn()->nodeInstance());
    runFor(0.3f);
    std::vector<CompetitionReadView*> reads = shown<CompetitionReadView>();
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0]->getCompetitionId(), "101");
    EXPECT_EQ(guide().getCurStepId(), "10032");
    EXPECT_TRUE(pointsAt(reads[0]->getStartBtn())) << "the read view's start";
}

TEST_F(ContestGuideTest, TheAwardStepOpensThePopUpOncePointsAtItsClaimOrIsPassedWhenTaken) {
    enterRegistered(GameNumber::Competition);
    guide().setSavedGuideId(10030);  // no guide of the hub's own
    guide().setCurGuideId("10030");
    guide().setCurStepId("10033");
    EXPECT_FALSE(guide().find()) << "the pop-up opens; the step waits for it";
    EXPECT_FALSE(guide().find());
    ASSERT_EQ(shown<SpecialAwardLayer>().size(), 1u) << "a second look before it registered opens no second pop-up";
    runFor(0.1f);  // the pop-up registers 0.01 s after it entered and asks again
    EXPECT_TRUE(pointsAt(shown<SpecialAwardLayer>()[0]->getClaimBtn()));
    EXPECT_EQ(guide().getCurStepId(), "10033");

    // The award already taken (app step flag "1"): the step is passed and the guide saved as done.
    shown<SpecialAwardLayer>()[0]->removeFromParent();
    guide().setSavedGuideId(10020);
    guide().setCurGuideId("10030");
    guide().setCurStepId("10033");
    gameData().addAppFlag("1", 1);
    EXPECT_TRUE(guide().find());
    EXPECT_EQ(guide().getCurStepId(), "") << "the last step completed: the guide ended";
    EXPECT_EQ(guide().getSavedGuideId(), 10030) << "its crucial step saved";
    EXPECT_TRUE(shown<SpecialAwardLayer>().empty());
}

TEST_F(ContestGuideTest, StepsWaitWhileTheirScreenIsMissing) {
    enterRegistered(GameNumber::Competition);
    guide().setSavedGuideId(10030);
    guide().setCurGuideId("10030");
    for (const char* step : {"10031", "10032"}) {
        SCOPED_TRACE(step);
        guide().setCurStepId(step);
        EXPECT_FALSE(guide().find()) << "no list, no read view: nothing to point at";
        EXPECT_TRUE(guide().isStepWaiting());
    }
}

}  // namespace
