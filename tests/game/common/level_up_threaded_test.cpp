// The level-up pop-up: its skeleton loads on the preloader's workers behind the busy overlay;
// levels, energy caps and the reward sum; closable 0.8 s after its layout is shown; a load
// that ends after the pop-up has gone.
#include "game/common/LeveUpView.h"
#include "config/ProgressTables.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/skeleton/ZQSkeletonAnimation.h"
#include "framework/skeleton/ZQSkeletonDataCache.h"
#include "framework/sprite/ZQSpriteImageView.h"
#include "game/common/SmallLoading.h"

#include "DialogFixture.h"
#include "support/MainThreadPump.h"

#include "engine/base/WeakRef.h"
#include "engine/nodes/Label.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using salon_test::DialogTest;

class LevelUpTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        ZQSkeletonDataCache::getInstance()->removeSkeletonData(LeveUpView::kSkeleton);
    }
    void TearDown() override {
        ZQSkeletonDataCache::getInstance()->removeAllSkeletonData();
        DialogTest::TearDown();
    }
    bool stepUntil(const std::function<bool()>& condition) {
        return salon_test::pumpMainThreadUntil([&] {
            if (condition()) return true;
            step();
            return condition();
        });
    }
    // A pop-up shown over the given old level with the player at the new one, loaded.
    LeveUpView* loadedView(int oldLevel, int newLevel) {
        gameData().getPlayer().level = newLevel;
        LeveUpView::showView(oldLevel);
        std::vector<LeveUpView*> views = viewsOf<LeveUpView>();
        if (views.size() != 1) return nullptr;
        LeveUpView* view = views[0];
        if (!stepUntil([view] { return view->getLayout() != nullptr; })) return nullptr;
        return view;
    }
    static std::string label(LeveUpView* view, const char* name) { return view->getLayout()->getSubLabel(name)->getString(); }
    static int row(int level, int Experience::*field) {
        return ConfigDataTemplateXml<Experience>::find(std::to_string(level))->*field;
    }
};

TEST_F(LevelUpTest, LevelsEnergyCapsAndTheRewardsOfEveryLevelGained) {
    struct Case {
        int oldLevel, newLevel, sum;
    };
    const Case cases[] = {{4, 5, row(5, &Experience::reward)},
                          {3, 6, row(4, &Experience::reward) + row(5, &Experience::reward) + row(6, &Experience::reward)},
                          {5, 5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.oldLevel) + " to " + std::to_string(c.newLevel));
        enterScene();
        LeveUpView* view = loadedView(c.oldLevel, c.newLevel);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->getLocalZOrder(), LOCAL_ZORDER_POPUP);
        EXPECT_EQ(label(view, "level_old"), "Lv." + std::to_string(c.oldLevel));
        EXPECT_EQ(label(view, "level_new"), "Lv." + std::to_string(c.newLevel));
        EXPECT_EQ(label(view, "num1"), std::to_string(row(c.oldLevel, &Experience::energy)));
        EXPECT_EQ(label(view, "num2"), std::to_string(row(c.newLevel, &Experience::energy)));
        EXPECT_FLOAT_EQ(view->getLayout()->getSubLabel("num1")->getScale(), 0.5f);
        EXPECT_EQ(LeveUpView::rewardSum(c.oldLevel, c.newLevel), c.sum);
        EXPECT_EQ(label(view, "reward_num"), "x" + std::to_string(c.sum)) << "the layout's \"x%s\" filled";
        engine::Node* flash = view->getLayout()->getSubNode("flash_layer");
        ASSERT_EQ(flash->getChildrenCount(), 1u);
        auto* skeleton = dynamic_cast<ZQSkeletonAnimation*>(flash->getChildren().front());
        ASSERT_NE(skeleton, nullptr);
        EXPECT_EQ(skeleton->getAnimationName(), "appear");
        runFor(0.6);
        EXPECT_EQ(skeleton->getPlayingAnimationName(), "idle");
    }
}

TEST_F(LevelUpTest, ALevelWithoutRowKeepsItsLabelsAndAddsNothing) {
    enterScene();
    const int rows = static_cast<int>(ConfigDataTemplateXml<Experience>::size());
    LeveUpView* view = loadedView(rows, rows + 2);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(label(view, "num1"), std::to_string(row(rows, &Experience::energy)));
    EXPECT_EQ(label(view, "num2"), "0") << "the layout's own text";
    EXPECT_EQ(LeveUpView::rewardSum(rows, rows + 2), 0);
    EXPECT_FALSE(ConfigDataTemplateXml<Experience>::contains(std::to_string(rows + 1))) << "no row was added";
}

TEST_F(LevelUpTest, TheBusyOverlayCoversTheLoadAndATapClosesOnlyAfterTheEntrance) {
    PBase* scene = enterScene();
    gameData().getPlayer().level = 5;
    LeveUpView::showView(4);
    LeveUpView* view = viewsOf<LeveUpView>().at(0);
    ASSERT_NE(scene->getLoadingLayer(), nullptr);
    EXPECT_TRUE(scene->getLoadingLayer()->isVisible());
    EXPECT_EQ(view->getLayout(), nullptr);
    ASSERT_TRUE(stepUntil([view] { return view->getLayout() != nullptr; }));
    ASSERT_NE(view->getLayout()->getSubImageView("bg"), nullptr);
    const engine::Vec2 corner(60, 1220);  // on the background, off the panel
    runFor(0.5);
    engine::input::tap(1, corner);
    runFor(0.1);
    EXPECT_EQ(viewsOf<LeveUpView>().size(), 1u) << "not closable before 0.8 s";
    runFor(0.3);
    EXPECT_TRUE(view->isClosable());
    EXPECT_FALSE(scene->getLoadingLayer()->isVisible()) << "hidden once loaded";
    engine::WeakRef<LeveUpView> gone(view);
    engine::input::tap(1, corner);
    EXPECT_EQ(viewsOf<LeveUpView>().size(), 1u);
    step(0.02);
    step();
    EXPECT_TRUE(viewsOf<LeveUpView>().empty()) << "removed 0.01 s after the tap";
    EXPECT_FALSE(gone);
}

// Under AddressSanitizer a late answer that reached the freed pop-up would be a use after free.
TEST_F(LevelUpTest, ALoadEndingAfterThePopUpHasGoneIsDroppedButTheOverlayStillHides) {
    PBase* scene = enterScene();
    // The scene drops unused skeleton data 0.1 s after it has entered; let that pass first, or
    // a fast load that nobody holds any more is dropped before the wait below can see it.
    runFor(0.2);
    LeveUpView::showView(1);
    engine::WeakRef<LeveUpView> view(viewsOf<LeveUpView>().at(0));
    view.get()->removeFromParent();
    step();
    EXPECT_FALSE(view) << "freed before its skeleton arrived";
    // The worker puts the data in the cache before the completion reaches the main thread, so
    // wait for the overlay itself: frames on the virtual clock do not wait for the worker.
    EXPECT_TRUE(stepUntil([scene] { return !scene->getLoadingLayer()->isVisible(); }))
        << "the overlay hides once the load has ended";
    EXPECT_NE(ZQSkeletonDataCache::getInstance()->getSkeletonData(LeveUpView::kSkeleton), nullptr);
}

}  // namespace
