// The goods cells of the nail menus: pooled cells inserted at the front and given back from
// the end, the marks of each game kind, the long press at 0.3 s, and the new-goods
// bookkeeping with its red-point counts that never go below zero.
#include "NailMenusFixture.h"

#include "game/login/LoginScreen.h"
#include "game/nail/CommonInNail.h"
#include "game/nail/NailGoodsTip.h"
#include "game/nail/ObjManager.h"

#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/widgets/ZQLayer.h"
#include "support/PlayerStateFixture.h"
#include "config/GoodsTables.h"
#include "data/ItemModel.h"
#include "data/Singleton.h"
#include "engine/network/FakeHttpTransport.h"
#include "engine/nodes/Label.h"
#include "utils/Utils4Me.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using salon_test::NailMenusTest;

const std::vector<std::string> kEight = {"20101001", "20101002", "20101003", "20101004",
                                         "20101005", "20101006", "20101007", "20101008"};

class GoodsCellsTest : public NailMenusTest {
protected:
    // A scroller of the test's own along the bottom of the window, under the scene's layout
    // (so the unworn pop-up lies over it, as it lies over the menus' scrollers).
    ZQHScrollLayer* makeScroller() {
        ZQLayer* holder = ZQLayer::create();
        holder->setContentSize(engine::Size(720, 200));
        scene->getSceneLayout()->addChild(holder, -1);
        auto* scroller = ZQHScrollLayer::create();
        holder->addChild(scroller);
        engine::Rect area(0, 0, 720, 200);
        scroller->initWithItems({}, area, &area, false, 180, ZQBase::kEffectGrey, true, false, false, 0, 0);
        return scroller;
    }
    void fill(ZQHScrollLayer* scroller, const std::vector<std::string>& ids) {
        common()->refreshMenu2Scroller(scroller, ids, [this](engine::Node* cell, ZQTouchEvent*) {
            clicked.push_back(ZQBase::convertToZQBase(cell)->getUserString());
        });
        step();  // inserted cells join the scroller on the next tick
    }
    CommonInNail* common() const { return scene->getCommonInNail(); }
    size_t poolSize() const {
        return scene->getObjManager().getUsed().size() + scene->getObjManager().getFree().size();
    }
    // The names of a cell's direct children ("tag_bg": the copy of the theme badge).
    static std::set<std::string> marksOf(engine::Node* cell) {
        std::set<std::string> marks;
        for (engine::Node* child : cell->getChildren()) marks.insert(child->getName() == "tag_bg" ? "theme" : child->getName());
        return marks;
    }

    static const ItemModel& itemModel() { return *morvaxen::Singleton<ItemModel>::getInstance(); }

    NailMainScene* scene = nullptr;
    std::vector<std::string> clicked;
};

TEST_F(GoodsCellsTest, ListsTakeFreeCellsFirstAtTheFrontAndGiveBackTheirLastCells) {
    scene = enterStage(kPictureStage);
    ASSERT_NE(scene, nullptr);
    ZQHScrollLayer* scroller = makeScroller();
    ObjManager<ZQSprite>& pool = scene->getObjManager();

    fill(scroller, kEight);
    ASSERT_EQ(cellIds(scroller), kEight);
    const size_t made = poolSize();
    std::vector<engine::Node*> eight;
    for (int i = 0; i < 8; ++i) eight.push_back(cellNode(scroller, i));
    for (engine::Node* cell : eight) EXPECT_EQ(cell->getParent(), scroller);

    // Five ids into eight items: the last three cells go back, the first five are refreshed.
    const std::vector<std::string> five = {"20301001", "20301002", "20301003", "20301004", "20301005"};
    fill(scroller, five);
    EXPECT_EQ(cellIds(scroller), five);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(cellNode(scroller, i), eight[i]);
    const std::set<engine::Node*> returned(eight.begin() + 5, eight.end());
    EXPECT_EQ(std::set<engine::Node*>(pool.getFree().begin(), pool.getFree().end()), returned);
    for (engine::Node* cell : returned) EXPECT_EQ(cell->getParent(), nullptr);

    // Eight ids into five items: the three free cells come back, inserted at the front.
    fill(scroller, kEight);
    EXPECT_EQ(cellIds(scroller), kEight);
    EXPECT_EQ(poolSize(), made);
    EXPECT_TRUE(pool.getFree().empty());
    std::set<engine::Node*> front;
    for (int i = 0; i < 3; ++i) front.insert(cellNode(scroller, i));
    EXPECT_EQ(front, returned);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(cellNode(scroller, 3 + i), eight[i]);
    // Laid out left to right in item order, without gaps or overlaps.
    for (int i = 1; i < 8; ++i) EXPECT_LT(cellNode(scroller, i - 1)->getPositionX(), cellNode(scroller, i)->getPositionX());

    // And a list of none gives every cell back.
    fill(scroller, {});
    EXPECT_EQ(scroller->getItemCount(), 0);
    EXPECT_EQ(pool.getFree().size(), 8u);
}

TEST_F(GoodsCellsTest, EveryRefreshLeavesOnlyTheMarksOfTheGoodsState) {
    own({"20101002", "20101004", "20301001", "20301003"});
    gameData().getPlayer().newOrOldGoods["20101004"] = false;
    gameData().getPlayer().newOrOldGoods["20301001"] = false;
    gameData().getPlayer().newOrOldGoods["20301003"] = false;
    gameData().addUsedItem("20101004", 1);
    // owned new; not owned; whole-hand design not owned (tagged "Flower"); owned used old; theme
    // tag "Flower"; tag "Heart"; no pattern
    const std::vector<std::string> ids = {"20101002", "20101003", "20601001", "20101004",
                                          "20301001", "20301003", "204010000"};
    using Marks = std::set<std::string>;
    const Marks none;
    struct Case {
        const char* name;
        std::function<NailMainScene*()> enter;
        std::vector<Marks> marks;
    };
    const Case cases[] = {
        {"picture", [this] { return enterStage(kPictureStage); },
         {{"icon_new"}, {"icon_lock"}, none, none, none, none, none}},
        {"theme", [this] { return enterStage(kThemeStage); },
         {{"icon_new"}, {"icon_lock"}, {"theme"}, none, {"theme"}, none, none}},
        {"contest", [this] { return enterContest(); },
         {{"bg_unworm"}, {"icon_lock"}, none, none, {"bg_unworm"}, {"bg_unworm"}, none}},
        {"other", [this] { return enterOther(); }, {{"icon_new"}, {"icon_lock"}, none, none, none, none, none}},
    };
    for (const Case& c : cases) {
        scene = c.enter();
        ASSERT_NE(scene, nullptr) << c.name;
        ZQHScrollLayer* scroller = makeScroller();
        // A list shown before leaves nothing behind on the cells that are reused.
        fill(scroller, {"20101003", "20101003", "20101003", "20101003", "20101003", "20101003", "20101003"});
        fill(scroller, ids);
        ASSERT_EQ(cellIds(scroller), ids) << c.name;
        for (size_t i = 0; i < ids.size(); ++i) {
            engine::Node* cell = cellNode(scroller, static_cast<int>(i));
            EXPECT_EQ(marksOf(cell), c.marks[i]) << c.name << " " << ids[i];
            EXPECT_FLOAT_EQ(cell->getScale(), 0.7f);
        }
    }
}

TEST_F(GoodsCellsTest, AHoldOfThreeTenthsShowsTheTipInsteadOfTheClick) {
    own({"20101002", "20101003"});
    scene = enterStage(kPictureStage);
    ASSERT_NE(scene, nullptr);
    ZQHScrollLayer* scroller = makeScroller();
    fill(scroller, {"20101002", "20101003", "204010000"});
    NailGoodsTip* tip = common()->getGoodsTip();
    ASSERT_NE(tip, nullptr);
    const int shownBefore = scene->getModel()->getGoodsTipShowCount();

    // 0.29 s: a click.
    holdNode(cellNode(scroller, 0), 0.29);
    EXPECT_EQ(clicked, (std::vector<std::string>{"20101002"}));
    EXPECT_FALSE(common()->isLongPressed());
    EXPECT_FALSE(tip->isShowing());
    EXPECT_EQ(scene->getModel()->getGoodsTipShowCount(), shownBefore);

    // 0.3 s: the tip while held, no click, and the release hides it.
    clicked.clear();
    engine::Node* cell = cellNode(scroller, 1);
    engine::input::touchBegan(1, centreOf(cell));
    runFor(0.31);
    EXPECT_TRUE(common()->isLongPressed());
    EXPECT_TRUE(tip->isShowing());
    EXPECT_EQ(tip->getGoodsId(), "20101003");
    EXPECT_EQ(scene->getModel()->getGoodsTipShowCount(), shownBefore + 1);
    engine::input::touchEnded(1, centreOf(cell));
    runFor(0.6);  // the tip's closing animation
    EXPECT_TRUE(clicked.empty());
    EXPECT_FALSE(tip->isShowing());

    // The no-pattern entry never long-presses.
    holdNode(cellNode(scroller, 2), 1.0);
    EXPECT_FALSE(common()->isLongPressed());
    EXPECT_EQ(scene->getModel()->getGoodsTipShowCount(), shownBefore + 1);
}

TEST_F(GoodsCellsTest, LookingAtANewGoodsConsumesItsMarkAndCountOnce) {
    own({"20101002", "20301001"});
    LoginScreen::FightingMenuOneRedPointShow.erase(4);  // a sticker the login did not count
    scene = enterStage(kPictureStage);
    ASSERT_NE(scene, nullptr);
    ZQHScrollLayer* scroller = makeScroller();
    fill(scroller, {"20101002", "20301001"});
    const int plainBefore = LoginScreen::FightingMenuOneRedPointShow[0];
    ASSERT_GE(plainBefore, 1);
    salon_test::EventRecorder events({"RefreshRedPointMenuOne"});

    CommonInNail::HadNewContent = false;
    tapNode(cellNode(scroller, 0));
    step();
    EXPECT_EQ(marksOf(cellNode(scroller, 0)), std::set<std::string>{});
    EXPECT_FALSE(gameData().isNewGoods("20101002"));
    EXPECT_TRUE(CommonInNail::HadNewContent);
    EXPECT_EQ(LoginScreen::FightingMenuOneRedPointShow[0], plainBefore - 1);
    EXPECT_EQ(events.events(), (std::vector<std::string>{"RefreshRedPointMenuOne"}));

    // Seen again: nothing more.
    tapNode(cellNode(scroller, 0));
    step();
    EXPECT_EQ(LoginScreen::FightingMenuOneRedPointShow[0], plainBefore - 1);
    EXPECT_EQ(events.events().size(), 1u);

    // A new sticker without a count: the count stays at none, never below.
    tapNode(cellNode(scroller, 1));
    step();
    EXPECT_EQ(LoginScreen::FightingMenuOneRedPointShow[4], 0);
    EXPECT_FALSE(gameData().isNewGoods("20301001"));

    // A touch that moved beyond the click distance runs neither the action nor the steps.
    own({"20101003"});
    fill(scroller, {"20101003"});
    clicked.clear();
    const engine::Vec2 at = centreOf(cellNode(scroller, 0));
    engine::input::touchBegan(1, at);
    engine::input::touchMoved(1, at + engine::Vec2(0, 40));
    engine::input::touchEnded(1, at + engine::Vec2(0, 40));
    step();
    EXPECT_TRUE(clicked.empty());
    EXPECT_TRUE(gameData().isNewGoods("20101003"));
}

TEST_F(GoodsCellsTest, InAContestAUsedGoodsOffersToBuyBackItsUnwornState) {
    own({"20101002", "20101004"});
    gameData().addUsedItem("20101004", 1);
    scene = enterContest();
    ASSERT_NE(scene, nullptr);
    ZQHScrollLayer* scroller = makeScroller();
    fill(scroller, {"20101002", "20101004"});
    engine::Node* pop = scene->getUnwromItem();
    ASSERT_NE(pop, nullptr);
    EXPECT_FALSE(pop->isVisible());

    // Owned and not yet worn in an entry: no pop-up.
    tapNode(cellNode(scroller, 0));
    step();
    EXPECT_FALSE(pop->isVisible());

    engine::Node* used = cellNode(scroller, 1);
    tapNode(used);
    runFor(0.6);
    ASSERT_TRUE(pop->isVisible());
    const engine::Size size = used->getContentSize();
    const engine::Vec2 top = used->convertToWorldSpace(engine::Vec2(size.width / 2, size.height));
    const engine::Vec2 at = pop->getParent()->convertToWorldSpace(pop->getPosition());
    EXPECT_NEAR(at.x, top.x, 0.5);
    EXPECT_NEAR(at.y, top.y, 0.5);
    engine::Node* card = Utils4Me::getChildByName(pop, "bg_unwrom");
    ASSERT_NE(card, nullptr);
    auto* price = Utils4Me::getLabel("num", card);
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->getString(), std::to_string(itemModel().getItemConfById("20101004")->price));

    // A tap sends the command; the busy layer it raises keeps a second tap from sending it
    // again while the first is on the wire.
    engine::Node* button = Utils4Me::getChildByName(card, "button");
    ASSERT_NE(button, nullptr);
    const size_t before = _http->sent().size();
    tapNode(button);
    step();
    tapNode(button);
    step();
    size_t sent = 0;
    for (size_t i = before; i < _http->sent().size(); ++i) {
        const std::string& url = _http->sent()[i].url;
        sent += url.size() >= 14 && url.compare(url.size() - 14, 14, "comresetunworn") == 0;
    }
    EXPECT_EQ(sent, 1u);

    // Then the pop-up leaves by itself.
    runFor(3.0);
    EXPECT_FALSE(pop->isVisible());
}

}  // namespace
