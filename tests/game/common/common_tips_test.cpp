// The common tips: not-enough-goods by goods id with the mall push and the five-deep cut, kept
// tips, the game-error tip by code, the rate-us dialog's order, and no current scene.
#include "game/common/CommonCreateTipPop.h"
#include "CommonTemplate.h"
#include "config/TextTables.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/sprite/ZQSprite.h"
#include "game/common/TipPops.h"

#include "DialogFixture.h"

#include "engine/nodes/Label.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/UserDefault.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using salon_test::DialogTest;
using salon_test::DialogTestScene;

// Each test calls one CommonCreateTipPop function and then finds the pop-up by its type among the
// current views, because the test gets no tip back from the call. Taps go through the visible
// buttons, and the results are read from the scene stack, the stored flag or the recorded platform
// calls. The helpers below cover the two-button tip and the number of the scene now running.
class CommonTipsTest : public DialogTest {
protected:
    // Takes the last match, so a tip added after older ones is the one returned; the result is
    // null when there is none.
    DoubleBtnsTipPop* lastDouble() {
        std::vector<DoubleBtnsTipPop*> tips = viewsOf<DoubleBtnsTipPop>();
        return tips.empty() ? nullptr : tips.back();
    }
    // The tip has separate sprites for its two-button and one-button forms, and the visibility of
    // the sure button decides which one a player could tap.
    static ZQSprite* sureOf(DoubleBtnsTipPop* tip) {
        return tip->getSureButton()->isVisible() ? tip->getSureButton() : tip->getSingleButton();
    }
    // Falls back to Login when the running node is not a PBase. The checks here only compare with
    // Mall, so the fallback cannot pass for an opened mall.
    static GameNumber runningNumber() {
        auto* scene = dynamic_cast<PBase*>(runningSceneNode());
        return scene ? scene->getGameNumber() : GameNumber::Login;
    }
};

TEST_F(CommonTipsTest, NotEnoughGoodsByIdAsText) {
    struct Row {
        const char* goodsId;
        const char* textId;
        bool twoButtons;
    };
    // Ids match as whole strings. "01001" equals 1001 as a number, "1001 " differs by a trailing
    // space and "20101001" merely ends in 1001, yet all three get the general text and a single
    // button, just as 1003 and 1005 do.
    const Row rows[] = {{"1001", "fid_tips_text5", true},    {"1002", "fid_tips_text6", false},
                        {"1004", "fid_tips_text9", true},    {"1006", "fid_tips_text11", true},
                        {"1003", "fid_tips_text35", false},  {"1005", "fid_tips_text35", false},
                        {"01001", "fid_tips_text35", false}, {"1001 ", "fid_tips_text35", false},
                        {"20101001", "fid_tips_text35", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.goodsId);
        // A scene is entered for every row, since a two-button row leaves the mall running on top.
        enterScene();
        CommonCreateTipPop::showNotEnoughResorece(row.goodsId, nullptr);
        DoubleBtnsTipPop* tip = lastDouble();
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(tip->getLocalZOrder(), LOCAL_ZORDER_TOP_POPUP);
        EXPECT_EQ(tip->getContentLabel()->getString(), FontsTemplate::text(row.textId));
        EXPECT_EQ(tip->getSureButton()->isVisible(), row.twoButtons);
        EXPECT_EQ(tip->getSingleButton()->isVisible(), !row.twoButtons);
        runFor(0.6);
        // Read before the tap so that the check is relative: a stack of 1 must become 2 for a row
        // with the mall push and stay 1 for the others.
        const int scenes = sceneManager().getCurSceneNum();
        tapNode(sureOf(tip));
        step();
        EXPECT_EQ(sceneManager().getCurSceneNum(), scenes + (row.twoButtons ? 1 : 0));
        EXPECT_EQ(runningNumber() == GameNumber::Mall, row.twoButtons);
        // The two forms end differently. The mall push hides the tip immediately, while the single
        // button starts a close during which the tip still exists, so its disabled content is the
        // sign to look for.
        if (row.twoButtons) {
            EXPECT_FALSE(tip->isVisible()) << "hidden at once after the push";
        } else {
            EXPECT_FALSE(tip->getContent()->isEnabled()) << "closing";
        }
    }
}

TEST_F(CommonTipsTest, TheMallFromAFullStackTakesTheRootsPlace) {
    enterScene();
    // The entered scene plus four pushes makes five, the limit asserted below. One more push would
    // exceed it, which is the case this test needs.
    for (int i = 0; i < 4; ++i) {
        auto* scene = PBase::createSceneObject<DialogTestScene>(nullptr);
        sceneManager().pushScene(SceneManager::createSceneWith(scene));
        step();
    }
    ASSERT_EQ(sceneManager().getCurSceneNum(), SceneManager::kMaxScenes);
    CommonCreateTipPop::showNotEnoughResorece("1004", nullptr);
    runFor(0.6);
    tapNode(lastDouble()->getSureButton());
    step();
    // The count falls to 1 instead of staying at 5: the old scenes are gone and the mall is the
    // root. The manager's count and the director's stack are both checked, because they could
    // disagree.
    EXPECT_EQ(sceneManager().getCurSceneNum(), 1);
    EXPECT_EQ(director()->getSceneStackSize(), 1u);
    EXPECT_EQ(runningNumber(), GameNumber::Mall);
}

TEST_F(CommonTipsTest, AKeptTipReusedForDiamondsOnlyClosesWhereItOpenedTheMallBefore) {
    enterScene();
    DoubleBtnsTipPop* kept = DoubleBtnsTipPop::create(false);
    // A kept tip is added to the scene by its owner. The show calls only fill it in, which is why
    // the later count of tips must still be 1.
    gameData().getPBase()->addView(kept, LOCAL_ZORDER_TOP_POPUP);
    CommonCreateTipPop::showNotEnoughResorece("1001", kept);
    // The first use leaves the mall push on the tip. The second use has to clear it, or the tip
    // for 1002 would still carry the action of 1001.
    EXPECT_TRUE(kept->hasSureBtnClickedCall());
    runFor(0.6);
    // The tip is closed and given time to finish before it is shown again, so the second call
    // works on a tip that has already been through a full cycle.
    kept->close(KXModalDialogAnimationBackOut);
    runFor(0.8);
    CommonCreateTipPop::showNotEnoughResorece("1002", kept);
    EXPECT_EQ(viewsOf<DoubleBtnsTipPop>().size(), 1u) << "the given tip is used, no new one";
    EXPECT_FALSE(kept->hasSureBtnClickedCall());
    runFor(0.6);
    tapNode(kept->getSingleButton());
    step();
    EXPECT_EQ(sceneManager().getCurSceneNum(), 1);
    EXPECT_NE(runningNumber(), GameNumber::Mall);
}

TEST_F(CommonTipsTest, TheGameErrorTipShowsOnlyCodesOfTheTable) {
    // The limits come from the table's size, so added rows do not break the test. With 40 rows,
    // codes 1 and 40 show a tip, while -1, 0 and 41 show none. More than one row is required so
    // that the first and last codes differ.
    const int rows = static_cast<int>(ConfigDataTemplateXml<Errcode>::size());
    ASSERT_GT(rows, 1);
    struct Row {
        int code;
        bool shown;
    };
    for (const Row& row : {Row{0, false}, Row{-1, false}, Row{1, true}, Row{rows, true}, Row{rows + 1, false}}) {
        enterScene();
        CommonCreateTipPop::showGameBugTip(row.code, nullptr);
        std::vector<OnlyOneBtnTipPop*> tips = viewsOf<OnlyOneBtnTipPop>();
        ASSERT_EQ(tips.size(), row.shown ? 1u : 0u) << row.code;
        if (row.shown) {
            EXPECT_EQ(tips[0]->getContentLabel()->getString(),
                      ConfigDataTemplateXml<Errcode>::find(std::to_string(row.code))->value);
        }
    }
}

TEST_F(CommonTipsTest, RateUsClosesThenOpensTheStoreLinkThenStoresEvaluation) {
    enterScene();
    // Queried afresh on each use, because the dialog disappears from the views once its close has
    // finished.
    auto dialogs = [] { return viewsOf<KXModalDialogEx>(); };
    // The defaults are the opposite of what is expected, so both checks fail if the handler never
    // runs.
    struct Seen {
        bool closing = false;
        bool stored = true;
        std::string url;
    } seen;
    // The handler takes its snapshot at the moment the link is sent. After the tap the dialog is
    // closing and the flag is stored whatever the order was, so the order can only be seen from in
    // here.
    engine::JavaBridge::setActionHandler(1, [&seen, &dialogs](const engine::JavaBridge::ActionCall& call) {
        seen.url = call.text;
        seen.closing = !dialogs().empty() && !dialogs().back()->getContent()->isEnabled();
        seen.stored = engine::UserDefault::getInstance()->getBoolForKey(CommonCreateTipPop::kEvaluationKey, false);
        return std::string();
    });
    CommonCreateTipPop::showEvaluationTip();
    ASSERT_EQ(dialogs().size(), 1u);
    runFor(0.6);
    auto* layout = dynamic_cast<ZQLayerJsonEx*>(dialogs().back()->getContent());
    ASSERT_NE(layout, nullptr);
    tapNode(layout->getSubSprite("button_yes"));
    EXPECT_TRUE(seen.closing);
    EXPECT_FALSE(seen.stored) << "stored after the link";
    CommonTemplate::InitData();
    EXPECT_EQ(seen.url, CommonTemplate::valueOf("Google:THIS_APP_STORE_URL"));
    EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey(CommonCreateTipPop::kEvaluationKey, false));
    runFor(0.8);
    EXPECT_TRUE(dialogs().empty());

    // The flag and the recorded calls are both reset, otherwise the checks on the "no" button
    // would see what the "yes" button left behind.
    engine::UserDefault::getInstance()->setBoolForKey(CommonCreateTipPop::kEvaluationKey, false);
    engine::JavaBridge::clearCalls();
    CommonCreateTipPop::showEvaluationTip();
    runFor(0.6);
    tapNode(dynamic_cast<ZQLayerJsonEx*>(dialogs().back()->getContent())->getSubSprite("button_no"));
    runFor(0.8);
    EXPECT_TRUE(dialogs().empty());
    EXPECT_TRUE(engine::JavaBridge::textsSentFor(1).empty());
    EXPECT_FALSE(engine::UserDefault::getInstance()->getBoolForKey(CommonCreateTipPop::kEvaluationKey, false));
}

TEST_F(CommonTipsTest, WithoutACurrentSceneNoTipIsMadeAndNoCallbackRuns) {
    // No scene is entered in this test, and this precondition is what gives the calls below their
    // meaning: each must return without a scene to add its view to.
    ASSERT_EQ(gameData().getPBase(), nullptr);
    bool called = false;
    CommonCreateTipPop::showNotEnoughResorece("1001", nullptr);
    CommonCreateTipPop::showGameBugTip(1, nullptr);
    CommonCreateTipPop::showRenameTip("Name?", [&called] { called = true; });
    CommonCreateTipPop::showSureOrNoClearNailData([&called] { called = true; });
    CommonCreateTipPop::showReconnectDialog(true, [&called] { called = true; }, nullptr);
    CommonCreateTipPop::showNormalTip("Hi", nullptr);
    CommonCreateTipPop::showFacebookMessage(0, nullptr);
    CommonCreateTipPop::showEvaluationTip();
    // A second passes before the check, so a callback that was merely delayed would be caught too.
    // The three callbacks share one flag.
    runFor(1.0);
    EXPECT_FALSE(called);
    EXPECT_EQ(director()->getRunningScene(), nullptr);
}

TEST_F(CommonTipsTest, TheReconnectTipHasOneButtonThatRunsTheRetry) {
    enterScene();
    int retries = 0;
    // The retry is counted instead of flagged, so running it twice for one tap would fail as well.
    CommonCreateTipPop::showReconnectDialog(true, [&retries] { ++retries; }, nullptr);
    DoubleBtnsTipPop* tip = lastDouble();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->getContentLabel()->getString(), FontsTemplate::text("fid_reconnect_theme"));
    EXPECT_TRUE(tip->getSingleButton()->isVisible());
    runFor(0.6);
    tapNode(tip->getSingleButton());
    EXPECT_EQ(retries, 1);
}

}  // namespace
