// The shop scene: its pages and polish kinds listed from the row pool (rows reused, surplus
// rows dropped, hidden cells left with nothing a tap or the tutorial could find), the cells'
// price and marks, the taps that open the buy dialog or the locked note only inside the list,
// the filter, the focus entry and the purchase mark.
#include "ShopFixture.h"

#include "SceneManager.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/widgets/ZQScrollLayer.h"
#include "game/common/FilterLayer.h"
#include "game/common/SceneEntry.h"
#include "game/guide/GuideModel.h"
#include "game/shop/ShopBuyView.h"
#include "game/shop/ShopScene.h"
#include "game/shop/ShopUnlockView.h"
#include "config/GoodsTables.h"
#include "support/ChapterSave.h"
#include "support/MainThreadPump.h"

#include "engine/data/JsonTree.h"
#include "engine/events/EventDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using salon_test::ShopTest;

// Enters the real shop scene for each test. The helpers read a cell by the names of its child
// nodes, as the scene fills them, and cope with missing nodes so that a failure shows as a wrong
// value and not as a crash.
class ShopSceneTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        chapter_save::stars({});  // no stage passed: the stage locks hold
    }
    // Returns null when another type of scene comes up, so callers assert on it. An entry record
    // passed here belongs to the scene from then on; the test must not delete it. The short run
    // lets the entry finish.
    ShopScene* enterShop(ShopEnterData* entry = nullptr) {
        auto* shop = dynamic_cast<ShopScene*>(enterRegistered(GameNumber::Shop, entry));
        runFor(0.1f);
        return shop;
    }
    static engine::Node* node(ShopScene* shop, const char* name) { return shop->getSceneLayout()->getSubNode(name); }
    using BarTest::shown;  // the views over the scene, beside a cell's mark below
    // A missing cell or mark counts as not shown. A test that expects false therefore has to make
    // sure by other means that the cell exists.
    static bool shown(engine::Node* cell, const char* mark) {
        engine::Node* child = cell ? cell->getChildByName(mark) : nullptr;
        return child && child->isVisible();
    }
    // Gives the file name the sprite carries, which can differ from the texture it draws; tests
    // that care about the picture itself compare the texture as well.
    static std::string pictureOf(engine::Node* node) {
        auto* sprite = dynamic_cast<ZQSprite*>(node);
        return sprite ? sprite->getSpriteFileName() : "(no sprite)";
    }
    // The user string is where a cell keeps the id of its goods. "(none)" marks a node outside the
    // framework, as opposed to an empty cell.
    static std::string userString(engine::Node* cell) {
        ZQBase* base = ZQBase::convertToZQBase(cell);
        return base ? base->getUserString() : "(none)";
    }
};

TEST_F(ShopSceneTest, PagesComeFromThePoolThatGrowsOnceAndHidesSurplusCellsEmptied) {
    ShopScene* shop = enterShop();
    ASSERT_NE(shop, nullptr);
    // The plain polish page: 8 goods, two full rows.
    ASSERT_EQ(shop->getShownIds().size(), 8u);
    // Index 5 is the second cell of the second row, since 1 * 4 + 2 - 1 = 5. Pages with one row or
    // with five goods leave that cell unused, which makes it a good probe for stale ids.
    const std::string sixth = shop->getShownIds()[5];
    ASSERT_NE(shop->getGoodsItem(sixth), nullptr);
    struct Case {
        int page;
        int nailKind;
        size_t goods;
    };
    // The pages go up and down in size on purpose, so that rows are given up and taken back: 4
    // goods need one row, 5 and 6 need two, page 9 doesn't exist and needs none, and the last case
    // returns to the full page.
    const Case cases[] = {{ShopScene::kNail, 3, 4},     {ShopScene::kJewelry, 1, 5}, {ShopScene::kPattern, 1, 6},
                          {ShopScene::kNail, 2, 4},     {ShopScene::kChartlet, 1, 8}, {9, 1, 0},
                          {ShopScene::kNail, 1, 8}};
    for (const Case& c : cases) {
        // Page and kind as one number for the failure message.
        SCOPED_TRACE(c.page * 10 + c.nailKind);
        shop->setNailSubType(c.nailKind);
        shop->showPage(c.page);
        const std::vector<std::string>& ids = shop->getShownIds();
        ASSERT_EQ(ids.size(), c.goods);
        // Rounds up to whole rows of four: 5 goods give (5 + 3) / 4 = 2 rows, 4 give 1 and 0 give
        // 0.
        const int rows = static_cast<int>((c.goods + 3) / 4);
        EXPECT_EQ(shop->getList()->getItemCount(), rows);
        EXPECT_EQ(shop->getRowPool().used(), rows);
        // The first page already needed two rows and no later page needs more, so the pool must
        // stay at two even when fewer are in use.
        EXPECT_EQ(shop->getRowPool().poolSize(), 2u) << "rows are cloned once and reused";
        for (int r = 0; r < rows; ++r) {
            for (int i = 1; i <= 4; ++i) {
                engine::Node* cell = shop->getRowPool().cell(r, i);
                ASSERT_NE(cell, nullptr);
                // Rows count from 0 but cells from 1, hence the - 1: row 1, cell 2 is index 5.
                const size_t k = static_cast<size_t>(r * 4 + i - 1);
                EXPECT_EQ(cell->isVisible(), k < ids.size());
                EXPECT_EQ(userString(cell), k < ids.size() ? ids[k] : "") << "a hidden cell keeps no goods";
                if (k >= ids.size()) {
                    // Hiding alone is not enough: a click handler left on a surplus cell would
                    // still act for goods that the page no longer lists.
                    EXPECT_FALSE(ZQBase::convertToZQBase(cell)->hasOnClick());
                } else {
                    // The goods' icon, and its currency's beside the price (coins or diamonds).
                    const Item* currency = items().getItemConfById(ConfigDataTemplateXml<ItemBuy>::find(ids[k])->moneyType);
                    ASSERT_NE(currency, nullptr);
                    EXPECT_EQ(pictureOf(cell->getChildByName("icon")), items().getItemConfById(ids[k])->icon);
                    EXPECT_EQ(pictureOf(cell->getChildByName("money_bg")->getChildByName("icon_money")), currency->icon);
                }
            }
        }
        // The goods that stood in the second row's second cell is no longer found there.
        if (std::find(ids.begin(), ids.end(), sixth) == ids.end()) {
            EXPECT_EQ(shop->getGoodsItem(sixth), nullptr);
        }
    }
}

TEST_F(ShopSceneTest, PageButtonsAndPolishKindsMarkTheirChoice) {
    ShopScene* shop = enterShop();
    ASSERT_NE(shop, nullptr);
    // Each button carries a "yes" and a "no" picture. Checking "no" on the kind not chosen proves
    // that the pictures are swapped and not just that one is hidden.
    auto yes = [&](const char* button, const char* mark = "yes") { return shown(node(shop, button), mark); };
    EXPECT_TRUE(yes("button_nail"));
    EXPECT_TRUE(yes("button_nail01"));
    EXPECT_TRUE(yes("button_nail03", "no"));
    tapNode(node(shop, "button_nail03"));
    EXPECT_EQ(shop->getNailSubType(), 3);
    EXPECT_TRUE(yes("button_nail03"));
    EXPECT_TRUE(yes("button_nail01", "no"));
    tapNode(node(shop, "button_pattern"));
    EXPECT_EQ(shop->getCurrentPage(), ShopScene::kPattern);
    EXPECT_TRUE(yes("button_pattern"));
    EXPECT_FALSE(yes("button_nail"));
    // The polish kinds belong to the nail page alone, so turning to another page has to hide their
    // buttons.
    EXPECT_FALSE(node(shop, "button_nail01")->isVisible());
    EXPECT_FALSE(node(shop, "button_nail03")->isVisible());
    // Back to the nail page: always the plain polish.
    tapNode(node(shop, "button_nail"));
    EXPECT_EQ(shop->getCurrentPage(), ShopScene::kNail);
    // Kind 3 was chosen before leaving, so a 1 here shows that the page button resets the kind and
    // doesn't restore the last one.
    EXPECT_EQ(shop->getNailSubType(), 1);
    EXPECT_TRUE(node(shop, "button_nail01")->isVisible());
    // The getter hands out the framework's base of the button and not the node, so the node is
    // converted before the pointers are compared.
    EXPECT_EQ(shop->getPageBtn(2), ZQBase::convertToZQBase(node(shop, "button_pattern")));
    EXPECT_EQ(shop->getPageBtn(5), nullptr);
    EXPECT_NE(shop->getBackBtn(), nullptr);
}

TEST_F(ShopSceneTest, CellsShowPriceAndMarksAndTapsActOnlyInsideTheList) {
    // Ownership and the new mark are set before the shop is entered, because the first fill
    // already reads them for the order and the marks.
    gameData().changeOwnGoods("20101002", 1);
    items().setItemNewState("20101003", true);
    ShopScene* shop = enterShop();
    ASSERT_NE(shop, nullptr);
    // New first; 20101005 (level 3) is locked and comes last.
    const std::vector<std::string>& ids = shop->getShownIds();
    ASSERT_EQ(ids.front(), "20101003");
    ASSERT_EQ(ids.back(), "20101005");
    ZQBase* fresh = shop->getGoodsItem("20101003");
    ZQBase* owned = shop->getGoodsItem("20101002");
    ZQBase* locked = shop->getGoodsItem("20101005");
    ASSERT_TRUE(fresh && owned && locked);
    EXPECT_TRUE(shown(fresh->nodeInstance(), "new"));
    EXPECT_TRUE(shown(owned->nodeInstance(), "owned"));
    EXPECT_FALSE(shown(fresh->nodeInstance(), "owned"));
    EXPECT_TRUE(shown(locked->nodeInstance(), "unlock"));
    EXPECT_TRUE(shown(locked->nodeInstance(), "button_unlock"));
    // The cast matters: the price has to be a real label in a cell that was cloned for the pool,
    // and a plain node under the same name would fail here.
    auto* price = dynamic_cast<engine::Label*>(locked->nodeInstance()->getChildByName("money_bg")->getChildByName("num_money"));
    ASSERT_NE(price, nullptr) << "the pooled row got its price label again";
    EXPECT_EQ(price->getString(), "200");

    // A touch outside the list's area does nothing.
    clickWithTouchAt(fresh->nodeInstance(), engine::Vec2(360, 1250));
    EXPECT_TRUE(shown<ShopBuyView>().empty());
    EXPECT_TRUE(items().isNew("20101003"));
    // Inside: the buy dialog, the new mark cleared.
    tapNode(fresh->nodeInstance());
    ASSERT_EQ(shown<ShopBuyView>().size(), 1u);
    EXPECT_EQ(shown<ShopBuyView>()[0]->getKey(), "20101003");
    EXPECT_FALSE(items().isNew("20101003"));
    EXPECT_FALSE(shown(fresh->nodeInstance(), "new"));
    // The scene remembers the tapped cell because the reply to the purchase comes later and has to
    // mark that cell.
    EXPECT_EQ(shop->getRememberedCell(), fresh);
    // The purchase marks the remembered cell only; the order stays.
    auto reply = engine::JsonTree::parse(R"({"items_map": {"20101003": 1}, "costs": {"1001": 300}})");
    // The goods are now owned and no longer new, which would move them in a fresh fill. They stay
    // first because the purchase changes the mark in place, so the list doesn't jump under the
    // player's finger.
    items().onBuyItem(0, reply->root(), "20101003", 1);
    EXPECT_TRUE(shown(fresh->nodeInstance(), "owned"));
    EXPECT_EQ(shop->getShownIds().front(), "20101003");
    runFor(1.0f);
    // The locked cell: its note.
    clickWithTouchAt(locked->nodeInstance(), locked->nodeInstance()->convertToWorldSpace(engine::Vec2(70, 85)));
    ASSERT_EQ(shown<ShopUnlockView>().size(), 1u);
    EXPECT_EQ(shown<ShopUnlockView>()[0]->getKey(), "20101005");
}

// A page's ordered list is kept between fills while nothing it was made of changes: each
// change below shows in the very next fill of its page (and did not show before it).
TEST_F(ShopSceneTest, TheNextFillShowsEveryChangeThePagesListWasMadeOf) {
    ShopScene* shop = enterShop();
    ASSERT_NE(shop, nullptr);
    // Looks the cell up anew on each call, since a fill can put the same goods into another cell.
    auto cellOf = [&](const char* id) {
        ZQBase* cell = shop->getGoodsItem(id);
        return cell ? cell->nodeInstance() : nullptr;
    };
    // Goods that are not listed get the list's size as their place, which is behind all the
    // others. Checks on the place are therefore paired with one on the cell's mark.
    auto place = [&](const char* id) {
        const std::vector<std::string>& ids = shop->getShownIds();
        return std::find(ids.begin(), ids.end(), id) - ids.begin();
    };
    // Gives "(none)" for goods off the page, so the price can be asked before and after a fill
    // without checking the cell first.
    auto price = [&](const char* id) {
        engine::Node* money = cellOf(id) ? cellOf(id)->getChildByName("money_bg") : nullptr;
        auto* label = money ? dynamic_cast<engine::Label*>(money->getChildByName("num_money")) : nullptr;
        return label ? label->getString() : "(none)";
    };
    struct Case {
        const char* what;
        int page;
        std::function<void()> change;
        std::function<bool()> shows;
    };
    // The cases share one shop and the changes pile up, so their order counts: the level reached
    // and the stages opened still hold when the price list is replaced, and that case comes last
    // because it shrinks the page to three goods.
    const Case cases[] = {
        {"a purchase", ShopScene::kNail,
         [&] {
             auto reply = engine::JsonTree::parse(R"({"items_map": {"20101002": 1}})");
             // This reply has no costs, so the purchase changes just what is owned. Owned goods
             // sink below those still to buy, which is why 20101002 must land behind 20101008.
             items().onBuyItem(0, reply->root(), "20101002", 1);
         },
         [&] { return shown(cellOf("20101002"), "owned") && place("20101002") > place("20101008"); }},
        {"a new mark", ShopScene::kNail, [&] { items().setItemNewState("20101007", true); },
         [&] { return place("20101007") == 0 && shown(cellOf("20101007"), "new"); }},
        {"a level-up", ShopScene::kNail, [&] { gameData().changeLevel(3); },
         [&] { return !shown(cellOf("20101005"), "unlock") && !shown(cellOf("20101005"), "button_unlock"); }},
        {"a stage opened", ShopScene::kChartlet, [&] { chapter_save::stars({{"10101", 3}, {"10102", 3}}); },
         [&] { return cellOf("20301004") && !shown(cellOf("20301004"), "unlock"); }},
        {"a reloaded price list", ShopScene::kNail,
         [&] {
             // Besides the new price of 999 the table has fewer rows, so a kept list shows itself
             // both by an old price and by a length other than 3.
             _scope->writeTable("configXml/ItemBuy.xml", R"(
                 <ItemBuy Key="20101001" shopType="1" moneyType="1001" price="200" sortID="1"/>
                 <ItemBuy Key="20101002" shopType="1" moneyType="1001" price="250" sortID="2"/>
                 <ItemBuy Key="20101003" shopType="1" moneyType="1001" price="999" sortID="3"/>)");
             // Drops the loaded rows. The list kept by the page was made from them, so the next
             // fill must not use it any more.
             ConfigDataTemplateXml<ItemBuy>::Release();
         },
         [&] { return price("20101003") == "999" && shop->getShownIds().size() == 3; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Shown twice so that the second fill can use the kept list. A change made after that has
        // to be noticed; after a single fill the test could pass without the list ever being
        // reused.
        shop->showPage(c.page);
        shop->showPage(c.page);
        // Guards the case itself: a result that is there before the change would prove nothing
        // afterwards.
        ASSERT_FALSE(c.shows());
        c.change();
        shop->showPage(c.page);
        EXPECT_TRUE(c.shows());
    }
}

// A refill finds that a cell still shows its pictures without comparing their names only
// while nothing else touched them: each change below is undone by the next fill.
TEST_F(ShopSceneTest, ARefillGivesBackTheCellsPicturesSomethingElseChanged) {
    engine::TextureCache& textures = *engine::TextureCache::getInstance();
    ShopScene* shop = enterShop();
    ASSERT_NE(shop, nullptr);
    const std::string id = shop->getShownIds().at(0);
    // The pointers to the cell and its sprites are kept through all the cases. This works because
    // refills of the same page reuse the pooled row and leave the goods at the same place.
    engine::Node* cell = shop->getGoodsItem(id)->nodeInstance();
    auto* icon = dynamic_cast<ZQSprite*>(cell->getChildByName("icon"));
    auto* money = dynamic_cast<ZQSprite*>(cell->getChildByName("money_bg")->getChildByName("icon_money"));
    ASSERT_TRUE(icon && money);
    const std::string goodsIcon = items().getItemConfById(id)->icon;
    const std::string coinIcon = items().getItemConfById(ConfigDataTemplateXml<ItemBuy>::find(id)->moneyType)->icon;
    // The second goods' icon serves as the wrong picture. It must differ from the first one's
    // icon, or loading it would change nothing.
    const std::string other = items().getItemConfById(shop->getShownIds().at(1))->icon;
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The cases part the things a refill might rely on: the name and the texture together, the
    // loaded state, and the name alone while the right texture is still drawn.
    const Case cases[] = {
        {"another picture loaded into the icon", [&] { icon->loadSpriteTexture(other.c_str(), false, true); }},
        {"the icon unloaded", [&] { icon->unloadSpriteTexture(); }},
        {"another name given to the icon alone", [&] { icon->setSpriteFileName(other.c_str()); }},
        {"another picture loaded into the currency icon", [&] { money->loadSpriteTexture(other.c_str(), false, true); }},
        {"the currency icon unloaded", [&] { money->unloadSpriteTexture(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Two fills first, so that the cell is in the state where a refill may skip comparing the
        // names. The change then has to take it out of that state.
        shop->showPage(ShopScene::kNail);
        shop->showPage(ShopScene::kNail);
        c.change();
        // Makes sure that the change left a trace in at least one name or loaded flag; otherwise
        // the refill would have nothing to give back.
        ASSERT_FALSE(pictureOf(icon) == goodsIcon && icon->isSpriteLoaded() && pictureOf(money) == coinIcon &&
                     money->isSpriteLoaded());
        shop->showPage(ShopScene::kNail);
        // Icons may be loaded in the background, so the sprites are checked only once no load is
        // pending.
        ASSERT_TRUE(salon_test::pumpMainThreadUntil([&] { return textures.getPendingAsyncCount() == 0; }));
        EXPECT_EQ(pictureOf(icon), goodsIcon);
        EXPECT_TRUE(icon->isSpriteLoaded());
        // The cache returns the same texture for the same file, so comparing pointers tells
        // whether the right picture is drawn, which the file name alone can't.
        EXPECT_EQ(icon->getTexture(), textures.addImage(goodsIcon));
        EXPECT_EQ(pictureOf(money), coinIcon);
        EXPECT_TRUE(money->isSpriteLoaded());
        EXPECT_EQ(money->getTexture(), textures.addImage(coinIcon));
    }
}

TEST_F(ShopSceneTest, TheFilterNarrowsThePageAndItsButtonClearsIt) {
    ShopScene* shop = enterShop();
    ASSERT_NE(shop, nullptr);
    const size_t all = shop->getShownIds().size();
    tapNode(node(shop, "filter"));
    ASSERT_EQ(shown<FilterLayer>().size(), 1u) << "no filter set: the pop-up";
    FilterChoice choice({"Cool"}, {});
    // The choice is passed by address and lives on the test's stack. The listeners run within this
    // call, so the list is already narrowed on the next line with no frame in between.
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("EVENT_FILTERSUBMIT", &choice);
    const size_t narrowed = shop->getShownIds().size();
    EXPECT_LT(narrowed, all);
    // Checks against the model's own filter, so the test needs no list of which goods are in the
    // style.
    for (const std::string& id : shop->getShownIds()) EXPECT_TRUE(items().filterProp(id, choice)) << id;
    EXPECT_TRUE(shown(node(shop, "filter"), "yes"));
    // The pop-up lies over the scene and would take the next tap, so it is removed before the
    // filter button is tapped again.
    shown<FilterLayer>()[0]->removeFromParent();
    runFor(0.5f);
    const size_t filters = shown<FilterLayer>().size();
    // The same button does two things: without a filter it opens the pop-up, and with one set it
    // clears the filter and refills the page, back to all the goods.
    tapNode(node(shop, "filter"));
    EXPECT_EQ(shown<FilterLayer>().size(), filters) << "a set filter is cleared, no pop-up";
    EXPECT_EQ(shop->getShownIds().size(), all);
    EXPECT_FALSE(shown(node(shop, "filter"), "yes"));
}

TEST_F(ShopSceneTest, TheFocusEntryOpensItsPageAndDialogOnceAndTheSceneFreesTheRecord) {
    // Set so that entering with a focus can be seen to clear the mark, just as a tap on the cell
    // does.
    items().setItemNewState("20301002", true);
    struct Case {
        const char* id;
        int page;
        int nailKind;
        int buyDialogs;
        int notes;
    };
    // The page and the polish kind follow from the goods, not from the record: 20102001 leads to
    // kind 2. An unknown or empty id falls back to the plain polish page and opens neither dialog.
    const Case cases[] = {{"20301002", ShopScene::kChartlet, 1, 1, 0},
                          {"20102001", ShopScene::kNail, 2, 1, 0},
                          {"20101005", ShopScene::kNail, 1, 0, 1},   // locked by level
                          {"20102004", ShopScene::kNail, 2, 0, 1},   // locked by a stage
                          {"99999999", ShopScene::kNail, 1, 0, 0},
                          {"", ShopScene::kNail, 1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The record is created with new and handed over. The scene frees it on entering, which
        // the null getter below shows, so there is no delete here.
        ShopScene* shop = enterShop(new ShopEnterData{c.id, 1});
        ASSERT_NE(shop, nullptr);
        EXPECT_EQ(shop->getCurrentPage(), c.page);
        EXPECT_EQ(shop->getNailSubType(), c.nailKind);
        EXPECT_EQ(static_cast<int>(shown<ShopBuyView>().size()), c.buyDialogs);
        EXPECT_EQ(static_cast<int>(shown<ShopUnlockView>().size()), c.notes);
        EXPECT_EQ(shop->getEnterData(), nullptr) << "freed on entering";
        if (c.buyDialogs) {
            EXPECT_EQ(shown<ShopBuyView>()[0]->getKey(), c.id);
            EXPECT_FALSE(items().isNew(c.id));
            // The focus leaves the cell remembered as a tap would, so a purchase from this dialog
            // can mark it.
            EXPECT_EQ(shop->getRememberedCell(), shop->getGoodsItem(c.id));
        }
    }
    // Back from a pushed scene: onEnter runs again and opens nothing.
    ShopScene* shop = enterShop(new ShopEnterData{"20301002", 1});
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(shown<ShopBuyView>().size(), 1u);
    // A scene pushed on top keeps the shop alive underneath, so coming back enters the same object
    // again, as the comparison with the running scene confirms. A dialog opened twice would show
    // as a count of 2.
    engine::Scene* other = scene_entry::make(GameNumber::Home, nullptr);
    ASSERT_NE(other, nullptr);
    sceneManager().pushScene(other);
    runFor(0.2f);
    ASSERT_TRUE(sceneManager().backScene());
    runFor(0.2f);
    ASSERT_EQ(gameData().getPBase(), shop);
    EXPECT_EQ(shown<ShopBuyView>().size(), 1u) << "no second dialog";
    // A shop that never enters frees its record with itself (checked under AddressSanitizer).
    engine::RefPtr<engine::Node> never(ShopScene::createSceneNode(new ShopEnterData{"20301002", 1}));
    EXPECT_NE(never.get(), nullptr);
}

}  // namespace

namespace {

// Adds nothing to the fixture; it only gives the icon test a suite name of its own.
class ShopIconTest : public ShopSceneTest {};

// The plain polish icons are still decoding when the page turns to the jewels, whose icons
// are cached: their loads answer first, the overtaken polish loads later and are dropped.
TEST_F(ShopIconTest, ALateIconLoadOfTheGoodsACellShowedBeforeIsIgnored) {
    engine::TextureCache& textures = *engine::TextureCache::getInstance();
    // Enters without the helper, because its run of 0.1 seconds could let the polish icons finish
    // loading, and then no late answer would be left to test.
    ShopScene* shop = dynamic_cast<ShopScene*>(enterRegistered(GameNumber::Shop));
    ASSERT_NE(shop, nullptr);
    std::vector<std::string> jewels;
    // Asks the model for the jewels as the page does, unfiltered, to get the expected ids in
    // order. Loading each icon into the cache here is what lets the jewels' pictures arrive before
    // the polish still on its way.
    for (const ItemBuy* row : items().getShopListByType(ITEM_JEWEL, {}, 1)) {
        jewels.push_back(row->Key);
        textures.addImage(items().getItemConfById(row->Key)->icon);
    }
    shop->showPage(ShopScene::kJewelry);
    ASSERT_EQ(shop->getShownIds(), jewels);
    // Waits until the overtaken loads have answered too. Checking earlier would miss a late polish
    // icon that overwrites a jewel.
    ASSERT_TRUE(salon_test::pumpMainThreadUntil([&] { return textures.getPendingAsyncCount() == 0; }));
    runFor(0.2f);
    for (size_t k = 0; k < jewels.size(); ++k) {
        // Turns the index into a pool cell, with rows from 0 and cells from 1: k = 4 is row 1,
        // cell 1.
        engine::Node* cell = shop->getRowPool().cell(static_cast<int>(k / 4), static_cast<int>(k % 4) + 1);
        auto* icon = dynamic_cast<engine::Sprite*>(cell->getChildByName("icon"));
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->getTexture(), textures.addImage(items().getItemConfById(jewels[k])->icon)) << jewels[k];
    }
}

}  // namespace

// The tutorial's shop steps reach the goods cell and the page buttons through the scene's
// getters: a goods no longer listed (its cell hidden) and a page out of range give no target.
TEST_F(ShopSceneTest, TheTutorialPointsAtShownCellsAndPageButtons) {
    ShopScene* shop = enterShop();
    ASSERT_NE(shop, nullptr);
    GuideModel& tutorial = *morvaxen::Singleton<GuideModel>::getInstance();
    // The steps are looked up by name. Each takes the tutorial model and a text argument and
    // returns whether it found a target, so a failed step can be told from one that points
    // somewhere.
    const auto& actions = GuideModel::stepActions();
    const std::string first = shop->getShownIds().at(0);
    ASSERT_TRUE(actions.at("findShopGoods")(tutorial, first));
    EXPECT_EQ(tutorial.getTarget(), shop->getGoodsItem(first));
    // The page comes as text and is the index that the getter takes, so "2" has to lead to the
    // same button as getPageBtn(2).
    ASSERT_TRUE(actions.at("findShopPageBtn")(tutorial, "2"));
    EXPECT_EQ(tutorial.getTarget(), shop->getPageBtn(2));
    EXPECT_FALSE(actions.at("findShopPageBtn")(tutorial, "9"));
    shop->showPage(9);  // an empty page: every cell hidden
    // The goods were a valid target a moment ago and their row is still in the pool. The step must
    // fail because the cell was emptied, or the tutorial would point at something the player can't
    // see.
    EXPECT_FALSE(actions.at("findShopGoods")(tutorial, first)) << "a hidden cell is no target";
}
