// The stage pop-up: stars and sweep look, the energy rules of start and sweeps, the reward row
// with holdings, the start through the stage's dialogue into the nail scene (once), the
// events it follows and ignores, and the tutorial check.
#include "game/chapter/ChapterScreensFixture.h"

#include "framework/sprite/ZQSpriteImageView.h"
#include "game/chapter/ChapterDialogueView.h"
#include "game/chapter/ChapterNodeOpen.h"
#include "game/guide/GuideModel.h"
#include "game/nail/NailMainScene.h"
#include "game/nail/NailSceneModel.h"

#include "engine/base/RefPtr.h"
#include "engine/events/EventDispatcher.h"
#include "engine/network/FakeHttpTransport.h"
#include "engine/platform/FileUtils.h"

#include <algorithm>
#include <regex>

namespace {

using salon_test::ChapterScreensTest;

// Opens the stage pop-up on an entered chapter map and calls its start and sweep handlers, then
// reads the outcome from sent requests, dialogs on the scene, labels and the running scene. SetUp
// writes _stars into the save before it enters the map, so a derived fixture has to choose the
// stars first. changeStage() rewrites a table row and loads the save again, and must come before
// open(), which builds the pop-up from that data.
class ChapterNodeOpenTest : public ChapterScreensTest {
protected:
    void SetUp() override {
        ChapterScreensTest::SetUp();
        chapter_save::stars({{"10101", 3}, {"10102", _stars}});
        _map = enterMap();
    }
    // The pop-up of a chapter 1 stage, added to the map and entered.
    ChapterNodeOpen* open(const std::string& stageId = "10102") {
        ChapterNodeOpen* popUp = ChapterNodeOpen::showView("1", stageId);
        // An unknown stage gives no pop-up, and the null goes back to the test unstepped.
        if (popUp) step();
        return popUp;
    }
    // The pack's stage 10102 with some columns changed.
    void changeStage(const std::vector<std::pair<std::string, std::string>>& columns) {
        std::string table = engine::FileUtils::getInstance()->getStringFromFile("configXml/ChapterNode.xml");
        // The row is cut from its Key up to the closing mark, so other stages keep their columns.
        const size_t start = table.find("Key=\"10102\"");
        const size_t end = table.find("/>", start);
        std::string row = table.substr(start, end - start);
        for (const auto& [column, value] : columns) {
            // The leading space ties the match to the start of a column name. A column the row
            // lacks is skipped silently, and Key cannot be changed this way because the cut row
            // begins with it. A dollar sign in the value would be read as a replacement pattern.
            row = std::regex_replace(row, std::regex(" " + column + "=\"[^\"]*\""), " " + column + "=\"" + value + "\"");
        }
        table.replace(start, end - start, row);
        // 11 is the length of "<XML_TABLE>": useTable takes the rows alone, without the element
        // around them.
        const size_t body = table.find("<XML_TABLE>") + 11;
        useTable<ChapterNode>("configXml/ChapterNode.xml", table.substr(body, table.find("</XML_TABLE>") - body));
        // The model took its stages from the old rows, so the save is loaded again over the new
        // table.
        chapter_save::stars({{"10101", 3}, {"10102", _stars}});
    }
    static std::vector<float> cloneXs(ChapterNodeOpen* popUp) {
        engine::Node* icon = popUp->getLayout()->getSubImageView("reward_icon");
        std::vector<float> xs;
        // The reward icons are copies placed beside the hidden template, so every sibling that is
        // not the template counts as one.
        for (engine::Node* child : icon->getParent()->getChildren()) {
            if (child != icon) xs.push_back(child->getPositionX());
        }
        return xs;
    }
    size_t requests() const { return _http->sent().size(); }
    static int notEnoughTips() {
        int tips = 0;
        // The pop-up is itself a KXModalDialogEx, so it is left out; any other dialog of that type
        // on the scene counts as a tip.
        for (KXModalDialogEx* dialog : shown<KXModalDialogEx>()) tips += dynamic_cast<ChapterNodeOpen*>(dialog) == nullptr;
        return tips;
    }

    int _stars = 0;
    ChapterScene* _map = nullptr;
};

class ChapterNodeOpenSweptTest : public ChapterNodeOpenTest {
protected:
    void SetUp() override {
        // Must come before the base SetUp, which writes the stars into the save; set afterwards,
        // stage 10102 would load with none.
        _stars = 3;
        ChapterNodeOpenTest::SetUp();
    }
};

TEST_F(ChapterNodeOpenTest, UnknownStagesAndChaptersMakeNoPopUp) {
    EXPECT_EQ(ChapterNodeOpen::create("1", "99999"), nullptr);
    EXPECT_EQ(ChapterNodeOpen::create("9", "10102"), nullptr);
    // Both ids exist on their own, but the pair has to match.
    EXPECT_EQ(ChapterNodeOpen::create("2", "10102"), nullptr) << "the stage is not in that chapter";
    EXPECT_NE(ChapterNodeOpen::create("1", "10102"), nullptr);
}

TEST_F(ChapterNodeOpenTest, WithoutStarsBothSweepsAreGreyAndAnswerWithTheTip) {
    ChapterNodeOpen* popUp = open();
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(popUp->getLayout()->getSubLabel("Text_chapter")->getString(), "Copy the Bouquet");
    EXPECT_EQ(popUp->getLayout()->getSubLabel("cast_num")->getString(), "5");
    for (const char* star : {"star1", "star2", "star3"}) {
        EXPECT_FALSE(popUp->getLayout()->getSubSprite(star)->getChildByName("yes")->isVisible()) << star;
    }
    EXPECT_TRUE(popUp->getSweepOnceBtn()->isGrayEnabled());
    EXPECT_TRUE(popUp->getSweepFiveBtn()->isGrayEnabled());
    // Energy is plentiful here, so the missing stars are the one reason left for refusing both
    // sweeps.
    gameData().setEnergy(100);
    popUp->onSweepOnceClicked();
    popUp->onSweepFiveClicked();
    EXPECT_EQ(messages(), (std::vector<std::string>{text("fid_chapter_tips2"), text("fid_chapter_tips2")}));
    EXPECT_EQ(requests(), 0u);
    EXPECT_FALSE(popUp->getLayout()->getSubSprite("Sprite_1")->isVisible()) << "the developer pass stays hidden";
}

TEST_F(ChapterNodeOpenSweptTest, SweepsNeedTheirEnergyAndAThreeStarClearUngreysThem) {
    ChapterNodeOpen* popUp = open();
    EXPECT_FALSE(popUp->getSweepOnceBtn()->isGrayEnabled());
    for (const char* star : {"star1", "star2", "star3"}) {
        EXPECT_TRUE(popUp->getLayout()->getSubSprite(star)->getChildByName("yes")->isVisible()) << star;
    }
    gameData().setEnergy(24);  // five sweeps of 5 need 25
    popUp->onSweepFiveClicked();
    EXPECT_EQ(requests(), 0u);
    EXPECT_EQ(notEnoughTips(), 1);
    gameData().setEnergy(25);
    // Shows the tip first, so that the sweep below has something to fade out.
    popUp->showTipAni();
    popUp->onSweepFiveClicked();
    ASSERT_EQ(requests(), 1u);
    EXPECT_NE(_http->sent()[0].url.find("stagesweep"), std::string::npos);
    // The sweep also makes this stage the one being played, so that the reply can be booked to it.
    EXPECT_EQ(chapters().getPlayNodeId(), "10102");
    runFor(0.6f);
    EXPECT_EQ(popUp->getTipsLayer()->getOpacity(), 0) << "the tip faded with the sweep";
    // Exactly the cost of one sweep, to test the limit itself from the allowed side.
    gameData().setEnergy(5);
    popUp->onSweepOnceClicked();
    EXPECT_EQ(requests(), 2u) << "energy equal to the cost sweeps once";
}

TEST_F(ChapterNodeOpenTest, OnlyAClearOfItsOwnStageChangesTheLook) {
    ChapterNodeOpen* popUp = open();
    ChapterNodeData other{"10103", 0, 3, chapters().getChapterNodeConf("10103")};
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    events->dispatchTypedCustomEvent("EVENT_STAGEPLAYCLEAR", &other);
    EXPECT_TRUE(popUp->getSweepOnceBtn()->isGrayEnabled()) << "another stage's clear is ignored";
    EXPECT_FALSE(popUp->getLayout()->getSubSprite("star3")->getChildByName("yes")->isVisible());
    ChapterNodeData* own = chapters().getChapterNodeData("1", "10102");
    // The stars are set in the model before the event goes out, and the look is checked straight
    // after it, with no frame between.
    own->star = 3;
    events->dispatchTypedCustomEvent("EVENT_STAGEPLAYCLEAR", own);
    EXPECT_FALSE(popUp->getSweepOnceBtn()->isGrayEnabled());
    EXPECT_FALSE(popUp->getSweepFiveBtn()->isGrayEnabled());
    EXPECT_TRUE(popUp->getLayout()->getSubSprite("star3")->getChildByName("yes")->isVisible());
}

TEST_F(ChapterNodeOpenTest, TheRewardRowShowsHoldingsAndFollowsGainsOfShownGoodsOnly) {
    // 10102: three-star reward "1002", random reward "20301001".
    gameData().addOwnGoodsNum("20301001", 1);
    ChapterNodeOpen* popUp = open();
    auto* perfect = popUp->getLayout()->getSubImageView("reward_icon_3star");
    EXPECT_TRUE(perfect->isVisible());
    // Kept as a reference to the labels in use, so the checks after later gains read what the
    // pop-up shows at that time.
    const auto& holdings = popUp->getHoldingLabels();
    ASSERT_EQ(holdings.size(), 2u);
    // The three-star reward uses the number label of its own icon in the layout, while the random
    // reward gets a copy of the template. That is why two holdings go with a single copy below.
    EXPECT_EQ(holdings.at("1002"), perfect->getChildByName("num"));
    EXPECT_EQ(holdings.at("20301001")->getString(), "1");
    const float x0 = popUp->getLayout()->getSubImageView("reward_icon")->getPositionX();
    EXPECT_EQ(cloneXs(popUp), std::vector<float>{x0});
    EXPECT_FALSE(popUp->getLayout()->getSubImageView("reward_icon")->isVisible());
    const std::string gems = holdings.at("1002")->getString();
    // One was held before opening, so a gain of 2 must show 3, without the pop-up being opened
    // again.
    gameData().addOwnGoodsNum("20301001", 2);
    EXPECT_EQ(holdings.at("20301001")->getString(), "3");
    gameData().addOwnGoodsNum("20101001", 4);  // not shown here
    EXPECT_EQ(holdings.at("20301001")->getString(), "3");
    EXPECT_EQ(holdings.at("1002")->getString(), gems);
}

TEST_F(ChapterNodeOpenTest, WithoutAThreeStarRewardTheRowStartsAtTheTemplateAndCoinsShowNoHolding) {
    changeStage({{"ranPfRewardId1", "0"}, {"ranRewardId1", "1001"}, {"ranRewardId2", "1003"}});
    ChapterNodeOpen* popUp = open();
    EXPECT_FALSE(popUp->getLayout()->getSubImageView("reward_icon_3star")->isVisible());
    const float x0 = popUp->getLayout()->getSubImageView("reward_icon")->getPositionX();
    // The copies stand 136 apart, the first exactly on the template.
    EXPECT_EQ(cloneXs(popUp), (std::vector<float>{x0, x0 + 136}));
    EXPECT_TRUE(popUp->getHoldingLabels().empty()) << "coins and experience show no holding";
    engine::Node* icon = popUp->getLayout()->getSubImageView("reward_icon");
    for (engine::Node* clone : icon->getParent()->getChildren()) {
        if (clone != icon) {
            // The number node is gone from these copies altogether, not merely hidden.
            EXPECT_EQ(clone->getChildByName("num"), nullptr);
        }
    }
    // A goods without an Item row leaves no gap.
    changeStage({{"ranPfRewardId1", "0"}, {"ranRewardId1", "77777"}, {"ranRewardId2", "20301001"}});
    // 77777 is skipped before a place is given out, so 20301001 moves up to the first position and
    // does not stand at x0 + 136.
    popUp = open();
    EXPECT_EQ(cloneXs(popUp), std::vector<float>{x0});
}

TEST_F(ChapterNodeOpenTest, TheStartNeedsTheEnergyAndPlaysTheDialogueOnceSkippableOnlyWhenShownBefore) {
    ChapterNodeOpen* popUp = open();
    // One below the cost of 5: the tip appears and no dialogue starts.
    gameData().setEnergy(4);
    popUp->onStartClicked();
    EXPECT_TRUE(shown<ChapterDialogueView>().empty());
    EXPECT_EQ(notEnoughTips(), 1);
    gameData().setEnergy(5);
    popUp->onStartClicked();
    popUp->onStartClicked();
    ASSERT_EQ(shown<ChapterDialogueView>().size(), 1u) << "one dialogue however often start is tapped";
    EXPECT_FALSE(shown<ChapterDialogueView>()[0]->getSkipControl()->isVisible());
    // The stage is marked as shown when its dialogue starts, not when it ends: no line has been
    // tapped yet.
    EXPECT_TRUE(chapters().dialogueShown.at("10102"));
    // Opened again in this run, the stage's dialogue may be skipped.
    ChapterNodeOpen* again = open();
    again->onStartClicked();
    // The first dialogue was never finished, so it is still on the scene and the new one is second
    // in the list.
    ASSERT_EQ(shown<ChapterDialogueView>().size(), 2u);
    EXPECT_TRUE(shown<ChapterDialogueView>()[1]->getSkipControl()->isVisible());
}

TEST_F(ChapterNodeOpenTest, TheStartEntersTheNailSceneOnceWithTheStageAndChapter) {
    // The pop-up goes with its scene when the nail scene takes over, so the test holds it to be
    // able to call it afterwards.
    engine::RefPtr<ChapterNodeOpen> popUp(open());
    gameData().setEnergy(5);
    popUp->onStartClicked();
    engine::RefPtr<ChapterDialogueView> dialogue(shown<ChapterDialogueView>().at(0));
    // The limit of 12 taps lets a dialogue that never ends fail at the check below and not hang
    // the test.
    for (int tap = 0; tap < 12 && !popUp->hasEnteredStage(); ++tap) {
        dialogue->onContinueClicked();
        // Just over the 200 ms quiet time, so every tap of the loop counts.
        runFor(0.21f);
    }
    ASSERT_TRUE(popUp->hasEnteredStage());
    // The new scene becomes the running one with the next frame.
    step();
    auto* nail = dynamic_cast<NailMainScene*>(runningSceneNode());
    ASSERT_NE(nail, nullptr);
    const NailEnterData& entry = nail->getModel()->getEnterData();
    EXPECT_EQ(entry.kind, NailEnterData::kChapterStage);
    EXPECT_EQ(entry.ids, (std::map<int, std::string>{{0, "10102"}, {1, "1"}}));
    // The lingering dialogue's end again, or another start: no second nail scene.
    EXPECT_FALSE(popUp->onDialogueFinished(false));
    popUp->onStartClicked();
    step();
    // The same pointer as before shows that no second scene replaced the first; comparing the type
    // alone would miss that.
    EXPECT_EQ(runningSceneNode(), nail);
}

TEST_F(ChapterNodeOpenTest, AStageWithoutDialogueStartsAtOnceAndTheFrontierChecksTheTutorial) {
    chapter_save::stars({{"10101", 3}, {"10102", 3}, {"10103", 3}});
    // The map is entered again so that it and the pop-up are built on the new progress, in which
    // 10104 is the first stage without stars.
    _map = enterMap();
    GuideModel& guide = *morvaxen::Singleton<GuideModel>::getInstance();
    // Forgets the calls made while entering the maps, so a check found below comes from the
    // pop-up.
    guide.clearCalls();
    ChapterNodeOpen* popUp = open("10104");
    step();
    EXPECT_EQ(guide.getView("ChapterNodeOpen"), popUp);
    const std::vector<std::string>& calls = guide.getCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "check 4 10104"), calls.end()) << "10104 is the frontier";
    gameData().setEnergy(6);
    popUp->onStartClicked();
    step();
    EXPECT_NE(dynamic_cast<NailMainScene*>(runningSceneNode()), nullptr);
    // Leaving for the nail scene also takes the pop-up out of the guide, which would otherwise
    // keep a pointer to a node that is gone.
    EXPECT_EQ(guide.getView("ChapterNodeOpen"), nullptr);
}

}  // namespace
