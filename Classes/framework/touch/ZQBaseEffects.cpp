// ZQBase operations that do not track touches: press feedback, selected / enabled / grey
// states, saved properties, spaces, following and the action shortcuts.
#include "framework/touch/ZQBase.h"

#include "framework/utils/GameLog.h"
#include "framework/touch/ZQAction.h"
#include "framework/sprite/ZQSpriteShaderGray.h"
#include "framework/utils/ZQUtils.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Ref.h"
#include "engine/nodes/Sprite.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scheduler.h"

#include <algorithm>

using engine::Node;
using engine::Vec2;

namespace {

// The grey program, or the default textured-sprite program without model-view matrix.
void applyGreyProgram(Node* node, bool grey) {
    // If the grey program cannot be had, the node keeps its current program and an error is
    // logged.
    if (!grey) {
        node->setGLProgramState(engine::GLProgramState::getOrCreateWithGLProgramName(
            engine::GLProgramCache::SHADER_POSITION_TEXTURE_COLOR_NO_MVP));
        return;
    }
    if (engine::GLProgram* program = ZQSpriteShaderGray::getShader())
        node->setGLProgram(program);
    else
        game_log::error("setGrayEnabled", "no grey program");
}

// A node's position is given in its parent's space, so the parent does the conversion. Without a
// parent the position itself counts as the world position.
Vec2 worldPosition(const Node* node) {
    const Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

// The inverse of worldPosition: the result can be given straight to the node's setPosition.
Vec2 inParentSpace(const Node* node, const Vec2& world) {
    const Node* parent = node->getParent();
    return parent ? parent->convertToNodeSpace(world) : world;
}

// A zero divisor gives 0 instead of infinity, so a node measured against a parent scaled to 0 gets
// scale 0.
float ratio(float a, float b) { return b != 0 ? a / b : 0.0f; }

// The scale a has to be given under b to keep its world size, worked out for each axis. World
// scales of 3 and 2 give 1.5.
Vec2 scaleRatio(Node* a, Node* b) {
    const Vec2 sa = ZQUtils::getNodeToWorldScale(a);
    const Vec2 sb = ZQUtils::getNodeToWorldScale(b);
    return Vec2(ratio(sa.x, sb.x), ratio(sa.y, sb.y));
}

// Clamps before narrowing, because a bare cast would wrap: 300 becomes 255 here, not 44.
uint8_t toOpacity(int opacity) { return static_cast<uint8_t>(std::min(std::max(opacity, 0), 255)); }

// Sets a value on the node and, when the node does not pass it down by itself, on its
// children: framework children through their own setter (so it runs on down), plain ones
// directly.
template <typename SetPlain, typename SetFramework>
void setDown(Node* node, bool (Node::*cascades)() const, SetPlain setPlain, SetFramework setFramework) {
    setPlain(node);
    // A cascading node hands the value to its children itself, so the walk ends here and the
    // children keep their own values.
    if ((node->*cascades)()) return;
    for (Node* child : node->getChildren()) {
        if (ZQBase* base = ZQBase::convertToZQBase(child))
            setFramework(base);
        else
            setPlain(child);
    }
}

// The fade sequences put this between the delay and the FadeTo, where an action is needed in both
// cases. A delay of 0 fills the place without adding time.
engine::FiniteTimeAction* showOrWait(bool show) {
    return show ? static_cast<engine::FiniteTimeAction*>(engine::Show::create()) : engine::DelayTime::create(0);
}

}  // namespace

// ---------------------------------------------------------------- feedback and states

void ZQBase::setEffect(bool on) {
    // Works from outside in: first the texture variant, if a suffix is set, then the tint and
    // opacity if their flags are on. Switching off goes to white and 255, not to the values the
    // node had before, so a node with its own tint should not have the colour effect enabled.
    if (rareView().selectedSuffix) {
        // Copies: loading a variant may run code that changes the fields.
        const std::string suffix = *rareView().selectedSuffix;
        const std::string extra = rareView().selectedExtra;
        if (on)
            loadSpriteTextureAddSuffix(suffix.c_str(), extra.c_str(), _selectedAsync);
        else
            loadSpriteTextureRemoveSuffix(suffix.c_str(), _selectedAsync);
    }
    if (_effectColorEnabled) setColorAndChildren(on ? _effectColor : engine::Color3B::WHITE);
    if (_effectOpacityEnabled) setOpacityAndChildren(on ? _effectOpacity : 255);
}

// The flag is stored first, so code run by the effect or the event already sees the new state.
// There is no check for an unchanged value: selecting twice applies the effect and raises the
// event twice.
void ZQBase::setIsSelected(bool selected) {
    _selected = selected;
    setEffect(selected);
    doEventSelected(nodeInstance(), selected);
}

// Only changes the settings; a tint already showing stays until something else resets it. With
// both enabled flags off, setEffect leaves colour and opacity alone, but a selected suffix still
// swaps the texture.
ZQBase* ZQBase::noClickMoveEffect() {
    _clickEffect = _moveEffect = false;
    _effectColor = engine::Color3B::WHITE;
    _effectColorEnabled = false;
    _effectOpacity = 255;
    _effectOpacityEnabled = false;
    return this;
}

// Opacity 180 of 255 is about 70 percent. These are settings for the next setEffect call and
// change nothing on screen by themselves.
ZQBase* ZQBase::defaultClickMoveEffect() {
    _clickEffect = _moveEffect = true;
    _effectColor = kEffectGrey;
    _effectColorEnabled = true;
    _effectOpacity = 180;
    _effectOpacityEnabled = true;
    return this;
}

// A null suffix clears the stored one, without creating the rare block just for that. A null extra
// keeps the earlier extra, while the async flag is replaced on every call.
void ZQBase::setSelectedSpriteSuffix(const char* suffix, const char* extra, bool async) {
    if (suffix)
        rare().selectedSuffix = suffix;
    else if (_rare)
        _rare->selectedSuffix.reset();
    if (extra) rare().selectedExtra = extra;
    _selectedAsync = async;
}

// Passes "|" in place of a suffix and the file name as the extra. Since "|" is not null, setEffect
// will go to the texture loader with both.
void ZQBase::setSelectedFileName(const char* file) { setSelectedSpriteSuffix("|", file, false); }

// Null arguments work as in setSelectedSpriteSuffix: a null suffix clears, a null extra keeps what
// is stored.
void ZQBase::setDisabledSpriteSuffix(const char* suffix, const char* extra) {
    if (suffix)
        rare().disabledSuffix = suffix;
    else if (_rare)
        _rare->disabledSuffix.reset();
    if (extra) rare().disabledExtra = extra;
}

void ZQBase::setDisabledFileName(const char* file) { setDisabledSpriteSuffix("|", file); }

void ZQBase::setNormalFileName(const char* file) {
    // An empty or null name is stored only if the rare block exists, where it may have to clear an
    // earlier name. Null becomes an empty string, as a std::string must not be built from a null
    // pointer.
    if ((file && *file) || _rare) rare().normalFileName = file ? file : "";
}

void ZQBase::setEnabled(bool enabled, bool recursive) {
    _enabled = enabled;
    if (recursive) forEachZQChild([enabled](ZQBase* child) { child->setEnabled(enabled, true); });
}

// The _grey check spares this node a repeated program change, but the walk over the children runs
// regardless. Calling it again with the same value therefore reaches children added since the last
// call.
void ZQBase::setGrayEnabled(bool grey, bool recursive) {
    if (grey != _grey) {
        _grey = grey;
        applyGreyProgram(nodeInstance(), grey);
    }
    if (!recursive) return;
    const engine::Vector<Node*> children = nodeInstance()->getChildren();
    for (Node* child : children) {
        if (ZQBase* base = convertToZQBase(child))
            base->setGrayEnabled(grey, true);
        else if (dynamic_cast<engine::Sprite*>(child))
            applyGreyProgram(child, grey);
    }
}

// Sets the same absolute value down the tree until it meets a node whose opacity cascades. Below a
// plain child the value goes on only if that child cascades.
void ZQBase::setOpacityAndChildren(unsigned char opacity) {
    setDown(
        nodeInstance(), &Node::isCascadeOpacityEnabled, [opacity](Node* n) { n->setOpacity(opacity); },
        [opacity](ZQBase* b) { b->setOpacityAndChildren(opacity); });
}

// The lambdas may hold the colour by reference because setDown runs them before it returns.
void ZQBase::setColorAndChildren(const engine::Color3B& color) {
    setDown(
        nodeInstance(), &Node::isCascadeColorEnabled, [&color](Node* n) { n->setColor(color); },
        [&color](ZQBase* b) { b->setColorAndChildren(color); });
}

// ---------------------------------------------------------------- saved properties

void ZQBase::saveCurrentPosition() { _savedPosition = nodeInstance()->getPosition(); }

// A duration of 0 or less sets the position at once, without an action. The other timed restores
// follow the same rule.
void ZQBase::restoreSavedPosition(float duration) {
    if (duration > 0)
        nodeInstance()->runAction(engine::MoveTo::create(duration, _savedPosition));
    else
        nodeInstance()->setPosition(_savedPosition);
}

// Runs in order: enabledBefore, wait, move, enabledAfter, then done if one was given. The first
// state therefore also covers the wait: with delay 0.5 and duration 1, enabledAfter applies at
// about 1.5 seconds.
void ZQBase::restoreSavedPosition(float duration, bool enabledBefore, bool enabledAfter, bool recursive, float delay,
                                  const std::function<void()>& done) {
    nodeInstance()->runAction(engine::Sequence::create(
        ZQActionSetEnabled::create(enabledBefore, recursive), engine::DelayTime::create(delay),
        engine::MoveTo::create(duration, _savedPosition), ZQActionSetEnabled::create(enabledAfter, recursive),
        done ? engine::CallFunc::create(done) : nullptr));
}

void ZQBase::saveCurrentScale() {
    _savedScaleX = nodeInstance()->getScaleX();
    _savedScaleY = nodeInstance()->getScaleY();
}

void ZQBase::restoreSavedScale(float duration) {
    if (duration > 0)
        nodeInstance()->runAction(engine::ScaleTo::create(duration, _savedScaleX, _savedScaleY));
    else
        nodeInstance()->setScale(_savedScaleX, _savedScaleY);
}

void ZQBase::saveCurrentZOrder() { _savedZOrder = nodeInstance()->getLocalZOrder(); }

void ZQBase::restoreSavedZOrder() { nodeInstance()->setLocalZOrder(_savedZOrder); }

void ZQBase::saveCurrentGlobalZOrder() { _savedGlobalZOrder = static_cast<int>(nodeInstance()->getGlobalZOrder()); }

void ZQBase::restoreSavedGlobalZOrder() { nodeInstance()->setGlobalZOrder(static_cast<float>(_savedGlobalZOrder)); }

void ZQBase::saveCurrentRotation() { _savedRotation = nodeInstance()->getRotation(); }

void ZQBase::restoreSavedRotation(float duration) {
    if (duration > 0)
        nodeInstance()->runAction(engine::RotateTo::create(duration, _savedRotation));
    else
        nodeInstance()->setRotation(_savedRotation);
}

void ZQBase::saveCurrentVisible() { _savedVisible = nodeInstance()->isVisible(); }

void ZQBase::restoreSavedVisible() { nodeInstance()->setVisible(_savedVisible); }

void ZQBase::saveCurrentOpacity() { _savedOpacity = nodeInstance()->getOpacity(); }

void ZQBase::restoreSavedOpacity(float duration) {
    if (duration > 0)
        nodeInstance()->runAction(engine::FadeTo::create(duration, _savedOpacity));
    else
        nodeInstance()->setOpacity(_savedOpacity);
}

// Each node keeps its own flag, so a tree with mixed states can be restored as it was.
void ZQBase::saveCurrentEnabled(bool recursive) {
    _savedEnabled = _enabled;
    if (recursive) forEachZQChild([](ZQBase* child) { child->saveCurrentEnabled(true); });
}

void ZQBase::restoreSavedEnabled(bool recursive) {
    // Passes false so that this node's value does not spread; each child then restores its own. If
    // the parent saved true and a child false, the child ends up disabled again.
    setEnabled(_savedEnabled, false);
    if (recursive) forEachZQChild([](ZQBase* child) { child->restoreSavedEnabled(true); });
}

// Changes only what a later restoreSavedEnabled will apply; the current enabled state stays.
void ZQBase::setSavedEnabled(bool enabled, bool children) {
    _savedEnabled = enabled;
    if (children) forEachZQChild([enabled](ZQBase* child) { child->_savedEnabled = enabled; });
}

// Replaces whatever was saved before. The enabled flag is taken for this node alone, not its
// children, and each property has its own restore call.
void ZQBase::saveCurrentProperties() {
    saveCurrentPosition();
    saveCurrentRotation();
    saveCurrentScale();
    saveCurrentZOrder();
    saveCurrentGlobalZOrder();
    saveCurrentVisible();
    saveCurrentEnabled(false);
    saveCurrentOpacity();
}

void ZQBase::setUserRef(engine::Ref* object) {
    // Retain comes before release: if the same object is set again and this node holds the last
    // reference, releasing first would destroy it.
    if (object) object->retain();
    if (_userRef) _userRef->release();
    _userRef = object;
}

// ---------------------------------------------------------------- spaces

Vec2 ZQBase::getPositionWorld() const { return worldPosition(nodeInstance()); }

// Does nothing without a parent, unlike getPositionWorld, which then returns the node's own
// position.
void ZQBase::setPositionWorld(const Vec2& world) {
    Node* node = nodeInstance();
    if (Node* parent = node->getParent()) node->setPosition(parent->convertToNodeSpace(world));
}

// Ignored if the other node is null or has no parent, so this node stays where it is.
void ZQBase::setPositionFromNode(Node* other) {
    if (other && other->getParent()) setPositionWorld(worldPosition(other));
}

// A null target gives the world position.
Vec2 ZQBase::getPositionInNode(Node* target) const {
    const Vec2 world = getPositionWorld();
    return target ? target->convertToNodeSpace(world) : world;
}

// Where the other node lies in the space of this node's parent, so the result suits this node's
// own setPosition.
Vec2 ZQBase::getPositionFromNode(Node* other) const { return inParentSpace(nodeInstance(), worldPosition(other)); }

// The InNode getters describe this node as seen from the target. The FromNode getters describe
// another node as seen from this node's parent, ready for this node's own setters.
Vec2 ZQBase::getScaleInNode(Node* target) const { return scaleRatio(nodeInstance(), target); }

Vec2 ZQBase::getScaleFromNode(Node* other) const { return scaleRatio(other, nodeInstance()->getParent()); }

// Returns the x part alone; callers that need both axes use getRotationInNodeXY.
float ZQBase::getRotationInNode(Node* target) const { return getRotationInNodeXY(target).x; }

float ZQBase::getRotationFromNode(Node* other) const { return getRotationFromNodeXY(other).x; }

// World rotations are subtracted axis by axis: 90 degrees here and 30 for the target give 60.
Vec2 ZQBase::getRotationInNodeXY(Node* target) const {
    return ZQUtils::getNodeToWorldRotationXY(nodeInstance()) - ZQUtils::getNodeToWorldRotationXY(target);
}

Vec2 ZQBase::getRotationFromNodeXY(Node* other) const {
    return ZQUtils::getNodeToWorldRotationXY(other) - ZQUtils::getNodeToWorldRotationXY(nodeInstance()->getParent());
}

// ---------------------------------------------------------------- following

void ZQBase::followNode(Node* target, const Vec2& offset, bool followScale, bool followRotation) {
    // The update is scheduled only when following starts and removed only when it ends. Going from
    // one target to another keeps the running schedule, so followStep is never registered twice.
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    if (target && !_followed)
        scheduler->scheduleUpdate(this, 0, false, [this](float) { followStep(); });
    else if (!target && _followed)
        scheduler->unscheduleUpdate(this);
    // Must come after the checks above, which compare the old target with the new one.
    _followed = target;
    _followOffset = offset;
    _followScale = followScale;
    _followRotation = followRotation;
}

void ZQBase::followStep() {
    Node* node = nodeInstance();
    // Following rests while either node is not running, but the schedule stays, so it resumes by
    // itself once both run again.
    if (!_followed || !_followed->isRunning() || !node->isRunning()) return;
    // The offset is added in the space of this node's parent, after the conversion. A target
    // converted to (100, 50) with offset (0, 20) puts this node at (100, 70).
    const Vec2 position = inParentSpace(node, worldPosition(_followed)) + _followOffset;
    // Values are written only when they differ, so a target at rest causes no setter calls each
    // frame.
    if (position != node->getPosition()) node->setPosition(position);
    if (_followScale) {
        const Vec2 scale = getScaleFromNode(_followed);
        if (scale.x != node->getScaleX() || scale.y != node->getScaleY()) node->setScale(scale.x, scale.y);
    }
    // The two skew axes are followed separately, so a target rotated unevenly is matched too.
    if (_followRotation) {
        const Vec2 rotation = getRotationFromNodeXY(_followed);
        if (rotation.x != node->getRotationSkewX()) node->setRotationSkewX(rotation.x);
        if (rotation.y != node->getRotationSkewY()) node->setRotationSkewY(rotation.y);
    }
}

// ---------------------------------------------------------------- fades

void ZQBase::runActionFadeIn(float duration, float delay, bool show, int depth, bool stopActions) {
    // Takes effect at once, so the node is already transparent while the delay runs.
    setOpacityAndChildren(0);
    runActionFadeTo(duration, 255, delay, show, depth, stopActions);
}

// Passes -1 down as a marker rather than a value, so each node faded resolves it to its own
// opacity. A node at 200 drops to 0 and fades back to 200.
void ZQBase::runActionFadeInCurrentOpacity(float duration, float delay, bool show, int depth, bool stopActions) {
    runActionFadeTo(duration, -1, delay, show, depth, stopActions);
}

void ZQBase::runActionFadeInSavedOpacity(float duration, float delay, bool show, int depth, bool stopActions) {
    runActionFadeTo(duration, -2, delay, show, depth, stopActions);
}

// Target opacity of a fade for a node: -1 its current, -2 the saved one (255 for plain
// nodes); for those the node starts from 0.
static uint8_t fadeTarget(Node* node, int opacity, uint8_t saved) {
    if (opacity != -1 && opacity != -2) return toOpacity(opacity);
    // The current opacity must be read before the node is set to 0 below, or the fade would end at
    // 0. Any other requested value is clamped and the node starts from the opacity it has.
    const uint8_t target = opacity == -1 ? node->getOpacity() : saved;
    node->setOpacity(0);
    return target;
}

// A layer that does not cascade opacity is not faded itself; it is at most shown after the delay,
// and its children carry the fade. The depth limits only the showing: with depth 1 this node and
// its direct children are shown, while deeper nodes fade but keep their visibility.
void ZQBase::runActionFadeTo(float duration, int opacity, float delay, bool show, int depth, bool stopActions) {
    Node* node = nodeInstance();
    const bool cascade = node->isCascadeOpacityEnabled();
    if (zqInstanceType() != kInstanceLayer || cascade) {
        // Must precede runAction, or it would stop the new fade as well. It stops every action of
        // the node, moves and delayed callbacks included.
        if (stopActions) node->stopAllActions();
        const uint8_t target = fadeTarget(node, opacity, _savedOpacity);
        node->runAction(engine::Sequence::create(engine::DelayTime::create(delay), showOrWait(show),
                                                 engine::FadeTo::create(duration, target)));
    } else if (show && !node->isVisible()) {
        node->runAction(engine::Sequence::create(engine::DelayTime::create(delay), engine::Show::create()));
    }
    // The fade of a cascading node already reaches its children; fading them too would apply it
    // twice.
    if (cascade) return;
    const bool childShow = show && depth > 0;
    const engine::Vector<Node*> children = node->getChildren();
    for (Node* child : children) {
        if (ZQBase* base = convertToZQBase(child)) {
            // Hands on the opacity as received, so -1 and -2 are resolved by each child and not by
            // this node.
            base->runActionFadeTo(duration, opacity, delay, childShow, depth - 1, stopActions);
        } else {
            fadePlainChild(child, duration, opacity, delay, childShow, stopActions);
        }
    }
}

void ZQBase::fadePlainChild(Node* child, float duration, int opacity, float delay, bool show, bool stopActions) {
    if (stopActions) child->stopAllActions();
    const uint8_t target = fadeTarget(child, opacity, 255);
    child->runAction(engine::Sequence::create(engine::DelayTime::create(delay), showOrWait(show),
                                              engine::FadeTo::create(duration, target)));
}

// Mirrors runActionFadeTo: a layer without cascade leaves the fading to its children.
void ZQBase::runActionFadeOut(float duration, float delay, bool hide, int depth, bool stopActions) {
    Node* node = nodeInstance();
    const bool cascade = node->isCascadeOpacityEnabled();
    if (zqInstanceType() != kInstanceLayer || cascade) {
        if (stopActions) node->stopAllActions();
        node->runAction(engine::Sequence::create(engine::DelayTime::create(delay), engine::FadeOut::create(duration),
                                                 hide ? engine::Hide::create() : nullptr));
    } else if (hide) {
        // Waits for the children's fades before hiding, since a hidden layer would hide them too.
        // With delay 0.5 and duration 1 it is hidden at about 1.5 seconds.
        node->runAction(engine::Sequence::create(engine::DelayTime::create(delay + duration), engine::Hide::create()));
    }
    if (cascade) return;
    const engine::Vector<Node*> children = node->getChildren();
    for (Node* child : children) {
        if (ZQBase* base = convertToZQBase(child)) {
            base->runActionFadeOut(duration, delay, hide && depth > 0, depth - 1, stopActions);
        } else {
            fadeOutPlainChild(child, duration, delay, hide, stopActions);
        }
    }
}

void ZQBase::fadeOutPlainChild(Node* child, float duration, float delay, bool hide, bool stopActions) {
    // An invisible child has nothing to fade, so its opacity and running actions are kept.
    if (!child->isVisible()) return;
    if (stopActions) child->stopAllActions();
    child->runAction(engine::Sequence::create(engine::DelayTime::create(delay), engine::FadeOut::create(duration),
                                              hide ? engine::Hide::create() : nullptr));
}

// ---------------------------------------------------------------- moves and delays

void ZQBase::runActionMoveTo(float duration, const Vec2& position, float delay) {
    engine::MoveTo* move = engine::MoveTo::create(duration, position);
    if (delay > 0)
        nodeInstance()->runAction(engine::Sequence::create(engine::DelayTime::create(delay), move));
    else
        nodeInstance()->runAction(move);
}

// The current position is taken as the end point, so the node should stand at its final place when
// this is called. It jumps to the offset position at once and stays hidden until the delay is
// over.
void ZQBase::runActionMoveIn(float duration, const Vec2& offset, float delay) {
    Node* node = nodeInstance();
    const Vec2 start = node->getPosition();
    node->setPosition(start + offset);
    node->setVisible(false);
    node->runAction(engine::Sequence::create(engine::DelayTime::create(delay), engine::Show::create(),
                                             engine::MoveTo::create(duration, start)));
}

// After the move the node is hidden and then put back at its start by a move of zero length.
// Hiding comes first so that the jump back is not seen, and a later runActionMoveIn finds the node
// at its old place.
void ZQBase::runActionMoveOut(float duration, const Vec2& offset, float delay) {
    Node* node = nodeInstance();
    const Vec2 start = node->getPosition();
    node->runAction(engine::Sequence::create(engine::DelayTime::create(delay),
                                             engine::MoveTo::create(duration, start + offset), engine::Hide::create(),
                                             engine::MoveTo::create(0, start)));
}

void ZQBase::runActionDelayRemoveSelf(float delay) {
    nodeInstance()->runAction(
        engine::Sequence::create(engine::DelayTime::create(delay), engine::RemoveSelf::create(true)));
}

// The wait is an action on this node, so stopping the node's actions, as a fade with stopActions
// does, also cancels the callback.
void ZQBase::runActionDelay(float delay, const std::function<void()>& done) {
    nodeInstance()->runAction(
        engine::Sequence::create(engine::DelayTime::create(delay), engine::CallFunc::create(done)));
}

// The callback runs once per round, not once at the end, and each round waits first. An interval
// of 0.5 with 3 times calls it at about 0.5, 1 and 1.5 seconds.
void ZQBase::runActionRepeat(float interval, unsigned times, const std::function<void()>& done) {
    nodeInstance()->runAction(engine::Repeat::create(
        engine::Sequence::create(engine::DelayTime::create(interval), engine::CallFunc::create(done)),
        static_cast<int>(times)));
}

// Has no end of its own: it goes on until the node's actions are stopped or the node is cleaned
// up.
void ZQBase::runActionRepeatForever(float interval, const std::function<void()>& done) {
    nodeInstance()->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::DelayTime::create(interval), engine::CallFunc::create(done))));
}
