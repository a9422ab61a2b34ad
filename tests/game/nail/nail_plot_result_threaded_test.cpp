// The story-stage result with reply fixtures on the virtual clock: its two skeleton loads (on
// the preloader's workers) behind the busy layer, a view gone with loads pending, the goods
// row, the level bar with the continue button hidden until it stops and what comes after it
// (the package offer or the level-up pop-up), and continue.
#include "game/chapter/ChapterScreensFixture.h"

#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/layout/ZQLayerJsonPreload.h"
#include "framework/skeleton/ZQSkeletonAnimation.h"
#include "framework/skeleton/ZQSkeletonDataCache.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/sprite/ZQSpriteImageView.h"
#include "game/common/LeveUpView.h"
#include "game/manager/IapManager.h"
#include "game/nail/NailPlotResultView.h"
#include "game/nail/ResultPieces.h"
#include "support/MainThreadPump.h"
#include "utils/Utils4Me.h"

#include "engine/base/RefPtr.h"
#include "engine/data/JsonTree.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/nodes/Label.h"

#include "engine/platform/FileUtils.h"

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

using salon_test::ChapterScreensTest;

class NailPlotResultTest : public ChapterScreensTest {
protected:
    void SetUp() override {
        ChapterScreensTest::SetUp();
        ZQSkeletonDataCache::getInstance()->removeAllSkeletonData();
        chapter_save::stars({});
        _listener = engine::EventListenerCustom::create("SmallLoading", [this](engine::EventCustom* e) {
            if (const bool* shown = static_cast<const bool*>(e->getUserData())) _busyEvents.push_back(*shown);
        });
        director()->getEventDispatcher()->addEventListenerWithFixedPriority(_listener, -5);
        _closes = engine::EventListenerCustom::create(NailPlotResultView::kCloseEvent, [this](engine::EventCustom*) { ++_closeEvents; });
        director()->getEventDispatcher()->addEventListenerWithFixedPriority(_closes, -5);
        enterMap("1");
    }
    void TearDown() override {
        director()->getEventDispatcher()->removeEventListener(_listener);
        director()->getEventDispatcher()->removeEventListener(_closes);
        waitForLoads();
        ZQSkeletonDataCache::getInstance()->removeAllSkeletonData();
        ChapterScreensTest::TearDown();
    }
    bool waitForLoads() {
        return salon_test::pumpMainThreadUntil([this] {
            step();
            return ZQLayerJsonPreload::getInstance()->getTaskCount() == 0;
        });
    }
    // The view of the reply on the map, built (its loads over); the clock then stands at the
    // frame that built it.
    NailPlotResultView* built(const std::string& reply) {
        _reply = engine::JsonTree::parse(reply);
        EXPECT_NE(_reply, nullptr);
        NailPlotResultView* view = NailPlotResultView::showView(_reply->root());
        if (!view) return nullptr;
        engine::RefPtr<NailPlotResultView> hold(view);
        const bool done = salon_test::pumpMainThreadUntil([&] {
            if (view->getLayout()) return true;
            step();
            return false;
        });
        EXPECT_TRUE(done);
        return done ? view : nullptr;
    }
    static engine::Label* label(NailPlotResultView* view, const char* name) { return view->getLayout()->getSubLabel(name); }
    static void setPlayer(int level, int exp) {
        gameData().getPlayer().level = level;
        gameData().getPlayer().exp = exp;
    }

    engine::EventListenerCustom* _listener = nullptr;
    engine::EventListenerCustom* _closes = nullptr;
    std::vector<bool> _busyEvents;
    int _closeEvents = 0;
    std::unique_ptr<engine::JsonTree> _reply;
};

TEST_F(NailPlotResultTest, TwoLoadsBehindTheBusyLayerThenTheBoxAndItsLight) {
    NailPlotResultView* view = built(R"({"rewards": {"1001": 100}})");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getLoadedCount(), 2);
    EXPECT_EQ(_busyEvents, (std::vector<bool>{true, false}));
    int skeletons = 0;
    for (engine::Node* child : view->getLayout()->getSubLayer("award_layer")->getChildren()) {
        if (dynamic_cast<ZQSkeletonAnimation*>(child)) ++skeletons;
    }
    EXPECT_EQ(skeletons, 2) << "the reward box and its light";
    // The data stays with the view, whatever purges the cache meanwhile.
    ZQSkeletonDataCache::getInstance()->removeUnusedSkeletonData();
    EXPECT_NE(ZQSkeletonDataCache::getInstance()->getSkeletonData(result_pieces::kBoxSkeleton), nullptr);
}

// A box skeleton that does not load still calls back: the view builds without the box, the
// busy layer goes and the bar leads to continue.
TEST_F(NailPlotResultTest, ASkeletonThatDoesNotLoadIsLeftOutAndTheResultGoesOn) {
    const std::string broken = _scope->scratchPath() + result_pieces::kBoxSkeleton;
    std::filesystem::create_directories(std::filesystem::path(broken).parent_path());
    std::ofstream(broken) << "not a skeleton";
    engine::FileUtils::getInstance()->purgeCachedEntries();
    setPlayer(2, 45);
    NailPlotResultView* view = built(R"({"rewards": {"1003": 20}})");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(_busyEvents, (std::vector<bool>{true, false}));
    std::vector<ZQSkeletonAnimation*> skeletons;
    for (engine::Node* child : view->getLayout()->getSubLayer("award_layer")->getChildren()) {
        if (auto* skeleton = dynamic_cast<ZQSkeletonAnimation*>(child)) skeletons.push_back(skeleton);
    }
    ASSERT_EQ(skeletons.size(), 1u) << "the light only";
    EXPECT_EQ(skeletons[0]->getLocalZOrder(), -1);
    runFor(0.6f);
    EXPECT_TRUE(view->getContinueBtn()->isVisible());
}

// A view that goes while its loads run is never called back (AddressSanitizer watches the
// freed view), and the busy layer it showed is hidden as it goes.
TEST_F(NailPlotResultTest, AViewGoneWithLoadsPendingReceivesNothingAndHidesTheBusyLayer) {
    auto reply = engine::JsonTree::parse(R"({"rewards": {"1003": 20}})");
    NailPlotResultView* view = NailPlotResultView::showView(reply->root());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(_busyEvents, std::vector<bool>{true});
    view->removeFromParent();  // the scene held the only reference
    EXPECT_EQ(_busyEvents, (std::vector<bool>{true, false}));
    ASSERT_TRUE(waitForLoads());
    EXPECT_EQ(_busyEvents, (std::vector<bool>{true, false})) << "nothing more once gone";
}

TEST_F(NailPlotResultTest, TheGoodsRowListsTheGoodsByIdTextAndSkipsGoodsWithoutARow) {
    NailPlotResultView* view =
        built(R"({"rewards": {"201": 1, "1002": 5, "1003": 7, "1001": 100, "1003": 9, "nothing": 2, "1002": 8}})");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getExperience(), 9) << "the last experience counts";
    EXPECT_EQ(view->getRewards(), (std::map<std::string, int32_t>{{"1001", 100}, {"1002", 5}, {"201", 1}, {"nothing", 2}}));
    // Icons: "1001" at the template, "1002" 130 to the right; "201" and "nothing" have no row.
    engine::Node* icon = view->getLayout()->getSubImageView("reward_icon");
    std::vector<float> xs;
    std::vector<std::string> counts;
    for (engine::Node* child : icon->getParent()->getChildren()) {
        if (child == icon || !child->getChildByName("gold_icon")) continue;
        xs.push_back(child->getPositionX());
        auto* count = dynamic_cast<engine::Label*>(child->getChildByName("gold_num_text"));
        counts.push_back(count ? count->getString() : "(none)");
    }
    EXPECT_EQ(xs, (std::vector<float>{icon->getPositionX(), icon->getPositionX() + 130}));
    EXPECT_EQ(counts, (std::vector<std::string>{"100", "5"}));
    EXPECT_FALSE(icon->isVisible());
}

// Levels 1..3 need 100, 150, 200 points. Continue shows once the bar has stopped: 0.5 s in the
// same level, 1.0 s per level gained (+ 0.5 s when the end is above 0 points).
TEST_F(NailPlotResultTest, ContinueWaitsForTheBarThenThePackageOfferOrTheLevelUp) {
    struct Case {
        const char* name;
        int level, exp, gained;
        float stops;       // seconds from the build to the bar's end
        int popupLevel;    // the level-up pop-up's old level; 0: none, the package offer instead
    };
    const Case cases[] = {
        {"nothing gained", 2, 30, 0, 0.5f, 0},
        {"same level", 2, 45, 20, 0.5f, 0},
        {"one level ending on 0 points", 2, 0, 60, 1.0f, 1},
        {"two levels", 3, 50, 290, 2.5f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setPlayer(c.level, c.exp);
        IapManager::getInstance()->setNewOpenPackage("9001");
        NailPlotResultView* view = built(R"({"rewards": {"1003": )" + std::to_string(c.gained) + "}}");
        ASSERT_NE(view, nullptr);
        ZQSprite* next = view->getContinueBtn();
        ASSERT_NE(next, nullptr);
        engine::Label* level = label(view, "level");
        const int oldLevel = gameData().getOldLevelAndExp(c.gained, -1).first;
        EXPECT_EQ(level->getString(), "Lv." + std::to_string(oldLevel));
        runFor(c.stops - 0.05f);
        EXPECT_FALSE(next->isVisible()) << "not before the bar stops";
        EXPECT_TRUE(shown<LeveUpView>().empty());
        runFor(0.1f);
        EXPECT_TRUE(next->isVisible());
        EXPECT_EQ(level->getString(), "Lv." + std::to_string(c.level));
        EXPECT_EQ(label(view, "num")->getString(), std::to_string(c.exp));
        const std::vector<LeveUpView*> popups = shown<LeveUpView>();
        if (c.popupLevel) {
            ASSERT_EQ(popups.size(), 1u);
            EXPECT_EQ(popups[0]->getOldLevel(), c.popupLevel) << "given the level before the gain";
            EXPECT_EQ(IapManager::getInstance()->getNewOpenPackage(), "9001") << "no package offer after a level-up";
            popups[0]->removeFromParent();
        } else {
            EXPECT_TRUE(popups.empty());
            EXPECT_EQ(IapManager::getInstance()->getNewOpenPackage(), "") << "the package offer took the new package";
        }
        IapManager::getInstance()->resetNewOpenPackage();
        view->removeFromParent();
        runFor(1.0f);
    }
}

TEST_F(NailPlotResultTest, ContinueDispatchesTheCloseOncePerTapAndTheViewGoesAfterwards) {
    setPlayer(2, 45);
    NailPlotResultView* built_ = built(R"({"rewards": {"1003": 20}})");
    ASSERT_NE(built_, nullptr);
    engine::RefPtr<NailPlotResultView> view(built_);
    runFor(0.7f);
    ASSERT_TRUE(view->getContinueBtn()->isVisible());
    // Below the view nothing takes a touch: the background swallows it.
    tapNode(view->getContinueBtn());
    EXPECT_EQ(_closeEvents, 1) << "at once";
    EXPECT_NE(view->getParent(), nullptr) << "the removal follows";
    runFor(0.05f);
    EXPECT_EQ(view->getParent(), nullptr);
    EXPECT_EQ(_closeEvents, 1);
}

}  // namespace
