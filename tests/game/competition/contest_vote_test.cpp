// The vote view with its daily vote awards and its tip dialog: pairs drawn on the panels,
// one vote per pair, the result stars, the change button during the result, an empty vote
// list and a reply without a side; the milestones' bars and icons by the day's votes; the tip
// reporting its button once after it has gone, also to a vote view that has gone.
#include "ContestScreensFixture.h"

#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/widgets/ZQScrollLayer.h"
#include "game/common/MsgBox.h"
#include "game/common/TipPops.h"
#include "game/competition/CompetitionVoteTipView.h"
#include "game/competition/CompetitionVoteView.h"

#include "engine/nodes/Label.h"
#include "engine/nodes/ProgressTimer.h"

namespace {

using salon_test::ContestScreensTest;

class ContestVoteTest : public ContestScreensTest {
protected:
    void SetUp() override {
        ContestScreensTest::SetUp();
        enterRegistered(GameNumber::Competition);
    }
    // A vote view on contest 401 with its first pair shown.
    CompetitionVoteView* openWithPair() {
        CompetitionVoteView* view = CompetitionVoteView::showView("401");
        EXPECT_NE(view, nullptr);
        step();
        reply(versusJson(), [](const engine::JsonNode* data) { contests().onComgetversus(0, data); });
        runFor(0.7f);
        return view;
    }
    static void voteAnswer(const std::string& json = "{}") {
        reply(json, [](const engine::JsonNode* data) { contests().onComvote(0, data); });
    }
    static engine::Node* star(CompetitionVoteView* view, int side, int j, const char* mark) {
        engine::Node* layer = view->getLayout()->getSubLayer(side == 0 ? "nail_layer01" : "nail_layer02");
        engine::Node* player = layer->getChildByName("result_layer")->getChildByName("player_layer");
        return player->getChildByName("star0" + std::to_string(j))->getChildByName(mark);
    }
};

TEST_F(ContestVoteTest, APairIsDrawnAndVotedOnce) {
    CompetitionVoteView* view = openWithPair();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(sends("comgetversus"), 1u);
    ASSERT_TRUE(view->hasPair());
    EXPECT_EQ(view->getSide(0).nick, "Ava");
    EXPECT_EQ(view->getSide(1).win, 7);
    ZQSprite* finger = view->getFingers()[0][0];
    ASSERT_NE(finger, nullptr);
    EXPECT_EQ(finger->getSpriteFileName(), "game/nail/nailform_iphone/nailform003.png") << "shape 3";
    EXPECT_GE(finger->getChildrenCount(), 4u) << "highlight and the four layers";
    // The design drawn: the finger is no longer the bare nail form's.
    EXPECT_FALSE(near(drawnAt(finger, 0.5f, 0.5f), 255, 255, 255, 10));

    view->onLikeClicked(1);
    view->onLikeClicked(0);
    view->onLikeClicked(1);
    EXPECT_EQ(sends("comvote"), 1u) << "one vote per pair";
    EXPECT_EQ(view->getChosenPlayer(), "900002") << "the second side, chosen first";
    voteAnswer();
    runFor(0.6f);
    EXPECT_TRUE(view->getLayout()->getSubLayer("nail_layer02")->getChildByName("result_layer")->isVisible());
    // Ratings 1000 and 600: three and a half, two and a half stars.
    EXPECT_TRUE(star(view, 0, 3, "yes")->isVisible());
    EXPECT_TRUE(star(view, 0, 4, "half")->isVisible());
    EXPECT_TRUE(star(view, 1, 2, "yes")->isVisible());
    EXPECT_TRUE(star(view, 1, 3, "half")->isVisible());
    EXPECT_FALSE(star(view, 1, 3, "yes")->isVisible());

    // The change button during the 2 s result asks once; the cancelled step asks nothing more.
    view->onChangeClicked();
    runFor(3.0f);
    EXPECT_EQ(sends("comgetversus"), 2u);
    EXPECT_EQ(view->getPairCounter(), 0) << "a skip does not count as a pair";
}

TEST(ContestVoteStars, RatingsGiveTheirStars) {
    const struct {
        int rating;
        float stars;
    } cases[] = {{800, 3.0f}, {1000, 3.5f}, {600, 2.5f}, {1600, 5.0f}, {0, 1.0f}, {-201, 0.4975f}};
    for (const auto& c : cases) EXPECT_NEAR(CompetitionVoteView::ratingStars(c.rating), c.stars, 1e-4) << c.rating;
    EXPECT_GT(1.0f - CompetitionVoteView::ratingStars(-201), 0.5f) << "below -200: not even a half star";
}

TEST_F(ContestVoteTest, AFailedOrHalfPairKeepsWhatIsShown) {
    CompetitionVoteView* view = openWithPair();
    view->onLikeClicked(0);
    EXPECT_TRUE(view->isVoteSent());
    step();  // the scripted transport answers nothing: the request fails (-1)
    EXPECT_FALSE(view->isVoteSent()) << "a failed vote: the same pair can be voted again";
    view->onLikeClicked(0);
    EXPECT_EQ(sends("comvote"), 2u);
    voteAnswer();
    runFor(2.1f);  // the next pair is asked for
    EXPECT_EQ(sends("comgetversus"), 2u);
    const std::string before = view->getSide(0).code;
    reply(R"({"playera": {"code": 5}})", [](const engine::JsonNode* data) { contests().onComgetversus(0, data); });
    runFor(1.0f);
    EXPECT_EQ(view->getSide(0).code, before) << "no second side: a failed pair, the state kept";
    view->onChangeClicked();
    EXPECT_EQ(sends("comgetversus"), 3u) << "and the change button asks again";
}

TEST_F(ContestVoteTest, NoContestLeftToVoteOnClosesTheView) {
    setClock(kStart + 40 * 86400);
    CompetitionVoteView* view = CompetitionVoteView::showView("");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(shown<MsgBox>().size(), 1u) << "\"fid_tips_44\"";
    runFor(0.1f);
    EXPECT_TRUE(shown<CompetitionVoteView>().empty()) << "and the view closes";
    EXPECT_EQ(sends("comgetversus"), 0u);
}

TEST_F(ContestVoteTest, DrawnContestIsAskedWithTheTipWhoseCallbackRunsOnceAfterItHasGone) {
    CompetitionVoteView* view = CompetitionVoteView::showView("");
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(shown<CompetitionVoteTipView>().size(), 1u) << "a new contest drawn: the tip asks first";
    CompetitionVoteTipView* tip = shown<CompetitionVoteTipView>()[0];
    EXPECT_EQ(tip->getLayout()->getSubLabel("theme")->getString(),
              contests().getCompetitionById(view->getContestId())->competition->name);
    runFor(0.7f);
    tip->onConfirmClicked();
    tip->onCancelClicked();
    EXPECT_EQ(sends("comgetversus"), 0u) << "nothing before the dialog has gone";
    runFor(0.8f);
    EXPECT_TRUE(shown<CompetitionVoteTipView>().empty());
    EXPECT_EQ(sends("comgetversus"), 1u) << "confirm, reported once";
    EXPECT_EQ(shown<CompetitionVoteView>().size(), 1u);

    // A cancel closes the vote view; a view that went before the tip did reaches nothing.
    CompetitionVoteView* second = CompetitionVoteView::showView("");
    std::vector<CompetitionVoteTipView*> tips = shown<CompetitionVoteTipView>();
    ASSERT_EQ(tips.size(), 1u);
    runFor(0.7f);
    second->removeFromParent();
    tips[0]->onCancelClicked();
    runFor(0.8f);
    EXPECT_EQ(shown<CompetitionVoteView>().size(), 1u) << "the first view untouched";
}

TEST_F(ContestVoteTest, DailyVoteAwardsFollowTheCount) {
    CompetitionVoteView* view = CompetitionVoteView::showView("401");
    ASSERT_NE(view, nullptr);
    const struct {
        int votes;
        float first;
        int icons;
        float second;
    } cases[] = {{0, 0, 0, -1},     {4, 20, 0, -1},   {5, 25, 1, -1},   {9, 45, 1, -1},   {10, 50, 2, -1},
                 {19, 72.5f, 2, -1}, {20, 75, 3, -1}, {29, 97.5f, 3, -1}, {30, 100, 4, -1}, {31, -1, -1, 10},
                 {40, -1, -1, 100}, {99, -1, -1, 90}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.votes);
        contests().setVoteNum(c.votes);
        view->refreshAward(true);
        if (c.first >= 0) {
            EXPECT_FLOAT_EQ(view->getFirstBar()->getPercentage(), c.first);
            int rewarded = 0;
            for (int i = 1; i <= 4; ++i) {
                auto* icon = dynamic_cast<ZQSprite*>(view->getLayout()->getSubSprite(("reward0" + std::to_string(i)).c_str())->getChildByName("icon"));
                rewarded += icon->getSpriteFileName() == CompetitionVoteView::kRewardedIcon;
            }
            EXPECT_EQ(rewarded, c.icons);
            EXPECT_EQ(view->getLayout()->getSubLabel("text_random")->getString().find(std::to_string(c.votes)) != std::string::npos, true);
        } else {
            EXPECT_FLOAT_EQ(view->getSecondBar()->getPercentage(), c.second);
            EXPECT_TRUE(view->getLayout()->getSubNode("30later")->isVisible());
            EXPECT_FALSE(view->getLayout()->getSubNode("load_bg")->isVisible());
        }
    }
    contests().setVoteNum(100);
    view->refreshAward(true);
    EXPECT_FALSE(view->getLayout()->getSubNode("30later")->isVisible());
    EXPECT_FALSE(view->getLayout()->getSubLabel("text_random")->isVisible());
}

}  // namespace

namespace {

TEST_F(ContestVoteTest, ATapOnALikeButtonVotesOnce) {
    CompetitionVoteView* view = openWithPair();
    runFor(1.0f);
    // The transport of the test answers nothing: its failure notices are taken away first.
    for (auto* pop : shown<DoubleBtnsTipPop>()) pop->removeFromParent();
    engine::Node* like = view->getLayout()->getSubLayer("nail_layer02")->getChildByName("bg_like");
    tapNode(like);
    tapNode(like);
    EXPECT_EQ(sends("comvote"), 1u);
    EXPECT_EQ(view->getChosenPlayer(), "900002");
}

}  // namespace
