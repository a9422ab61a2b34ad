// The contest hub and its lists: the banner of running contests with its dots and turning,
// the vote counter, the entry datum's contest detail, one view or request per tab, the
// challenge list's sections and times, the read view's time line, requirement rows and single
// start, each drawn and read back.
#include "ContestScreensFixture.h"

#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/widgets/ZQScrollLayer.h"
#include "game/common/MsgBox.h"
#include "game/competition/CompetitionChallengeView.h"
#include "game/competition/CompetitionRankListView.h"
#include "game/competition/CompetitionReadView.h"
#include "game/competition/CompetitionScene.h"
#include "game/competition/CompetitionVoteView.h"
#include "game/guide/GuideModel.h"
#include "sdks/quillmere/QuillmereHelper.h"

#include "engine/nodes/Label.h"

namespace {

using salon_test::ContestScreensTest;

// Fixture for tests that drive the hub and its views directly through their handlers or by real
// taps, then read back node state, drawn pixels and recorded requests. The clock, contest rows and
// request log come from the shared base, so expected times and contest ids depend on the rows set
// up there.
class ContestHubTest : public ContestScreensTest {
protected:
    // Gives null when the registered scene is of another type, so tests that use the result assert
    // on it first. The entry datum is a heap object whose ownership passes to the scene; the
    // caller must not delete it.
    CompetitionScene* enterHub(void* entry = nullptr) {
        return dynamic_cast<CompetitionScene*>(enterRegistered(GameNumber::Competition, entry));
    }
    // Looks among the direct children of the parent. A null parent, an absent child or a child
    // that is not a label all give "(none)", so a wrong layout shows up as a readable text
    // mismatch instead of a null access.
    static std::string label(engine::Node* parent, const char* name) {
        auto* found = dynamic_cast<engine::Label*>(parent ? parent->getChildByName(name) : nullptr);
        return found ? found->getString() : "(none)";
    }
};

// Two contests give two dots 20 apart, centred on the hidden template: -10 and +10 from its x.
// Each 5.5 s wait is longer than the 5 s turn but shorter than two turns, so each wait sees a
// single page change.
TEST_F(ContestHubTest, BannerShowsTheRunningContestsAndTurnsBackAndForth) {
    CompetitionScene* hub = enterHub();
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->getBannerContests(), (std::vector<std::string>{"301", "302"})) << "recommended first";
    ASSERT_EQ(hub->getDots().size(), 2u);
    ZQSprite* dotTemplate = hub->getSceneLayout()->getSubSprite("night");
    EXPECT_FALSE(dotTemplate->isVisible());
    EXPECT_FLOAT_EQ(hub->getDots()[0]->getPositionX(), dotTemplate->getPositionX() - 10);
    EXPECT_FLOAT_EQ(hub->getDots()[1]->getPositionX(), dotTemplate->getPositionX() + 10);
    EXPECT_TRUE(hub->getDots()[0]->getChildByName("yes")->isVisible());
    EXPECT_EQ(hub->getSceneLayout()->getSubLabel("comp_name")->getString(), "Winter Sparkle");
    runFor(0.2f);
    ASSERT_EQ(hub->getBanner()->getPageCount(), 2);
    runFor(5.5f);
    EXPECT_EQ(hub->getBanner()->getCurrentPage(), 1) << "turned by itself after 5 s";
    EXPECT_TRUE(hub->getDots()[1]->getChildByName("yes")->isVisible());
    EXPECT_FALSE(hub->getDots()[0]->getChildByName("yes")->isVisible());
    EXPECT_EQ(hub->getSceneLayout()->getSubLabel("comp_name")->getString(), "Ice Queen");
    runFor(5.5f);
    EXPECT_EQ(hub->getBanner()->getCurrentPage(), 0) << "and back at the end";
    // The direction still reads -1 on page 0. It was reversed to leave the last page, and arriving
    // at the first page does not reset it.
    EXPECT_EQ(hub->getFlipDirection(), -1);
    // Drawn: the challenge tab's pink card.
    EXPECT_TRUE(near(drawnAt(hub->getChallengeBtn()->nodeInstance()), 250, 160, 190));
}

// Below 30 votes the counter runs towards 30; from 30 to 99 it counts in tens, so 45 votes show 45
// % 10 = 5, "5/10", and 30 starts again at "0/10". The case of 100 has to come after the table: it
// hides the counter, and refreshVote does not bring it back, so later visibility checks would
// fail.
TEST_F(ContestHubTest, VoteCounterByTheDaysVotes) {
    CompetitionScene* hub = enterHub();
    ASSERT_NE(hub, nullptr);
    engine::Node* counter = hub->getSceneLayout()->getSubSprite("vote_bg")->getChildByName("vote_num_bg");
    const struct {
        int votes;
        const char* text;
    } cases[] = {{0, "0/30"}, {29, "29/30"}, {30, "0/10"}, {45, "5/10"}, {99, "9/10"}};
    for (const auto& c : cases) {
        contests().setVoteNum(c.votes);
        hub->refreshVote();
        EXPECT_EQ(label(counter, "vote_num"), c.text) << c.votes;
        EXPECT_TRUE(counter->isVisible());
    }
    contests().setVoteNum(100);
    hub->refreshVote();
    EXPECT_FALSE(counter->isVisible()) << "100 and more: no counter";
    contests().setVoteNum(3);
    hub->refreshVote();
    EXPECT_FALSE(counter->isVisible()) << "never shown again by the hub";
}

// The datum lives from creation to the first entry. Entering the hub opens the challenge list with
// the read view of contest 302 and then clears the pointer, so a later entry has no contest left
// to open.
TEST_F(ContestHubTest, EntryDatumOpensTheContestOnceAndIsOwnedByTheScene) {
    CompetitionScene* hub = enterHub(new std::string("302"));
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->getEntryContest(), nullptr) << "freed on the first entry";
    ASSERT_EQ(shown<CompetitionChallengeView>().size(), 1u);
    ASSERT_EQ(shown<CompetitionReadView>().size(), 1u);
    EXPECT_EQ(shown<CompetitionReadView>()[0]->getCompetitionId(), "302");
    // A hub made with a datum but never entered frees it with itself (AddressSanitizer's leak
    // check sees the difference).
    engine::RefPtr<engine::Node> unused(CompetitionScene::createSceneNode(new std::string("301")));
    ASSERT_TRUE(unused);
    EXPECT_EQ(*dynamic_cast<CompetitionScene*>(unused.get())->getEntryContest(), "301");
}

// Each handler is called twice in a row to check its guard: the challenge and vote tabs must not
// stack a second view, and the rank tab must not repeat a request that is still unanswered.
TEST_F(ContestHubTest, EachTabOpensOneViewAndSendsOneRequest) {
    CompetitionScene* hub = enterHub();
    ASSERT_NE(hub, nullptr);
    hub->onChallengeClicked();
    hub->onChallengeClicked();
    EXPECT_EQ(shown<CompetitionChallengeView>().size(), 1u);
    hub->onRankClicked();
    hub->onRankClicked();
    EXPECT_EQ(sends("comgettops"), 1u) << "a second tap while the top lists are out sends nothing";
    fillTops("525", 3);  // as the answer would: the rank list opens on "EVENT_OPENRANKE"
    EXPECT_EQ(shown<CompetitionRankListView>().size(), 1u);
    hub->onVoteClicked();
    hub->onVoteClicked();
    EXPECT_EQ(shown<CompetitionVoteView>().size(), 1u);

    // Moving the clock 40 days on leaves no contest in its voting phase, so the same vote handler
    // now ends in a message box instead of a view.
    setClock(kStart + 40 * 86400);  // every vote phase over
    hub->onVoteClicked();
    EXPECT_EQ(shown<MsgBox>().size(), 1u) << "\"fid_tips_44\": nothing to vote on";
}

// An empty id in the item list stands for a section title, so titles take up indexes too: 301 is
// item 1, 303 is item 4 and 401 is item 6. Adding a contest to an earlier section shifts the
// indexes used below.
TEST_F(ContestHubTest, ChallengeListShowsItsSectionsWithTheirTimes) {
    enterHub();
    CompetitionChallengeView* view = CompetitionChallengeView::showView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getItemContests(), (std::vector<std::string>{"", "301", "302", "", "303", "", "401", "402"}))
        << "running, coming soon, voting, each under its title";
    ZQScrollLayer* list = view->getList();
    auto time = [&](int index) {
        return label(list->getItem(index)->getContentNode()->getChildByName("bg"), "time");
    };
    // 301 takes entries until start + 2 h: one hour left at start + 1 h.
    EXPECT_EQ(time(1), "Ends in 1 hour ");
    // Only the largest whole unit is written, rounded down: at start + 1 h there are 35 h until
    // 303 opens and 47 h until 401's voting ends, and both read "1 day". The trailing space is
    // part of the text.
    EXPECT_EQ(time(4), "Starts in 1 day ") << "303 opens at start + 36 h";
    EXPECT_EQ(time(6), "Ends in 1 day ") << "401's voting ends at start + 48 h";
    EXPECT_TRUE(list->getItem(1)->getContentNode()->getChildByName("bg")->getChildByName("com_icon")->isVisible());
    EXPECT_FALSE(list->getItem(2)->getContentNode()->getChildByName("bg")->getChildByName("com_icon")->isVisible());
    EXPECT_FALSE(list->getItem(6)->getContentBase()->hasOnClick()) << "voting entries only inform";
    EXPECT_EQ(view->getCompetitionBtn(), nullptr) << "no tutorial: no tutorial entry";
    EXPECT_TRUE(near(drawnAt(list->getItem(1)->getContentNode()->getChildByName("bg"), 0.8f, 0.9f), 210, 225, 250, 40))
        << "the banner of 301 drawn";

    // The current guide is read while the list is being built, so it has to be set before
    // showView. The view made earlier keeps its items; a new one is needed to see contest 101.
    morvaxen::Singleton<GuideModel>::getInstance()->setCurGuideId("10030");
    CompetitionChallengeView* guided = CompetitionChallengeView::showView();
    EXPECT_EQ(guided->getItemContests()[1], "101") << "the tutorial contest first";
    EXPECT_NE(guided->getCompetitionBtn(), nullptr);
}

// The start button depends on the contest's phase: 303 has not opened yet, so its page shows the
// time line but hides the button. The row count covers conditions, styles and tags together, which
// is why 301 has two rows without any condition.
TEST_F(ContestHubTest, ReadViewShowsTimeRequirementsAndStartsOnce) {
    enterHub();
    const struct {
        const char* id;
        const char* time;
        bool start;
        int rows;
    } cases[] = {
        {"301", "Ends in 1 hour ", true, 2},    // style and tag, no condition
        {"302", "Ends in 3 days ", true, 2},    // one condition and a style
        {"303", "Starts in 1 day ", false, 2},  // one condition and a tag
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        CompetitionReadView* view = CompetitionReadView::showView(c.id);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->getLayout()->getSubLabel("timeLab")->getString(), c.time);
        EXPECT_EQ(view->getStartBtn()->nodeInstance()->isVisible(), c.start);
        EXPECT_EQ(view->getRequirementRows(), c.rows);
        view->removeFromParent();
    }
    CompetitionReadView* tutorial = CompetitionReadView::showView("101");
    EXPECT_FALSE(tutorial->getLayout()->getSubLabel("timeLab")->isVisible()) << "no time line for the tutorial";
    EXPECT_FALSE(tutorial->getLayout()->getSubSprite("special_req2")->isVisible()) << "one condition: slots 2 and 3 hidden";
    EXPECT_TRUE(near(drawnAt(tutorial->getStartBtn()->nodeInstance()), 240, 110, 150)) << "the start button drawn";

    CompetitionReadView* unknown = CompetitionReadView::showView("999");
    ASSERT_NE(unknown, nullptr) << "an unknown contest shows the layout and the bar";
    // With no contest behind the page, a tap on start has to return before it marks the page as
    // started.
    unknown->onStartBtnClicked();
    EXPECT_FALSE(unknown->hasStarted());

    // The helper's log keeps calls made earlier, so it is emptied here to let the count cover this
    // page's two taps alone.
    QuillmereHelper::clearRecordedCalls();
    CompetitionReadView* view = CompetitionReadView::showView("302");
    view->onStartBtnClicked();
    view->onStartBtnClicked();
    size_t tracked = 0;
    for (const auto& call : QuillmereHelper::recordedCalls()) tracked += call.name == "trackSingleEvent";
    EXPECT_EQ(tracked, 1u) << "one start per page: one scene change, one event";
    EXPECT_TRUE(view->hasStarted());
}

// Item 8 is opened while item 7's panel is still up, so the row count must match the new item with
// none of the old rows left over.
TEST_F(ContestHubTest, LimitPanelListsTheItemsAndReusesItsRows) {
    enterHub();
    CompetitionReadView* view = CompetitionReadView::showView("302");
    view->showLimitItem("7", false);
    EXPECT_TRUE(view->isPanelShown());
    const int striped = view->getLimitList()->getItemCount();
    EXPECT_EQ(striped, static_cast<int>(contests().getLimitItem("7").size()));
    view->showLimitItem("8", false);
    EXPECT_EQ(view->getLimitList()->getItemCount(), static_cast<int>(contests().getLimitItem("8").size()));
    view->hideLimitItem();
    // Hiding takes time to finish, so the panel's state is read after 0.4 s and not straight after
    // the call.
    runFor(0.4f);
    EXPECT_FALSE(view->isPanelShown());
    view->showLimitItem("", false);
    EXPECT_FALSE(view->isPanelShown()) << "an empty id does nothing";
}

}  // namespace

namespace {

// Sends a real touch through the list rather than calling a handler, which also covers the row's
// click area. The 0.5 s wait lets the list settle before the tap; item 0 is the section title, so
// item 1 is 301.
TEST_F(ContestHubTest, ATapOnARunningEntryOpensItsReadView) {
    enterHub();
    CompetitionChallengeView* view = CompetitionChallengeView::showView();
    runFor(0.5f);
    tapNode(view->getList()->getItem(1)->getContentNode());
    runFor(0.2f);
    ASSERT_EQ(shown<CompetitionReadView>().size(), 1u);
    EXPECT_EQ(shown<CompetitionReadView>()[0]->getCompetitionId(), "301");
}

}  // namespace
