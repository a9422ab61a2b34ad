/*
 * Runs a vertical slider in two directions. From outside, events bring a value that setValue turns
 * into the handle's position and the fill's scale. From the user, a drag turns the handle's
 * position back into a value and dispatches it as "NailControllerPercentChanged". When the drag
 * concerns a pattern, the scale saved at touch begin is pushed as a step at touch end. Showing and
 * hiding are fades that also switch touch on and off.
 */
#include "game/nail/NaiControllerlBar.h"

#include "game/guide/GuideModel.h"
#include "game/nail/NailListeners.h"
#include "game/nail/NailMainScene.h"
#include "game/nail/NailSceneModel.h"
#include "game/nail/StepController.h"

#include "framework/sprite/ZQSprite.h"
#include "framework/touch/ZQTouchEvent.h"
#include "framework/utils/GameLog.h"
#include "framework/utils/MorvaxenSingleton.h"
#include "utils/AnyValue.h"
#include "utils/Utils4Me.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Director.h"

namespace {

constexpr const char* kWho = "NaiControllerlBar";
constexpr float kFadeSeconds = 1.0f;
constexpr float kThumbFadeSeconds = 0.2f;
// Where the bar sits: this far from the visible screen's right edge, this far below its middle.
constexpr float kRightInset = 150.0f;
constexpr float kBelowMiddle = 100.0f;

// A null parent gives null without a log entry; a missing child or one of another type is logged.
ZQSprite* childSprite(engine::Node* parent, const char* name) {
    ZQSprite* found = parent ? dynamic_cast<ZQSprite*>(parent->getChildByName(name)) : nullptr;
    if (parent && !found) game_log::error(kWho, std::string("the layout has no sprite \"") + name + "\"; going on without it");
    return found;
}

}  // namespace

// The nodes must be bound before init(), which positions the bar and attaches the touch handlers
// to the handle.
NaiControllerlBar::NaiControllerlBar(NailMainScene* scene, ZQSprite* bar) : _scene(scene) {
    if (_scene) _model = _scene->getModel();
    bindNode(bar);
    init();
}

// A null scene is tolerated: the bar is then null too, which bindNode logs, and the slider does
// nothing.
NaiControllerlBar::NaiControllerlBar(NailMainScene* scene)
    : NaiControllerlBar(scene, scene ? scene->getBar() : nullptr) {}

// The callbacks capture this and must not outlive the object.
NaiControllerlBar::~NaiControllerlBar() { releaseAllListeners(); }

void NaiControllerlBar::init() {
    initData();
    addEvent4Btn();
}

void NaiControllerlBar::bindNode(ZQSprite* bar) {
    _bar = bar;
    if (!_bar) {
        game_log::error(kWho, "the layout has no sprite \"slidebar\"; the slider is left out");
        return;
    }
    _fill = childSprite(_bar, "slidebar2");
    _marker = childSprite(_bar, "slidebar3");
    _thumb = childSprite(_bar, "slidebar4");
}

void NaiControllerlBar::initData() {
    if (!_bar) return;
    _bar->setVisible(false);
    // Touches only while fully shown: the first show enables it.
    _bar->setEnabled(false, true);
    _bar->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    engine::Vec2 middle = Utils4Me::getWinMiddle();
    if (engine::Node* parent = _bar->getParent()) middle = parent->convertToNodeSpace(middle);
    _bar->setPosition(engine::Vec2(Utils4Me::getVisibleSize().width - kRightInset, middle.y - kBelowMiddle));
}

void NaiControllerlBar::addEvent4Btn() {
    // The touch handlers are installed only when the handle exists, which is why they use _thumb
    // without checking it.
    if (!_thumb) return;
    _thumb->setMoveAble(true);
    _thumb->setHorizontalMove(false);
    _thumb->setVerticalMove(true);
    // The handle starts transparent and fades in while it is held.
    _thumb->setOpacity(0);
    if (_fill) {
        // Along the fill, from its bottom to its top.
        _thumb->setMoveAbleRect(engine::Rect(_fill->getPositionX(), _fill->getPositionY(), 0.0f, fillHeight()));
    }
    _thumb->setOnTouchAble([this](engine::Node* node, ZQTouchEvent* event) { return onTouchBtnBegin(node, event); });
    _thumb->setOnMoving([this](engine::Node* node, ZQTouchEvent* event) { onMovingBtn(node, event); });
    _thumb->setOnTouchEnded([this](engine::Node* node, ZQTouchEvent* event) { onTouchItemEnded(node, event); });
    // The marker follows the handle, so setValue and the drag need to move only the handle and the
    // fill.
    if (_marker) _marker->followNode(_thumb, engine::Vec2::ZERO, true, true);
}

void NaiControllerlBar::initAllListeners() {
    // A repeated call must not register the callbacks a second time.
    if (!_listeners.empty()) return;
    auto listen = [this](const char* name, std::function<void(engine::EventCustom*)> callback) {
        nail_listeners::listen(_listeners, name, std::move(callback));
    };
    listen("ShowNailControllerBar", [this](engine::EventCustom* event) { showMe(event); });
    listen("HideNailControllerBar", [this](engine::EventCustom* event) { hideMe(event); });
    // setValue moves nodes and dispatches nothing, so a change coming from the model is not sent
    // back as if the user had dragged.
    listen("PatternPercentModelChange", [this](engine::EventCustom* event) {
        if (const float* value = event->getUserDataAs<float>()) setValue(*value);
    });
}

void NaiControllerlBar::releaseAllListeners() { nail_listeners::releaseAll(_listeners); }

// Without an event or a float in it the slider opens at its middle, 0.5.
void NaiControllerlBar::showMe(engine::EventCustom* event) {
    const float* value = event ? event->getUserDataAs<float>() : nullptr;
    show(value ? *value : 0.5f);
}

// Without a bool in the event the bar fades out instead of vanishing at once.
void NaiControllerlBar::hideMe(engine::EventCustom* event) {
    const bool* immediately = event ? event->getUserDataAs<bool>() : nullptr;
    hide(immediately && *immediately);
}

void NaiControllerlBar::show(float value) {
    // A bar that is already visible ignores the call, the new value included.
    if (!_bar || _bar->isVisible()) return;
    setValue(value);
    _bar->stopAllActions();
    // The callback captures the bar rather than this. The action runs on that same sprite, so the
    // pointer holds whenever it fires.
    ZQSprite* bar = _bar;
    _bar->runAction(engine::Sequence::create(engine::Show::create(), engine::FadeIn::create(kFadeSeconds),
                                             engine::CallFunc::create([bar] { bar->setEnabled(true, true); })));
}

void NaiControllerlBar::hide(bool immediately) {
    if (!_bar) return;
    if (immediately) {
        // A fade-in still running would otherwise reach its last step and enable touch again on a
        // hidden bar. The fading path below stops the actions for the same reason.
        _bar->stopAllActions();
        _bar->setEnabled(false, true);
        _bar->setVisible(false);
        return;
    }
    if (!_bar->isVisible()) return;
    _bar->stopAllActions();
    ZQSprite* bar = _bar;
    // Touch goes off before the fade starts, so a bar that is disappearing cannot be grabbed.
    _bar->runAction(engine::Sequence::create(engine::CallFunc::create([bar] { bar->setEnabled(false, true); }),
                                             engine::FadeOut::create(kFadeSeconds), engine::Hide::create()));
}

// Expects a fraction from 0 to 1 and does not clamp it. With a fill 200 high, 0.25 puts the handle
// at 50 and scales the fill to a quarter.
void NaiControllerlBar::setValue(float value) {
    if (_thumb) _thumb->setPositionY(value * fillHeight());
    if (_fill) _fill->setScaleY(value);
}

float NaiControllerlBar::fillHeight() const { return _fill ? _fill->getContentSize().height : 0.0f; }

// True when the pattern menu is selected or the model's getInLimit() is not empty. It is false
// without a model, so callers may use _model freely once it has returned true.
bool NaiControllerlBar::draggingPattern() const {
    return _model && (_model->getSingleFingerMenuOneSelected().second == morvaxen_Nail::kMenuPattern ||
                      !_model->getInLimit().empty());
}

bool NaiControllerlBar::onTouchBtnBegin(engine::Node*, ZQTouchEvent*) {
    _thumb->runActionFadeIn(kThumbFadeSeconds);
    // Taken before the drag changes the scale, since the step pushed at touch end needs the old
    // value. Returning true accepts the touch.
    if (draggingPattern()) _savedScale = _model->getCurNailPattern().scale;
    return true;
}

void NaiControllerlBar::onMovingBtn(engine::Node*, ZQTouchEvent*) {
    const float height = _bar ? _bar->getContentSize().height : 0.0f;
    // A missing bar or one of zero height gives 0 instead of a division by zero. With a bar 200
    // high, a handle at 50 gives 0.25.
    float value = height > 0.0f ? _thumb->getPositionY() / height : 0.0f;
    if (_fill) _fill->setScaleY(value);
    // The event carries the address of a local variable, so a listener must read the value during
    // the dispatch and not keep the pointer.
    engine::Director::getInstance()->getEventDispatcher()->dispatchTypedCustomEvent("NailControllerPercentChanged",
                                                                                    &value);
}

void NaiControllerlBar::onTouchItemEnded(engine::Node*, ZQTouchEvent*) {
    // Fading out keeps the handle visible, so it can be grabbed again.
    _thumb->runActionFadeOut(kThumbFadeSeconds, 0.0f, false);
    // Drags that do not concern a pattern end here: they leave no step and cannot advance the
    // tutorial.
    if (!draggingPattern() || !_scene) return;
    _scene->getStepController().pushStep(std::make_shared<PatternStepController>(AnyValue(_savedScale), PatternStepController::PatternScale));
    GuideModel& guide = *morvaxen::Singleton<GuideModel>::getInstance();
    // Judged when the handle is let go, not while it moves, so passing kGuideScale and coming back
    // down does not count. The tutorial must also be at this very step and not be waiting, or
    // another step would be completed by mistake.
    if (_model->getCurNailPattern().scale >= kGuideScale && guide.getCurStepId() == kGuideStep &&
        !guide.isStepWaiting()) {
        guide.completeStep();
    }
}
