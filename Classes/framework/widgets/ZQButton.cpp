/*
 * Builds button behaviour from tagged scale and move actions, started by the touch hooks and by
 * the end of the entry transition. Scale targets are computed from the saved scale, so
 * onEnterTransitionDidFinish() saves it before any idle animation starts. Idle, click, press and
 * release animations work on the same scale, which is why a starting one first stops the tags it
 * would fight with, and the click and lift bounces end by restarting the idle one. The title label
 * is made on demand by whichever setter needs it first.
 */
#include "framework/widgets/ZQButton.h"

#include "framework/utils/ZQUtils.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/nodes/Label.h"

#include <vector>

using engine::FiniteTimeAction;

namespace {

ZQButton::ClickAniType s_defaultClickAniType = ZQButton::kClickAniNone;
ZQButton::NormalAniType s_defaultNormalAniType = ZQButton::kNormalAniNone;
// A function-local static is built on first use, so it is ready even for a caller that runs during
// static initialisation.
std::string& defaultClickSound() {
    static std::string name;
    return name;
}

// One scale-to step: its duration and the factors of the saved scale.
struct Step {
    float duration, x, y;
};
Step to(float duration, float factor) { return {duration, factor, factor}; }
Step to(float duration, float x, float y) { return {duration, x, y}; }

// The targets are absolute, not relative to the step before, so rounding or an interrupted step
// cannot build up. With a saved scale of 0.5, to(0.1f, 1.2f) becomes a 0.1 s scale to 0.6, and a
// closing factor of 1 brings back exactly 0.5.
std::vector<FiniteTimeAction*> scaleSteps(float saved, std::initializer_list<Step> steps) {
    std::vector<FiniteTimeAction*> actions;
    for (const Step& step : steps)
        actions.push_back(engine::ScaleTo::create(step.duration, saved * step.x, saved * step.y));
    return actions;
}

engine::Action* tagged(engine::Action* action, int tag) {
    action->setTag(tag);
    return action;
}

}  // namespace

void ZQButton::setDefaultClickAniType(ClickAniType type) { s_defaultClickAniType = type; }

void ZQButton::setDefaultNormalAniType(NormalAniType type) { s_defaultNormalAniType = type; }

void ZQButton::setDefaultClickSoundName(const char* name) { defaultClickSound() = name ? name : ""; }

ZQButton::ZQButton()
    : _clickAniType(s_defaultClickAniType),
      _normalAniType(s_defaultNormalAniType),
      _clickSoundName(defaultClickSound()) {
    keepContentSize(true);
}

ZQButton* ZQButton::create(const char* file) {
    return engine::createWithInit<ZQButton>([file](ZQButton* button) { return button->initWithFile(file, true); });
}

ZQButton* ZQButton::create() { return engine::createWith<ZQButton>(); }

// ---------------------------------------------------------------- title

void ZQButton::placeTitle(engine::Label* label) {
    // The pointer is not retained here; the protected node owns the label through addChild(). The
    // centre is worked out from the content size at this moment.
    _title = label;
    _title->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    _title->setPosition(engine::Vec2(getContentSize().width / 2, getContentSize().height / 2));
    getProtectedNode()->addChild(_title, 1);
}

// Gives the style setters a label to work on before any text is set; it stays hidden until
// setTitle() gets a non-empty text. Once it exists, the title calls that take a font find _title
// set and do nothing.
void ZQButton::checkLabelControl() {
    if (_title) return;
    placeTitle(engine::Label::create());
    _title->setVisible(false);
}

void ZQButton::setTitle(const char* text) {
    checkLabelControl();
    const std::string shown = text ? text : "";
    _title->setString(shown);
    _title->setVisible(!shown.empty());
}

void ZQButton::setTitle(const char* text, const char* fontFile, float size, const engine::Color3B& colour) {
    if (!_title) adoptTitle(engine::Label::createWithTTF(text ? text : "", fontFile ? fontFile : "", size), colour);
}

void ZQButton::setTitleSystemFont(const char* text, const char* fontName, float size, const engine::Color3B& colour) {
    if (!_title) {
        adoptTitle(engine::Label::createWithSystemFont(text ? text : "", fontName ? fontName : "", size), colour);
    }
}

void ZQButton::adoptTitle(engine::Label* label, const engine::Color3B& colour) {
    // With no label made, _title stays null and a later call can try again.
    if (!label) return;
    label->setTextColor(engine::Color4B(colour, 255));
    placeTitle(label);
}

void ZQButton::setTitleFont(const char* fontFile) {
    checkLabelControl();
    engine::TTFConfig config = _title->getTTFConfig();
    config.fontFilePath = fontFile ? fontFile : "";
    _title->setTTFConfig(config);
}

void ZQButton::setTitleColor(const engine::Color3B& colour) {
    checkLabelControl();
    _title->setColor(colour);
}

void ZQButton::setTitleFontSize(float size) {
    checkLabelControl();
    engine::TTFConfig config = _title->getTTFConfig();
    if (config.fontFilePath.empty()) {
        _title->setSystemFontSize(size);
        return;
    }
    // The cast drops the fraction, so 24.8 becomes 24.
    config.fontSize = static_cast<int>(size);
    _title->setTTFConfig(config);
}

// ---------------------------------------------------------------- animations

void ZQButton::setClickAniType(ClickAniType type) {
    _clickAniType = type;
    // Before the button is running this is left to onEnterTransitionDidFinish(), which turns
    // dragging on for the press type. The drag hooks are what report the finger crossing the edge.
    if (type == kClickAniPress && isRunning()) setMoveAble(true);
}

void ZQButton::setNormalAniType(NormalAniType type) {
    _normalAniType = type;
    if (isRunning()) playNormalAni();
}

void ZQButton::onEnterTransitionDidFinish() {
    ZQSpriteImageView::onEnterTransitionDidFinish();
    // Must come before playNormalAni(), which reads the saved scale for its steps.
    saveCurrentScale();
    playNormalAni();
    if (_clickAniType == kClickAniPress) setMoveAble(true);
}

void ZQButton::playNormalAni() {
    // Stopping first keeps two idle loops from running at once, and makes kNormalAniNone end the
    // current one, since the switch then returns without starting another.
    stopActionByTag(kTagNormal);
    const float s = getSavedScale();
    std::vector<FiniteTimeAction*> steps;
    switch (_normalAniType) {
        case kNormalAniBounce:
            steps =
                scaleSteps(s, {to(0.1f, 1.2f), to(0.1f, 1), to(0.1f, 1.15f), to(0.1f, 1), to(0.1f, 1.1f), to(0.1f, 1)});
            // The wait comes first, so nothing moves for 5 s after a start or restart, and one
            // cycle lasts 5 + 6 x 0.1 = 5.6 s.
            steps.insert(steps.begin(), engine::DelayTime::create(5));
            break;
        case kNormalAniBreath:
            steps = scaleSteps(s, {to(1, 0.8f), to(1, 1)});
            break;
        case kNormalAniSquash:
            steps = scaleSteps(s, {to(1, 0.95f, 1), to(1, 1, 0.95f)});
            break;
        default:
            return;
    }
    runAction(tagged(engine::RepeatForever::create(engine::Sequence::createWithVector(steps)), kTagNormal));
}

bool ZQButton::playClickAniScale() {
    // The tagged action is itself the busy flag: it is found while the bounce runs and gone once
    // the sequence has finished.
    if (getActionByTag(kTagClickScale)) return false;
    stopActionByTag(kTagNormal);
    stopActionByTag(kTagJump);
    std::vector<FiniteTimeAction*> steps = scaleSteps(
        getSavedScale(), {to(0.1f, 1.2f), to(0.1f, 1), to(0.1f, 1.15f), to(0.1f, 1), to(0.1f, 1.1f), to(0.1f, 1)});
    steps.push_back(engine::CallFunc::create([this] { playNormalAni(); }));
    runAction(tagged(engine::Sequence::createWithVector(steps), kTagClickScale));
    return true;
}

void ZQButton::playJumpAni() {
    stopActionByTag(kTagNormal);
    const engine::Vec2 up(0, 5), down(0, -5);
    std::vector<FiniteTimeAction*> steps;
    for (int i = 0; i < 3; ++i) {
        // The offsets from the start run +5, 0, -5, 0, so each round ends where it began and the
        // endless repeat does not drift. Three rounds take 12 x 0.3 = 3.6 s, followed by the 3 s
        // rest.
        for (const engine::Vec2& move : {up, down, down, up}) steps.push_back(engine::MoveBy::create(0.3f, move));
    }
    steps.push_back(engine::DelayTime::create(3));
    runAction(tagged(engine::RepeatForever::create(engine::Sequence::createWithVector(steps)), kTagJump));
}

void ZQButton::squash() {
    // At a saved scale of 1 the button becomes 1.1 wide and 0.8 high, and stays so until a release
    // bounce or another scale action takes over.
    runAction(tagged(engine::ScaleTo::create(0.1f, getSavedScale() * 1.1f, getSavedScale() * 0.8f), kTagPress));
}

// The jelly bounce after a press: the finger lifted (quick) or left the button.
void ZQButton::releaseBounce(bool quick) {
    stopActionByTag(kTagRelease);
    const float s = getSavedScale();
    // The quick form takes 0.54 s in total and the other 0.6 s; both finish on factor 1, the saved
    // scale.
    std::vector<FiniteTimeAction*> steps =
        quick ? scaleSteps(
                    s, {to(0.07f, 1.2f), to(0.1f, 1, 1), to(0.08f, 1.1f), to(0.1f, 1), to(0.09f, 1.05f), to(0.1f, 1)})
              : scaleSteps(
                    s, {to(0.1f, 1.2f), to(0.1f, 1, 1), to(0.1f, 1.12f), to(0.1f, 1), to(0.1f, 1.05f), to(0.1f, 1)});
    // A finger that has merely left the button is still down and may come back, so that path does
    // not restart the idle animation.
    if (quick) steps.push_back(engine::CallFunc::create([this] { playNormalAni(); }));
    runAction(tagged(engine::Sequence::createWithVector(steps), kTagRelease));
}

// ---------------------------------------------------------------- touch hooks

void ZQButton::doEventClick(engine::Node* node, ZQTouchEvent* event) {
    // The call both starts the bounce and decides whether the click counts. For the other types
    // the first test fails, so the click goes straight on to the sound and the base class.
    if (_clickAniType == kClickAniScale && !playClickAniScale()) return;
    if (!_clickSoundName.empty()) ZQUtils::playEffect(_clickSoundName.c_str(), false, 1.0f);
    ZQSpriteImageView::doEventClick(node, event);
}

bool ZQButton::doEventTouchAble(engine::Node* node, ZQTouchEvent* event) {
    if (_clickAniType == kClickAniPress) {
        // An idle or release animation still running would keep setting the scale and undo the
        // squash.
        stopActionByTag(kTagNormal);
        stopActionByTag(kTagRelease);
        _pressed = true;
        squash();
    }
    return ZQSpriteImageView::doEventTouchAble(node, event);
}

bool ZQButton::doEventWillMoveTo(engine::Node* node, ZQTouchEvent* event) {
    if (_clickAniType != kClickAniPress) return ZQSpriteImageView::doEventWillMoveTo(node, event);
    // A missing event or touch counts as outside, so a pressed button is released.
    const bool inside = event && event->touch && containsTouchLocation(event->touch);
    // Comparing with _pressed makes the animations start on crossing the edge, not on each move:
    // further moves inside leave the squash alone, and further moves outside do not restart the
    // bounce.
    if (inside && !_pressed) {
        _pressed = true;
        stopActionByTag(kTagRelease);
        squash();
    } else if (!inside && _pressed) {
        _pressed = false;
        releaseBounce(false);
    }
    ZQSpriteImageView::doEventWillMoveTo(node, event);
    // The base hook still runs, but its answer is replaced, so the drag does not shift the button.
    return false;
}

void ZQButton::doEventTouchEnded(engine::Node* node, ZQTouchEvent* event) {
    // If the finger had already left, _pressed is false and the bounce was played then, so it is
    // not played again.
    if (_clickAniType == kClickAniPress && _pressed) releaseBounce(true);
    ZQSpriteImageView::doEventTouchEnded(node, event);
}
