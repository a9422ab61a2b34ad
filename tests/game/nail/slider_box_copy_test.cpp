// The single-finger editor's small widgets on nodes of their own: the pattern slider (show and
// hide, one undo step per pattern drag, the tutorial step at 0.9), the selection box (scale and
// turn of the handle, its clamps and the centre skip, the frame's size, the auto-hide, delete
// by goods type) and the copy dialog (marks, toggles, shared debounce key, the event order of
// an applied copy, the mask emptied on closing). Time moves on the virtual clock.
#include "game/nail/CopyDrawNail.h"
#include "game/nail/NaiControllerlBar.h"
#include "game/nail/NailMainScene.h"
#include "game/nail/NailSceneModel.h"
#include "game/nail/NailSelectedBox.h"

#include "NailModelFixture.h"

#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/utils/MorvaxenSingleton.h"
#include "framework/utils/ZQUtils.h"
#include "framework/widgets/ZQLayer.h"
#include "game/guide/GuideModel.h"
#include "kit/KXModalDialogEx.h"
#include "utils/Utils4Me.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/InputInjector.h"
#include "engine/platform/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using engine::Vec2;
namespace input = engine::input;

// Makes a named sprite of an exact size with no picture loaded, so the geometry in the tests comes
// from numbers in this file and not from art. The widgets look their parts up by name, so the name
// matters as much as the size. The caller still has to add the sprite to a parent.
ZQSprite* sizedSprite(const char* name, float w, float h) {
    ZQSprite* sprite = ZQSprite::create();
    sprite->setName(name);
    sprite->setContentSize(engine::Size(w, h));
    return sprite;
}

// Passes the address of the caller's variable, not a copy. The tests read the outcome on the line
// after the call, so they count on listeners having run before it returns.
template <typename T>
void send(const char* name, T* data) {
    engine::Director::getInstance()->getEventDispatcher()->dispatchTypedCustomEvent(name, data);
}
// The form without data. The slider takes a show request of this kind as the value 0.5, so it is
// not the same as sending 0.
void send(const char* name) { engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(name); }

class SliderBoxCopyTest : public salon_test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        _stage = runScene();
        // The scene object only lends its model and undo stack; the widgets' nodes are the test's.
        _scene = engine::RefPtr<NailMainScene>::adopt(new NailMainScene());
    }
    // The widgets were built on a pointer or reference to the scene object, so they go first, then
    // the scene, and the shell they all run in comes down last.
    void TearDown() override {
        _bar.reset();
        _box.reset();
        _copy.reset();
        _scene = nullptr;
        ShellTest::TearDown();
    }
    // Works only between SetUp and TearDown, while _scene is set.
    morvaxen_Nail::NailSceneModel& model() { return *_scene->getModel(); }
    StepController& steps() { return _scene->getStepController(); }

    engine::Scene* _stage = nullptr;
    engine::RefPtr<NailMainScene> _scene;
    std::unique_ptr<NaiControllerlBar> _bar;
    std::unique_ptr<NailSelectedBox> _box;
    std::unique_ptr<CopyDrawNail> _copy;
};

// ------------------------------------------------------------------------ slider

class SliderTest : public SliderBoxCopyTest {
protected:
    void SetUp() override {
        SliderBoxCopyTest::SetUp();
        ZQSprite* bar = sizedSprite("slidebar", 40, kHeight);
        ZQSprite* fill = sizedSprite("slidebar2", 20, kHeight);
        // Anchored at the middle of its bottom edge, the fill grows upwards when its y scale
        // changes: at 0.25 it covers the lowest 50 of the bar's 200 units.
        fill->setAnchorPoint(Vec2(0.5f, 0.0f));
        fill->setPosition(Vec2(20, 0));
        bar->addChild(fill);
        bar->addChild(sizedSprite("slidebar3", 40, 40));
        ZQSprite* thumb = sizedSprite("slidebar4", 40, 40);
        thumb->setPosition(Vec2(20, 0));
        bar->addChild(thumb);
        _stage->addChild(bar);
        // The parts must hang on the bar before this line, because the constructor is what looks
        // them up and logs the missing ones.
        _bar = std::make_unique<NaiControllerlBar>(_scene.get(), bar);
        _bar->onEnter();
        // The single-finger view's part: a drag value becomes the pattern's scale.
        _apply = engine::EventListenerCustom::create("NailControllerPercentChanged", [this](engine::EventCustom* e) {
            if (const float* value = e->getUserDataAs<float>()) {
                // Counts a value from either kind of drag. Only the pattern tab passes it on to
                // the model, so a pen-size drag raises the count and leaves the pattern's scale
                // alone.
                ++_percentEvents;
                if (model().getSingleFingerMenuOneSelected().second == morvaxen_Nail::kMenuPattern) {
                    model().setCurPatternScale(*value);
                }
            }
        });
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(_apply, -1);
        model().setFingerNum(0);
    }
    void TearDown() override {
        // The listener captures this fixture and was registered by priority, not tied to a node,
        // so nothing else here takes it off the dispatcher. Left there, it could be called after
        // the fixture is gone.
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(_apply);
        SliderBoxCopyTest::TearDown();
    }
    // The value counts only if the bar is hidden at the call, since a visible bar keeps the one it
    // has. The 1.1 s outlast the fade-in, during which the bar takes no touches.
    void showFully(float value) {
        send("ShowNailControllerBar", &value);
        runFor(1.1);
    }
    // The thumb's position is in the bar's own space, while touches are injected in world
    // coordinates.
    Vec2 thumbWorld() const { return _bar->getBar()->convertToWorldSpace(_bar->getThumb()->getPosition()); }
    // Drags the handle up by dy in steps of 10 and lets go.
    void dragThumb(float dy) {
        // Read once before the touch begins, because the thumb moves with the drag and later
        // points must count from where it started.
        const Vec2 from = thumbWorld();
        input::touchBegan(1, from);
        // A dy of 40 gives moves at 10, 20, 30 and 40. With a dy that is no multiple of 10, the
        // last stretch is covered only by the release; below 10 there is no move at all.
        for (float done = 10; done <= dy; done += 10) input::touchMoved(1, from + Vec2(0, done));
        input::touchEnded(1, from + Vec2(0, dy));
    }

    // Turns thumb positions into values: y 100 is 0.5, y 140 is 0.7.
    static constexpr float kHeight = 200.0f;
    engine::EventListenerCustom* _apply = nullptr;
    int _percentEvents = 0;
};

TEST_F(SliderTest, ShowAndHide) {
    ZQSprite* bar = _bar->getBar();
    EXPECT_FALSE(bar->isVisible()) << "hidden until asked";
    send("ShowNailControllerBar");
    step();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FLOAT_EQ(_bar->getThumb()->getPositionY(), 0.5f * kHeight) << "no data means 0.5";
    EXPECT_FLOAT_EQ(_bar->getFill()->getScaleY(), 0.5f);
    EXPECT_FALSE(bar->isEnabled()) << "no touches while fading in";
    runFor(1.1);
    EXPECT_TRUE(bar->isEnabled());

    float other = 0.9f;
    // The address of 0.9 goes out, yet the thumb must stay at y 100. A repeated show request does
    // not overwrite what the player has set.
    send("ShowNailControllerBar", &other);
    EXPECT_FLOAT_EQ(_bar->getThumb()->getPositionY(), 0.5f * kHeight) << "a visible bar keeps its value";

    float moved = 0.25f;
    // Unlike a show request, a change reported by the model does move a visible bar: 0.25 of 200
    // puts the thumb at y 50.
    send("PatternPercentModelChange", &moved);
    EXPECT_FLOAT_EQ(_bar->getThumb()->getPositionY(), 0.25f * kHeight);
    EXPECT_FLOAT_EQ(_bar->getFill()->getScaleY(), 0.25f);
    EXPECT_TRUE(bar->isVisible());

    // False asks for a fade. The bar refuses touches from the start of it but is still visible
    // after half a second, and is gone once a little over a second has passed.
    bool fade = false;
    send("HideNailControllerBar", &fade);
    step();
    EXPECT_FALSE(bar->isEnabled()) << "fading out takes no touches";
    runFor(0.5);
    EXPECT_TRUE(bar->isVisible());
    runFor(0.6);
    EXPECT_FALSE(bar->isVisible());

    // Hiding with true during a fade-in is at once.
    send("ShowNailControllerBar");
    runFor(0.3);
    bool atOnce = true;
    send("HideNailControllerBar", &atOnce);
    EXPECT_FALSE(bar->isVisible());
    // Runs past the moment the interrupted fade-in would have ended, so a fade-in left running
    // would show up here as a visible or enabled bar.
    runFor(1.0);
    EXPECT_FALSE(bar->isVisible()) << "the stopped fade-in does not bring it back";
    EXPECT_FALSE(bar->isEnabled());
}

TEST_F(SliderTest, PatternDragRecordsOneUndoStep) {
    model().setSingleFingerSelectedMenuOne(morvaxen_Nail::kMenuPattern);
    // The model is set to the same 0.5 the bar is about to show. This is the value the undo step
    // has to bring back at the end of the drag.
    model().setCurPatternScale(0.5f);
    showFully(0.5f);
    ASSERT_TRUE(steps().empty());
    dragThumb(40);
    EXPECT_GT(_percentEvents, 1) << "a value per drag step";
    // The thumb starts at y 100 and rises by 40, so the scale becomes 140 / 200 = 0.7. It reaches
    // the model through the fixture's listener.
    EXPECT_FLOAT_EQ(model().getCurNailPattern().scale, 140.0f / kHeight);
    EXPECT_EQ(steps().size(), 1u) << "one step for the whole drag";
    // Taking the step off the stack also carries out the undo, and leaves the stack empty for the
    // pen-size check below.
    steps().popStep();
    EXPECT_FLOAT_EQ(model().getCurNailPattern().scale, 0.5f) << "undo brings the scale from before the drag";
    EXPECT_FLOAT_EQ(_bar->getFill()->getScaleY(), 0.5f) << "and the slider follows";

    // A pen-size drag records nothing.
    model().setSingleFingerSelectedMenuOne(morvaxen_Nail::kMenuPolish);
    runFor(1.1);  // the polish tab hides the bar; the brush shows it again
    model().setCurDrawNailPolishState(morvaxen_Nail::kDrawBrush);
    runFor(1.1);
    ASSERT_TRUE(_bar->getBar()->isEnabled());
    // Cleared so that only the pen-size drag is counted; the pattern drag above has already raised
    // it.
    _percentEvents = 0;
    dragThumb(30);
    EXPECT_GT(_percentEvents, 0);
    EXPECT_TRUE(steps().empty());
}

TEST_F(SliderTest, TutorialStepCompletesAtNinetyPercent) {
    GuideModel& guide = *morvaxen::Singleton<GuideModel>::getInstance();
    struct Case {
        float to;  // the thumb's end, over the fill's height of 200 (touches reach it within a float)
        bool completes;
    };
    // Over 200, 178 is a scale of 0.89 and 180.5 is 0.9025. The extra half unit keeps float
    // rounding in the touch path from dropping the second case below 0.9.
    for (const Case& c : {Case{178, false}, Case{180.5f, true}}) {
        guide.setCurStepId(NaiControllerlBar::kGuideStep);
        guide.find();  // the step's overlay is shown
        ASSERT_FALSE(guide.isStepWaiting());
        // Setting up the step may itself leave entries in the call list, and the second round
        // would see those of the first, so counting starts from an empty list.
        guide.clearCalls();
        model().setSingleFingerSelectedMenuOne(morvaxen_Nail::kMenuPattern);
        float start = 0.0f;
        send("PatternPercentModelChange", &start);
        model().setCurPatternScale(0.0f);
        // Hidden at once so that showFully's 0 is taken. In the second round the bar is still up
        // from the first drag and would otherwise ignore the new value.
        _bar->hide(true);
        showFully(0.0f);
        const Vec2 from = thumbWorld();
        input::touchBegan(1, from);
        // The halfway point, a scale of about 0.45 in both rounds, stays well under the limit;
        // only the next move can cross it.
        input::touchMoved(1, from + Vec2(0, c.to / 2));
        input::touchMoved(1, from + Vec2(0, c.to));
        input::touchEnded(1, from + Vec2(0, c.to));
        const auto& calls = guide.getCalls();
        // The last move and the release both land on the end point, so a count of exactly 1 also
        // shows that the step is not completed twice.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "completeStep 10001"), c.completes ? 1 : 0)
            << "scale " << model().getCurNailPattern().scale;
    }
}

// ------------------------------------------------------------------------ selection box

class SelectedBoxTest : public SliderBoxCopyTest {
protected:
    // Builds the frame by hand: four lines and two buttons under the names the box searches for.
    // The box is made after they are added, and enters afterwards so that it hears its events.
    void SetUp() override {
        SliderBoxCopyTest::SetUp();
        ZQLayer* box = ZQLayer::create();
        box->setName("change_layer");
        for (int i = 1; i <= 4; ++i) {
            engine::Node* line = sizedSprite(("Image_" + std::to_string(i)).c_str(), 4, 4);
            box->addChild(line);
        }
        box->addChild(sizedSprite("change_delete", 30, 30));
        box->addChild(sizedSprite("change_yes", 30, 30));
        _stage->addChild(box);
        _box = std::make_unique<NailSelectedBox>(*_scene, box);
        _box->onEnter();
        model().setFingerNum(0);
    }
    // A decoration of the goods at (x, y) of the stage, in the model's list.
    ZQSprite* decoration(const std::string& goodsId, float x, float y, bool sticker) {
        ZQSprite* sprite = sizedSprite("", 40, 40);
        // The goods id travels in the user string. Deleting goes by this id, so a sprite without
        // it could not be told to be a sticker or a jewel.
        sprite->setUserString(goodsId);
        sprite->setPosition(Vec2(x, y));
        _stage->addChild(sprite);
        if (sticker) {
            // Adding in this way leaves the undo stack empty, which the step counts in the tests
            // below rely on.
            model().addStickers(sprite, true);
        } else {
            model().addJewelry(sprite, true);
        }
        return sprite;
    }
};

// Checks the arithmetic alone, without touches: the scale is multiplied by the ratio of the two
// distances from the centre and held between minScale and 1, and the rotation changes by the angle
// between the two directions. For example 0.4 * 100 / 50 = 0.8, while 0.5 * 10 / 100 = 0.05 is
// raised to 0.23.
TEST_F(SelectedBoxTest, HandleStepScalesAndTurnsAroundTheCentre) {
    const Vec2 c(300, 400);
    struct Case {
        const char* what;
        Vec2 previous, current;
        float minScale, scale, rotation;  // before
        float wantScale, wantRotation;
    };
    // The expected angle uses 3.14 for pi, as the result does. The difference from a true 90
    // degrees is about 0.046, far more than the 1e-3 allowed below, so a more exact pi on one side
    // alone would fail the test.
    const float quarter = float(M_PI / 2) * 180.0f / 3.14f;  // about 90.05
    const Case cases[] = {
        {"twice the distance doubles", c + Vec2(50, 0), c + Vec2(100, 0), 0.23f, 0.4f, 10.0f, 0.8f, 10.0f},
        {"never above 1", c + Vec2(50, 0), c + Vec2(100, 0), 0.23f, 0.6f, 0.0f, 1.0f, 0.0f},
        {"sticker floor", c + Vec2(100, 0), c + Vec2(10, 0), 0.23f, 0.5f, 0.0f, 0.23f, 0.0f},
        {"jewel floor", c + Vec2(100, 0), c + Vec2(10, 0), 0.26f, 0.5f, 0.0f, 0.26f, 0.0f},
        {"quarter turn clockwise", c + Vec2(100, 0), c + Vec2(0, -100), 0.23f, 0.5f, 0.0f, 0.5f, quarter},
        {"quarter turn back", c + Vec2(0, -100), c + Vec2(100, 0), 0.23f, 0.5f, 30.0f, 0.5f, 30.0f - quarter},
        {"current on the centre", c + Vec2(100, 0), c, 0.23f, 0.5f, 5.0f, 0.23f, 5.0f},
        // Parallel vectors whose cosine rounds above 1 turn by nothing.
        {"cosine held to 1", c + Vec2(0.1f, 0.3f), c + Vec2(0.3f, 0.9f), 0.23f, 0.3f, 7.0f, 0.9f, 7.0f},
    };
    for (const Case& k : cases) {
        // Scale and rotation are passed by reference and changed in place, so each case works on
        // copies.
        float scale = k.scale;
        float rotation = k.rotation;
        ASSERT_TRUE(NailSelectedBox::turnAndPull(c, k.previous, k.current, k.minScale, scale, rotation)) << k.what;
        EXPECT_TRUE(std::isfinite(scale) && std::isfinite(rotation)) << k.what;
        EXPECT_NEAR(scale, k.wantScale, 1e-4) << k.what;
        EXPECT_NEAR(rotation, k.wantRotation, 1e-3) << k.what;
    }
    float scale = 0.5f;
    float rotation = 12.0f;
    // With the previous touch on the centre, the distance to divide by is zero and there is no
    // direction to turn from. The call returns false and must leave both values as they were.
    EXPECT_FALSE(NailSelectedBox::turnAndPull(c, c, c + Vec2(100, 0), 0.23f, scale, rotation))
        << "a previous touch on the centre is skipped";
    EXPECT_FLOAT_EQ(scale, 0.5f);
    EXPECT_FLOAT_EQ(rotation, 12.0f);
}

TEST_F(SelectedBoxTest, HandleGestureIsOneUndoStepAndTheHandleStaysOnItsCorner) {
    model().setSingleFingerSelectedMenuOne(morvaxen_Nail::kMenuSticker);
    ZQSprite* sticker = decoration(salon_test::kSticker1, 300, 400, true);
    sticker->setScale(0.5f);
    // False keeps the box up with no timed hide, so it stays through the gesture.
    _box->show(sticker, false);
    ZQSprite* handle = _box->getScalingBtn();
    const Vec2 corner = handle->getPosition();
    // The handle's position is in its parent's space and has to be converted before a touch can
    // hit it.
    const Vec2 start = handle->getParent()->convertToWorldSpace(corner);
    input::touchBegan(1, start);
    ASSERT_EQ(steps().size(), 1u) << "recorded at the touch begin";
    // Out to twice the distance from the centre, in two steps.
    const Vec2 c = sticker->getPositionWorld();
    // Both moves lie on the line from the centre through the handle, so nothing turns. The scale
    // goes 0.5 * 1.5 = 0.75, then 0.75 * 2 / 1.5 = 1, which just reaches the upper limit.
    input::touchMoved(1, c + (start - c) * 1.5f);
    input::touchMoved(1, c + (start - c) * 2.0f);
    input::touchEnded(1, c + (start - c) * 2.0f);
    EXPECT_NEAR(sticker->getScale(), 1.0f, 1e-4);
    EXPECT_NEAR(sticker->getRotation(), 0.0f, 1e-3);
    EXPECT_EQ(steps().size(), 1u);
    // The corner is compared with the frame's size after the gesture, since the frame grew with
    // the sticker; the position saved in corner would be out of date.
    EXPECT_EQ(handle->getPosition(), Vec2(_box->getBox()->getContentSize().width,
                                          _box->getBox()->getContentSize().height))
        << "the handle is back on the grown frame's corner";
    steps().popStep();
    EXPECT_FLOAT_EQ(sticker->getScale(), 0.5f);
    EXPECT_FALSE(_box->getBox()->isVisible()) << "the undo hides the box";
}

TEST_F(SelectedBoxTest, FrameFollowsTheBoundingBoxAndHidesTwoSecondsAfter) {
    ZQSprite* jewel = decoration(salon_test::kJewel1, 200, 300, false);
    jewel->setRotation(45.0f);
    _box->show(jewel, true);
    ZQLayer* box = _box->getBox();
    // A 40 by 40 square turned by 45 degrees has a bounding box of 40 * sqrt(2), about 56.57, a
    // side. The frame adds 100 to each dimension, giving about 156.57, and is turned by 45 degrees
    // itself.
    const float side = 40.0f * std::sqrt(2.0f);
    EXPECT_NEAR(box->getContentSize().width, side + 100.0f, 0.01);
    EXPECT_NEAR(box->getContentSize().height, side + 100.0f, 0.01);
    EXPECT_FLOAT_EQ(box->getRotation(), 45.0f);
    EXPECT_TRUE(box->getPositionWorld().distance(jewel->getPositionWorld()) < 0.01f);
    // The delete button sits at the frame's origin, the corner opposite the scaling handle.
    EXPECT_EQ(_box->getDeleteBtn()->getPosition(), Vec2::ZERO);

    runFor(1.5);
    EXPECT_TRUE(box->isVisible());
    _box->show(jewel, false);  // cancels the pending hide
    // 2.5 s have now passed since the first show, so the hide due at 2 s would have happened had
    // the second show not cancelled it.
    runFor(1.0);
    EXPECT_TRUE(box->isVisible());
    _box->show(jewel, true);
    runFor(2.1);
    EXPECT_FALSE(box->isVisible());

    _box->show(jewel, false);
    send("NailSelectedBoxHide");
    EXPECT_FALSE(box->isVisible());
}

TEST_F(SelectedBoxTest, DeleteGoesByTheGoodsType) {
    salon_test::EventRecorder recorder({"RemoveStickers", "RemoveJewelry"});
    model().setSingleFingerSelectedMenuOne(morvaxen_Nail::kMenuSticker);
    // The jewel is deleted first, with the sticker tab open, so that a deletion going by the tab
    // would look in the wrong list.
    ZQSprite* jewel = decoration(salon_test::kJewel1, 200, 300, false);
    ZQSprite* sticker = decoration(salon_test::kSticker1, 250, 300, true);
    _box->show(jewel, false);
    // Calls the button's click handler directly, with no touch behind it, so the position and
    // visibility of the button play no part.
    _box->getDeleteBtn()->doEventClick(_box->getDeleteBtn(), nullptr);
    EXPECT_FALSE(_box->getBox()->isVisible());
    EXPECT_TRUE(model().getJewelrys().empty()) << "a jewel, though the sticker tab is open";
    _box->show(sticker, false);
    _box->getDeleteBtn()->doEventClick(_box->getDeleteBtn(), nullptr);
    EXPECT_TRUE(model().getStickers().empty());
    EXPECT_EQ(recorder.events().size(), 2u);
    // A recorded event may carry its data after the name, so only the beginning is compared: rfind
    // at position 0 returns 0 when the text starts with the name.
    EXPECT_EQ(recorder.events()[0].rfind("RemoveJewelry", 0), 0u);
    EXPECT_EQ(recorder.events()[1].rfind("RemoveStickers", 0), 0u);
    EXPECT_EQ(steps().size(), 2u) << "each removal can be undone";
}

// ------------------------------------------------------------------------ copy dialog

class CopyDialogTest : public SliderBoxCopyTest {
protected:
    void SetUp() override {
        SliderBoxCopyTest::SetUp();
        _single = ZQLayer::create();
        _stage->addChild(_single);
        ZQLayer* layer = ZQLayer::create();
        layer->setName("copy_layer");
        layer->setContentSize(engine::Size(600, 500));
        layer->addChild(sizedSprite("copy_hand", 300, 400));
        for (int i = 1; i <= 5; ++i) {
            // Node names count from 1 while finger numbers count from 0: "4" and "selected4"
            // belong to finger 3.
            layer->addChild(sizedSprite(std::to_string(i).c_str(), 30, 40));
            layer->addChild(sizedSprite(("selected" + std::to_string(i)).c_str(), 30, 30));
        }
        for (const char* name : {"button_apply", "button_close", "button_cancel"}) layer->addChild(sizedSprite(name, 80, 40));
        _single->addChild(layer);
        _copy = std::make_unique<CopyDrawNail>(*_scene, layer, _single);
        // The scene object is not on the stage: the dialog runs on the test's stage.
        engine::RefPtr<KXModalDialogEx> dialog(_copy->getDialog());
        // The reference held just above keeps the dialog alive here, as taking it off its parent
        // gives up the parent's hold on it.
        dialog->removeFromParent();
        _stage->addChild(dialog.get());
        _copy->onEnter();
        // Finger 2, node "3", is the one being edited and so the source of the copy. Its check
        // mark is the one that stays hidden.
        model().setFingerNum(2);
    }
    void click(const char* name) {
        ZQBase* button = ZQBase::convertToZQBase(
            Utils4Me::getChildByName(_copy->getDialog(), name));
        // Returns from this helper only. The test goes on after a missing button, with the failure
        // recorded.
        ASSERT_NE(button, nullptr) << name;
        button->doEventClick(button->nodeInstance(), nullptr);
    }
    // The wait also outlasts the 500 ms debounce, so the first click after opening is accepted.
    void open() {
        send("ShowCopyLayer");
        runFor(0.7);
    }
    int selectedMask() {
        int mask = 0;
        // Packs the five answers into one number, finger 0 in the lowest bit: fingers 0 and 1 give
        // 0b11, finger 3 alone gives 8.
        for (int i = 0; i < 5; ++i) mask |= model().isSelectedInCopyLayer(i) ? 1 << i : 0;
        return mask;
    }

    ZQLayer* _single = nullptr;
};

TEST_F(CopyDialogTest, MarksFollowTheEditedFingerAndTheMask) {
    open();
    for (int i = 0; i < 5; ++i) {
        ZQBase* mark = _copy->getSelectBtn(i);
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(mark->nodeInstance()->isVisible(), i != 2) << "finger " << i;
    }
    // Numbers outside 0 to 4 give null on both sides rather than reading past the array.
    EXPECT_EQ(_copy->getSelectBtn(5), nullptr);
    EXPECT_EQ(_copy->getSelectBtn(-1), nullptr);
    EXPECT_NE(_copy->getApplyBtn(), nullptr);
    EXPECT_EQ(selectedMask(), 0);

    // Nail 3 and check mark 3 toggle finger 3; two taps within 500 ms toggle once.
    click("4");
    EXPECT_EQ(selectedMask(), 1 << 3);
    // A different node from the one just clicked, yet it is ignored: the nail and its check mark
    // share one debounce key per finger.
    click("selected4");
    EXPECT_EQ(selectedMask(), 1 << 3) << "debounced";
    runFor(0.6);
    click("selected4");
    EXPECT_EQ(selectedMask(), 0);
}

TEST_F(CopyDialogTest, AppliedCopyOrderAndAnEmptyMaskAfterClosing) {
    salon_test::EventRecorder recorder(
        {"AllHand2CopyHand", "CopyDataStart", "CopyCopyLayerBack", "RotateHandBack", "HideNailControllerBar"});
    open();
    click("1");
    // No time passes between these two clicks and both count, so different fingers do not block
    // each other.
    click("2");
    ASSERT_EQ(selectedMask(), 0b11);
    click("button_apply");
    EXPECT_EQ(selectedMask(), 0b11) << "the copy runs while the mask holds the selection";
    runFor(1.0);
    EXPECT_EQ(selectedMask(), 0) << "emptied on closing";
    std::vector<std::string> names;
    // Keeps the part before the colon, as only the order of the events matters here. An event
    // without data has no colon, and substr then returns it whole.
    for (const std::string& event : recorder.events()) names.push_back(event.substr(0, event.find(':')));
    EXPECT_EQ(names, (std::vector<std::string>{"AllHand2CopyHand", "CopyDataStart", "CopyCopyLayerBack",
                                               "RotateHandBack", "HideNailControllerBar"}));
    EXPECT_FALSE(_single->isVisible()) << "back to the whole hand";

    // Apply with no finger chosen still copies (nothing) and returns.
    _single->setVisible(true);
    recorder.clear();
    runFor(0.6);
    open();
    click("button_apply");
    runFor(1.0);
    EXPECT_EQ(recorder.events().size(), 5u);
    EXPECT_FALSE(_single->isVisible());
}

TEST_F(CopyDialogTest, CloseAndCancelShareOneKeyAndLeaveTheEditorOpen) {
    salon_test::EventRecorder recorder({"CopyDataStart", "CopyCopyLayerBack", "RotateHandBack"});
    open();
    click("3");
    click("button_cancel");
    // The key is asked for directly, within 500 ms of the cancel, and must be refused. Were the
    // keys separate, a quick cancel and close could both run.
    EXPECT_FALSE(ZQUtils::canClick("button_close", 500)) << "cancel used close's key";
    runFor(1.0);
    // Of the three events listened for, only the one for leaving the dialog arrives: no copy
    // starts and the hand does not turn back.
    EXPECT_EQ(recorder.events().size(), 1u);
    EXPECT_EQ(recorder.events()[0].rfind("CopyCopyLayerBack", 0), 0u);
    EXPECT_TRUE(_single->isVisible()) << "still editing the finger";
    EXPECT_EQ(selectedMask(), 0);

    // Reopened: a fresh opening with no selection; close works again after the wait.
    runFor(0.6);
    open();
    EXPECT_EQ(selectedMask(), 0);
    click("button_close");
    runFor(1.0);
    // One more event than before, so closing also leaves without copying.
    EXPECT_EQ(recorder.events().size(), 2u);
}

// ------------------------------------------------------------------------ the scene's layout

TEST_F(SliderBoxCopyTest, TheSceneLayoutHoldsEveryWidgetNode) {
    // Starts before the widgets are made, because missing nodes are logged by their constructors.
    engine::LogCapture log;
    ZQLayerJsonEx* layout = ZQLayerJsonEx::create(NailMainScene::kLayout);
    ASSERT_NE(layout, nullptr);
    _stage->addChild(layout);
    auto* bar = dynamic_cast<ZQSprite*>(Utils4Me::getChildByName(layout, "slidebar"));
    auto* box = dynamic_cast<ZQLayer*>(Utils4Me::getChildByName(layout, "change_layer"));
    engine::Node* copyLayer = Utils4Me::getChildByName(layout, "copy_layer");
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(box, nullptr);
    ASSERT_NE(copyLayer, nullptr);
    _bar = std::make_unique<NaiControllerlBar>(_scene.get(), bar);
    _box = std::make_unique<NailSelectedBox>(*_scene, box);
    _copy = std::make_unique<CopyDrawNail>(*_scene, copyLayer, layout);
    EXPECT_FALSE(log.contains("the layout has no")) << "every node is there, of its kind";
    EXPECT_NE(_bar->getThumb(), nullptr);
    EXPECT_NE(_box->getScalingBtn(), nullptr);
    for (int i = 0; i < 5; ++i) EXPECT_NE(_copy->getNails()[size_t(i)], nullptr);
    EXPECT_NE(_copy->getApplyBtn(), nullptr);
    // The layer must have moved into the dialog; were it still in the layout, the dialog would
    // open without it.
    EXPECT_EQ(copyLayer->getParent(), _copy->getDialog()) << "the dialog took the layer out of the layout";
    EXPECT_FALSE(bar->isVisible());
}

TEST_F(SliderBoxCopyTest, WidgetsWithoutTheirNodesGoOn) {
    engine::LogCapture log;
    // A bar with no fill or thumb under it, while the two other widgets get no node at all.
    ZQSprite* bare = sizedSprite("slidebar", 40, 200);
    _stage->addChild(bare);
    _bar = std::make_unique<NaiControllerlBar>(_scene.get(), bare);
    _box = std::make_unique<NailSelectedBox>(*_scene, nullptr);
    _copy = std::make_unique<CopyDrawNail>(*_scene, nullptr, nullptr);
    EXPECT_TRUE(log.contains("slidebar4"));
    EXPECT_TRUE(log.contains("change_layer"));
    EXPECT_TRUE(log.contains("copy_layer"));
    _bar->onEnter();
    _box->onEnter();
    _copy->onEnter();
    float value = 0.3f;
    send("ShowNailControllerBar", &value);
    send("PatternPercentModelChange", &value);
    send("ShowCopyLayer");
    send("NailSelectedBoxHide");
    runFor(1.1);
    // The bar can still be shown without its parts; only the work on the fill and thumb drops out.
    EXPECT_TRUE(bare->isVisible());
    // There is no frame to put around the target, so this only has to return without a crash.
    _box->show(bare, true);
    EXPECT_EQ(_copy->getSelectBtn(0), nullptr);
}

TEST_F(SliderBoxCopyTest, ThePaintingSceneMakesTheSliderAndTheCopyDialog) {
    engine::RefPtr<NailMainScene> scene(dynamic_cast<NailMainScene*>(NailMainScene::createSceneNode(nullptr)));
    ASSERT_NE(scene.get(), nullptr);
    // Adding the scene to the running stage is what enters it, and its widgets react to the events
    // sent below only from then on.
    _stage->addChild(scene.get());
    ASSERT_NE(scene->getControllerBar(), nullptr);
    ASSERT_NE(scene->getCopyDrawNail(), nullptr);
    EXPECT_EQ(scene->getControllerBar()->getBar(), scene->getBar());
    EXPECT_NE(scene->getControllerBar()->getThumb(), nullptr);
    // The scene hands the dialog's own button on, including its null for a number past the last
    // finger.
    EXPECT_EQ(scene->getCopySelectBtn(0), scene->getCopyDrawNail()->getSelectBtn(0));
    EXPECT_NE(scene->getCopySelectBtn(4), nullptr);
    EXPECT_EQ(scene->getCopySelectBtn(5), nullptr);
    EXPECT_NE(scene->getCopyApplyBtn(), nullptr);

    // The edited finger is set before the dialog opens, so its mark is already the hidden one when
    // the check below looks.
    scene->getModel()->setFingerNum(1);
    send("ShowCopyLayer");
    runFor(0.7);
    EXPECT_TRUE(scene->getCopyDrawNail()->getDialog()->isVisible()) << "heard while the scene is entered";
    EXPECT_FALSE(scene->getCopySelectBtn(1)->nodeInstance()->isVisible());
    float value = 0.4f;
    send("ShowNailControllerBar", &value);
    step();
    EXPECT_TRUE(scene->getBar()->isVisible());
    // Taken off the stage while the local reference still holds it, so the scene leaves before the
    // fixture tears the shell down.
    scene->removeFromParent();
}

}  // namespace
