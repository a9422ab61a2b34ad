// The scene base: the busy overlay driven by "SmallLoading", the forced return to the login
// scene, the current scene of the player state, the tap layer and the bar's geometry
// without a bar.
#include "PBase.h"
#include "SceneManager.h"
#include "config/TextTables.h"
#include "data/GameData.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/sprite/ZQSpriteImageView.h"
#include "framework/utils/ZQUtils.h"
#include "game/common/OnlyOkBtnDialog.h"
#include "game/common/SmallLoading.h"
#include "game/common/TopAndBottomLayer.h"
#include "game/login/LoginScreen.h"
#include "kit/KXModalDialogEx.h"

#include "support/ShellFixture.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/InputInjector.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/LayerColor.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/View.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records the callbacks of the scene base instead of acting on them, so a test can compare what
// arrived, and with which key.
class TestScene : public PBase {
public:
    void onStoreClosedAndPurchased() override { ++purchases; }
    void onGetFreeVideoClosed(const char* key, bool rewarded) override {
        closed.push_back(std::string(key) + (rewarded ? " rewarded" : " not rewarded"));
    }
    void onGetFreeVideoUnlocked(const char* key) override { unlocked.push_back(key); }
    void onGetFreeVideoClosedBeforeUnlocked(const char* key) override { notUnlocked.push_back(key); }
    int purchases = 0;
    std::vector<std::string> closed, unlocked, notUnlocked;

    // The number is set after creation but before the scene is entered. Until then getGameNumber()
    // would report the default, and the base's logout and back key handling differ by scene
    // number.
    static TestScene* make(GameNumber number) {
        TestScene* scene = createSceneObject<TestScene>(nullptr);
        scene->number = number;
        return scene;
    }
    GameNumber getGameNumber() const override { return number; }
    // Only counts, so the back key test can see the call without the scene being left.
    void back() override { ++backs; }

    GameNumber number = GameNumber::NailPlay;
    int backs = 0;
};

class PBaseTest : public salon_test::ShellTest {
protected:
    // Enters a new test scene through the scene manager and lets it enter.
    TestScene* enter(GameNumber number, bool push = false) {
        TestScene* scene = TestScene::make(number);
        engine::Scene* holder = SceneManager::createSceneWith(scene);
        // A push keeps the earlier scene alive underneath, which the stack and listener tests
        // need. Without it the scene is handed straight to the director.
        if (push) {
            sceneManager().pushScene(holder);
        } else {
            director()->runWithScene(holder);
        }
        step();
        return scene;
    }
    // The data goes through as a raw pointer. For "SmallLoading" it points to a bool of the
    // caller, which must live through the call.
    void dispatch(const char* event, void* data = nullptr) {
        director()->getEventDispatcher()->dispatchCustomEvent(event, data);
    }
    // A clickable layer of that size under the scene's overlays, counting its clicks.
    void addClickable(PBase* scene, const engine::Size& size, int& clicks) {
        ZQLayer* below = ZQLayer::create();
        below->setContentSize(size);
        // The click handler holds a reference to the caller's counter, so that variable has to
        // outlive the clicks.
        below->setOnClick([&clicks](engine::Node*, ZQTouchEvent*) { ++clicks; });
        scene->addView(below, LOCAL_ZORDER_POPUP);
        step();
    }
    // Looks through the children by type, because getLoadingLayer() returns a single pointer and
    // would not reveal a second overlay.
    static int overlays(PBase* scene) {
        int count = 0;
        for (engine::Node* child : scene->getChildren()) count += dynamic_cast<SmallLoading*>(child) ? 1 : 0;
        return count;
    }
};

TEST_F(PBaseTest, TwoBusyEventsMakeOneOverlayAndHideFadesItOut) {
    TestScene* scene = enter(GameNumber::Home);
    bool off = false, on = true;
    dispatch("SmallLoading", &off);
    EXPECT_EQ(scene->getLoadingLayer(), nullptr) << "a hide before any show does nothing";
    dispatch("SmallLoading", &on);
    dispatch("SmallLoading", &on);
    EXPECT_EQ(overlays(scene), 1);
    SmallLoading* overlay = scene->getLoadingLayer();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getLocalZOrder(), PBase::kLoadingZOrder);
    // Longer than the fade in, so the overlay must have reached full opacity. The fade out below
    // is sampled at 0.3 s, when it is still running, and at 0.6 s, when it is over.
    runFor(0.6);
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->getOpacity(), 255);
    dispatch("SmallLoading", &off);
    runFor(0.3);
    EXPECT_TRUE(overlay->isVisible()) << "still fading out";
    runFor(0.3);
    EXPECT_FALSE(overlay->isVisible());
    dispatch("SmallLoading", nullptr);
    // Hiding makes the overlay invisible but leaves it in the scene, so the count is still one. An
    // event with null data adds no second one.
    EXPECT_EQ(overlays(scene), 1);
}

TEST_F(PBaseTest, TheBusyOverlayTakesTheTouchesBelowIt) {
    TestScene* scene = enter(GameNumber::Home);
    int clicks = 0;
    addClickable(scene, engine::Size(720, 1280), clicks);
    // The first tap proves that the layer can be reached at this point. Without it, an unchanged
    // count after the second tap would not show that the overlay took the touch.
    engine::input::tap(1, engine::Vec2(360, 640));
    EXPECT_EQ(clicks, 1);
    scene->showLoadingLayer();
    runFor(0.6);
    engine::input::tap(1, engine::Vec2(360, 640));
    EXPECT_EQ(clicks, 1);
}

TEST_F(PBaseTest, ALogoutOutsideTheLoginSceneResetsTheStackToTheLoginScene) {
    enter(GameNumber::Home);
    enter(GameNumber::Shop, true);
    enter(GameNumber::Mall, true);
    // Three scenes are stacked first, so the checks below show that the whole stack was dropped
    // and not just its top.
    ASSERT_EQ(sceneManager().getCurSceneNum(), 3);
    dispatch("kxServerLogout");
    step();
    EXPECT_NE(dynamic_cast<LoginScreen*>(runningSceneNode()), nullptr);
    // The scene manager's count and the director's stack are checked separately, since both have
    // to end with the login scene alone.
    EXPECT_EQ(sceneManager().getCurSceneNum(), 1);
    EXPECT_EQ(director()->getSceneStackSize(), 1u);
    EXPECT_FALSE(sceneManager().backScene()) << "no way back into the logged-out session";
}

TEST_F(PBaseTest, ALogoutInTheLoginSceneDoesNothing) {
    // This is a TestScene that merely reports the login number, so the decision rests on
    // getGameNumber() and not on the scene's type. A fresh login scene would be a different node
    // and fail the comparison.
    TestScene* login = enter(GameNumber::Login);
    dispatch("kxServerLogout");
    step();
    EXPECT_EQ(runningSceneNode(), login);
}

TEST_F(PBaseTest, TheEnteredSceneIsThePlayersCurrentSceneAndListensOnlyWhileEntered) {
    TestScene* first = enter(GameNumber::Home);
    EXPECT_EQ(gameData().getPBase(), first);
    TestScene* second = enter(GameNumber::Shop, true);
    // The first scene still exists under the pushed one, but the current scene follows whichever
    // was entered last.
    EXPECT_EQ(gameData().getPBase(), second);
    bool on = true;
    dispatch("SmallLoading", &on);
    EXPECT_EQ(first->getLoadingLayer(), nullptr) << "the covered scene hears nothing";
    EXPECT_NE(second->getLoadingLayer(), nullptr);
    sceneManager().enterScene(SceneManager::createSceneWith(TestScene::make(GameNumber::Mall)), true);
    step();
    EXPECT_NE(gameData().getPBase(), second);
    // The player state outlives the scenes and holds a plain pointer to the current one. It must
    // be cleared when that scene is destroyed, or later users would reach a dead object.
    director()->reset();
    EXPECT_EQ(gameData().getPBase(), nullptr) << "a destroyed scene is not left behind";
}

TEST_F(PBaseTest, TheBackKeyTellsTheShellAndGoesBackExceptOnTheHomeAndLoginScenes) {
    struct Row {
        GameNumber number;
        int backs;
    };
    // Every row expects exactly one message to the shell. Only the call to back() differs: none
    // for the home and login scenes, one for the others.
    for (const Row& row :
         {Row{GameNumber::Home, 0}, Row{GameNumber::Login, 0}, Row{GameNumber::Shop, 1}, Row{GameNumber::Update, 1}}) {
        // The bridge keeps its calls, so without clearing them the second row would also see the
        // message of the first.
        engine::JavaBridge::clearCalls();
        TestScene* scene = enter(row.number);
        runFor(1.0);  // past the shared debounce of the key
        engine::input::keyPress(engine::EventKeyboard::KeyCode::KEY_BACK);
        EXPECT_EQ(engine::JavaBridge::textsSentFor(16), std::vector<std::string>{""}) << static_cast<int>(row.number);
        EXPECT_EQ(scene->backs, row.backs) << static_cast<int>(row.number);
    }
}

TEST_F(PBaseTest, AClosedRewardVideoUnlocksItsRewardATenthOfASecondLater) {
    TestScene* scene = enter(GameNumber::Mall);
    // The closing event carries no data. The key and the unlocked state are those held by ZQUtils,
    // so both must be set before the dispatch.
    ZQUtils::playGetFreeRewardVideo("mall:energy");
    ZQUtils::setGetFreeUnlocked("mall:energy", true);
    dispatch("kxGetFreeClosedNotif");
    EXPECT_EQ(scene->closed, std::vector<std::string>{"mall:energy rewarded"});
    EXPECT_TRUE(scene->unlocked.empty());
    // The closed callback has already run inside the dispatch. The unlock follows 0.1 s later, so
    // 0.15 s is enough to see it.
    runFor(0.15);
    EXPECT_EQ(scene->unlocked, std::vector<std::string>{"mall:energy"});

    // The key of the earlier video is still held, so only the unlocked state changes. This branch
    // has no delay, hence no run before the check.
    ZQUtils::setGetFreeUnlocked("mall:energy", false);
    dispatch("kxGetFreeClosedNotif");
    EXPECT_EQ(scene->notUnlocked, std::vector<std::string>{"mall:energy"}) << "at once";
    dispatch("kxStoreIapPurchasedNotif");
    EXPECT_EQ(scene->purchases, 1);
}

TEST_F(PBaseTest, WithoutABarTheContentHasTheVisibleArea) {
    // 720 x 1440 visible (ratio 2.0) is a tall screen: 30 units stay free at the bottom and
    // 64 at the top.
    director()->getOpenGLView()->setFrameSize(1080, 2160);
    TestScene* scene = enter(GameNumber::Home);
    // The frame is scaled to a width of 720, so 2160 * 720 / 1080 gives a height of 1440. Taking
    // off 30 + 64 = 94 leaves 1346 for the content, which starts at 30.
    EXPECT_FLOAT_EQ(scene->getRemainingHeight(), 1440.0f - 94.0f);
    EXPECT_FLOAT_EQ(scene->getOriginY(), 30.0f);
}

TEST_F(PBaseTest, TheBarLeavesTheHeightBetweenItsTwoBars) {
    director()->getOpenGLView()->setFrameSize(1080, 2160);
    TestScene* scene = enter(GameNumber::Home);
    // With true the bar offers the settings button and hides the back button, as checked below.
    TopAndBottomLayer* bar = scene->showTopAndBottomLayer(true);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getLocalZOrder(), LOCAL_ZORDER_POPUP);
    const float top = bar->getTopBar()->getContentSize().height;
    const float bottom = bar->getBottomBar()->getContentSize().height;
    // Bars without height would satisfy the two sums below just as well as a missing bar, so the
    // heights are checked to be real first.
    EXPECT_GT(top, 0.0f);
    EXPECT_GT(bottom, 0.0f);
    // A tall screen (ratio 2.0): the bars keep 30 units free at the bottom and 64 at the top.
    EXPECT_FLOAT_EQ(scene->getRemainingHeight(), 1440.0f - 94.0f - top - bottom);
    // The content starts above the bottom bar, which itself starts 30 units up. The top bar takes
    // from the height only and does not move the origin.
    EXPECT_FLOAT_EQ(scene->getOriginY(), 30.0f + bottom);
    EXPECT_TRUE(bar->getSettingButton()->isVisible());
    EXPECT_FALSE(bar->getBackButton()->isVisible());
    // Past the entrance, which slides both bars in from beyond the edges.
    runFor(TopAndBottomLayer::kEntranceSeconds + 0.1f);
    // The point (0, top) is the upper edge of the top bar in its own space, and it must land at
    // 1440 - 64 = 1376. For the bottom bar the lower edge is measured instead, at 30.
    EXPECT_NEAR(bar->getTopBar()->convertToWorldSpace(engine::Vec2(0, top)).y, 1440.0f - 64.0f, 0.5f)
        << "on the top edge of the visible rectangle";
    EXPECT_NEAR(bar->getBottomBar()->convertToWorldSpace(engine::Vec2::ZERO).y, 30.0f, 0.5f)
        << "on the bottom edge of the visible rectangle";

    TestScene* other = enter(GameNumber::Shop, true);
    // With these flags loading the layout also creates the bar, this time without the settings
    // button.
    other->initSceneJson("game/json/NailFixed.json", true, false, false);
    ASSERT_NE(other->getTopAndBottomLayer(), nullptr);
    EXPECT_FALSE(other->getTopAndBottomLayer()->getSettingButton()->isVisible());
}

TEST_F(PBaseTest, TheLayoutLoadsOnceInTheMiddleOfTheWindow) {
    TestScene* scene = enter(GameNumber::Home);
    scene->initSceneJson("game/json/NailUpdate.json");
    ZQLayerJsonEx* layout = scene->getSceneLayout();
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->getLocalZOrder(), PBase::kLayoutZOrder);
    // The window here is 720 x 1280, so its middle is (360, 640).
    EXPECT_FLOAT_EQ(layout->getPositionX(), 360.0f);
    EXPECT_FLOAT_EQ(layout->getPositionY(), 640.0f);
    // A second call is ignored even with another path: the first layout stays, and no further one
    // is added beside it.
    scene->initSceneJson("game/json/loading.json");
    EXPECT_EQ(scene->getSceneLayout(), layout);
    int layouts = 0;
    for (engine::Node* child : scene->getChildren()) layouts += dynamic_cast<ZQLayerJsonEx*>(child) ? 1 : 0;
    EXPECT_EQ(layouts, 1);

    engine::LogCapture log;
    // Needs a new scene, because the first one already has a layout and would not try to load the
    // missing file.
    TestScene* broken = enter(GameNumber::Shop, true);
    broken->initSceneJson("game/json/missing.json");
    EXPECT_EQ(broken->getSceneLayout(), nullptr);
    EXPECT_TRUE(log.contains("the scene's layout does not load"));
}

// The centre of a layout node in world space.
engine::Vec2 centreOf(engine::Node* node) {
    // Half the content size is measured from the node's own lower left corner, so the result is
    // the centre whatever the anchor point is.
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

TEST_F(PBaseTest, TheReconnectDialogIsOneDialogWithTheLatestRetry) {
    TestScene* scene = enter(GameNumber::Login);
    int first = 0, second = 0;
    scene->showReconnectDialog([&first] { ++first; });
    OnlyOkBtnDialog* dialog = scene->getOnlyOkBtnDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getLocalZOrder(), LOCAL_ZORDER_TOP_POPUP);
    // Lets the dialog finish opening, so the second call meets a dialog that is already on screen.
    runFor(1.0);
    // The same dialog is kept and only its callback is replaced, so the tap below must count for
    // the second caller and not for the first.
    scene->showReconnectDialog([&second] { ++second; });
    EXPECT_EQ(scene->getOnlyOkBtnDialog(), dialog);
    runFor(1.0);
    engine::Label* text = dialog->getContentLayout()->getSubLabel("text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), FontsTemplate::text("fid_reconnect_theme"));
    // Two empty texts would also be equal, so the line above proves little without this one.
    EXPECT_FALSE(text->getString().empty());

    engine::input::tap(1, centreOf(dialog->getContentLayout()->getSubNode("button_confirm2")));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(dialog->getDialog()->isVisible()) << "hidden at once";
    // Checked again after a second, so that no animation still running can bring the dialog back.
    runFor(1.0);
    EXPECT_FALSE(dialog->getDialog()->isVisible());
}

TEST_F(PBaseTest, ARetryThatFailsAgainLeavesTheDialogOnScreen) {
    TestScene* scene = enter(GameNumber::Login);
    scene->setTitle4OnlyOkBtnDialog("Oops");
    scene->setBtnLabel4OnlyOkBtnDialog("Again");
    // The callback shows the dialog again from inside its own OK click, so the closing and the new
    // opening meet in the same call.
    scene->setOkBtnClickedCall4OnlyOkBtnDialog([scene] { scene->showOnlyOkBtnDialog(); });
    scene->showOnlyOkBtnDialog();
    runFor(1.0);
    OnlyOkBtnDialog* dialog = scene->getOnlyOkBtnDialog();
    dialog->onOkClicked();
    // Long enough for a closing animation to run out. If it still had an effect after the new
    // opening, the dialog or its mask would be gone by now.
    runFor(1.5);
    EXPECT_TRUE(dialog->getDialog()->isShown());
    EXPECT_GT(dialog->getDialog()->getMaskLayer()->getOpacity(), 0);
    // The title and the button label were set before the first showing and must survive the
    // second.
    EXPECT_EQ(dialog->getContentLayout()->getSubLabel("theme")->getString(), "Oops");
    EXPECT_EQ(dialog->getContentLayout()->getSubLabel("Text_3")->getString(), "Again");
}

TEST_F(PBaseTest, ATapIsNotedAndStillReachesTheButtonBelow) {
    TestScene* scene = enter(GameNumber::Home);
    int clicks = 0;
    addClickable(scene, engine::Size(200, 200), clicks);
    runFor(1.0);
    // Read after the second has passed, yet it still holds an older time, because only a tap
    // updates it. The tap must therefore move it on by at least 1000 ms.
    const long long before = scene->getLastClickTime();
    engine::input::tap(1, engine::Vec2(100, 100));
    EXPECT_EQ(clicks, 1);
    EXPECT_GE(scene->getLastClickTime(), before + 1000);
    // The effect is a child of the tap layer, found by its name, and it is placed where the tap
    // was.
    engine::Node* effect = scene->getClickEveryWhereLayer()->getChildByName(PBase::kTapEffect);
    ASSERT_NE(effect, nullptr) << "the tap effect plays";
    EXPECT_FLOAT_EQ(effect->getPositionX(), 100.0f);
    EXPECT_FLOAT_EQ(effect->getPositionY(), 100.0f);
    // This point lies outside the 200 x 200 layer, so the tap reaches no button and the count
    // stays at 1.
    engine::input::tap(1, engine::Vec2(500, 900));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(scene->getClickEveryWhereLayer()->getLocalZOrder(), PBase::kClickLayerZOrder);
}

}  // namespace
