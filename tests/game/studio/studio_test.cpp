// The studio: the hub's gated entries and entry keys, the drawing list (states and order, the
// new mark cleared only by a tap on a buyable cell, rebuilt only when a drawing is gained, its
// entry keys), the recipe view (materials and cost times the count, the nail goods' one more,
// the enough test's order) and the crafted-item result (its tracking, closing only once shown,
// the tutorial step "10003" completed once per close and only at that step).
#include "../shop/ShopFixture.h"

#include "SceneManager.h"
#include "config/GoodsTables.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/widgets/ZQLayer.h"
#include "framework/widgets/ZQScrollLayer.h"
#include "game/chapter/FunctionOpen.h"
#include "game/common/MsgBox.h"
#include "game/common/SceneEntry.h"
#include "game/common/TipPops.h"
#include "game/guide/GuideModel.h"
#include "game/shop/ShopBuyView.h"
#include "game/shop/ShopUnlockView.h"
#include "game/shop/ShopViewKit.h"
#include "game/studio/StudioDesignReadyView.h"
#include "game/studio/StudioDesignSuccess.h"
#include "game/studio/StudioDesignView.h"
#include "game/studio/StudioScene.h"
#include "sdks/quillmere/QuillmereHelper.h"
#include "support/ChapterSave.h"

#include "engine/data/JsonTree.h"
#include "engine/events/InputInjector.h"
#include "engine/nodes/Label.h"

#include <gtest/gtest.h>

namespace {

using salon_test::ShopTest;

GuideModel& guide() { return *morvaxen::Singleton<GuideModel>::getInstance(); }

// The tests work on views found in the running scene, so the home or the hub has to be entered
// before a view is opened. Goods changes go through gameData(), whose events the open views react
// to.
class StudioTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        chapter_save::chapterTwoOpen();  // the studio gate (10104) is open
    }
    PBase* home() {
        guide().setSavedGuideId(10001);  // the home tour done: its mask would take the list's taps
        PBase* scene = enterRegistered(GameNumber::Home);
        runFor(0.5f);
        return scene;
    }
    using BarTest::shown;  // the views over the scene, beside the named child's state below
    // Declaring this overload would hide the base's shown<T>(), hence the using line above. A
    // missing parent or child counts as not shown, so a false alone does not tell whether the
    // child exists.
    static bool shown(engine::Node* parent, const char* name) {
        engine::Node* child = parent ? parent->getChildByName(name) : nullptr;
        return child && child->isVisible();
    }
    // Tips stay up and add up over a test, so callers compare the count before and after a step
    // rather than expecting a fixed number.
    static size_t tipCount() { return shown<DoubleBtnsTipPop>().size() + shown<OnlyOneBtnTipPop>().size(); }
};

TEST_F(StudioTest, TheHubGatesItsEntriesAndOnlyTheOpenDesignEntryLeadsOn) {
    auto* hub = dynamic_cast<StudioScene*>(enterRegistered(GameNumber::Studio));
    ASSERT_NE(hub, nullptr);
    runFor(0.5f);
    for (int feature : {FunctionOpen::kStudio, FunctionOpen::kEvolution, FunctionOpen::kSynthesis, FunctionOpen::kDyeing}) {
        ASSERT_NE(hub->getEntry(feature), nullptr) << feature;
        // The expected cover comes from the gate itself, so the check holds whichever entries the
        // tables leave open.
        EXPECT_EQ(shown(hub->getEntry(feature), "bg_unlock"), !FunctionOpen::checkOpen(feature)) << feature;
    }
    tapNode(hub->getEntry(FunctionOpen::kStudio));
    ASSERT_EQ(shown<StudioDesignView>().size(), 1u);
    EXPECT_EQ(shown<StudioDesignView>()[0]->getKey(), "");
    EXPECT_EQ(hub->getDesignBtn(), hub->getEntry(FunctionOpen::kStudio));
    // Evolution stays closed in the sample pack: its message, nothing more.
    shown<StudioDesignView>()[0]->removeFromParent();
    hub->onEntryTapped(FunctionOpen::kEvolution);
    EXPECT_EQ(shown<MsgBox>().size(), FunctionOpen::checkOpen(FunctionOpen::kEvolution) ? 0u : 1u);
    EXPECT_TRUE(shown<StudioDesignView>().empty());

    // With the gate closed: the cover, and a tap shows the gate's message, no list.
    chapter_save::stars({});
    // A new hub is entered after the stars are cleared, so that its covers are built with the gate
    // closed. The message box left on the first hub does not count in this one.
    auto* closed = dynamic_cast<StudioScene*>(enterRegistered(GameNumber::Studio));
    ASSERT_NE(closed, nullptr);
    runFor(0.5f);
    EXPECT_TRUE(shown(closed->getEntry(FunctionOpen::kStudio), "bg_unlock"));
    tapNode(closed->getEntry(FunctionOpen::kStudio));
    EXPECT_EQ(shown<MsgBox>().size(), 1u);
    EXPECT_TRUE(shown<StudioDesignView>().empty());
}

TEST_F(StudioTest, TheHubsEntryRecordOpensOnceAndIsFreedEvenWhenTheHubNeverEnters) {
    struct Case {
        int kind;
        const char* item;
        size_t lists;
        const char* listKey;
        const char* recipe;
    };
    // In order: no item opens the list with the leave-scene key; a decoration opens the recipe of
    // the drawing that makes it, 20801001 for 20301002; an id without a drawing opens nothing; and
    // neither does a kind other than kOpen.
    const Case cases[] = {{StudioEnterData::kOpen, "", 1, StudioDesignView::kLeaveSceneKey, ""},
                          {StudioEnterData::kOpen, "20301002", 0, "", "20801001"},
                          {StudioEnterData::kOpen, "55555555", 0, "", ""},
                          {0, "", 0, "", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + c.item);
        auto* hub = dynamic_cast<StudioScene*>(enterRegistered(GameNumber::Studio, new StudioEnterData{c.kind, c.item}));
        ASSERT_NE(hub, nullptr);
        // The hub drops its record once it has acted on it, so entering cannot open the same view
        // a second time.
        EXPECT_EQ(hub->getEnterData(), nullptr);
        ASSERT_EQ(shown<StudioDesignView>().size(), c.lists);
        if (c.lists) {
            EXPECT_EQ(shown<StudioDesignView>()[0]->getKey(), c.listKey);
        }
        const std::vector<StudioDesignReadyView*> recipes = shown<StudioDesignReadyView>();
        // An empty recipe string stands for no recipe view: its first character is the terminating
        // zero, which tests as false.
        ASSERT_EQ(recipes.size(), *c.recipe ? 1u : 0u);
        if (*c.recipe) {
            EXPECT_EQ(recipes[0]->getKey(), c.recipe);
        }
    }
    // This hub is created but never run, so its entry code does not get to use up the record;
    // freeing it falls to the hub's own destruction when the reference goes.
    engine::RefPtr<engine::Node> never(StudioScene::createSceneNode(new StudioEnterData{StudioEnterData::kOpen, ""}));
    EXPECT_NE(never.get(), nullptr);
}

TEST_F(StudioTest, TheListShowsOwnedBuyableAndLockedDrawingsAndRebuildsOnlyForANewDrawing) {
    ASSERT_NE(home(), nullptr);
    gameData().changeOwnGoods("20801002", 1);
    // Both marks are set before the list is built: one on a drawing that can be bought, one on a
    // locked drawing, to show below that only the first is cleared by a tap.
    items().setItemNewState("20801001", true);
    items().setItemNewState("20801003", true);
    StudioDesignView* list = StudioDesignView::showView("");
    ASSERT_NE(list, nullptr);
    runFor(0.2f);
    EXPECT_EQ(list->getPage(), 2);
    // The owned drawing leads although its id is higher; the other two follow in id order.
    EXPECT_EQ(list->getShownIds(), (std::vector<std::string>{"20801002", "20801001", "20801005"})) << "owned first";
    ZQBase* owned = list->getItemBtn("20801002");
    ZQBase* buyable = list->getItemBtn("20801001");
    ASSERT_TRUE(owned && buyable);
    EXPECT_FALSE(shown(owned->nodeInstance(), "unlock"));
    EXPECT_TRUE(shown(buyable->nodeInstance(), "unlock"));
    EXPECT_TRUE(shown(buyable->nodeInstance(), "button_buy"));
    EXPECT_FALSE(shown(buyable->nodeInstance(), "button_unlock"));
    EXPECT_TRUE(shown(buyable->nodeInstance(), "new"));

    // The jewel page: the ruby drawing waits for level 6.
    tapNode(list->getLayout()->getSubNode("button_jewelry"));
    ASSERT_EQ(list->getShownIds(), (std::vector<std::string>{"20801003"}));
    ZQBase* locked = list->getItemBtn("20801003");
    ASSERT_NE(locked, nullptr);
    EXPECT_TRUE(shown(locked->nodeInstance(), "button_unlock"));
    EXPECT_FALSE(shown(locked->nodeInstance(), "button_buy"));
    EXPECT_EQ(list->getItemBtn("20801001"), nullptr) << "a hidden cell is never found";
    // The page went from three cells to one, and the row no longer needed waits in the pool for
    // reuse.
    EXPECT_EQ(list->getRowPool().poolSize(), 1u);
    tapNode(locked->nodeInstance());
    EXPECT_EQ(shown<ShopUnlockView>().size(), 1u);
    EXPECT_TRUE(items().isNew("20801003")) << "a locked tap keeps the mark";
    // The unlock view has to finish appearing before a tap outside it closes it, and finish
    // closing before the list can take the next tap. Without these waits the page button would not
    // be reached.
    runFor(0.6f);
    engine::input::tap(0, engine::Vec2(20, 1200));
    runFor(0.8f);

    tapNode(list->getLayout()->getSubNode("button_chartlet"));
    // The cell is looked up again after each page change, since the earlier pointer may belong to
    // a row that has been pooled or refilled.
    buyable = list->getItemBtn("20801001");
    ASSERT_NE(buyable, nullptr);
    tapNode(buyable->nodeInstance());
    ASSERT_EQ(shown<ShopBuyView>().size(), 1u);
    EXPECT_EQ(shown<ShopBuyView>()[0]->getKey(), "20801001");
    // The tap clears the mark both in the items model and on the cell on show, without a rebuild.
    EXPECT_FALSE(items().isNew("20801001"));
    EXPECT_FALSE(shown(buyable->nodeInstance(), "new"));

    // Goods that are no drawing change nothing; a drawing gained rebuilds the page.
    const int builds = list->getBuildCount();
    // Coins and a decoration: both send goods events that the open list hears, but neither is a
    // drawing.
    gameData().changeOwnGoods("1001", 50);
    gameData().changeOwnGoods("20301002", 1);
    EXPECT_EQ(list->getBuildCount(), builds);
    // One gained drawing costs exactly one rebuild. It also moves ahead of 20801002, since both
    // are now owned and go by id.
    gameData().changeOwnGoods("20801001", 1);
    EXPECT_EQ(list->getBuildCount(), builds + 1);
    EXPECT_EQ(list->getShownIds(), (std::vector<std::string>{"20801001", "20801002", "20801005"}));
    // An owned cell opens its recipe (the buy dialog gone first).
    shown<ShopBuyView>()[0]->removeFromParent();
    runFor(0.1f);
    tapNode(list->getItemBtn("20801001")->nodeInstance());
    ASSERT_EQ(shown<StudioDesignReadyView>().size(), 1u);
    EXPECT_EQ(shown<StudioDesignReadyView>()[0]->getKey(), "20801001");
}

TEST_F(StudioTest, TheListsKeyChoosesItsPageItsDialogAndItsBack) {
    ASSERT_NE(home(), nullptr);
    gameData().changeOwnGoods("20801002", 1);
    struct Case {
        const char* key;
        int page;
        size_t buys;
        size_t notes;
        const char* keyAfter;
    };
    // A drawing's id picks the page it lies on and then its dialog: buying when it can be bought,
    // the unlock note when locked. It is used up in doing so and the key ends empty. Only the
    // leave-scene key is kept, because going back needs it later. An unknown id falls back to page
    // 2.
    const Case cases[] = {{"", 2, 0, 0, ""},
                          {StudioDesignView::kLeaveSceneKey, 2, 0, 0, StudioDesignView::kLeaveSceneKey},
                          {"20801001", 2, 1, 0, ""},
                          {"20801003", 3, 0, 1, ""},
                          {"20801004", 1, 0, 1, ""},  // its stage 10203 is not open yet
                          {"20801002", 2, 0, 0, ""},  // owned: nothing more
                          {"4444", 2, 0, 0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        StudioDesignView* list = StudioDesignView::showView(c.key);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->getPage(), c.page);
        EXPECT_EQ(shown<ShopBuyView>().size(), c.buys);
        EXPECT_EQ(shown<ShopUnlockView>().size(), c.notes);
        EXPECT_EQ(list->getKey(), c.keyAfter);
        // Back closes the list.
        list->onBack();
        runFor(0.1f);
        // These dialogs do not close with the list; one left standing would be counted in the next
        // case.
        for (ShopBuyView* view : shown<ShopBuyView>()) view->removeFromParent();
        for (ShopUnlockView* view : shown<ShopUnlockView>()) view->removeFromParent();
        EXPECT_TRUE(shown<StudioDesignView>().empty());
    }
    // "-1" over a hub pushed on home: back leaves the hub too.
    engine::Scene* hub = scene_entry::make(GameNumber::Studio, std::make_unique<StudioEnterData>(StudioEnterData{1, ""}));
    ASSERT_NE(hub, nullptr);
    sceneManager().pushScene(hub);
    // A pushed scene takes over only while frames run, so the hub is the current scene, with its
    // list open, only after this.
    runFor(0.3f);
    ASSERT_EQ(gameData().getPBase()->getGameNumber(), GameNumber::Studio);
    ASSERT_EQ(shown<StudioDesignView>().size(), 1u);
    shown<StudioDesignView>()[0]->onBack();
    runFor(0.3f);
    EXPECT_EQ(gameData().getPBase()->getGameNumber(), GameNumber::Home);
}

// Replaces the recipe table with two small recipes, so that the needed amounts can be worked out
// by hand from the rows below.
class RecipeTest : public StudioTest {
protected:
    void SetUp() override {
        StudioTest::SetUp();
        // "30": 100 coins, two of a nail polish and one crafting material per decoration;
        // "31": no materials.
        _scope->writeTable("configXml/ItemMake.xml", R"(
            <ItemMake Key="30" itemId="20301002" moneyId="1001" moneyNum="100" materialId1="20101001" materialNum1="2"
                      materialId2="0" materialNum2="0" materialId3="20901001" materialNum3="1" materialId4="0" materialNum4="0"/>
            <ItemMake Key="31" itemId="20301006" moneyId="1001" moneyNum="50" materialId1="0" materialNum1="0"
                      materialId2="0" materialNum2="0" materialId3="0" materialNum3="0" materialId4="0" materialNum4="0"/>)");
        // Drops the rows already loaded, so that the next lookup reads the table just written. It
        // has to come before a recipe view is opened.
        ConfigDataTemplateXml<ItemMake>::Release();
        ASSERT_NE(home(), nullptr);
    }
    // Sets the stock to exactly n by adding the difference, which is negative when more than n are
    // held: from 7 to 6 it adds -1.
    static void own(const char* id, int n) { gameData().changeOwnGoods(id, n - gameData().getGoodsNumById(id)); }
};

TEST_F(RecipeTest, EnoughMeansTheCostAndEveryMaterialTimesTheCountWithOneMoreOfANailGoods) {
    StudioDesignReadyView* view = StudioDesignReadyView::showView("30");
    ASSERT_NE(view, nullptr);
    // A material id of "0" is an empty slot. Slots 1 and 3 are filled, and they close up into
    // needLayer_0 and needLayer_1, with no gap for slot 2.
    ASSERT_EQ(view->getMaterials().size(), 2u);
    engine::Node* design = view->getLayout()->getSubNode("design_layer");
    engine::Node* first = design->getChildByName("needLayer_0");
    engine::Node* second = design->getChildByName("needLayer_1");
    ASSERT_TRUE(first && second);
    EXPECT_FLOAT_EQ(second->getPositionX() - first->getPositionX(), StudioDesignReadyView::kMaterialStep);
    EXPECT_EQ(design->getChildByName("needLayer_2"), nullptr);
    struct Case {
        int coins, polish, material, count;
        bool enough;
        const char* why;
    };
    // For a count of 3 the recipe needs 3 x 100 = 300 coins, 3 x 2 + 1 = 7 polish and 3 x 1 = 3 of
    // the material. The extra one is added once, not per decoration, and only for the nail goods.
    const Case cases[] = {{1000, 7, 3, 3, true, "3 x 2 + 1 polish, 3 materials"},
                          {1000, 6, 3, 3, false, "3 x 2 polish is not enough: one more"},
                          {300, 7, 3, 3, true, "exactly the coins"},
                          {299, 7, 3, 3, false, "a coin short"},
                          {1000, 7, 2, 3, false, "a material short"},
                          {299, 0, 0, 3, false, "short of everything: only the coins' tip"},
                          {100, 3, 1, 1, true, "one decoration"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        own("1001", c.coins);
        own("20101001", c.polish);
        own("20901001", c.material);
        const size_t tips = tipCount();
        EXPECT_EQ(view->checkEnough(c.count), c.enough);
        // A failed test shows exactly one tip, even when coins, polish and material are all short:
        // it ends at the first shortage.
        EXPECT_EQ(tipCount(), tips + (c.enough ? 0 : 1));
    }
    // The rows at count 3 with 6 polish: "6/7", the lose mark.
    own("1001", 1000);
    own("20101001", 6);
    own("20901001", 3);
    view->refreshRes();
    // From 1 to 2 needs 2 x 2 + 1 = 5 of the 6 polish and goes through. The second tap would need
    // 7, so the count stays at 2.
    view->onPlus();
    view->onPlus();
    EXPECT_EQ(view->getCount(), 2) << "6 polish pay for two (2 x 2 + 1)";
    own("20101001", 7);
    view->onPlus();
    EXPECT_EQ(view->getCount(), 3);
    // Losing stock does not lower a count already chosen: it stays at 3 and the row shows the
    // shortage instead.
    own("20101001", 6);
    view->refreshRes();
    // The lookup goes by exact name, so "num_leyer" has to keep this spelling.
    auto text = [](engine::Node* row) {
        auto* label = dynamic_cast<engine::Label*>(row->getChildByName("num_leyer")->getChildByName("res_num"));
        return label ? label->getString() : "(none)";
    };
    EXPECT_EQ(text(first), "6/7");
    EXPECT_TRUE(shown(first->getChildByName("icon_bg"), "lose"));
    EXPECT_EQ(text(second), "3/3");
    EXPECT_FALSE(shown(second->getChildByName("icon_bg"), "lose"));
    auto* cost = view->getLayout()->getSubLabel("cost_num");
    EXPECT_EQ(cost->getString(), "300");
    EXPECT_EQ(cost->getTextColor(), shop_view::kAffordable);
    // One coin below the cost of 300 is enough to change the label's colour; at 1000 it was
    // affordable.
    own("1001", 299);
    view->refreshRes();
    EXPECT_EQ(cost->getTextColor(), shop_view::kShort);
    // Make short of goods sends nothing; a recipe without materials needs only its cost.
    const size_t sent = _http->sent().size();
    // The view still stands at a count of 3 with 299 coins and 6 polish, so both are short.
    view->onMake();
    EXPECT_EQ(_http->sent().size(), sent);
    StudioDesignReadyView* bare = StudioDesignReadyView::showView("31");
    ASSERT_NE(bare, nullptr);
    EXPECT_TRUE(bare->getMaterials().empty());
    // Five at 50 coins cost 250, within the 299 left from above.
    EXPECT_TRUE(bare->checkEnough(5));
    bare->onMake();
    // Counted from the same starting number as the refused attempt, so exactly one request went
    // out for both views together.
    EXPECT_EQ(_http->sent().size(), sent + 1);
}

TEST_F(RecipeTest, AMadeDecorationOpensTheResultOnlyForItsOwnDrawing) {
    own("1001", 1000);
    own("20101001", 3);
    own("20901001", 1);
    StudioDesignReadyView* view = StudioDesignReadyView::showView("30");
    ASSERT_NE(view, nullptr);
    auto reply = engine::JsonTree::parse(R"({"rewards": {"20301002": 1}, "costs": {"1001": 100, "20101001": 2, "20901001": 1}})");
    items().onMakeItem(0, reply->root(), 31, 1);
    // The body is the same as in the next call; only the drawing's id differs from the open view's
    // 30, and that id alone decides whether the result opens.
    EXPECT_TRUE(shown<StudioDesignSuccess>().empty()) << "another drawing's success";
    items().onMakeItem(0, reply->root(), 30, 1);
    ASSERT_EQ(shown<StudioDesignSuccess>().size(), 1u);
    // Both replies booked their reward, 1 + 1 = 2: the goods are applied even when the success
    // belongs to another drawing.
    EXPECT_EQ(view->getLayout()->getSubLabel("owned_num")->getString(), "2");
    EXPECT_EQ(shown<StudioDesignReadyView>().size(), 1u) << "the recipe stays under the result";
}

TEST_F(StudioTest, TheResultClosesOnceShownAndCompletesTheTutorialStepOnlyAtItsStep) {
    ASSERT_NE(home(), nullptr);
    gameData().changeOwnGoods("20301002", 3);
    QuillmereHelper::clearRecordedCalls();
    for (const char* step : {"10003", "10002", ""}) {
        SCOPED_TRACE(step);
        guide().setCurStepId(step);
        // Emptied for each step, so that the count below covers one result view only.
        guide().clearCalls();
        StudioDesignSuccess* result = StudioDesignSuccess::showView("20801001");
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->getLayout()->getSubLabel("num1")->getString(), "3");
        EXPECT_NE(result->getCloseBtn(), nullptr);
        engine::input::tap(0, engine::Vec2(20, 1200));  // during the show animation: nothing
        runFor(0.1f);
        EXPECT_EQ(shown<StudioDesignSuccess>().size(), 1u);
        // Together with the 0.1 s before, this outlasts the show animation, after which the same
        // tap does close the view.
        runFor(0.6f);
        engine::input::tap(0, engine::Vec2(20, 1200));
        // The view is still there, playing its closing animation, so this call reaches it. A close
        // that did not remember having started would complete the step twice.
        result->onCloseTapped();  // a second close does nothing more
        runFor(0.8f);
        EXPECT_TRUE(shown<StudioDesignSuccess>().empty());
        size_t completed = 0;
        // rfind with position 0 matches only at the start of the string, so this adds 1 for each
        // call that begins with "completeStep".
        for (const std::string& call : guide().getCalls()) completed += call.rfind("completeStep", 0) == 0;
        EXPECT_EQ(completed, std::string(step) == "10003" ? 1u : 0u);
    }
    size_t tracked = 0;
    for (const auto& call : QuillmereHelper::recordedCalls()) {
        // Drawing 20801001 is tracked by its recipe's key, 30, and the decoration it makes,
        // 20301002.
        if (call.name == "trackSingleEvent" && call.args == std::vector<std::string>{"design", "30", "20301002"}) ++tracked;
    }
    // One for each of the three views opened, whatever the tutorial step; the repeated close adds
    // none.
    EXPECT_EQ(tracked, 3u);
}

}  // namespace
