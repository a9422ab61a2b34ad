// The daily board: the block of fifteen days for a table of days (stamps, the claimable cell,
// the rows' rewards), drawn; the count-down and the tick that makes today claimable once; the
// sign-in reply moving the stamp and, past day 15, the cells on to the next block; a refused
// sign-in that still lets the board close; the tutorial registration's lifetime.
#include "game/sign/SignDailyView.h"

#include "config/ProgressTables.h"
#include "game/sign/SignBoardsFixture.h"

#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/sprite/ZQSprite.h"

#include "engine/events/InputInjector.h"
#include "engine/audio/AudioEngine.h"
#include "engine/nodes/Label.h"

namespace {

using salon_test::SignBoardsTest;

class SignDailyViewTest : public SignBoardsTest {
protected:
    void SetUp() override {
        SignBoardsTest::SetUp();
        pops().init(1, true);  // the sequence on its daily step: closing ends it
    }
    SignDailyView* open() {
        SignDailyView* board = SignDailyView::showView();
        EXPECT_NE(board, nullptr);
        runFor(1.0f);
        return board;
    }
    // "x" for a stamped cell, "o" for the claimable one (glowing), "." otherwise.
    static std::string marks(SignDailyView* board) {
        std::string text;
        for (int k = 1; k <= SignDailyView::kBlock; ++k) {
            engine::Node* cell = board->getCell(k);
            const bool stamped = visible(cell->getChildByName("clone_claimed")) && visible(cell->getChildByName("old"));
            const bool glowing = visible(cell->getChildByName("new")) && cell->getChildByName("ani");
            text += stamped ? (glowing ? '?' : 'x') : (glowing ? 'o' : '.');
        }
        return text;
    }
    static std::string amount(SignDailyView* board, int k) {
        auto* label = dynamic_cast<engine::Label*>(board->getCell(k)->getChildByName("text_num"));
        return label && label->isVisible() ? label->getString() : "(hidden)";
    }
    static std::string rowAmount(int day) {
        const SignInTemplate* row = ConfigDataTemplateXml<SignInTemplate>::find(std::to_string(day));
        return row ? std::to_string(row->itemNum) : "(hidden)";
    }
    static void signed_(int cd) {
        reply("{\"reward\": {\"1001\": 5}, \"cd\": " + std::to_string(cd) + "}",
              [](const engine::JsonNode& data) { sign().onDailySign(0, data); });
    }
};

TEST_F(SignDailyViewTest, TheBlockOfTheDayStampsTheDaysBeforeAndOffersTheDay) {
    ASSERT_EQ(ConfigDataTemplateXml<SignInTemplate>::size(), 30u) << "the sample pack's two blocks";
    const struct Case {
        int signId;  // as the login gives it (held to 1..30)
        int day;     // set afterwards when not 0 (past the rows)
        int base;
        const char* marks;
    } cases[] = {
        {1, 0, 0, "o.............."},
        {15, 0, 0, "xxxxxxxxxxxxxxo"},
        {16, 0, 15, "o.............."},
        {30, 0, 15, "xxxxxxxxxxxxxxo"},
        {0, 0, 0, "o.............."},    // held to day 1
        {30, 31, 30, "o.............."},  // no rows: the cells stay empty
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("sign_id " + std::to_string(c.signId) + " day " + std::to_string(c.day));
        sign().initDailySign(c.signId, 0);
        if (c.day) sign().setDailyDay(c.day);
        SignDailyView* board = open();
        EXPECT_EQ(board->getShownBase(), c.base);
        EXPECT_EQ(marks(board), c.marks);
        for (int k : {1, 8, 15}) EXPECT_EQ(amount(board, k), rowAmount(c.base + k)) << "cell " << k;
        EXPECT_EQ(board->getClaimableDay(), c.day ? c.day : std::max(1, c.signId));
        board->removeFromParent();
        step();
    }
    EXPECT_EQ(SignDailyView::blockBase(0), 0);
    EXPECT_EQ(SignDailyView::cellNumber(31), 1);
}

TEST_F(SignDailyViewTest, TheStampAndTheGlowAreDrawn) {
    sign().initDailySign(3, 0);
    SignDailyView* board = open();
    EXPECT_TRUE(near(drawnAt(board->getCell(1), 0.5f, 0.78f), 220, 80, 110)) << "the stamp on day 1";
    EXPECT_TRUE(near(drawnAt(board->getCell(3), 0.5f, 0.97f), 255, 210, 70, 60)) << "the glow frame on day 3";
    EXPECT_FALSE(near(drawnAt(board->getCell(4), 0.5f, 0.97f), 255, 210, 70, 60));
}

TEST_F(SignDailyViewTest, TheCountDownRunsAndAtZeroMakesTodayClaimableOnce) {
    for (const auto& [cd, text] : {std::pair<int, const char*>{3725, "01:02:05"}, {1, "00:00:01"}}) {
        sign().initDailySign(4, cd);
        SignDailyView* board = SignDailyView::showView();
        EXPECT_TRUE(board->getTimeLabel()->isVisible());
        EXPECT_EQ(board->getTimeLabel()->getString(), text);
        EXPECT_FALSE(board->getLoginLabel()->isVisible());
        EXPECT_EQ(board->getClaimableDay(), -1);
        EXPECT_EQ(marks(board), "xxx............");
        board->removeFromParent();
        step();
    }
    sign().initDailySign(4, 2);
    SignDailyView* board = SignDailyView::showView();
    runFor(2.5f);
    EXPECT_EQ(board->getClaimableDay(), 4);
    EXPECT_FALSE(board->getTimeLabel()->isVisible());
    EXPECT_TRUE(board->getLoginLabel()->isVisible());
    runFor(3.0f);
    EXPECT_EQ(marks(board), "xxxo...........");
    EXPECT_EQ(childrenNamed(board->getCell(4), "ani"), 1) << "made claimable once";
    // A first tick that sees a time already past does the same.
    board->removeFromParent();
    sign().setDailyNextTime(now() - 30);
    board = open();
    EXPECT_EQ(board->getClaimableDay(), 4);
}

TEST_F(SignDailyViewTest, ATapSignsTheStampMovesAndTheNextTapCloses) {
    sign().initDailySign(2, 0);
    answer("dailysign", R"({"rt": 0, "reward": {"1001": 5}, "cd": 600})");
    SignDailyView* board = open();
    EXPECT_EQ(guide().getView("SignDailyView"), board);
    engine::input::tap(1, engine::Vec2(360, 200));  // below the cells
    runFor(0.3f);
    ASSERT_EQ(sent("dailysign").size(), 1u);
    EXPECT_NE(sent("dailysign")[0].find("\"sign\":2"), std::string::npos) << sent("dailysign")[0];
    EXPECT_EQ(sign().getDailyDay(), 3);
    EXPECT_EQ(marks(board), "xx.............");
    EXPECT_EQ(board->getClaimableDay(), -1);
    ASSERT_EQ(shown<AwardLayer>().size(), 1u);
    closeAward();
    EXPECT_TRUE(board->getTimeLabel()->isVisible());
    EXPECT_EQ(board->getTimeLabel()->getString().substr(0, 5), "00:09") << "towards the new deadline";
    // The signed cell no longer takes taps: the tap is the board's, which now closes it.
    salon_test::BarTest::tapNode(board->getCell(2));
    step();
    EXPECT_EQ(sent("dailysign").size(), 1u);
    EXPECT_EQ(pops().getIndex(), 3);
    EXPECT_EQ(guide().getView("SignDailyView"), nullptr);
    runFor(1.0f);
    EXPECT_TRUE(shown<SignDailyView>().empty());
}

TEST_F(SignDailyViewTest, BoardTapsWithin500msOnlyPlayTheClick) {
    sign().initDailySign(2, 0);
    SignDailyView* board = open();
    engine::AudioEngine::clearCalls();
    board->onSignClicked();
    board->onSignClicked();
    EXPECT_EQ(sent("dailysign").size(), 1u);
    EXPECT_EQ(playCount(kClick), 2);
}

TEST_F(SignDailyViewTest, SigningDay15MovesTheBoardToTheNextBlockWhenDay16Opens) {
    sign().initDailySign(15, 0);
    answer("dailysign", R"({"rt": 0, "reward": {"1002": 20}, "cd": 2})");
    SignDailyView* board = open();
    board->onSignClicked();
    step();
    step();
    EXPECT_EQ(sign().getDailyDay(), 16);
    EXPECT_EQ(marks(board), "xxxxxxxxxxxxxxx") << "the stamp on cell 15";
    runFor(3.0f);
    EXPECT_EQ(board->getShownBase(), 15) << "day 16 lies in the next block";
    EXPECT_EQ(marks(board), "o..............");
    EXPECT_EQ(amount(board, 1), rowAmount(16));
    EXPECT_EQ(board->getClaimableDay(), 16);
    // Day 30 signed: back to day 1, the stamp on cell 15 of the block on show.
    board->removeFromParent();
    sign().initDailySign(30, 0);
    board = open();
    board->onSignClicked();
    step();
    step();
    EXPECT_EQ(sign().getDailyDay(), 1);
    EXPECT_EQ(marks(board), "xxxxxxxxxxxxxxx");
}

TEST_F(SignDailyViewTest, ARefusedSignInLetsTheNextTapCloseTheBoard) {
    sign().initDailySign(5, 0);
    SignDailyView* board = open();
    board->onSignClicked();  // refused (rt 3)
    runFor(2.0f);            // the tick keeps the day on offer
    EXPECT_EQ(sent("dailysign").size(), 1u);
    EXPECT_EQ(board->getClaimableDay(), 5);
    board->onSignClicked();
    EXPECT_EQ(sent("dailysign").size(), 1u);
    EXPECT_EQ(pops().getIndex(), 3);
    runFor(1.0f);
    EXPECT_TRUE(shown<SignDailyView>().empty());
    EXPECT_EQ(guide().getView("SignDailyView"), nullptr);
}

TEST_F(SignDailyViewTest, TheTutorialRegistrationGoesWithTheBoardHoweverItLeaves) {
    sign().initDailySign(1, 0);
    SignDailyView* board = open();
    board->removeFromParent();
    EXPECT_EQ(guide().getView("SignDailyView"), nullptr);
    signed_(10);  // a late answer reaches no board
}

}  // namespace
