// The chapter map: the chapter shown for each entry, the stage items' states (with the
// additive flash read back), the entrance timing, the arrows, the rate rule, the tip counter
// and the tutorial anchors.
#include "game/chapter/ChapterScreensFixture.h"

#include "data/SystemData.h"
#include "framework/sprite/ZQSprite.h"
#include "game/chapter/ChapterNodeOpen.h"
#include "game/chapter/ChapterUnlockLayer.h"
#include "game/common/CommonCreateTipPop.h"
#include "game/guide/GuideModel.h"
#include "kit/KXModalDialogEx.h"

#include "support/GLTest.h"

#include "engine/events/EventDispatcher.h"
#include "engine/platform/UserDefault.h"
#include "engine/renderer/Image.h"

namespace {

using salon_test::ChapterScreensTest;

// Builds rows with the keys 1 to count, all with condition "0" except row 6, which takes
// sixthCondition. chapterRows(5) never reaches row 6, so the default has no effect there;
// chapterRows(8, "9") puts condition 9 on chapter 6 alone.
std::string chapterRows(int count, const std::string& sixthCondition = "0") {
    std::string rows;
    for (int i = 1; i <= count; ++i) {
        rows += "<Chapter Key=\"" + std::to_string(i) + "\" name=\"Chapter " + std::to_string(i) +
                "\" Chaptername=\"Part " + std::to_string(i) + "\" conId=\"" + (i == 6 ? sixthCondition : "0") +
                "\" startNodeId=\"0\" chapterImg=\"\" chapterImg2=\"\"/>";
    }
    return rows;
}

// Enters the map through the fixture after setting a save and, where needed, replacement table
// rows, then reads the scene's nodes, pop-ups and messages. Handlers such as itemClick and
// onNextChapterClicked are called directly, and time passes only through runFor or single director
// steps, so delays can be checked on both sides of their limits. The tables are replaced before
// the save is set, and the map is entered last.
class ChapterSceneTest : public ChapterScreensTest {
protected:
    // The rate pop-ups on the current scene.
    static int ratePopUps() {
        int count = 0;
        for (KXModalDialogEx* dialog : shown<KXModalDialogEx>()) {
            // The dialog class alone does not tell a rate pop-up apart, so only dialogs whose
            // content is a layout with a "button_yes" are counted.
            auto* layout = dynamic_cast<ZQLayerJson*>(dialog->getContent());
            if (layout && layout->getSubNode("button_yes")) ++count;
        }
        return count;
    }
};

TEST_F(ChapterSceneTest, WithoutAnEntryOrWithAnUnknownChapterTheFirstChapterShows) {
    chapter_save::stars({});
    // An empty entry and an id with no Chapter row must both fall back to chapter 1, which has no
    // previous chapter and so no previous arrow.
    for (const char* entry : {"", "99"}) {
        SCOPED_TRACE(entry);
        ChapterScene* map = enterMap(entry);
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->getChapterId(), "1");
        EXPECT_FALSE(map->getPrevArrow()->isVisible());
        EXPECT_TRUE(shown<ChapterNodeOpen>().empty());
        EXPECT_FALSE(map->hasEntry()) << "the entry is dropped once entered";
        EXPECT_EQ(map->getSceneLayout()->getSubLabel("name")->getString(), "Chapter 1");
        EXPECT_EQ(map->getSceneLayout()->getSubLabel("name2")->getString(), "Grand Opening");
    }
    // Chapter 2 once open: the previous arrow shows.
    chapter_save::chapterTwoOpen();
    EXPECT_TRUE(enterMap("2")->getPrevArrow()->isVisible());
}

TEST_F(ChapterSceneTest, ItemsShowStarsKindsAndWhetherTheyAreNewOrLocked) {
    // Two stars on the first stage give the three states at once: 10101 passed, 10102 open but not
    // passed, and the third item still locked.
    chapter_save::stars({{"10101", 2}});
    ChapterScene* map = enterMap();
    // Lets the entrance run out, so the items stand still when frames are compared further down.
    runFor(1.0f);
    ZQSprite* passed = map->getItem(0);
    ZQSprite* fresh = map->getItem(1);
    ZQSprite* locked = map->getItem(2);
    EXPECT_EQ(passed->getName(), "10101");
    EXPECT_EQ(fresh->getName(), "10102");
    // Two stars light "star1" and "star2" and leave "star3" dark; the fresh item must show none of
    // the three.
    const bool lit[] = {true, true, false};
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(visible(part(passed, {"chapter_bg", ("star" + std::to_string(s + 1)).c_str(), "yes"})), lit[s]) << s;
        EXPECT_FALSE(visible(part(fresh, {"chapter_bg", ("star" + std::to_string(s + 1)).c_str(), "yes"}))) << s;
    }
    EXPECT_TRUE(visible(part(passed, {"chapter_bg", "bg_num", "story"})));
    EXPECT_FALSE(visible(part(passed, {"chapter_bg", "bg_num", "graphic"})));
    EXPECT_TRUE(visible(part(fresh, {"chapter_bg", "bg_num", "graphic"})));
    EXPECT_TRUE(visible(part(locked, {"chapter_bg", "bg_num", "style"})));
    EXPECT_EQ(static_cast<engine::Label*>(part(fresh, {"chapter_bg", "num"}))->getString(), "Copy the Bouquet");
    EXPECT_FALSE(visible(part(passed, {"new"})));
    EXPECT_FALSE(visible(part(passed, {"flash_layer"})));
    EXPECT_TRUE(visible(part(fresh, {"new"})));
    EXPECT_TRUE(visible(part(fresh, {"flash_layer"})));
    EXPECT_FALSE(visible(part(fresh, {"no_open"})));
    EXPECT_TRUE(visible(part(locked, {"no_open"})));
    EXPECT_FALSE(visible(part(locked, {"new"})));
    EXPECT_FALSE(visible(part(locked, {"flash_layer"})));

    // The flash adds light over the new item: the same frame with the flash hidden is darker
    // at the flash's place.
    auto* flash = static_cast<engine::Sprite*>(part(fresh, {"flash_layer", "flash"}));
    EXPECT_EQ(flash->getBlendFunc(), engine::BlendFunc::ADDITIVE_PREMULTIPLIED);
    EXPECT_GT(flash->getNumberOfRunningActions(), 0u) << "the flash keeps moving";
    // The flash is stopped and pinned to a fixed place so that the two captured frames differ by
    // its visibility and not by its movement.
    flash->stopAllActions();
    flash->setPosition(engine::Vec2(62, 62));
    const engine::Vec2 at = flash->convertToWorldSpace(engine::Vec2(20, 80));
    // World y counts from the bottom and picture rows from the top, so y is turned over in a frame
    // 1280 rows high: a world y of 100 becomes row 1179.
    const int x = static_cast<int>(at.x), y = 1279 - static_cast<int>(at.y);
    // A frame has to be drawn after the flash was moved, and again after it is hidden, or the
    // capture would still show the earlier state.
    director()->step(1.0 / 60, true);
    const engine::Color4B with = salon_test::pixelAt(*salon_test::captureFrame(), x, y);
    flash->setVisible(false);
    director()->step(1.0 / 60, true);
    const engine::Color4B without = salon_test::pixelAt(*salon_test::captureFrame(), x, y);
    // Added light can't darken a channel, but one already at 255 can't rise either, so each
    // channel may stay equal.
    EXPECT_GE(with.r, without.r);
    EXPECT_GE(with.g, without.g);
    EXPECT_GE(with.b, without.b);
    // The sum over the three channels has to rise by more than 60, so a faint difference does not
    // count as the flash being seen.
    EXPECT_GT(with.r + with.g + with.b, without.r + without.g + without.b + 60);
}

TEST_F(ChapterSceneTest, FourStagesShowFourItemsAndTheArrowsComeInAfterThem) {
    // Chapter 1 from its second stage: 10102 to 10105.
    useTable<Chapter>("configXml/Chapter.xml",
                      "<Chapter Key=\"1\" name=\"One\" Chaptername=\"A\" conId=\"0\" startNodeId=\"10102\" "
                      "chapterImg=\"\" chapterImg2=\"\"/>");
    chapter_save::stars({});
    ChapterScene* map = enterMap();
    // The stages 10102 to 10105 fill the items 0 to 3, and the rest stay hidden.
    for (int i = 0; i < ChapterScene::kItemCount; ++i) EXPECT_EQ(map->getItem(i)->isVisible(), i < 4) << i;
    EXPECT_EQ(map->getItem(4)->getNumberOfRunningActions(), 0u) << "hidden items are not animated";
    // 4 x 0.05 + 0.4 = 0.6 s before the arrows start to fade in.
    runFor(0.55f);
    // At 0.55 s the 0.6 s wait is not over, so the arrow is still fully transparent.
    EXPECT_EQ(map->getNextArrow()->getOpacity(), 0);
    runFor(0.1f);
    // Now 0.65 s have passed and the fade has begun, which together with the check before places
    // its start between the two times.
    EXPECT_GT(map->getNextArrow()->getOpacity(), 0);
    runFor(0.3f);
    // At 0.95 s the fade must be complete, and the arrow must have come to rest at its saved
    // position.
    EXPECT_EQ(map->getNextArrow()->getOpacity(), 255);
    EXPECT_EQ(map->getNextArrow()->getPosition(), map->getNextArrow()->getSavedPosition());
}

TEST_F(ChapterSceneTest, TheNextArrowMovesOnOpensTheUnlockPopUpOrSaysWhy) {
    // Five open chapters: on 3 the arrow shows 4.
    useTable<Chapter>("configXml/Chapter.xml", chapterRows(5));
    chapter_save::stars({});
    ChapterScene* map = enterMap("3");
    map->onNextChapterClicked();
    // Chapter 4 is open, so the map just moves on, without a pop-up.
    EXPECT_EQ(map->getChapterId(), "4");
    EXPECT_TRUE(shown<ChapterUnlockLayer>().empty());
    // On the last chapter: "fid_tips_50".
    map->onNextChapterClicked();
    // The call before this one went from 4 to 5 without a message; this one finds no chapter after
    // 5, so exactly one message is expected.
    map->onNextChapterClicked();
    EXPECT_EQ(map->getChapterId(), "5");
    EXPECT_EQ(messages(), std::vector<std::string>{text("fid_tips_50")});
    map->onPrevChapterClicked();
    EXPECT_EQ(map->getChapterId(), "4");

    // Eight chapters, 1 to 5 open: on 5 the unlock pop-up of "6".
    useTable<UnlockChapter>("configXml/UnlockChapter.xml",
                            "<UnlockChapter Key=\"9\" name=\"\" type=\"1\" conId=\"1006\" num=\"999\"/>");
    useTable<Chapter>("configXml/Chapter.xml", chapterRows(8, "9"));
    chapter_save::stars({});
    // Makes sure that condition 9, which asks for 999 of goods 1006, really holds chapter 6 shut
    // while 1 to 5 are open; otherwise the arrow would simply move on to 6.
    ASSERT_EQ(chapters().getMaxOpenChapter()->id, "5");
    map = enterMap("5");
    map->onNextChapterClicked();
    EXPECT_EQ(map->getChapterId(), "5");
    ASSERT_EQ(shown<ChapterUnlockLayer>().size(), 1u);
    // The pop-up is for the chapter that is still locked, not for the one on the map.
    EXPECT_EQ(shown<ChapterUnlockLayer>()[0]->getChapterId(), "6");
    EXPECT_TRUE(messages().empty());
}

TEST_F(ChapterSceneTest, OnlyTheFirstChapterOpenOrNoneOpenSaysTheStageIsLocked) {
    chapter_save::stars({});
    // The difference from the case with five open chapters: when the furthest open chapter is the
    // first one, the arrow gives only a message and no unlock pop-up.
    ASSERT_EQ(chapters().getMaxOpenChapter()->id, "1");
    ChapterScene* map = enterMap();
    map->onNextChapterClicked();
    EXPECT_EQ(map->getChapterId(), "1");
    EXPECT_EQ(messages(), std::vector<std::string>{text("fid_tips_39")});
    EXPECT_TRUE(shown<ChapterUnlockLayer>().empty());
    // No open chapter at all (the first one behind a condition).
    useTable<UnlockChapter>("configXml/UnlockChapter.xml",
                            "<UnlockChapter Key=\"9\" name=\"\" type=\"1\" conId=\"1006\" num=\"999\"/>");
    useTable<Chapter>("configXml/Chapter.xml",
                      "<Chapter Key=\"1\" name=\"One\" Chaptername=\"A\" conId=\"9\" startNodeId=\"0\" chapterImg=\"\" "
                      "chapterImg2=\"\"/><Chapter Key=\"2\" name=\"Two\" Chaptername=\"B\" conId=\"0\" startNodeId=\"0\" "
                      "chapterImg=\"\" chapterImg2=\"\"/>");
    chapter_save::stars({});
    // Chapter 2 has no condition of its own, yet nothing counts as open while chapter 1 is held
    // back, so there is no furthest open chapter and the arrow handler has to cope with null.
    ASSERT_EQ(chapters().getMaxOpenChapter(), nullptr);
    map = enterMap();
    map->onNextChapterClicked();
    EXPECT_EQ(messages(), std::vector<std::string>{text("fid_tips_39")});
}

TEST_F(ChapterSceneTest, TheRatePopUpFollowsANewChapterFromTheSecondOnWhileNotRated) {
    chapter_save::chapterTwoOpen();
    struct Case {
        // Put into lastOpenChapterId before the map is entered, as the chapter that has just
        // opened.
        const char* opened;
        const char* shownChapter;
        bool rated;
        int popUps;
    };
    // One pop-up needs all three: the opened chapter is the one shown, it is not chapter 1, and
    // the player has not rated. The later rows break one of these each: chapter 1 itself, already
    // rated, and chapter 2 opened while 1 is shown.
    const Case cases[] = {{"2", "2", false, 1}, {"1", "1", false, 0}, {"2", "2", true, 0}, {"2", "1", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.opened) + " on " + c.shownChapter + (c.rated ? " rated" : ""));
        engine::UserDefault::getInstance()->setBoolForKey(CommonCreateTipPop::kEvaluationKey, c.rated);
        chapters().lastOpenChapterId = c.opened;
        enterMap(c.shownChapter);
        // Nothing may show on entry; the pop-up comes after a delay that ends within the 0.6 s run
        // next.
        EXPECT_EQ(ratePopUps(), 0);
        runFor(0.6f);
        EXPECT_EQ(ratePopUps(), c.popUps);
        // The id is used up whenever the opened chapter is the one shown, even if no pop-up
        // follows, as for chapter 1 or a rated game. In the last row "2" is kept because chapter 1
        // is on the map.
        EXPECT_EQ(chapters().lastOpenChapterId.empty(), std::string(c.opened) == c.shownChapter);
    }
    // After the unlock pop-up, whatever chapter is shown.
    engine::UserDefault::getInstance()->setBoolForKey(CommonCreateTipPop::kEvaluationKey, false);
    chapters().lastOpenChapterId = "3";
    // Entering on chapter 1 does not use up "3", so the id is still set when the event arrives;
    // the event then clears it and asks for the rating without comparing chapters.
    enterMap("1");
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("EVENT_SHOWNEWCHAPTEREFFECT");
    EXPECT_EQ(chapters().lastOpenChapterId, "");
    runFor(0.6f);
    EXPECT_EQ(ratePopUps(), 1);
}

TEST_F(ChapterSceneTest, AnOpenEntryStageOpensItsPopUpWithTheTipOnTheFirstTwoEntries) {
    chapter_save::stars({{"10101", 3}});
    gameData().getSystemData().userCode = 77;
    // The counter's key ends in the user code set above, so each user has a count of their own.
    const std::string key = "passChapterTip_77";
    for (int entry = 1; entry <= 3; ++entry) {
        SCOPED_TRACE(entry);
        enterMap("1", "10102");
        const std::vector<ChapterNodeOpen*> popUps = shown<ChapterNodeOpen>();
        ASSERT_EQ(popUps.size(), 1u);
        EXPECT_EQ(popUps[0]->getStageId(), "10102");
        // The count stops at 2: the entries give 1, 2 and 2, and the tip is visible for the first
        // two only.
        EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey(key.c_str(), 0), std::min(entry, 2));
        EXPECT_EQ(popUps[0]->getTipsLayer()->isVisible(), entry <= 2);
    }
    // A locked entry stage opens nothing and counts nothing.
    engine::UserDefault::getInstance()->setIntegerForKey(key.c_str(), 0);
    // Only 10101 is passed, so 10102 is open and 10103 is not. The counter was put back to 0
    // first, so a wrongly counted entry would show as 1.
    enterMap("1", "10103");
    EXPECT_TRUE(shown<ChapterNodeOpen>().empty());
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey(key.c_str(), 0), 0);
}

TEST_F(ChapterSceneTest, TheTutorialFindsTheShownChaptersItemsAndTheBottomButtons) {
    chapter_save::chapterTwoOpen();
    ChapterScene* map = enterMap("2");
    // Chapter 2's second stage stands in the second item, index 1.
    EXPECT_EQ(map->findChapterItem("2", "10202"), map->getItem(1));
    EXPECT_EQ(map->findChapterItem("1", "10202"), nullptr) << "another chapter";
    // 10102 does belong to chapter 1, but the map shows chapter 2, so there is no item to point
    // at.
    EXPECT_EQ(map->findChapterItem("1", "10102"), nullptr) << "a stage of a chapter not shown";
    EXPECT_EQ(map->findChapterItem("2", "99999"), nullptr);
    EXPECT_NE(map->getBottomBtn(3), nullptr);
    EXPECT_EQ(map->getBottomBtn(6), nullptr);
    // The scene registers itself under this name, and the lookup must return the very map that was
    // entered.
    EXPECT_EQ(morvaxen::Singleton<GuideModel>::getInstance()->getView("ChapterScene"), map);
    // A locked item says so.
    chapter_save::stars({});
    map = enterMap();
    // With no stars only the first stage is open, so the third item is locked and its click gives
    // a message.
    map->itemClick(map->getItem(2));
    EXPECT_EQ(messages(), std::vector<std::string>{text("fid_tips_39")});
}

}  // namespace
