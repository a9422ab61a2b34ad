// The stage result screen with answer fixtures on the virtual clock: what it reads of the
// answer, its skeleton loads (on the preloader's workers) behind the busy layer, a view gone
// with loads pending, the score reels, the attribute rows, the star sounds, the level bar, the
// background tap and the buttons that leave once.
#include "game/chapter/ChapterScreensFixture.h"

#include "config/ChapterTables.h"
#include "framework/layout/ZQLayerJsonPreload.h"
#include "framework/skeleton/ZQSkeletonAnimation.h"
#include "framework/skeleton/ZQSkeletonDataCache.h"
#include "framework/sprite/ZQSpriteImageView.h"
#include "game/chapter/ChapterDialogueView.h"
#include "game/common/LeveUpView.h"
#include "game/nail/NailMainScene.h"
#include "game/nail/NailResultView.h"
#include "game/nail/ResultPieces.h"
#include "support/MainThreadPump.h"
#include "utils/Utils4Me.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/RefPtr.h"
#include "engine/data/JsonTree.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/ProgressTimer.h"

#include <memory>

namespace {

using salon_test::ChapterScreensTest;

// Drives the stage result view from JSON answers and steps the frames by hand. Its skeletons load
// on worker threads, so a view has no layout until the main thread has been pumped. shownResult
// takes care of that wait, and the tests advance the clock from the built view onwards.
class NailResultViewTest : public ChapterScreensTest {
protected:
    void SetUp() override {
        ChapterScreensTest::SetUp();
        // A skeleton left by an earlier test would be found in the cache at once, and the loads
        // these tests wait for and count would not run as expected.
        ZQSkeletonDataCache::getInstance()->removeAllSkeletonData();
        chapter_save::stars({{"10101", 3}});
        // The event's user data points to a bool, true for show and false for hide; an event
        // without data is ignored. The listener is registered before the map is entered and
        // belongs to no node, so it has to be removed by hand.
        _busy = engine::EventListenerCustom::create("SmallLoading", [this](engine::EventCustom* e) {
            if (const bool* shown = static_cast<const bool*>(e->getUserData())) _busyEvents.push_back(*shown);
        });
        director()->getEventDispatcher()->addEventListenerWithFixedPriority(_busy, -5);
        enterMap("1");
    }
    void TearDown() override {
        // The listener captures this fixture, so it goes first. Loads still running are waited for
        // before the cache is emptied; one finishing later could put its skeleton back and carry
        // it into the next test.
        director()->getEventDispatcher()->removeEventListener(_busy);
        waitForLoads();
        ZQSkeletonDataCache::getInstance()->removeAllSkeletonData();
        ChapterScreensTest::TearDown();
    }
    // Every preload asked for has completed (or the pump gave up).
    bool waitForLoads() {
        return salon_test::pumpMainThreadUntil([this] {
            step();
            return ZQLayerJsonPreload::getInstance()->getTaskCount() == 0;
        });
    }
    // The view of the answer for the played stage, built (its loads over).
    NailResultView* shownResult(const std::string& answer, const std::string& stage = "10102") {
        // The view takes its stage from the chapter model and not from the answer, so the stage
        // has to be set before showView.
        chapters().setPlayStage(chapters().getChapterIdByNodeId(stage), stage);
        _reply = engine::JsonTree::parse(answer);
        EXPECT_NE(_reply, nullptr);
        NailResultView* view = NailResultView::showView(_reply->root());
        if (!view) return nullptr;
        // Held while pumping in case the view leaves the scene meanwhile; a layout that is no
        // longer null is the sign that the loads are over. The caller then gets a plain pointer to
        // a view the scene owns, so removeFromParent ends it.
        engine::RefPtr<NailResultView> hold(view);
        const bool built = salon_test::pumpMainThreadUntil([&] {
            step();
            return view->getLayout() != nullptr;
        });
        EXPECT_TRUE(built);
        return built ? view : nullptr;
    }
    static engine::Label* label(engine::Node* parent, const char* name) {
        return dynamic_cast<engine::Label*>(Utils4Me::getChildByName(parent, name));
    }
    static engine::Node* node(NailResultView* view, const char* name) { return view->getLayout()->getSubNode(name); }
    static engine::ProgressTimer* barOf(engine::Node* parent) {
        for (engine::Node* child : parent->getChildren()) {
            if (auto* bar = dynamic_cast<engine::ProgressTimer*>(child)) return bar;
        }
        return nullptr;
    }
    // isVisible reports a node's own flag and says nothing of a hidden ancestor, so the walk goes
    // up to the root and needs every flag on the way set.
    static bool visibleChain(engine::Node* n) {
        for (; n; n = n->getParent()) {
            if (!n->isVisible()) return false;
        }
        return true;
    }

    engine::EventListenerCustom* _busy = nullptr;
    std::vector<bool> _busyEvents;
    std::unique_ptr<engine::JsonTree> _reply;
};

// A repeated key is resolved by what it stands for: 1002 keeps its first amount, 5, while 1003,
// the experience, takes its last, 9, and stays out of the goods. Kind scores come out sorted by
// key, not by value. Fractions are cut, 12.9 to 12, negative scores become 0, and 3e9 and 1e12
// stop at 2147483647, the largest 32-bit int.
TEST_F(NailResultViewTest, TheAnswerIsReadWithItsDuplicatesOrderAndRanges) {
    struct Case {
        const char* answer;
        std::map<std::string, int32_t> goods;
        int experience, star, score, total;
        std::vector<std::pair<std::string, int32_t>> kinds;
    };
    const Case cases[] = {
        {R"({"rewards": {"1003": 5, "201": 1, "1002": 5, "1003": 9, "1002": 8}, "star": 2, "score": 12.9,
             "total_score": 300, "kind_score": {"3": 30, "1": 10, "5": 15, "2": 20}})",
         {{"1002", 5}, {"201", 1}}, 9, 2, 12, 300, {{"1", 10}, {"2", 20}, {"3", 30}, {"5", 15}}},
        {R"({"score": -4, "total_score": 1e12})", {}, 0, 0, 0, 2147483647, {}},
        {R"({"score": 3e9, "total_score": -1, "star": 1})", {}, 0, 1, 2147483647, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        auto reply = engine::JsonTree::parse(c.answer);
        ASSERT_NE(reply, nullptr);
        engine::RefPtr<NailResultView> view(NailResultView::create(reply->root()));
        ASSERT_NE(view.get(), nullptr);
        EXPECT_EQ(view->getReceivedGoods(), c.goods);
        EXPECT_EQ(view->getExperience(), c.experience);
        EXPECT_EQ(view->getStarCount(), c.star);
        EXPECT_EQ(view->getScore(), c.score);
        EXPECT_EQ(view->getTotalScore(), c.total);
        EXPECT_EQ(view->getKindScores(), c.kinds);
    }
}

TEST_F(NailResultViewTest, APassedStageWaitsForFourLoadsAndAFailedOneForTwoBehindTheBusyLayer) {
    for (int star : {2, 0}) {
        SCOPED_TRACE(star);
        // Without this the failed stage would find skeletons the passed one had loaded, and its
        // own loads and busy layer could no longer be observed.
        ZQSkeletonDataCache::getInstance()->removeAllSkeletonData();
        _busyEvents.clear();
        NailResultView* view = shownResult(R"({"star": )" + std::to_string(star) + "}");
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->getLoadedCount(), star > 0 ? 4 : 2);
        EXPECT_EQ(_busyEvents, (std::vector<bool>{true, false}));
        view->removeFromParent();
    }
}

// A view that goes while its loads run is never called back (AddressSanitizer watches the
// freed view), and the busy layer it showed is hidden as it goes.
TEST_F(NailResultViewTest, AViewGoneWithLoadsPendingReceivesNothingAndHidesTheBusyLayer) {
    chapters().setPlayStage("1", "10102");
    auto reply = engine::JsonTree::parse(R"({"star": 3})");
    NailResultView* view = NailResultView::showView(reply->root());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(_busyEvents, std::vector<bool>{true});
    view->removeFromParent();  // the scene held the only reference
    EXPECT_EQ(_busyEvents, (std::vector<bool>{true, false}));
    // The loads go on running on the workers after the view is gone. Pumping until they have
    // finished gives a late callback the chance to arrive, which the last check or the sanitizer
    // would then catch.
    ASSERT_TRUE(waitForLoads());
    EXPECT_EQ(_busyEvents, (std::vector<bool>{true, false})) << "nothing more once gone";
}

// There are six reels, so 1234567 loses its leading 1 and 42 is padded with four zeros. Reel
// score1_1 stands for the highest digit, which is why joining the labels from 1 to 6 rebuilds the
// number.
TEST_F(NailResultViewTest, TheReelsShowTheLastSixDigitsOfTheScore) {
    const std::pair<int, std::string> cases[] = {{1234567, "234567"}, {42, "000042"}};
    for (const auto& [score, digits] : cases) {
        NailResultView* view = shownResult(R"({"star": 1, "score": )" + std::to_string(score) + "}");
        ASSERT_NE(view, nullptr);
        runFor(1.4f);
        std::string shown;
        for (int p = 1; p <= 6; ++p) {
            engine::Node* reel = node(view, ("score1_" + std::to_string(p)).c_str());
            shown += label(reel, "num")->getString();
            EXPECT_FLOAT_EQ(reel->getPositionY(), 0.0f) << p;
        }
        EXPECT_EQ(shown, digits);
        view->removeFromParent();
    }
}

// The answer lists its kinds out of order. Sorted by key they are 1 with 40, 2 with 120 and 5 with
// 15; the last goes to its own line with a minus sign, so two rows are filled and two stay hidden.
TEST_F(NailResultViewTest, AttributeRowsOutsideThemeModeWithThePenaltyLine) {
    // Stage 10102 is a picture stage: rows in percent, "5" is the penalty.
    NailResultView* view = shownResult(R"({"star": 2, "kind_score": {"5": 15, "2": 120, "1": 40}})");
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(node(view, "tip_layer_1")->isVisible());
    EXPECT_TRUE(node(view, "tip_layer_2")->isVisible());
    EXPECT_FALSE(node(view, "tip_layer_3")->isVisible()) << "the \"5\" entry gets no row";
    EXPECT_FALSE(node(view, "tip_layer_4")->isVisible());
    EXPECT_EQ(label(node(view, "wrong_layer"), "text_num")->getString(), "-15%");
    EXPECT_TRUE(node(view, "wrong_layer")->isVisible());
    // The second row starts 0.1 s after the first.
    runFor(0.06f);
    // At 0.06 s the first row has counted one step while the second is still inside its delay.
    EXPECT_EQ(view->getRowCounter(1), 1);
    EXPECT_EQ(view->getRowCounter(2), 0);
    runFor(1.3f);
    engine::Node* row1 = node(view, "tip_layer_1");
    engine::Node* row2 = node(view, "tip_layer_2");
    EXPECT_EQ(label(row1, "num")->getString(), "40%");
    EXPECT_EQ(label(row2, "num")->getString(), "120%") << "the label ends at the value";
    EXPECT_FLOAT_EQ(barOf(row1->getChildByName("tip_1"))->getPercentage(), 40.0f);
    // A value over 100 separates the two displays: the label runs on to 120% while the bar is held
    // at 100. The effects are children of the bar, so their number tells its state: two on the
    // full bar, none on the one at 40.
    engine::ProgressTimer* full = barOf(row2->getChildByName("tip_1"));
    EXPECT_FLOAT_EQ(full->getPercentage(), 100.0f) << "the bar stops at full";
    EXPECT_EQ(full->getChildrenCount(), 2u) << "the full-bar flash and burst, the runner gone";
    EXPECT_EQ(barOf(row1->getChildByName("tip_1"))->getChildrenCount(), 0u);
    EXPECT_TRUE(row1->getChildByName("icon")->isVisible());
}

// Rows follow key order, so Cool comes before Sweet. Sweet is the first of the stage's attrs and
// is measured against the first ProgressScore, 150 / 300 = 50 %. Cool is not among them and falls
// back to 1000 / 20000 = 5 %. Theme labels are plain numbers without a percent sign, and a text
// background is shown in place of the icon.
TEST_F(NailResultViewTest, ThemeRowsFillAgainstTheirProgressScoreOr20000) {
    // Stage 10103: attrs "Sweet;Fresh", ProgressScore "300;200".
    NailResultView* view = shownResult(R"({"star": 1, "kind_score": {"Sweet": 150, "Cool": 1000}})", "10103");
    ASSERT_NE(view, nullptr);
    runFor(1.4f);
    engine::Node* cool = node(view, "tip_layer_1");
    engine::Node* sweet = node(view, "tip_layer_2");
    EXPECT_EQ(label(cool, "num")->getString(), "1000");
    EXPECT_EQ(label(sweet, "num")->getString(), "150");
    EXPECT_FLOAT_EQ(barOf(cool->getChildByName("tip_1"))->getPercentage(), 5.0f) << "not in attrs: of 20000";
    EXPECT_FLOAT_EQ(barOf(sweet->getChildByName("tip_1"))->getPercentage(), 50.0f);
    EXPECT_FALSE(cool->getChildByName("icon")->isVisible());
    EXPECT_TRUE(cool->getChildByName("text_bg")->isVisible());
}

TEST_F(NailResultViewTest, StarSoundsByCount) {
    struct Case {
        int star;
        std::vector<const char*> played, silent;
    };
    // Zero stars play the result sound and no jewel sound, one star the jewel sound, and three
    // stars three different sounds. A count of 4 is outside what the view animates, and neither
    // the jewel nor the result sound is heard.
    const Case cases[] = {
        {0, {"sound/result.wav"}, {"sound/jewel.wav"}},
        {1, {"sound/jewel.wav"}, {"sound/erase.wav", "sound/result.wav"}},
        {3, {"sound/jewel.wav", "sound/erase.wav", "sound/undo.wav"}, {"sound/result.wav"}},
        {4, {}, {"sound/jewel.wav", "sound/result.wav"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.star);
        NailResultView* view = shownResult(R"({"star": )" + std::to_string(c.star) + "}");
        ASSERT_NE(view, nullptr);
        engine::AudioEngine::clearCalls();
        runFor(1.0f);
        for (const char* file : c.played) EXPECT_EQ(playCount(file), 1) << file;
        for (const char* file : c.silent) EXPECT_EQ(playCount(file), 0) << file;
        view->removeFromParent();
    }
}

// The buttons come between 1.2 s and 1.6 s. On a passed stage a background tap opens the goods;
// here the same tap must do nothing although the answer carries a reward, so a full second is run
// after it before the layers are checked.
TEST_F(NailResultViewTest, AFailedStageOffersItsButtonsWithoutTapHintGoodsOrBar) {
    NailResultView* view = shownResult(R"({"star": 0, "rewards": {"1001": 10}})");
    ASSERT_NE(view, nullptr);
    runFor(1.2f);
    EXPECT_FALSE(node(view, "fail_btn_layer")->isVisible());
    runFor(0.4f);
    EXPECT_TRUE(node(view, "fail_btn_layer")->isVisible());
    EXPECT_EQ(node(view, "tap")->getOpacity(), 0);
    tapNode(node(view, "bg"));
    runFor(1.0f);
    EXPECT_FALSE(node(view, "award_layer")->isVisible());
    EXPECT_FALSE(node(view, "exp_layer")->isVisible());
    EXPECT_FALSE(node(view, "btn_layer")->isVisible());
}

}  // namespace

namespace {

// Continues from the built view to what follows the stars: the goods, the level bar and the ways
// out. openedGoods brings a view to that point, one frame after the tap.
class NailResultFlowTest : public NailResultViewTest {
protected:
    // A passed stage's view with the goods open (the background tapped) after its stars.
    NailResultView* openedGoods(const std::string& answer, const std::string& stage = "10102") {
        NailResultView* view = shownResult(answer, stage);
        if (!view) return nullptr;
        runFor(1.5f);
        // A purge of unused skeletons meanwhile leaves the view's own loads in place.
        ZQSkeletonDataCache::getInstance()->removeUnusedSkeletonData();
        tapNode(node(view, "bg"));
        step();
        return view;
    }
    static std::vector<std::string> iconPictures(NailResultView* view) {
        engine::Node* icon = node(view, "reward_icon");
        std::vector<std::string> xs;
        for (engine::Node* child : icon->getParent()->getChildren()) {
            // Reward icons are siblings of the template reward_icon, recognised by their gold_icon
            // child. An entry is the x distance from the template, with an asterisk when the bonus
            // badge is visible: "0*" is the first place with a badge, "130" a place 130 units to
            // the right without one.
            if (child != icon && child->getChildByName("gold_icon")) {
                xs.push_back(std::to_string(static_cast<int>(child->getPositionX() - icon->getPositionX())) +
                             (child->getChildByName("node_3star")->isVisible() ? "*" : ""));
            }
        }
        return xs;
    }
};

// An icon needs goods that the stage pays and the answer contains: 777 is not on the stage's list,
// 20301001 was not received, and 1003 feeds the experience bar, which leaves two.
TEST_F(NailResultFlowTest, TheBackgroundTapOpensTheStageGoodsOnceWithTheBonusBadge) {
    // Stage 10102 pays "1002" (3-star bonus), "20301001", "1001" and "1003"; "777" is not listed.
    gameData().getPlayer().level = 3;
    // The player's record already includes the gain, so with 120 points now and 40 won the bar has
    // to start at 80.
    gameData().getPlayer().exp = 120;
    NailResultView* view = openedGoods(R"({"star": 3, "rewards": {"1001": 100, "777": 1, "1002": 5, "1003": 40}})");
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isAwardShown());
    EXPECT_FALSE(node(view, "reward_layer")->isVisible());
    EXPECT_EQ(iconPictures(view), (std::vector<std::string>{"0*", "130"})) << "1002 with its badge, then 1001";
    int skeletons = 0;
    for (engine::Node* child : node(view, "award_layer")->getChildren()) {
        if (dynamic_cast<ZQSkeletonAnimation*>(child)) ++skeletons;
    }
    EXPECT_EQ(skeletons, 2) << "the reward box and its light";
    tapNode(node(view, "bg"));
    step();
    EXPECT_EQ(iconPictures(view).size(), 2u) << "a second tap opens nothing more";
    // Same level: 80 -> 120 of 200 in 0.5 s, then the buttons and no level-up.
    engine::Node* holder = Utils4Me::getChildByName(node(view, "exp_layer"), "load_bg");
    engine::ProgressTimer* bar = barOf(holder);
    ASSERT_NE(bar, nullptr);
    EXPECT_NEAR(bar->getPercentage(), 40.0f, 4.0f) << "from 80 of 200";
    runFor(0.6f);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 60.0f);
    EXPECT_EQ(label(node(view, "exp_bg"), "level")->getString(), "Lv.3");
    EXPECT_EQ(label(node(view, "exp_bg"), "num")->getString(), "120");
    runFor(0.3f);
    EXPECT_TRUE(visibleChain(view->getContinueBtn() ? node(view, "btn_layer") : nullptr));
    EXPECT_FALSE(view->isLeveledUp());
    EXPECT_TRUE(shown<LeveUpView>().empty());
}

TEST_F(NailResultFlowTest, LevelBarsAcrossLevelsAndWithoutAnExperienceRow) {
    struct Case {
        const char* name;
        int level, exp, gained;
    };
    // Levels 1..3 need 100, 150, 200.
    const Case cases[] = {{"one level ending on 0 points", 2, 0, 60}, {"two levels", 3, 50, 290}};
    // Working back from the current points, level 2 at 0 less 60 lands in level 1 at 40. Level 3
    // at 50 less 290 uses up the whole 150 of level 2 and ends in level 1 at 10, so that case
    // climbs two levels.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gameData().getPlayer().level = c.level;
        gameData().getPlayer().exp = c.exp;
        const auto [oldLevel, oldExp] = gameData().getOldLevelAndExp(c.gained, -1);
        ASSERT_LT(oldLevel, c.level);
        NailResultView* view =
            openedGoods(R"({"star": 1, "rewards": {"1003": )" + std::to_string(c.gained) + "}}");
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->isLeveledUp());
        engine::Label* level = label(node(view, "exp_bg"), "level");
        EXPECT_EQ(level->getString(), "Lv." + std::to_string(oldLevel));
        // A level takes about one second. The checks fall at 0.85 s and 1.05 s for the first level
        // and at 1.9 s and 2.1 s for the second, on either side of the change. A round drifts by
        // 0.05 s, which is small enough for two levels but would add up over many.
        for (int l = oldLevel + 1; l <= c.level; ++l) {
            runFor(0.85f);
            EXPECT_EQ(level->getString(), "Lv." + std::to_string(l - 1)) << "before " << (l - oldLevel) << " s";
            runFor(0.2f);
            EXPECT_EQ(level->getString(), "Lv." + std::to_string(l)) << "at " << (l - oldLevel) << " s";
        }
        runFor(0.8f);
        const std::vector<LeveUpView*> popups = shown<LeveUpView>();
        ASSERT_EQ(popups.size(), 1u);
        EXPECT_EQ(popups[0]->getOldLevel(), oldLevel) << "the pop-up gets the level before the gain";
        EXPECT_TRUE(node(view, "btn_layer")->isVisible());
        popups[0]->removeFromParent();
        view->removeFromParent();
    }
    // A level without an Experience row is a full bar.
    gameData().getPlayer().level = 99;
    gameData().getPlayer().exp = 10;
    // Such a level has no requirement to divide by, so the float and the integer form both answer
    // with a full bar.
    EXPECT_FLOAT_EQ(result_pieces::levelPercent(10, 99), 100.0f);
    EXPECT_EQ(result_pieces::levelPercentInt(10, 99), 100);
}

TEST_F(NailResultFlowTest, AgainNeedsTheStageEnergyAndLeavesOnce) {
    const int eng = chapters().getChapterNodeConf("10102")->eng;
    NailResultView* view = openedGoods(R"({"star": 1})");
    ASSERT_NE(view, nullptr);
    // Brings the energy to one below the cost whatever it was before: with a cost of 5 and 20 in
    // stock the change is 5 - 1 - 20 = -16, leaving 4. The single point added later makes stock
    // and cost equal, which must be enough.
    gameData().changeOwnGoods("1004", eng - 1 - gameData().getEnergy());
    view->onAgainClicked();
    EXPECT_FALSE(view->isLeaving()) << "one energy short: the tip, and the view stays";
    gameData().changeOwnGoods("1004", 1);
    engine::RefPtr<NailResultView> hold(view);
    view->onAgainClicked();
    EXPECT_TRUE(view->isLeaving());
    // The first accepted tap has marked the view as leaving, so a second Again and a Continue must
    // not start another scene change.
    view->onAgainClicked();
    view->onContinueClicked(true);
    step();
    step();
    EXPECT_NE(dynamic_cast<NailMainScene*>(gameData().getPBase()), nullptr) << "the stage again, entered once";
}

TEST_F(NailResultFlowTest, ContinuePlaysTheClosingDialogueFirstThenTheMap) {
    // Stage 10102's row has "dialogueId2".
    NailResultView* view = openedGoods(R"({"star": 1})");
    ASSERT_NE(view, nullptr);
    engine::RefPtr<NailResultView> hold(view);
    view->onContinueClicked(true);
    ASSERT_EQ(shown<ChapterDialogueView>().size(), 1u);
    // The view counts as leaving once the dialogue is open, so this second call must not add
    // another.
    view->onContinueClicked(true);
    EXPECT_EQ(shown<ChapterDialogueView>().size(), 1u) << "one dialogue however often tapped";
    EXPECT_TRUE(view->isLeaving());
}

TEST_F(NailResultFlowTest, AnUnknownStageOffersOnlyContinueToChapterOne) {
    // The ids are set directly and not through shownResult, which would look up the chapter of a
    // stage that is not known.
    chapters().setPlayStage("77", "7701");
    _reply = engine::JsonTree::parse(R"({"star": 0})");
    NailResultView* view = NailResultView::showView(_reply->root());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(salon_test::pumpMainThreadUntil([&] {
        step();
        return view->getLayout() != nullptr;
    }));
    EXPECT_FALSE(view->isStageResolved());
    runFor(1.7f);
    engine::Node* fail = node(view, "fail_btn_layer");
    EXPECT_TRUE(fail->isVisible());
    EXPECT_FALSE(fail->getChildByName("button_again")->isVisible());
    EXPECT_TRUE(fail->getChildByName("button_continue")->isVisible());
    EXPECT_FLOAT_EQ(view->transformScoreToProgress(10), 0.0f);
    view->onContinueClicked(false);
    step();
    step();
    auto* map = dynamic_cast<ChapterScene*>(gameData().getPBase());
    ASSERT_NE(map, nullptr);
}

}  // namespace

#include "game/nail/NailMoppingResult.h"
#include "game/nail/PropertyContrller.h"

namespace {

// The clock stops at 0.55, 0.95, 1.05 and 1.4 s: the bar is done at the first stop, the goods are
// hidden at the second and visible at the third, and the close layer is there at the fourth. The
// margin around 1.0 s is 0.05 s, so a longer wait early on would break the later checks.
TEST_F(NailResultViewTest, TheSweepResultRunsAnIntegerBarThenTheGoodsThenItsCloseLayer) {
    // Level 2 needs 150: 25 -> 45 points is 16 % -> 30 % (truncated).
    gameData().getPlayer().level = 2;
    gameData().getPlayer().exp = 45;
    auto reply = engine::JsonTree::parse(R"({"rewards": {"1003": 20, "1002": 5, "1001": 100, "201": 3}})");
    engine::RefPtr<NailMoppingResult> view(NailMoppingResult::showView(reply->root()));
    ASSERT_NE(view.get(), nullptr);
    ASSERT_NE(view->getBar(), nullptr);
    EXPECT_FLOAT_EQ(view->getBar()->getPercentage(), 16.0f);
    runFor(0.55f);
    EXPECT_FLOAT_EQ(view->getBar()->getPercentage(), 30.0f);
    engine::Node* frame = view->getLayout()->getSubNode("exp_bg");
    EXPECT_EQ(label(frame, "up_exp")->getString(), "+20");
    // Level 2 needs 150 and the player has 45, so this label shows the 105 still missing.
    EXPECT_EQ(label(frame, "num")->getString(), "105");
    EXPECT_TRUE(label(frame, "short")->isVisible());
    engine::Node* award = view->getLayout()->getSubNode("award_layer");
    engine::Node* close = view->getLayout()->getSubNode("skin_layer");
    runFor(0.4f);
    EXPECT_FALSE(award->isVisible()) << "the goods come at 1.0 s";
    runFor(0.1f);
    EXPECT_TRUE(award->isVisible());
    EXPECT_FALSE(close->isVisible());
    runFor(0.35f);
    ASSERT_TRUE(close->isVisible()) << "the close layer at 1.3 s";
    runFor(0.3f);
    tapNode(close);
    runFor(0.05f);
    EXPECT_EQ(view->getParent(), nullptr);
}

// changeParent sets the panel's y to the height of its parent, 40 and then 90, and leaves its x at
// 7. The two parents hang on no scene, so local references keep them alive.
TEST_F(NailResultViewTest, ThePropertyPanelMovesToTheTopOfItsNewParentAtItsHeight) {
    engine::RefPtr<engine::Node> first(engine::Node::create());
    engine::RefPtr<engine::Node> second(engine::Node::create());
    first->setContentSize(engine::Size(100, 40));
    second->setContentSize(engine::Size(200, 90));
    engine::Node* panel = engine::Node::create();
    panel->setPosition(7, 3);
    PropertyContrller controller(nullptr);
    controller.setPanel(panel);
    controller.changeParent(first.get());  // without a parent: only placed and added
    EXPECT_EQ(panel->getParent(), first.get());
    EXPECT_FLOAT_EQ(panel->getPositionY(), 40.0f);
    EXPECT_FLOAT_EQ(panel->getPositionX(), 7.0f);
    // A sibling is added above the panel so that the same-parent call has something to overtake;
    // without it the panel would be last in any case.
    first->addChild(engine::Node::create());
    controller.changeParent(first.get());  // the same parent: taken off and put on top
    EXPECT_EQ(first->getChildren().back(), panel);
    controller.changeParent(second.get());
    EXPECT_EQ(panel->getParent(), second.get());
    // The one child left is the sibling, which shows that the panel was taken out of its old
    // parent when it joined the new one.
    EXPECT_EQ(first->getChildrenCount(), 1u);
    EXPECT_FLOAT_EQ(panel->getPositionY(), 90.0f);
}

}  // namespace
