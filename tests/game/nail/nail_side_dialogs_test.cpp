// The nail scene's side dialogs: each opens on the current scene with what it was given and a
// tap closes it; the goods tip keeps one dialog; the recommendation dialog's rows, badges, owned
// state and get buttons; a missing layout node is logged once.
#include "config/ConfigDataTemplateXml.h"
#include "config/GoodsTables.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/widgets/ZQScrollLayer.h"
#include "game/common/ItemAddressLayer.h"
#include "game/guide/GuideGraphicHelpView.h"
#include "game/nail/NaiChapterlDetails.h"
#include "game/nail/NailCompetitionDetailsView.h"
#include "game/nail/NailGoodsTip.h"
#include "game/nail/NailSceneNodes.h"
#include "game/nail/RecommendationDialog.h"

#include "game/common/DialogFixture.h"

#include "engine/data/JsonTree.h"
#include "utils/Utils4Me.h"

#include "engine/events/InputInjector.h"
#include "engine/nodes/Label.h"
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

// The rows of the recommendation: one per known id in the order given (a duplicate twice), the
// kind badge of each goods group (another kind keeps the template's), the get button exactly
// while the goods are not owned, kept current while the dialog is hidden.
TEST_F(NailSideDialogsTest, RecommendationRowsInOrderWithBadgesAndTheOwnedState) {
    auto* scene = enterScene();
    RecommendationDialog* dialog = RecommendationDialog::create(false);
    ASSERT_NE(dialog, nullptr);
    gameData().changeOwnGoods("20101001", 1);
    // A sticker, an unknown id, a polish, the sticker again, a goods of kind 14.
    dialog->refreshData({"20301001", "no-such-goods", "20101001", "20301001", "20601001"});
    scene->addChild(dialog, 2);
    step();
    ZQScrollLayer* list = dialog->getList();
    ASSERT_NE(list, nullptr);
    struct Row {
        const char* id;
        const char* badge;
        bool owned;
    };
    const Row rows[] = {{"20301001", "icon_sticker2.png", false},
                        {"20101001", "icon_nail2.png", true},
                        {"20301001", "icon_sticker2.png", false},
                        {"20601001", "icon_goods2.png", false}};  // the template's badge
    auto rowNode = [list](int i, const char* name) {
        return Utils4Me::getChildByName(list->getItem(i)->getContentNode(), name);
    };
    ASSERT_EQ(list->getItemCount(), 4);
    EXPECT_EQ(dialog->getItemCount(), 4u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        auto* get = dynamic_cast<ZQSprite*>(rowNode(i, "button_get"));
        ASSERT_NE(get, nullptr);
        EXPECT_EQ(get->getUserString(), rows[i].id);
        EXPECT_EQ(dynamic_cast<ZQSprite*>(rowNode(i, "theme_icon"))->getSpriteFileName(),
                  std::string("game/ui/new_icon/") + rows[i].badge);
        EXPECT_EQ(dynamic_cast<ZQSprite*>(rowNode(i, "tips_icon"))->getSpriteFileName(),
                  ConfigDataTemplateXml<Item>::find(rows[i].id)->icon);
        EXPECT_EQ(get->isVisible(), !rows[i].owned);
        EXPECT_EQ(rowNode(i, "owned")->isVisible(), rows[i].owned);
        auto* caption = dynamic_cast<engine::Label*>(get->getChildByName("get"));
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->getString(), "Get");
    }
    EXPECT_EQ(dialog->getItemBtn("no-such-goods"), nullptr);
    EXPECT_EQ(dialog->getItemBtn("20301001")->nodeInstance(), rowNode(2, "button_get")) << "the row made first, further down";

    // Bought while the dialog is hidden: both of its rows turn owned.
    EXPECT_FALSE(dialog->isShowing());
    gameData().addOwnGoodsNum("20301001", 1);
    for (int i : {0, 2}) {
        EXPECT_FALSE(rowNode(i, "button_get")->isVisible()) << i;
        EXPECT_TRUE(rowNode(i, "owned")->isVisible()) << i;
    }
    // Shown twice: the rows are never rebuilt; closing only hides it.
    dialog->showshow();
    runFor(0.6);
    dialog->close(KXModalDialogAnimationShownType);
    runFor(1.0);
    EXPECT_EQ(dialog->getParent(), scene) << "kept after its close";
    dialog->showshow();
    EXPECT_TRUE(dialog->isShowing());
    EXPECT_EQ(list->getItemCount(), 4);
    EXPECT_EQ(dialog->getRefreshCount(), 1);
}

TEST_F(NailSideDialogsTest, ARecommendationGetButtonClosesAndOpensTheWhereToGetPopUp) {
    auto* scene = enterScene();
    RecommendationDialog* dialog = RecommendationDialog::create(false);
    ASSERT_NE(dialog, nullptr);
    dialog->refreshData({"20301001"});
    scene->addChild(dialog, 2);
    dialog->showshow();
    runFor(0.6);
    ZQBase* get = dialog->getItemBtn("20301001");
    ASSERT_NE(get, nullptr);
    tapNode(get->nodeInstance());
    runFor(1.0);
    EXPECT_FALSE(dialog->isShowing());
    const std::vector<ItemAddressLayer*> popUps = viewsOf<ItemAddressLayer>(scene);
    ASSERT_EQ(popUps.size(), 1u);
    EXPECT_EQ(popUps[0]->getItemId(), "20301001");
    // An empty list still shows, with no button to find.
    RecommendationDialog* empty = RecommendationDialog::create(false);
    empty->refreshData({});
    scene->addChild(empty, 2);
    empty->showshow();
    EXPECT_TRUE(empty->isShowing());
    EXPECT_EQ(empty->getItemBtn("20301001"), nullptr);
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
