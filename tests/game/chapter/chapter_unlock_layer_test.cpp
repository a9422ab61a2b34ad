// The chapter unlock pop-up: its entries' order, a gain flipping entries in place, the met
// count, the previous chapter's texts and bar (read back), the new-chapter effect at exit.
#include "game/chapter/ChapterScreensFixture.h"

#include "framework/sprite/ZQSprite.h"
#include "framework/widgets/ZQScrollLayer.h"
#include "game/chapter/ChapterUnlockLayer.h"

#include "support/GLTest.h"

#include "engine/base/RefPtr.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/nodes/ProgressTimer.h"

namespace {

using salon_test::ChapterScreensTest;

// Each test writes chapter 2's saved condition progress, enters the map and opens the pop-up over
// it, then reads the list entries back by the condition id stored in their user string. Goods
// gained through gameData() must reach the open pop-up without it being built again. SetUp
// replaces the condition and chapter tables, so the counts and orders expected below follow from
// those rows alone.
class ChapterUnlockLayerTest : public ChapterScreensTest {
protected:
    void SetUp() override {
        ChapterScreensTest::SetUp();
        // Chapter 2 asks for 10 tickets (11), 3 of a polish (12), 5 tickets (13) and a goods
        // without an Item row (14, only in chapter 3).
        useTable<UnlockChapter>("configXml/UnlockChapter.xml",
                                "<UnlockChapter Key=\"11\" name=\"\" type=\"1\" conId=\"1006\" num=\"10\"/>"
                                "<UnlockChapter Key=\"12\" name=\"\" type=\"1\" conId=\"20101001\" num=\"3\"/>"
                                "<UnlockChapter Key=\"13\" name=\"\" type=\"1\" conId=\"1006\" num=\"5\"/>"
                                "<UnlockChapter Key=\"14\" name=\"\" type=\"1\" conId=\"55555\" num=\"1\"/>");
        // Chapter 2 lists its conditions as 11, 12, 13, the order against which the tests compare
        // the list. Chapter 3 names 99, which has no row among the conditions above.
        useTable<Chapter>("configXml/Chapter.xml",
                          "<Chapter Key=\"1\" name=\"One\" Chaptername=\"A\" conId=\"0\" startNodeId=\"10101\" "
                          "chapterImg=\"\" chapterImg2=\"\"/>"
                          "<Chapter Key=\"2\" name=\"Two\" Chaptername=\"B\" conId=\"11;12;13\" startNodeId=\"10201\" "
                          "chapterImg=\"\" chapterImg2=\"\"/>"
                          "<Chapter Key=\"3\" name=\"Three\" Chaptername=\"C\" conId=\"14;99\" startNodeId=\"0\" "
                          "chapterImg=\"\" chapterImg2=\"\"/>");
    }
    // The save: chapter 1's first two stages passed, chapter 2's saved condition progress.
    ChapterUnlockLayer* show(const std::string& status = "{}", const std::string& chapterId = "2") {
        // The status is pasted in as a JSON object from condition id to progress, so {"12": 3}
        // means 3 already counted for condition 12. The two passed stages also give the previous
        // chapter's bar its 40%.
        chapter_save::stars({{"10101", 3}, {"10102", 1}}, R"({"2": {"con_status": )" + status + "}}");
        enterMap();
        ChapterUnlockLayer* layer = ChapterUnlockLayer::showView(chapterId);
        // showView may give null, and a frame is run only for a pop-up that is really there.
        if (layer) step();
        return layer;
    }
    static std::vector<std::string> order(ChapterUnlockLayer* layer) {
        std::vector<std::string> ids;
        for (ZQScrollItem* item : layer->getList()->getItems()) ids.push_back(item->getContentBase()->getUserString());
        return ids;
    }
    // Finds the entry by its condition id and gives null for an id not in the list; met() uses the
    // result unchecked, so ask it only about listed conditions.
    static ZQBase* entry(ChapterUnlockLayer* layer, const std::string& conditionId) {
        for (ZQScrollItem* item : layer->getList()->getItems()) {
            if (item->getContentBase()->getUserString() == conditionId) return item->getContentBase();
        }
        return nullptr;
    }
    // True only when all the signs agree: "have" is visible, both unlock pictures are hidden and
    // the entry takes no tap. One sign out of step makes it false.
    static bool met(ChapterUnlockLayer* layer, const std::string& conditionId) {
        engine::Node* node = entry(layer, conditionId)->nodeInstance();
        return node->getChildByName("have")->isVisible() && !node->getChildByName("unlock")->isVisible() &&
               !node->getChildByName("unlock_add")->isVisible() && !entry(layer, conditionId)->hasOnClick();
    }
    static std::string count(ChapterUnlockLayer* layer) { return layer->getLayout()->getSubLabel("need_num")->getString(); }
};

TEST_F(ChapterUnlockLayerTest, UnmetConditionsComeFirstInReverseOrderThenTheMetOnes) {
    // With no progress saved all three are unmet, so the table order 11, 12, 13 comes out
    // reversed.
    EXPECT_EQ(order(show()), (std::vector<std::string>{"13", "12", "11"}));
    ChapterUnlockLayer* layer = show(R"({"12": 3})");
    // Condition 12 has its 3 of 3 and moves behind the unmet 13 and 11.
    EXPECT_EQ(order(layer), (std::vector<std::string>{"13", "11", "12"}));
    EXPECT_TRUE(met(layer, "12"));
    EXPECT_FALSE(met(layer, "11"));
    EXPECT_TRUE(entry(layer, "11")->hasOnClick()) << "an unmet entry leads to where its goods is found";
    EXPECT_EQ(count(layer), "1/3");
    // There is no chapter 9 in the table, so no pop-up is made.
    EXPECT_EQ(ChapterUnlockLayer::create("9"), nullptr);
}

TEST_F(ChapterUnlockLayerTest, AGainFlipsEntriesInPlaceAndRaisesTheMetCount) {
    ChapterUnlockLayer* layer = show(R"({"12": 3})");
    // Two conditions on tickets: 5 meets "13" (5) but not "11" (10).
    gameData().addOwnGoodsNum("1006", 5);
    // Sorting again would have put the only unmet entry, 11, first; the open list must keep its
    // order so that entries do not jump under the player's finger.
    EXPECT_EQ(order(layer), (std::vector<std::string>{"13", "11", "12"})) << "entries keep their places";
    EXPECT_TRUE(met(layer, "13"));
    EXPECT_FALSE(met(layer, "11"));
    EXPECT_EQ(count(layer), "2/3");
    gameData().addOwnGoodsNum("20101002", 9);  // asked by no condition
    EXPECT_EQ(count(layer), "2/3");
    gameData().addOwnGoodsNum("1006", 5);
    // The second 5 brings the tickets to 10, which meets 11 as well. One goods thus counts in full
    // for both conditions and is not shared out between them.
    EXPECT_TRUE(met(layer, "11"));
    EXPECT_EQ(count(layer), "3/3");
}

TEST_F(ChapterUnlockLayerTest, AllMetShowsNOfNAndAGoodsWithoutAnItemRowTakesNoTap) {
    ChapterUnlockLayer* layer = show(R"({"11": 10, "12": 3, "13": 5})");
    // Met entries keep the table's order; only unmet ones are reversed.
    EXPECT_EQ(order(layer), (std::vector<std::string>{"11", "12", "13"}));
    for (const char* id : {"11", "12", "13"}) EXPECT_TRUE(met(layer, id)) << id;
    EXPECT_EQ(count(layer), "3/3");
    // Chapter 3: "14" asks for a goods without an Item row, "99" has no UnlockChapter row.
    ChapterUnlockLayer* third = show("{}", "3");
    ASSERT_NE(third, nullptr);
    // Condition 99 is left out for want of a row, and it does not count in the total either, hence
    // "0/1" and not "0/2" below.
    EXPECT_EQ(order(third), std::vector<std::string>{"14"});
    EXPECT_FALSE(entry(third, "14")->hasOnClick());
    auto* icon = dynamic_cast<ZQSprite*>(entry(third, "14")->nodeInstance()->getChildByName("icon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getSpriteFileName(), "game/ui/fixed/icon_gold.png") << "the layout's picture stays";
    EXPECT_EQ(count(third), "0/1");
}

TEST_F(ChapterUnlockLayerTest, TheTextsAndTheBarShowThePreviousChapter) {
    // Chapter 1: 2 of its 5 stages passed.
    ChapterUnlockLayer* layer = show();
    // The pop-up is for chapter 2, but its texts and bar speak of the chapter before it.
    EXPECT_EQ(layer->getLayout()->getSubLabel("text")->getString(), "Finish chapter 1 to go on");
    EXPECT_EQ(layer->getLayout()->getSubLabel("hand_text")->getString(), "The design after chapter 1");
    EXPECT_EQ(layer->getLayout()->getSubLabel("num")->getString(), "40%");
    ASSERT_NE(layer->getBar(), nullptr);
    // 2 passed of 5 stages is 40 percent, the same figure as in the label.
    EXPECT_FLOAT_EQ(layer->getBar()->getPercentage(), 40);
    // The layout still finds the picture by name after it was taken off its parent, so a null
    // parent is the sign that it was replaced.
    EXPECT_EQ(layer->getLayout()->getSubSprite("load")->getParent(), nullptr) << "the bar took the picture's place";
    // The bar must have stopped moving before its world position is taken, or the row read below
    // would miss it.
    runFor(1.0f);
    const engine::Vec2 left = layer->getBar()->convertToWorldSpace(engine::Vec2(0, 12));
    const float width = layer->getBar()->getContentSize().width;
    director()->step(1.0 / 60, true);
    engine::RefPtr<engine::Image> frame = salon_test::captureFrame();
    // Turns the world height over into a row counted from the top of the frame, which is 1280 rows
    // high.
    const int y = 1279 - static_cast<int>(left.y);
    int filled = 0;
    for (int x = static_cast<int>(left.x); x < static_cast<int>(left.x + width); ++x) {
        const engine::Color4B pixel = salon_test::pixelAt(*frame, x, y);
        // Adds 1 for each clearly green pixel: green above 170 with red and blue both below 160.
        // The unfilled part of the bar has to fall outside these limits.
        filled += pixel.g > 170 && pixel.r < 160 && pixel.b < 160;
    }
    // The green run must cover 40% of the width, give or take 6 pixels; a bar 300 wide would have
    // to show 114 to 126 of them.
    EXPECT_NEAR(filled, 0.4f * width, 6);
}

TEST_F(ChapterUnlockLayerTest, LeavingAfterAChapterOpenedAsksForTheNewChapterEffect) {
    int effects = 0;
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    auto* listener = events->addCustomEventListener("EVENT_SHOWNEWCHAPTEREFFECT", [&effects](engine::EventCustom*) {
        ++effects;
    });
    for (const char* opened : {"", "2"}) {
        SCOPED_TRACE(opened);
        effects = 0;
        // Held by the test, so that its parent can still be read after the pop-up has closed.
        engine::RefPtr<ChapterUnlockLayer> layer(show());
        // Set only once the pop-up is open, as if the chapter had opened while it was showing. The
        // id is what decides at exit: empty asks for no effect, "2" for exactly one.
        chapters().lastOpenChapterId = opened;
        runFor(1.0f);
        layer->close(2);
        runFor(1.0f);
        EXPECT_EQ(layer->getParent(), nullptr);
        EXPECT_EQ(effects, std::string(opened).empty() ? 0 : 1);
    }
    // The listener writes to the local counter by reference, so it has to go before the counter
    // does; left in place, a later event would write to a dead variable.
    events->removeEventListener(listener);
}

}  // namespace
