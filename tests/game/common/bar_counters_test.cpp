// The bar's counters, labels, geometry and entrance.
#include "support/BarFixture.h"

#include "PBase.h"
#include "SceneManager.h"
#include "data/GameData.h"
#include "framework/widgets/ZQScrollLayer.h"
#include "game/common/SceneEntry.h"
#include "game/common/TopAndBottomLayer.h"
#include "game/main/MainScene.h"
#include "game/mall/MallScene.h"

#include "engine/events/EventDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Director.h"

#include <gtest/gtest.h>

namespace {

using salon_test::BarTest;

// Tests the bar against the player's data: a test changes the owned goods, level or name silently,
// then sends an event and compares the labels. The events tell a bar on stage to read the data
// again; a bar off stage catches up when its scene returns. The later tests measure both bars in
// world coordinates on a 1280 high screen, first during the entrance and then as the limits of a
// fitted list. The ids stand in the order in which values are handed out below.
const char* const kCounterIds[] = {"1004", "1001", "1002", "1006", "1005"};

class BarCountersTest : public BarTest {
protected:
    // Writes the count without sending an event, so tests can tell a changed count from an
    // announced one.
    void setOwned(const std::string& id, int count) { gameData().getPlayer().ownGoods[id] = count; }
    void announce(const std::string& id, const char* event = "GoodsNumIncrease") {
        std::string copy = id;
        // The listeners get the address of a local copy, which is valid only while the event is
        // being dispatched.
        engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(event, &copy);
    }
    static std::string shown(TopAndBottomLayer* bar, const std::string& id) {
        engine::Label* label = bar->getCounterLabel(id);
        // This text can't equal a count, so a missing label fails the comparison instead of
        // crashing.
        return label ? label->getString() : "(no label)";
    }
};

TEST_F(BarCountersTest, EachCounterFollowsItsGoodsEventsOnly) {
    ASSERT_NE(enterRegistered(GameNumber::Home), nullptr);
    TopAndBottomLayer* bar = currentBar();
    ASSERT_NE(bar, nullptr);
    for (const char* id : kCounterIds) EXPECT_EQ(shown(bar, id), "0") << id;
    int value = 10;
    for (const char* id : kCounterIds) {
        SCOPED_TRACE(id);
        setOwned(id, value);
        EXPECT_EQ(shown(bar, id), "0") << "not before the event";
        // The values run 10, 15, 20, 25, 30, so only 1002 with 20 is announced as a reduction. It
        // still rises from 0 to 20: the label shows the owned count, whichever event came.
        announce(id, value % 20 == 0 ? "GoodsNumReduce" : "GoodsNumIncrease");
        EXPECT_EQ(shown(bar, id), std::to_string(value));
        value += 5;
    }
    // A sticker, an unknown text and an event without data change no counter.
    setOwned("30101", 7);
    // All counts are changed without an event, so a counter that wrongly reacted below would show
    // 999.
    for (const char* id : kCounterIds) setOwned(id, 999);
    announce("30101");
    // The trailing space checks that an id has to match in full.
    announce("1001 ");
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("GoodsNumIncrease", nullptr);
    int expected = 10;
    for (const char* id : kCounterIds) {
        EXPECT_EQ(shown(bar, id), std::to_string(expected)) << id;
        expected += 5;
    }
}

TEST_F(BarCountersTest, CountersAndLabelsAreFreshAfterAPopBackAndDeafOffStage) {
    gameData().getPlayer().level = 12;
    gameData().getPlayer().name = "Nora";
    ASSERT_NE(enterRegistered(GameNumber::Home), nullptr);
    TopAndBottomLayer* home = currentBar();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->getLevelLabel()->getString(), "Lv.12");
    EXPECT_EQ(home->getNameLabel()->getString(), "Nora");

    int page = 1;
    sceneManager().pushScene(scene_entry::make(GameNumber::Mall, &page));
    step();
    // The mall has a bar of its own; home's bar still exists but is off stage.
    ASSERT_NE(currentBar(), home);
    setOwned("1002", 42);
    gameData().getPlayer().level = 13;
    gameData().getPlayer().name = "Ida";
    announce("1002");
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("LevelChanged", nullptr);
    EXPECT_EQ(shown(currentBar(), "1002"), "42");
    EXPECT_EQ(shown(home, "1002"), "0") << "the hidden bar hears nothing";
    EXPECT_EQ(home->getLevelLabel()->getString(), "Lv.12");

    ASSERT_TRUE(sceneManager().backScene());
    step();
    EXPECT_EQ(currentBar(), home);
    // No event is sent after the return, so coming back on stage must itself refresh counters,
    // level and name.
    EXPECT_EQ(shown(home, "1002"), "42");
    EXPECT_EQ(home->getLevelLabel()->getString(), "Lv.13");
    EXPECT_EQ(home->getNameLabel()->getString(), "Ida");
}

TEST_F(BarCountersTest, TicketAndMoneyACountersReplaceTheFirstThree) {
    ASSERT_NE(enterRegistered(GameNumber::Home), nullptr);
    TopAndBottomLayer* bar = currentBar();
    EXPECT_TRUE(bar->getCounterLayer("1004")->isVisible());
    EXPECT_FALSE(bar->getCounterLayer("1006")->isVisible());
    EXPECT_FALSE(bar->getCounterLayer("1005")->isVisible());
    bar->showTicketLayer();
    for (const char* id : {"1004", "1001", "1002"}) EXPECT_FALSE(bar->getCounterLayer(id)->isVisible()) << id;
    EXPECT_TRUE(bar->getCounterLayer("1006")->isVisible());
    // Hidden counters still follow their goods.
    setOwned("1001", 3);
    announce("1001");
    EXPECT_EQ(shown(bar, "1001"), "3");
    bar->showMoneyALayer();
    EXPECT_TRUE(bar->getCounterLayer("1005")->isVisible());
}

TEST_F(BarCountersTest, EntranceSlidesBothBarsInThenShowsTheParticles) {
    ASSERT_NE(enterRegistered(GameNumber::Home), nullptr);
    TopAndBottomLayer* bar = currentBar();
    ZQLayer* top = bar->getTopBar();
    ZQLayer* bottom = bar->getBottomBar();
    // One frame in: both are fading in from beyond their edges; no particle yet.
    EXPECT_LT(top->getOpacity(), 255);
    const float topHeight = top->getContentSize().height;
    // The bar's upper edge is measured, which rests at 1280, the top of the screen. Being above
    // 1300 means the whole edge is still outside.
    const float topY = top->convertToWorldSpace(engine::Vec2(0, topHeight)).y;
    EXPECT_GT(topY, 1280.0f + 20.0f);
    EXPECT_LT(bottom->convertToWorldSpace(engine::Vec2::ZERO).y, -20.0f);
    // The particle is a sibling of the counter's label, so it is reached through the label's
    // parent.
    engine::Node* particle = bar->getCounterLabel("1004")->getParent()->getChildByName("energy_Particle");
    ASSERT_NE(particle, nullptr);
    EXPECT_FALSE(particle->isVisible());
    runFor(TopAndBottomLayer::kEntranceSeconds + 0.05f);
    EXPECT_EQ(top->getOpacity(), 255);
    EXPECT_NEAR(top->convertToWorldSpace(engine::Vec2(0, topHeight)).y, 1280.0f, 0.5f);
    EXPECT_NEAR(bottom->convertToWorldSpace(engine::Vec2::ZERO).y, 0.0f, 0.5f);
    EXPECT_TRUE(particle->isVisible());
}

// The list between the bars, with and without the bottom bar, with a margin, with its first
// item pinned.
struct FitCase {
    bool hideBottom;
    float margin;
    bool pinFirst;
    // Height of the list's only item; with pinFirst it decides whether the list still needs to
    // scroll.
    float itemHeight;
    bool paused;
};

TEST_F(BarCountersTest, AutoAdaptationFitsTheListBetweenTheBars) {
    // Scrolling is paused only for the pinned item of 200, which fits between the bars. The items
    // of 100 fit too but aren't pinned, and the one of 3000 is too high.
    const FitCase cases[] = {{false, 0, false, 100, false},
                             {false, 10, false, 100, false},
                             {true, 10, false, 100, false},
                             {false, 0, true, 200, true},
                             {false, 0, true, 3000, false}};
    for (const FitCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.hideBottom) + " " + std::to_string(c.margin) + " " +
                     std::to_string(c.itemHeight));
        PBase* scene = enterRegistered(GameNumber::Home);
        ASSERT_NE(scene, nullptr);
        TopAndBottomLayer* bar = currentBar();
        if (c.hideBottom) bar->hideDownLayer();
        ZQVScrollLayer* list = ZQVScrollLayer::create();
        ZQLayer* content = ZQLayer::create();
        content->setContentSize(engine::Size(400, c.itemHeight));
        // Makes the content's position refer to its anchor, so that the y checked below is the
        // middle of the item.
        content->setIgnoreAnchorPointForPosition(false);
        engine::Vector<ZQScrollItem*> items;
        items.pushBack(ZQScrollItem::create(content, 400, c.itemHeight));
        list->initWithItems(items, engine::Rect(0, 0, 400, 300), nullptr, false, 255, engine::Color3B::WHITE, true,
                            false, false, 0, 0);
        // The start height of 300 and this y are both replaced by the fitting; only the x has to
        // survive.
        list->setPosition(engine::Vec2(160, 500));
        scene->addChild(list);
        bar->autoAdaptation(list, c.pinFirst, nullptr, c.margin);

        const float top = bar->getTopBar()->getContentSize().height;
        const float bottom = c.hideBottom ? 0.0f : bar->getBottomBar()->getContentSize().height;
        // The margin is taken off at both ends. With bars of 100 and 120 and a margin of 10, the
        // list is 1040 high and starts at 130.
        EXPECT_FLOAT_EQ(list->getScrollRect().size.height, 1280.0f - top - bottom - 2 * c.margin);
        EXPECT_FLOAT_EQ(list->convertToWorldSpace(engine::Vec2::ZERO).y, bottom + c.margin);
        EXPECT_FLOAT_EQ(list->convertToWorldSpace(engine::Vec2::ZERO).x, 160.0f) << "keeps its x";
        EXPECT_EQ(list->isScrollPaused(), c.paused);
        if (c.pinFirst) {
            const float height = list->getScrollRect().size.height;
            // A low item is centred, a high one starts at the list's top. In a list 1000 high, an
            // item of 200 has its middle at 500 and one of 3000 at -500, which puts its upper edge
            // at 1000.
            const float expectY = c.itemHeight < height ? height / 2 : height - c.itemHeight / 2;
            EXPECT_FLOAT_EQ(content->getPositionY(), expectY);
        }
    }
}

}  // namespace
