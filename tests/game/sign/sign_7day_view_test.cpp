// The seven-day board: the cell states over a table of days, claimed days, make-up flag and
// deadline, read from the cells' nodes and drawn; the award box; the count-down and its one
// refresh; signing by a tap anywhere and closing by the next; the make-up with its price; a
// refused sign-in that still lets the board close; the tutorial registration's lifetime.
#include "game/sign/Sign7DayView.h"

#include "game/common/CommonCreateTipPop.h"
#include "game/common/MsgBox.h"
#include "config/ProgressTables.h"
#include "game/sign/SignBoardsFixture.h"

#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/sprite/ZQSprite.h"

#include "engine/events/InputInjector.h"
#include "engine/nodes/Label.h"

namespace {

using salon_test::SignBoardsTest;

class Sign7DayViewTest : public SignBoardsTest {
protected:
    Sign7DayView* open() {
        Sign7DayView* board = Sign7DayView::showView();
        EXPECT_NE(board, nullptr);
        runFor(1.0f);  // shown: the board tap is armed
        return board;
    }
    // The looks of days 1 to 7 (day 7: its first cell; the three agree).
    static std::string looks(Sign7DayView* board) {
        std::string text;
        for (int day = 1; day <= 7; ++day) text += look(board->getCell(day));
        for (int part = 2; part <= 3; ++part) {
            if (look(board->getCell(7, part)) != text.back()) return text + " (day 7 cells differ)";
        }
        return text;
    }
    static engine::Label* label(Sign7DayView* board, const char* name) { return board->getLayout()->getSubLabel(name); }
    static engine::Node* box(Sign7DayView* board) { return board->getLayout()->getSubNode("item_layer"); }
};

TEST_F(Sign7DayViewTest, CellStatesFollowTheDayTheClaimedDaysTheFlagAndTheDeadline) {
    const struct Case {
        int day, cd, flag;
        std::vector<int> claimed;
        const char* looks;
        int claimable;
    } cases[] = {
        {1, 0, 0, {}, "T------", 1},                          // opened with today open
        {3, 0, 0, {1}, "CST----", 3},                         // day 2 missed: make-up offered
        {3, 0, 1, {1}, "C-T----", 3},                         // make-up blocked for today
        {3, 600, 0, {1, 3}, "CSCN---", -1},                   // today signed: tomorrow is next
        {6, 600, 0, {1, 2, 3, 4, 5, 6}, "CCCCCCN", -1},       // day 6 signed: day 7 is next
        {7, 0, 0, {1, 2, 3, 4, 5, 6}, "CCCCCCT", 7},          // day 7 open: its three cells
        {7, 600, 0, {1, 2, 3, 4, 5, 6, 7}, "CCCCCCC", -1},    // all signed
        {9, 0, 0, {1, 2}, "CCSSSSC", -1},                     // a day past the event
        {-1, 0, 0, {}, "-------", -1},                        // the state not asked yet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("day " + std::to_string(c.day) + " cd " + std::to_string(c.cd) + " flag " + std::to_string(c.flag));
        sevenState(c.day, c.cd, c.flag, c.claimed);
        if (c.day < 0) sign().setSevenDay(-1);
        Sign7DayView* board = open();
        EXPECT_EQ(looks(board), c.looks);
        EXPECT_EQ(board->getClaimableDay(), c.claimable);
        board->removeFromParent();
    }
}

TEST_F(Sign7DayViewTest, TheMarksAndTheLightAreDrawnOnTheirCells) {
    sevenState(3, 0, 0, {1});
    Sign7DayView* board = open();
    EXPECT_TRUE(near(drawnAt(board->getCell(1), 0.5f, 0.78f), 220, 80, 110)) << "the claimed stamp";
    EXPECT_TRUE(near(drawnAt(board->getCell(2), 0.35f, 0.35f), 110, 150, 230)) << "the make-up mark";
    // The "today" caption at the top of the open cell, none on the locked one.
    EXPECT_TRUE(near(drawnAt(board->getCell(3), 0.5f, 0.95f), 110, 200, 150));
    EXPECT_FALSE(near(drawnAt(board->getCell(4), 0.5f, 0.95f), 110, 200, 150));
}

TEST_F(Sign7DayViewTest, TheAwardBoxShowsTodayThenTomorrowWithItsPictures) {
    const struct Case {
        int day;
        std::vector<int> claimed;
        bool today, next, boxShown;
        const char* amount;  // null: hidden
    } cases[] = {
        {1, {}, true, false, true, "300"},
        {1, {1}, false, true, true, ""},                       // tomorrow is day 2: its picture
        {6, {6}, false, true, true, nullptr},                  // tomorrow is day 7
        {7, {}, true, false, true, nullptr},
        {7, {7}, false, true, false, nullptr},                 // all done: the box goes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("day " + std::to_string(c.day));
        sevenState(c.day, 0, 0, c.claimed);
        Sign7DayView* board = open();
        engine::Node* items = box(board);
        ASSERT_NE(items, nullptr);
        EXPECT_NE(items->getChildByName("Ani"), nullptr) << "the halo";
        EXPECT_EQ(visible(items->getChildByName("today")), c.today);
        EXPECT_EQ(visible(items->getChildByName("next")), c.next);
        EXPECT_EQ(items->isVisible(), c.boxShown);
        auto* amount = dynamic_cast<engine::Label*>(items->getChildByName("awardBg")->getChildByName("text_num"));
        EXPECT_EQ(amount->isVisible(), c.amount != nullptr);
        if (c.amount) {
            EXPECT_EQ(amount->getString(), c.amount);
        }
        board->removeFromParent();
    }
    sevenState(1, 0, 0, {});
    Sign7DayView* board = open();
    auto* dayTwo = dynamic_cast<engine::Label*>(board->getCell(2)->getChildByName("text_num"));
    EXPECT_EQ(dayTwo->getString(), "") << "day 2 shows its picture without an amount";
}

TEST_F(Sign7DayViewTest, TheCountDownPrintsTheTimeLeftAndAtZeroAsksForTheStateOnce) {
    for (const auto& [cd, text] : {std::pair<int, const char*>{3725, "01:02:05"}, {1, "00:00:01"}}) {
        sevenState(2, cd, 0, {1, 2});
        Sign7DayView* board = Sign7DayView::showView();
        EXPECT_TRUE(label(board, "Text_1")->isVisible());
        EXPECT_EQ(label(board, "Text_2")->getString(), text);
        board->removeFromParent();
        step();
    }
    // Running out with the board open: the tick stops itself, the labels hide and one refresh
    // ("getsevensign") goes out; its answer restarts the count-down.
    sevenState(2, 2, 0, {1, 2});
    Sign7DayView* board = Sign7DayView::showView();
    const size_t before = sent("getsevensign").size();
    runFor(4.0f);
    EXPECT_EQ(sent("getsevensign").size(), before + 1);
    EXPECT_FALSE(board->isScheduled("showCD"));
    EXPECT_FALSE(label(board, "Text_2")->isVisible());
    reply(R"({"daily": 3, "cd": 0})", [](const engine::JsonNode& data) { sign().onRefreshSevenSign(0, data); });
    EXPECT_EQ(board->getClaimableDay(), 3) << "the new day opens";
    reply(R"({"daily": 3, "cd": 100})", [](const engine::JsonNode& data) { sign().onRefreshSevenSign(0, data); });
    EXPECT_TRUE(board->isScheduled("showCD"));
    EXPECT_EQ(label(board, "Text_2")->getString(), "00:01:40");
}

TEST_F(Sign7DayViewTest, ATapAnywhereSignsTodayAndTheNextTapClosesTheBoard) {
    sevenState(1, 0, 0, {});
    answer("sevensign", R"({"rt": 0, "rewards": {"1001": 300}, "stamina": 0, "cd": 600})");
    gameData().getPlayer().ownGoods["1001"] = 0;
    Sign7DayView* board = open();
    EXPECT_FALSE(label(board, "Text_2")->isVisible()) << "no time left: no count-down";
    EXPECT_EQ(guide().getView("Sign7DayView"), board);
    engine::input::tap(1, engine::Vec2(600, 200));  // outside every cell
    runFor(0.3f);
    ASSERT_EQ(sent("sevensign").size(), 1u);
    EXPECT_NE(sent("sevensign")[0].find("\"sign_id\":1"), std::string::npos) << sent("sevensign")[0];
    EXPECT_EQ(gameData().getGold(), 300);
    EXPECT_EQ(shown<AwardLayer>().size(), 1u);
    EXPECT_EQ(board->getClaimableDay(), -1);
    EXPECT_EQ(looks(board).substr(0, 2), "CN");
    EXPECT_TRUE(label(board, "Text_2")->isVisible());
    const std::string left = label(board, "Text_2")->getString();
    EXPECT_TRUE(left == "00:10:00" || left.rfind("00:09:", 0) == 0) << left;
    closeAward();

    engine::input::tap(1, engine::Vec2(600, 200));
    step();
    EXPECT_EQ(sent("sevensign").size(), 1u);
    EXPECT_EQ(pops().getIndex(), 1) << "the first-entry sequence moves on";
    EXPECT_EQ(guide().getView("Sign7DayView"), nullptr);
    runFor(1.0f);
    EXPECT_TRUE(shown<Sign7DayView>().empty());
}

TEST_F(Sign7DayViewTest, BoardTapsWithin500msCountOnceAndTodaysCellSignsItsDay) {
    sevenState(4, 0, 0, {1, 2, 3});
    Sign7DayView* board = open();
    board->onSignClicked();
    board->onSignClicked();  // within 500 ms of the last board tap
    ASSERT_EQ(sent("sevensign").size(), 1u);
    runFor(0.8f);  // the busy layer gone with the answer
    salon_test::BarTest::tapNode(board->getCell(4));  // the cell itself is not debounced
    step();
    ASSERT_EQ(sent("sevensign").size(), 2u);
    EXPECT_NE(sent("sevensign")[1].find("\"sign_id\":4"), std::string::npos);
    EXPECT_EQ(pops().getIndex(), 0) << "the cell took the tap, not the board";
}

TEST_F(Sign7DayViewTest, AMissedDayIsMadeUpForItsPriceAfterAConfirmation) {
    sevenState(3, 0, 0, {1});
    answer("sevensupplement", R"({"rt": 0, "rewards": {"1004": 20}, "costs": {"1002": 15}})");
    Sign7DayView* board = open();
    // Not enough diamonds for day 2's 15: the common tip, nothing sent.
    gameData().getPlayer().ownGoods["1002"] = 14;
    salon_test::BarTest::tapNode(board->getCell(2));
    step();
    EXPECT_TRUE(shown<MsgBox>().empty());
    EXPECT_TRUE(sent("sevensupplement").empty());
    EXPECT_TRUE(sent("sevensign").empty()) << "the cell took the tap, not the board";
    runFor(1.0f);
    for (engine::Node* tip : gameData().getPBase()->getChildren()) {
        if (dynamic_cast<KXModalDialog*>(tip) && tip != board) tip->removeFromParent();
    }
    gameData().getPlayer().ownGoods["1002"] = 15;
    salon_test::BarTest::tapNode(board->getCell(2));
    step();
    ASSERT_EQ(shown<MsgBox>().size(), 1u);
    MsgBox* box = shown<MsgBox>()[0];
    EXPECT_EQ(box->getLayout()->getSubLabel("text")->getString(), "Sign this day for 15 diamonds?");
    runFor(1.0f);
    salon_test::BarTest::tapNode(box->getLayout()->getSubSprite("button_confirm"));
    runFor(0.3f);
    ASSERT_EQ(sent("sevensupplement").size(), 1u);
    EXPECT_NE(sent("sevensupplement")[0].find("\"sign_id\":2"), std::string::npos);
    EXPECT_EQ(looks(board).substr(0, 3), "CCT");
    EXPECT_EQ(gameData().getDiamond(), 0);
    EXPECT_EQ(shown<AwardLayer>().size(), 1u);
}

TEST_F(Sign7DayViewTest, ARefusedSignInLetsTheNextTapCloseTheBoard) {
    for (int rt : {9, -1}) {
        SCOPED_TRACE(rt);
        pops().init(0, true);
        sevenState(2, 0, 0, {1});
        Sign7DayView* board = open();
        board->onSignClicked();
        const size_t refreshes = sent("getsevensign").size();
        sign().onSevenSignin(rt, engine::JsonNode(), 2);
        EXPECT_EQ(sent("getsevensign").size(), refreshes + 1) << "the state is asked again";
        // The refresh says today is still open; the board still closes on the next tap.
        reply(R"({"daily": 2, "cd": 0})", [](const engine::JsonNode& data) { sign().onRefreshSevenSign(0, data); });
        runFor(0.6f);
        board->onSignClicked();
        EXPECT_EQ(pops().getIndex(), 1);
        runFor(1.0f);
        EXPECT_TRUE(shown<Sign7DayView>().empty());
    }
}

TEST_F(Sign7DayViewTest, TheTutorialRegistrationGoesWithTheBoardHoweverItLeaves) {
    sevenState(1, 0, 0, {});
    Sign7DayView* board = open();
    EXPECT_EQ(guide().getView("Sign7DayView"), board);
    board->removeFromParent();  // the scene replaced under it, not a tap
    EXPECT_EQ(guide().getView("Sign7DayView"), nullptr);
    sign().onSevenSignin(0, engine::JsonNode(), 1);  // a late answer reaches no board
}

TEST_F(Sign7DayViewTest, MissingRowsLeaveTheirCellsEmpty) {
    _scope->writeTable("configXml/SevendaySignin.xml",
                       R"(<Row Key="1" itemId="1001" itemNum="300" needId="1002" needNum="10"/>
                          <Row Key="7" itemId="1002;1006" itemNum="50;3" needId="1002" needNum="40"/>)");
    ConfigDataTemplateXml<SevendaySignin>::Release();
    sevenState(4, 0, 0, {});
    Sign7DayView* board = open();
    EXPECT_TRUE(visible(board->getCell(1)->getChildByName("award_icon")));
    EXPECT_FALSE(visible(board->getCell(3)->getChildByName("award_icon")));
    EXPECT_FALSE(visible(board->getCell(3)->getChildByName("text_num")));
    EXPECT_TRUE(visible(board->getCell(7, 2)->getChildByName("text_num")));
    EXPECT_FALSE(visible(board->getCell(7, 3)->getChildByName("text_num"))) << "day 7 has two rewards";
    EXPECT_EQ(look(board->getCell(3)), '-') << "no row: no make-up offered";
}

}  // namespace
