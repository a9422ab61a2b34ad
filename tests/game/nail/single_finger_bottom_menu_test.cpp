// The single-finger bottom menu on the virtual clock: tab changes slide the goods bar out and
// back at 1000 points a second, limit mode in and out, a gain refilling at once, the first
// pattern's colour strip, colour taps outside the strip, goods taps and the red points.
#include "NailMenusFixture.h"

#include "game/common/ItemAddressLayer.h"
#include "game/login/LoginScreen.h"
#include "game/nail/AllHandHand.h"
#include "game/nail/NailSceneNodes.h"
#include "game/nail/SingleFingerBottomMenu.h"
#include "game/nail/SingleFingerTopMenu.h"

#include "config/ConfigDataTemplateXml.h"
#include "config/ChapterTables.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/touch/ZQTouchEvent.h"
#include "framework/widgets/ZQLayer.h"
#include "support/PlayerStateFixture.h"
#include "utils/Utils4Me.h"

#include "engine/events/Touch.h"

#include <gtest/gtest.h>

namespace {

using salon_test::EventRecorder;
using salon_test::NailMenusTest;

class BottomMenuTest : public NailMenusTest {
protected:
    // A theme stage on the single-finger page of finger 1, the single layer shown.
    void enterSingleFinger(NailMainScene* entered) {
        scene = entered;
        ASSERT_NE(scene, nullptr);
        menu = scene->getSingleFingerBottomMenu();
        ASSERT_NE(menu, nullptr);
        model = openSingleFinger(scene, 1);
        menu->refreshMenu2Scroller();
        step();
    }
    void tapTab(int key) {
        tapNode(menu->getMenu1Btn(key));
        step();
    }
    bool markShown(engine::Node* button, const char* name) {
        engine::Node* mark = button ? button->getChildByName(name) : nullptr;
        return mark && mark->isVisible();
    }
    bool hasRedPoint(engine::Node* button) {
        return button && button->getChildByName(SingleFingerBottomMenu::kRedPointName) != nullptr;
    }
    // Runs until menu 2 has no running slide (at most two seconds).
    void finishSlide() {
        for (int i = 0; i < 120 && menu->getMenu2()->getNumberOfRunningActions() > 0; ++i) step();
        step();
    }

    NailMainScene* scene = nullptr;
    SingleFingerBottomMenu* menu = nullptr;
    morvaxen_Nail::NailSceneModel* model = nullptr;
};

TEST_F(BottomMenuTest, ATabChangeSlidesTheGoodsBarOutAndBackAtOneThousandPointsASecond) {
    own({"20401001", "20401002"});
    enterSingleFinger(enterStage(kThemeStage));
    EventRecorder events({"SingleFingerMenuOneSelectedChanged"});
    ZQSprite* bar = menu->getMenu2();
    const float home = bar->getPositionY();
    const float hidden = menu->getMenu2HiddenY();
    ASSERT_LT(hidden, home);

    tapTab(morvaxen_Nail::kMenuPolish);  // the selected tab: nothing
    EXPECT_TRUE(events.events().empty());
    EXPECT_EQ(bar->getNumberOfRunningActions(), 0u);

    tapTab(morvaxen_Nail::kMenuPattern);
    EXPECT_EQ(events.events().size(), 1u);
    EXPECT_TRUE(markShown(menu->getMenu1Btn(morvaxen_Nail::kMenuPattern), "yes"));
    EXPECT_FALSE(markShown(menu->getMenu1Btn(morvaxen_Nail::kMenuPolish), "yes"));
    runFor(0.1);
    EXPECT_NEAR(bar->getPositionY(), home - 100, 20);
    const float down = (home - hidden) / 1000;
    runFor(down - 0.1 + 0.02);
    // At the bottom the list became the patterns, headed by the no-pattern entry.
    const std::vector<std::string> patterns = cellIds(menu->getMenu2Scroller());
    ASSERT_FALSE(patterns.empty());
    EXPECT_EQ(patterns.front(), "204010000");
    EXPECT_EQ(patterns, model->getNailCurItemsPath());
    EXPECT_TRUE(menu->getMenu3()->isVisible());
    EXPECT_FALSE(menu->getNailPolishBtn(morvaxen_Nail::kPolishGroupPlain)->isVisible());
    runFor(down + 0.05);
    EXPECT_FLOAT_EQ(bar->getPositionY(), home);
    EXPECT_EQ(bar->getNumberOfRunningActions(), 0u);

    tapTab(morvaxen_Nail::kMenuPattern);  // selected again: nothing
    EXPECT_EQ(events.events().size(), 1u);
}

// The main job's way in: a tap on the whole hand's nail opens the page, which re-selects the
// polish tab and so slides the goods bar out and back; a touch where the first cell comes to
// rest reaches it only once the slide has ended (0.87 s with the sample layout). The main job
// tapped at 0.8 s, below the still rising cell, and no goods was applied.
TEST_F(BottomMenuTest, AGoodsCellIsReachedWhereItRestsOnlyOnceThePagesOpeningSlideHasEnded) {
    own({"20101001"});
    const struct {
        double after;  // seconds from the nail tap to the cell tap
        bool reached;
    } cases[] = {{0.8, false}, {0.95, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.after);
        scene = enterStage(kPictureStage);
        ASSERT_NE(scene, nullptr);
        menu = scene->getSingleFingerBottomMenu();
        model = scene->getModel().get();
        ZQBase* nail = scene->getAllHandHand()->getNail(2);
        ASSERT_NE(nail, nullptr);
        tapNode(nail->nodeInstance(), 0);  // the host's touch id
        step();
        runFor(c.after - 1.0 / 60);
        // The hand has turned onto the nail (0.3 s) and opened the page meanwhile.
        ASSERT_EQ(model->getCurPage(), morvaxen_Nail::kPageSingleFinger);

        ZQSprite* bar = menu->getMenu2();
        ASSERT_GT(menu->getMenu2Scroller()->getItemCount(), 0);
        engine::Node* cell = cellNode(menu->getMenu2Scroller(), 0);
        const std::string id = cellIds(menu->getMenu2Scroller()).front();
        const engine::Vec2 resting = centreOf(cell) + engine::Vec2(0, bar->getSavedPosition().y - bar->getPositionY());
        EXPECT_EQ(bar->getNumberOfRunningActions() == 0, c.reached);
        engine::input::tap(0, resting);
        step();
        EXPECT_EQ(model->getNailPolishArr()[2], c.reached ? id : std::string()) << "the cell " << id;
        runFor(1.0);  // the nail taps' 500 ms debounce
    }
}

TEST_F(BottomMenuTest, LimitModeListsTheRequirementOnceAndAnyTabLeavesIt) {
    own({"20301001", "20301002", "20101001"});
    enterSingleFinger(enterStage(kThemeStage));
    ZQSprite* bar = menu->getMenu2();
    engine::Node* buttons = Utils4Me::getChildByName(bar, "button_layer");
    ASSERT_NE(buttons, nullptr);
    const std::string stickers = "2";  // Condition 2: stickers

    std::string limit = stickers;
    menu->refreshMenu2ScrollerByLimit(limit, false);
    EXPECT_GT(bar->getNumberOfRunningActions(), 0u);
    finishSlide();
    EXPECT_EQ(model->getInLimit(), stickers);
    EXPECT_EQ(cellIds(menu->getMenu2Scroller()), model->getLimitItems(stickers));
    EXPECT_FALSE(buttons->isVisible());
    EXPECT_FALSE(menu->getMenu3()->isVisible());
    EXPECT_FALSE(markShown(menu->getMenu1Btn(morvaxen_Nail::kMenuPolish), "yes"));

    // The same requirement again slides nothing; a gain refills at once, without a slide.
    menu->refreshMenu2ScrollerByLimit(limit, false);
    EXPECT_EQ(bar->getNumberOfRunningActions(), 0u);
    own({"20301003"});
    EXPECT_EQ(bar->getNumberOfRunningActions(), 0u);
    step();
    EXPECT_EQ(cellIds(menu->getMenu2Scroller()), model->getLimitItems(stickers));
    EXPECT_EQ(model->getInLimit(), stickers);

    // The selected tab leaves limit mode.
    tapTab(morvaxen_Nail::kMenuPolish);
    finishSlide();
    EXPECT_TRUE(model->getInLimit().empty());
    EXPECT_TRUE(buttons->isVisible());
    EXPECT_EQ(cellIds(menu->getMenu2Scroller()), model->getNailCurItemsPath());
}

TEST_F(BottomMenuTest, TheFirstPatternGetsTheDefaultColourAndTheSlider) {
    own({"20401001"});
    enterSingleFinger(enterStage(kThemeStage));
    tapTab(morvaxen_Nail::kMenuPattern);
    finishSlide();
    EventRecorder events({"PatternDefault", "ShowNailControllerBar"});
    ZQBase* cell = menu->get2ScrollerItem("20401001");
    ASSERT_NE(cell, nullptr);
    menu->onMenu2ScrollerItemClicked(cell->nodeInstance(), nullptr);
    EXPECT_EQ(model->getCurNailPattern().patternId, "20401001");
    ZQHScrollLayer* strip = menu->getPatternColorScroller();
    ASSERT_NE(strip, nullptr);
    step();
    EXPECT_TRUE(strip->isVisible());
    EXPECT_TRUE(model->getCurNailPattern().colorId.empty());  // not before the strip is in
    runFor(0.25);
    EXPECT_EQ(model->getCurNailPattern().colorId, SingleFingerBottomMenu::kDefaultPatternColor);
    EXPECT_EQ(strip->getPosition(), engine::Vec2::ZERO);
    EXPECT_TRUE(strip->isEnabled());
    EXPECT_EQ(events.events(), (std::vector<std::string>{"PatternDefault", "ShowNailControllerBar:0.5"}));
    EXPECT_EQ(cellIds(strip), model->getAllNailPolish());
}

TEST_F(BottomMenuTest, AColourCellOutsideTheStripsWindowCannotBeChosen) {
    own({"20401001", "20101001", "20101002"});
    enterSingleFinger(enterStage(kThemeStage));
    tapTab(morvaxen_Nail::kMenuPattern);
    finishSlide();
    menu->onMenu2ScrollerItemClicked(menu->get2ScrollerItem("20401001")->nodeInstance(), nullptr);
    runFor(0.3);
    ZQHScrollLayer* strip = menu->getPatternColorScroller();
    ZQBase* colour = menu->get3ScrollerItem("20101002");
    ASSERT_NE(colour, nullptr);

    tapNode(colour->nodeInstance());
    step();
    EXPECT_EQ(model->getCurNailPattern().colorId, "20101002");

    // A tap on a cell that lies outside the strip's window (a touch left of menu 3) is
    // ignored; one inside takes the colour.
    ZQBase* other = menu->get3ScrollerItem("20101001");
    ASSERT_NE(other, nullptr);
    engine::Node* strip3 = strip->getParent();
    auto touchAt = [strip3](float x) {
        auto* touch = new engine::Touch();
        touch->autorelease();
        const engine::Vec2 world = strip3->convertToWorldSpace(engine::Vec2(x, strip3->getContentSize().height / 2));
        touch->setTouchInfo(1, world, world);
        return touch;
    };
    ZQTouchEvent outside;
    outside.touch = touchAt(-40);
    menu->patternColorSelected(other->nodeInstance(), &outside);
    EXPECT_EQ(model->getCurNailPattern().colorId, "20101002");
    ZQTouchEvent inside;
    inside.touch = touchAt(40);
    menu->patternColorSelected(other->nodeInstance(), &inside);
    EXPECT_EQ(model->getCurNailPattern().colorId, "20101001");
    // A choice from code (no touch) is always taken.
    menu->patternColorSelected(colour->nodeInstance(), nullptr);
    EXPECT_EQ(model->getCurNailPattern().colorId, "20101002");
}

TEST_F(BottomMenuTest, GoodsTapsApplyOwnedGoodsAndSendTheRestToWhereToGet) {
    own({"20301001", "20101002"});
    enterSingleFinger(enterStage(kThemeStage));
    EventRecorder events({"HideNailControllerBar"});
    auto tapGoods = [this](const std::string& id) {
        auto* cell = ZQSprite::create();
        cell->setUserString(id);
        menu->onMenu2ScrollerItemClicked(cell, nullptr);
        step();
    };

    tapGoods("20101003");  // not owned
    EXPECT_TRUE(model->getCurNailPolish().empty());
    bool whereToGet = false;
    for (engine::Node* child : scene->getChildren()) whereToGet |= dynamic_cast<ItemAddressLayer*>(child) != nullptr;
    EXPECT_TRUE(whereToGet);

    tapGoods("20101002");
    EXPECT_EQ(model->getCurNailPolish(), "20101002");

    // A sticker in limit mode: the strip's menu hides and the slider bar fades out.
    std::string limit = "2";
    menu->refreshMenu2ScrollerByLimit(limit, true);
    menu->getMenu3()->setVisible(true);
    events.clear();
    tapGoods("20301001");
    ASSERT_EQ(model->getStickers().size(), 1u);
    ZQSprite* sticker = model->getStickers().front().get();
    EXPECT_EQ(sticker->getUserString(), "20301001");
    EXPECT_FLOAT_EQ(sticker->getScale(), 0.5f);
    EXPECT_FALSE(menu->getMenu3()->isVisible());
    EXPECT_EQ(events.events(), (std::vector<std::string>{"HideNailControllerBar"}));
}

TEST_F(BottomMenuTest, RedPointsFollowTheNewGoodsCountsOutsideContests) {
    struct Case {
        std::map<int, int> counts;
        bool polishTab, plain, texture, pattern, sticker, jewel;
    };
    const Case cases[] = {
        {{}, false, false, false, false, false, false},
        {{{0, 0}, {2, 1}}, true, false, true, false, false, false},
        {{{0, 2}}, true, true, false, false, false, false},
        {{{1, 3}}, false, false, false, false, false, false},  // gradient polish shows nowhere here
        {{{3, 1}, {4, 1}, {5, 1}}, false, false, false, true, true, true},
    };
    enterSingleFinger(enterStage(kThemeStage));
    for (const Case& c : cases) {
        LoginScreen::FightingMenuOneRedPointShow = c.counts;
        menu->refreshRedPoint();
        EXPECT_EQ(hasRedPoint(menu->getMenu1Btn(morvaxen_Nail::kMenuPolish)), c.polishTab);
        EXPECT_EQ(hasRedPoint(menu->getNailPolishBtn(morvaxen_Nail::kPolishGroupPlain)), c.plain);
        EXPECT_EQ(hasRedPoint(menu->getNailPolishBtn(morvaxen_Nail::kPolishGroupTexture)), c.texture);
        EXPECT_EQ(hasRedPoint(menu->getMenu1Btn(morvaxen_Nail::kMenuPattern)), c.pattern);
        EXPECT_EQ(hasRedPoint(menu->getMenu1Btn(morvaxen_Nail::kMenuSticker)), c.sticker);
        EXPECT_EQ(hasRedPoint(menu->getMenu1Btn(morvaxen_Nail::kMenuJewel)), c.jewel);
    }
    // A closed feature keeps its tab's red point away.
    _scope->writeTable("configXml/UnlockFuction.xml",
                       R"(<UnlockFuction Key="10011" name="Stickers" trigger_type="10205" description="%s"/>)");
    ConfigDataTemplateXml<UnlockFuction>::Release();
    LoginScreen::FightingMenuOneRedPointShow = {{4, 1}};
    menu->refreshRedPoint();
    EXPECT_FALSE(hasRedPoint(menu->getMenu1Btn(morvaxen_Nail::kMenuSticker)));

    // In a contest no red point changes.
    ConfigDataTemplateXml<UnlockFuction>::Release();
    LoginScreen::FightingMenuOneRedPointShow = {{0, 1}};
    enterSingleFinger(enterContest());
    LoginScreen::FightingMenuOneRedPointShow = {{0, 1}, {3, 1}};
    menu->refreshRedPoint();
    EXPECT_FALSE(hasRedPoint(menu->getMenu1Btn(morvaxen_Nail::kMenuPolish)));
    EXPECT_FALSE(hasRedPoint(menu->getMenu1Btn(morvaxen_Nail::kMenuPattern)));
}

}  // namespace

namespace {

TEST_F(BottomMenuTest, MenusWithoutTheirLayoutNodesLogEachMissingNodeOnceAndGoOn) {
    own({"20101002", "20301001"});
    scene = enterStage(kThemeStage);
    ASSERT_NE(scene, nullptr);
    scene->getModel()->setFingerNum(0);
    ZQLayer* empty = ZQLayer::create();
    scene->addChild(empty);
    const size_t before = nail_nodes::missingCount();
    {
        SingleFingerBottomMenu bottom(scene, empty);
        SingleFingerTopMenu top(scene, empty);
        const size_t logged = nail_nodes::missingCount();
        EXPECT_GT(logged, before);
        bottom.onEnter();
        top.onEnter();
        bottom.refreshMenu2Scroller();
        std::string limit = "2";
        bottom.refreshMenu2ScrollerByLimit(limit, false);
        bottom.refreshMenu3PatternLayer();
        bottom.refreshRedPoint();
        scene->getModel()->setSingleFingerSelectedMenuOne(morvaxen_Nail::kMenuSticker);
        runFor(1.0);
        auto* cell = ZQSprite::create();
        cell->setUserString("20301001");
        bottom.onMenu2ScrollerItemClicked(cell, nullptr);  // still applied: the model has no node to miss
        EXPECT_EQ(scene->getModel()->getStickers().size(), 1u);
        EXPECT_EQ(top.getCopyBtn(), nullptr);
        EXPECT_EQ(top.getFilterBtn(), nullptr);
        EXPECT_EQ(bottom.getMenu1Item(morvaxen_Nail::kMenuPolish), nullptr);
        EXPECT_EQ(bottom.get2ScrollerItem("20101002"), nullptr);
        // A second menu on the same layer logs nothing new.
        SingleFingerBottomMenu again(scene, empty);
        EXPECT_EQ(nail_nodes::missingCount(), logged);
        bottom.onExit();
        top.onExit();
    }
    // Without any layer at all.
    SingleFingerBottomMenu bottom(scene, nullptr);
    SingleFingerTopMenu top(scene, nullptr);
    bottom.onEnter();
    top.onEnter();
    bottom.refreshMenu2Scroller();
    bottom.onExit();
    top.onExit();
}

}  // namespace
