// The whole-hand view on the painting scene, on the virtual clock: a nail tap turns and zooms
// the hand onto the single-finger editor's nail and opens its page, "RotateHandBack" turns it
// back to the exact saved anchor and position, a second tap within 500 ms turns once, and a
// hand that cannot be zoomed onto still opens the page.
#include "NailMenusFixture.h"

#include "framework/sprite/ZQSprite.h"
#include "framework/widgets/ZQLayer.h"
#include "game/nail/AllHandHand.h"
#include "game/nail/NailSceneModel.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using morvaxen_Nail::kPageAllHand;
using morvaxen_Nail::kPageSingleFinger;

// Follows a nail tap through the turn of the hand to the single-finger page and back. Taps or
// direct nailClicked() calls start the turn, runFor() moves the clock past its end, and two
// recording listeners note which finger was announced and what the undo button was told. The
// finger number is set when the tap is taken, but the page changes only once the turn has ended,
// so the tests look at the state both before and after that moment.
class WholeHandTurnTest : public salon_test::NailMenusTest {
protected:
    void SetUp() override {
        NailMenusTest::SetUp();
        scene = enterStage(kPictureStage);
        ASSERT_NE(scene, nullptr);
        view = scene->getAllHandHand();
        ASSERT_NE(view, nullptr);
        hand = view->getHand();
        ASSERT_NE(hand, nullptr);
        // The values are copied out during the call, so the recorder keeps no pointer into the
        // sender's data.
        listen("RotateHandAfter", [this](engine::EventCustom* e) { turnedTo.push_back(*e->getUserDataAs<int>()); });
        listen("UndoBtnCanClickedListen", [this](engine::EventCustom* e) { undo.push_back(*e->getUserDataAs<bool>()); });
        runFor(0.6);  // past the scene's first moments and any earlier debounce
    }
    void TearDown() override {
        // The listeners capture this fixture and have a fixed priority instead of a node to remove
        // them with, so they must be gone before the fixture is.
        for (engine::EventListenerCustom* listener : listeners) director()->getEventDispatcher()->removeEventListener(listener);
        NailMenusTest::TearDown();
    }
    void listen(const char* name, std::function<void(engine::EventCustom*)> callback) {
        auto* listener = engine::EventListenerCustom::create(name, std::move(callback));
        director()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, -2);
        listeners.push_back(listener);
    }
    morvaxen_Nail::NailSceneModel& model() { return *scene->getModel(); }
    engine::Node* nail(int i) { return view->getNail(i)->nodeInstance(); }
    // A node's position is given in its parent's space, so the parent does the conversion; this
    // makes nails under differently scaled and turned parents comparable.
    static engine::Vec2 world(engine::Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }

    NailMainScene* scene = nullptr;
    AllHandHand* view = nullptr;
    ZQSprite* hand = nullptr;
    std::vector<int> turnedTo;
    std::vector<bool> undo;
    std::vector<engine::EventListenerCustom*> listeners;
};

TEST_F(WholeHandTurnTest, ATapTurnsOntoTheNailAndRotateHandBackRestoresTheHandExactly) {
    // Saved before the tap and compared exactly at the end: anchor and position have to be put
    // back as stored, since working them out backwards could leave rounding errors.
    const engine::Vec2 anchor = hand->getAnchorPoint();
    const engine::Vec2 position = hand->getPosition();
    const float scale = hand->getScale();
    tapNode(nail(2));
    step();
    EXPECT_EQ(model().getFingerNum(), 2);
    EXPECT_TRUE(scene->getShieldLayer()->isVisible());
    EXPECT_TRUE(turnedTo.empty()) << "the page opens when the turn ends";
    EXPECT_EQ(model().getCurPage(), kPageAllHand);

    runFor(AllHandHand::kTurnSeconds + 0.05);
    EXPECT_EQ(turnedTo, std::vector<int>{2});
    ASSERT_FALSE(undo.empty());
    EXPECT_FALSE(undo.back());
    EXPECT_EQ(model().getCurPage(), kPageSingleFinger);
    EXPECT_TRUE(scene->getSingleLayer()->isVisible());
    EXPECT_TRUE(scene->getShieldLayer()->isVisible()) << "while the single finger is open";
    // The nail lies on the single-finger editor's nail, upright.
    const engine::Vec2 target = world(scene->getSingleFingerNail());
    EXPECT_NEAR(world(nail(2)).x, target.x, 1.0f);
    EXPECT_NEAR(world(nail(2)).y, target.y, 1.0f);
    // The nail's own tilt and the hand's turn must cancel out: a nail tilted by 12 degrees needs
    // the hand at -12.
    EXPECT_NEAR(hand->getRotation() + nail(2)->getRotation(), 0.0f, 0.01f);

    // Passed by address, which is sound because the event is handled before the dispatch call
    // returns. The other tests send the same event without data, and the hand turns back all the
    // same.
    int finger = 2;
    director()->getEventDispatcher()->dispatchTypedCustomEvent("RotateHandBack", &finger);
    EXPECT_EQ(model().getCurPage(), kPageSingleFinger) << "until the turn back ends";
    runFor(AllHandHand::kTurnSeconds + 0.05);
    EXPECT_EQ(model().getCurPage(), kPageAllHand);
    EXPECT_EQ(hand->getAnchorPoint(), anchor);
    EXPECT_EQ(hand->getPosition(), position);
    EXPECT_FLOAT_EQ(hand->getScale(), scale);
    EXPECT_NEAR(hand->getRotation(), 0.0f, 0.001f);
    EXPECT_FALSE(scene->getShieldLayer()->isVisible());
}

TEST_F(WholeHandTurnTest, TwoTapsWithinHalfASecondTurnOnceAndTheThumbTurnsToo) {
    tapNode(nail(1));
    step();
    runFor(0.1);
    view->nailClicked(nail(3));  // past the shield: only the debounce holds it back
    runFor(AllHandHand::kTurnSeconds + 0.05);
    EXPECT_EQ(turnedTo, std::vector<int>{1});
    EXPECT_EQ(model().getFingerNum(), 1);

    director()->getEventDispatcher()->dispatchCustomEvent("RotateHandBack");
    // Waits for the turn back and, with the tap and turn before it, leaves the debounce well
    // behind, so the thumb's tap is accepted.
    runFor(AllHandHand::kTurnSeconds + 0.3);
    view->nailClicked(nail(4));
    runFor(AllHandHand::kTurnSeconds + 0.05);
    EXPECT_EQ(turnedTo, (std::vector<int>{1, 4}));
    const engine::Vec2 target = world(scene->getSingleFingerNail());
    // The thumb is placed by its corner and not its middle, so its distance to the target is held
    // to a wide bound instead of the 1 used for the other nail.
    EXPECT_LT(world(nail(4)).distance(target), 100.0f) << "the thumb's corner comes to the single nail";
}

TEST_F(WholeHandTurnTest, AHandWithoutScaleIsNotZoomedOntoAndThePageStillOpens) {
    // No zoom factor can bring a scale of 0 up to the editor's size, so the view has to skip the
    // turn instead of computing one.
    hand->setScale(0);
    view->nailClicked(nail(0));
    // Checked without running the clock, which shows that the event was sent inside nailClicked()
    // itself.
    EXPECT_EQ(turnedTo, std::vector<int>{0}) << "at once, without a turn";
    EXPECT_EQ(model().getCurPage(), kPageSingleFinger);
    EXPECT_TRUE(scene->getSingleLayer()->isVisible());
    EXPECT_EQ(hand->getNumberOfRunningActions(), 0u);

    // There was no turn to undo, yet the way back must still change the page and lift the shield,
    // or the player would be stuck behind it.
    director()->getEventDispatcher()->dispatchCustomEvent("RotateHandBack");
    runFor(AllHandHand::kTurnSeconds + 0.05);
    EXPECT_EQ(model().getCurPage(), kPageAllHand);
    EXPECT_FALSE(scene->getShieldLayer()->isVisible());
}

}  // namespace
