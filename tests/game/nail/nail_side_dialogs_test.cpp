// The nail scene's side dialogs in their small form: each opens on the current scene with what
// it was given and a tap closes it; the goods tip keeps one dialog; the recommendation dialog
// has one button per known goods, grey while not owned; a missing layout node is logged once.
#include "game/guide/GuideGraphicHelpView.h"
#include "game/nail/NaiChapterlDetails.h"
#include "game/nail/NailCompetitionDetailsView.h"
#include "game/nail/NailGoodsTip.h"
#include "game/nail/NailSceneNodes.h"
#include "game/nail/RecommendationDialog.h"

#include "game/common/DialogFixture.h"

#include "engine/data/JsonTree.h"
#include "engine/events/InputInjector.h"
#include "engine/platform/Log.h"

#include <functional>

namespace {

using salon_test::DialogTest;

class NailSideDialogsTest : public DialogTest {
protected:
    // Lets the show animation end, taps the dialog's card and lets the close end.
    void tapClosed(KXModalDialog* dialog) {
        runFor(0.6);
        ASSERT_TRUE(dialog->isShown());
        tapNode(dialog->getContentNode());
        runFor(1.0);
    }
};

TEST_F(NailSideDialogsTest, EachDialogOpensWithItsArgumentAndATapClosesIt) {
    auto* scene = enterScene();
    const std::vector<std::function<KXModalDialog*()>> openers = {
        []() -> KXModalDialog* {
            NaiChapterlDetails* view = NaiChapterlDetails::showView(10103);
            EXPECT_EQ(view ? view->getStageId() : 0, 10103);
            return view;
        },
        []() -> KXModalDialog* {
            NailCompetitionDetailsView* view = NailCompetitionDetailsView::showView("201");
            EXPECT_EQ(view ? view->getContestId() : "", "201");
            return view;
        },
        []() -> KXModalDialog* {
            GuideGraphicHelpView* view = GuideGraphicHelpView::showView("3001");
            EXPECT_EQ(view ? view->getHelpId() : "", "3001");
            return view;
        },
    };
    for (size_t i = 0; i < openers.size(); ++i) {
        engine::RefPtr<KXModalDialog> dialog(openers[i]());
        ASSERT_NE(dialog.get(), nullptr) << i;
        EXPECT_EQ(dialog->getParent(), scene) << i;
        tapClosed(dialog.get());
        EXPECT_FALSE(dialog->isShowing()) << i;
        EXPECT_EQ(dialog->getParent(), nullptr) << i << ": removed after its close";
    }
}

TEST_F(NailSideDialogsTest, WithoutACurrentSceneNothingIsShown) {
    engine::LogCapture log;
    EXPECT_EQ(NaiChapterlDetails::showView(1), nullptr);
    EXPECT_TRUE(log.contains("no current scene"));
}

TEST_F(NailSideDialogsTest, GoodsTipMakesOneDialogOnFirstShowAndReleasesItWithItself) {
    auto* scene = enterScene();
    auto tip = std::make_unique<NailGoodsTip>(scene);
    EXPECT_EQ(tip->getDialog(), nullptr);
    tip->show("20301001");
    KXModalDialogEx* dialog = tip->getDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getParent(), scene);
    EXPECT_TRUE(tip->isShowing());
    EXPECT_EQ(tip->getGoodsId(), "20301001");
    tip->hide();
    runFor(1.0);
    EXPECT_FALSE(tip->isShowing());
    tip->show("20701001");
    EXPECT_EQ(tip->getDialog(), dialog) << "kept between shows";
    EXPECT_EQ(tip->getGoodsId(), "20701001");
    tip.reset();
    EXPECT_TRUE(viewsOf<KXModalDialogEx>(scene).empty()) << "deleting the tip takes its dialog away";
}

TEST_F(NailSideDialogsTest, RecommendationButtonsForKnownGoodsGreyWhileNotOwned) {
    auto* scene = enterScene();
    RecommendationDialog* dialog = RecommendationDialog::create(false);
    ASSERT_NE(dialog, nullptr);
    scene->addChild(dialog, 2);
    gameData().changeOwnGoods("20301001", 1);
    dialog->refreshData({"20301001", "no-such-goods", "20701001"});
    EXPECT_EQ(dialog->getItemCount(), 2u);
    EXPECT_EQ(dialog->getItemBtn("no-such-goods"), nullptr);
    dialog->showshow();
    ASSERT_NE(dialog->getItemBtn("20301001"), nullptr);
    EXPECT_FALSE(dialog->getItemBtn("20301001")->isGrayEnabled());
    EXPECT_TRUE(dialog->getItemBtn("20701001")->isGrayEnabled());
    dialog->refreshData({"20701001"});
    EXPECT_EQ(dialog->getItemCount(), 1u);
    EXPECT_EQ(dialog->getItemBtn("20301001"), nullptr);
    runFor(0.6);
    dialog->close(KXModalDialogAnimationShownType);
    runFor(1.0);
    EXPECT_EQ(dialog->getParent(), scene) << "kept after its close";
    dialog->showshow();
    EXPECT_TRUE(dialog->isShowing());
}

TEST_F(NailSideDialogsTest, AMissingNodeIsLoggedOncePerPartAndName) {
    auto* scene = enterScene();
    engine::LogCapture log;
    EXPECT_EQ(nail_nodes::find(scene, "no_such_node", "PartA"), nullptr);
    EXPECT_EQ(nail_nodes::findSprite(scene, "no_such_node", "PartA"), nullptr);
    EXPECT_EQ(nail_nodes::find(nullptr, "no_such_node", "PartB"), nullptr);
    EXPECT_EQ(log.count("no node \"no_such_node\""), 2u);
    EXPECT_EQ(nail_nodes::missingCount(), 2u);
}

}  // namespace
