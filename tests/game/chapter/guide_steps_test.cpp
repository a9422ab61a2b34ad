// The tutorial's step actions on the stage pop-up: its start button, drawing and style panel
// while the pop-up is registered, nothing without it.
#include "game/chapter/ChapterScreensFixture.h"

#include "game/chapter/ChapterNodeOpen.h"
#include "game/guide/GuideModel.h"

namespace {

// Opens the stage pop-up on the map and compares the target each guide action sets with the part
// the pop-up itself reports. The fixture adds nothing of its own to ChapterScreensTest.
class GuideStepsTest : public salon_test::ChapterScreensTest {};

TEST_F(GuideStepsTest, TheStagePopUpStepsPointAtItsPartsOnlyWhileItIsRegistered) {
    chapter_save::stars({{"10101", 3}});
    enterMap();
    GuideModel& guide = *morvaxen::Singleton<GuideModel>::getInstance();
    EXPECT_FALSE(guide.findFightStartBtn(""));
    EXPECT_FALSE(guide.findChapterOpenDrawing(""));
    EXPECT_FALSE(guide.findChapterOpenStyle(""));
    // A failed lookup must leave no target behind.
    EXPECT_EQ(guide.getTarget(), nullptr);

    ChapterNodeOpen* popUp = ChapterNodeOpen::showView("1", "10102");
    ASSERT_NE(popUp, nullptr);
    step();
    ASSERT_NE(popUp->findStart(), nullptr);
    EXPECT_TRUE(guide.findFightStartBtn(""));
    EXPECT_EQ(guide.getTarget(), popUp->findStart());
    // The drawing may be absent: the action then has to answer false and the target has to be
    // null, which the next check also accepts.
    EXPECT_EQ(guide.findChapterOpenDrawing(""), popUp->findDrawing() != nullptr);
    EXPECT_EQ(guide.getTarget(), popUp->findDrawing());
    EXPECT_EQ(guide.findChapterOpenStyle(""), popUp->findStyleBg() != nullptr);
    EXPECT_EQ(guide.getTarget(), popUp->findStyleBg());

    popUp->removeFromParent();
    // No frame runs after the removal, so the pop-up must unregister as it leaves.
    EXPECT_FALSE(guide.findFightStartBtn("")) << "gone with the pop-up";
}

}  // namespace
