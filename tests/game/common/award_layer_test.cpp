// The award pop-up: pages in order with their sounds, taps during a close doing nothing, the
// level check on exit and a call function in its place, the tutorial's pause and resume (also
// for an empty list and a replaced scene), and the light drawn additively.
#include "game/common/AwardLayer.h"
#include "Common.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/sprite/ZQSprite.h"
#include "game/common/LeveUpView.h"
#include "game/guide/GuideModel.h"
#include "utils/JsonUtils.h"

#include "DialogFixture.h"
#include "support/GLTest.h"

#include "engine/audio/AudioEngine.h"
#include "engine/data/JsonTree.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/LayerColor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using salon_test::DialogTest;

// Runs the award pop-up through its life: created from a goods list, shown page by page, closed by
// taps and removed from the scene. The tests move time on by fixed amounts around each tap,
// because a tap counts only once a page has finished showing. They observe the layer through the
// current scene, the sound slots and the guide model, which is replaced around each test so that a
// pause or a registered view can't leak. Once the last page has closed, the layer pointer is no
// longer usable and current() has to be asked instead.
class AwardLayerTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        morvaxen::Singleton<GuideModel>::getInstance() = std::make_shared<GuideModel>();
    }
    void TearDown() override {
        // The base is torn down first, so calls it still causes on the guide reach the instance
        // this test used.
        DialogTest::TearDown();
        morvaxen::Singleton<GuideModel>::getInstance() = std::make_shared<GuideModel>();
    }
    GuideModel& guide() { return *morvaxen::Singleton<GuideModel>::getInstance(); }
    AwardLayer* current() {
        std::vector<AwardLayer*> layers = viewsOf<AwardLayer>();
        return layers.empty() ? nullptr : layers.back();
    }
    void showRewards(const std::string& json) {
        engine::JsonTree* tree = JsonUtils::createJson(json.c_str());
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_NE(tree, nullptr);
        AwardLayer::showView(tree->root());
        // The tree is gone as soon as showView returns, so the layer must have taken its items by
        // then.
        JsonUtils::disposeJson(tree);
    }
    // The sound keys of the award pages played since the last call.
    std::vector<std::string> pageSounds() {
        // A key counts as played when the id in its slot differs from the one remembered. The
        // result follows the order of this list, not the order of playing, and a key played twice
        // between two calls appears once.
        std::vector<std::string> keys;
        for (const char* key : {"Common:08", "Common:09", "Common:10", "Common:20"}) {
            const ConParam* slot = Common::sound.findConParam(key);
            if (slot && slot->id != _seen[key]) {
                keys.push_back(key);
                _seen[key] = slot->id;
            }
        }
        return keys;
    }
    static std::string numOf(AwardLayer* layer) {
        // A missing number label gives an empty text, but the bg_icon holder itself has to exist.
        auto* label = dynamic_cast<engine::Label*>(layer->getLayout()->getSubNode("bg_icon")->getChildByName("num"));
        return label ? label->getString() : "";
    }
    std::map<std::string, int> _seen;
};

TEST_F(AwardLayerTest, OneGrantShowsOnePageAndATapAfterTheShowEndsIt) {
    enterScene();
    AwardLayer::showView("1001", 200);
    AwardLayer* layer = current();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getLocalZOrder(), LOCAL_ZORDER_TOP_POPUP);
    auto* icon = dynamic_cast<ZQSprite*>(layer->getLayout()->getSubNode("bg_icon")->getChildByName("icon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_NE(icon->getTexture(), nullptr);
    EXPECT_EQ(numOf(layer), "200");
    EXPECT_NE(Common::sound.findConParam("Common:08"), nullptr);
    // The show animation has to end first; an earlier tap would be ignored.
    runFor(0.6);
    engine::input::tap(1, engine::Vec2(30, 30));
    runFor(0.8);
    EXPECT_EQ(current(), nullptr);
}

TEST_F(AwardLayerTest, ThreePagesInOrderWithTheirSoundsAndTapsBetweenPagesDoNothing) {
    enterScene();
    showRewards(R"({"1002": 5, "1003": 30, "1006": 1})");
    AwardLayer* layer = current();
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->getItems().size(), 3u);
    // This call also remembers the first page's sound, so the later call reports only what pages
    // two and three played.
    EXPECT_EQ(pageSounds(), std::vector<std::string>{"Common:09"});
    auto num = [layer] { return numOf(layer); };
    EXPECT_EQ(num(), "5");
    // The first tap closes a page. The second falls 0.1 s into the close and the third 0.65 s
    // after the first, when the next page is up but still showing. The index may grow by only one
    // per round, so neither extra tap may count.
    for (int page = 1; page < 3; ++page) {
        runFor(0.6);
        engine::input::tap(1, engine::Vec2(30, 30));
        step(0.1);
        engine::input::tap(1, engine::Vec2(30, 30));  // during the close animation
        runFor(0.55);
        EXPECT_EQ(layer->getPageIndex(), page);
        engine::input::tap(1, engine::Vec2(30, 30));  // between pages, before the show ends
        step();
        EXPECT_EQ(layer->getPageIndex(), page);
    }
    EXPECT_EQ(num(), "1");
    EXPECT_EQ(pageSounds(), (std::vector<std::string>{"Common:20"})) << "experience and tickets share one key";
    runFor(0.6);
    engine::input::tap(1, engine::Vec2(30, 30));
    runFor(0.8);
    EXPECT_EQ(current(), nullptr);
}

TEST_F(AwardLayerTest, ExperienceAcrossALevelShowsTheLevelUpAfterwardsAndACallFunctionReplacesTheCheck) {
    struct Case {
        const char* rewards;
        int level, exp;
        bool levelUp;
        bool callFunction;
    };
    // The player's values are those after the grant. With 30 gained, 20 left at level 2 is less
    // than the gain, so a level was crossed; 50 is not. Gains of 0 and -5 cross nothing. The last
    // row repeats the first with a call function, which suppresses the level-up view.
    const Case cases[] = {{R"({"1003": 30})", 2, 20, true, false},
                          {R"({"1003": 30})", 2, 50, false, false},
                          {R"({"1003": 0})", 2, 0, false, false},
                          {R"({"1003": -5, "1001": 3})", 2, 0, false, false},
                          {R"({"1003": 30})", 2, 20, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rewards);
        // A new scene for each case keeps a level-up view of the case before out of the count.
        enterScene();
        gameData().getPlayer().level = c.level;
        gameData().getPlayer().exp = c.exp;
        engine::JsonTree* tree = JsonUtils::createJson(c.rewards);
        // Built by hand instead of through showView, so that the call function is in place before
        // the layer is shown.
        AwardLayer* layer = AwardLayer::create(tree->root());
        JsonUtils::disposeJson(tree);
        ASSERT_NE(layer, nullptr);
        int calls = 0;
        if (c.callFunction) layer->setCallFun([&calls] { ++calls; });
        gameData().getPBase()->addView(layer, LOCAL_ZORDER_TOP_POPUP);
        layer->show(KXModalDialogAnimationBackOut, true);
        const size_t pages = layer->getItems().size();  // the layer is gone after the last
        for (size_t page = 0; page < pages; ++page) {
            runFor(0.6);
            engine::input::tap(1, engine::Vec2(30, 30));
            runFor(0.6);
        }
        runFor(0.2);
        EXPECT_EQ(current(), nullptr);
        EXPECT_EQ(viewsOf<LeveUpView>().size(), c.levelUp ? 1u : 0u);
        EXPECT_EQ(calls, c.callFunction ? 1 : 0);
    }
}

TEST_F(AwardLayerTest, ClosingTheLastPageResumesTheTutorialAndCompletesTheAwardSteps) {
    for (const char* stepId : {"10004", "10003"}) {
        SCOPED_TRACE(stepId);
        enterScene();
        guide().setCurStepId(stepId);
        AwardLayer::showView("1002", 1);
        step();
        EXPECT_EQ(guide().getView(AwardLayer::kGuideName), current());
        EXPECT_TRUE(guide().isPaused());
        // Drops the calls made while opening, so a completeStep found below belongs to the close.
        guide().clearCalls();
        runFor(0.6);
        engine::input::tap(1, engine::Vec2(30, 30));
        // No time passes after the tap: unregistering and resuming happen when the close begins,
        // not when the layer is gone.
        EXPECT_EQ(guide().getView(AwardLayer::kGuideName), nullptr);
        EXPECT_FALSE(guide().isPaused());
        const std::vector<std::string>& calls = guide().getCalls();
        // rfind with position 0 tests for a prefix, so the call matches whatever follows its name.
        const bool completed = std::any_of(calls.begin(), calls.end(),
                                           [](const std::string& call) { return call.rfind("completeStep", 0) == 0; });
        EXPECT_EQ(completed, std::string(stepId) == "10004");
        runFor(0.8);
    }
}

TEST_F(AwardLayerTest, LeavingEarlyStillUnregistersAndResumesTheTutorial) {
    enterScene();
    showRewards("{}");
    EXPECT_TRUE(guide().isPaused());
    runFor(0.1);
    EXPECT_EQ(current(), nullptr) << "an empty list removes itself";
    EXPECT_EQ(guide().getView(AwardLayer::kGuideName), nullptr);
    EXPECT_FALSE(guide().isPaused());

    enterScene();
    AwardLayer::showView("1001", 5);
    step();
    EXPECT_TRUE(guide().isPaused());
    // Nobody taps here, so the guide can only be released by the layer leaving with its scene.
    enterScene();  // the scene is replaced while the page is on screen
    runFor(0.2);
    EXPECT_EQ(guide().getView(AwardLayer::kGuideName), nullptr);
    EXPECT_FALSE(guide().isPaused());
}

// Between the light's rays its picture is opaque black: drawn additively it adds nothing, so the
// dimmed red background shows through; drawn with alpha blending it would be black.
TEST_F(AwardLayerTest, TheLightIsDrawnAdditively) {
    PBase* scene = enterScene();
    scene->addChild(engine::LayerColor::create(engine::Color4B(200, 0, 0, 255)), -1);
    AwardLayer::showView("1001", 1);
    runFor(0.7);
    engine::Node* light = current()->getLayout()->getSubNode("bg_night");
    // The light is stopped and turned back to 0 degrees, because the sampled point lies in a gap
    // only at that angle.
    light->stopAllActions();
    light->setRotation(0);
    director()->step(1.0 / 60, true);
    engine::RefPtr<engine::Image> frame = salon_test::captureFrame();
    // 0.85 of the picture's radius out at 22.5 degrees: a gap between two rays, inside its disc
    // and outside the icon's holder.
    const float half = light->getContentSize().width / 2;
    // 0.9239 and 0.3827 are the cosine and sine of 22.5 degrees. For a light 400 wide, half is 200
    // and the point is about (357, 265).
    const engine::Vec2 local(half + 0.85f * half * 0.9239f, half + 0.85f * half * 0.3827f);
    const engine::Vec2 point = light->convertToWorldSpace(local);
    // World y grows upwards while the picture's rows count down from the top: y 640 is row 639.
    const int x = static_cast<int>(point.x), y = 1279 - static_cast<int>(point.y);
    const engine::Color4B gap = salon_test::pixelAt(*frame, x, y);
    EXPECT_GT(gap.r, 30) << "the background through the light";
    EXPECT_LT(gap.g, 5);
}

}  // namespace
