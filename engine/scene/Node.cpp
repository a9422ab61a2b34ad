/*
 * Keeps a tree of nodes and turns it into transforms, lifecycle calls and draw calls. Setters
 * store a value and mark cached matrices dirty; the matrices are rebuilt when next asked for.
 * Adding or removing a child goes through insertChild and detachChild, which keep the child list,
 * the parent pointer and the enter/exit calls in step. A visit combines the parent's matrix with
 * the node's own, sorts the children if their order changed, then draws back to front. Actions,
 * timers and listeners are forwarded to managers with the node as their target.
 */
#include "engine/scene/Node.h"

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/base/Macros.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/platform/Log.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// One counter for all parents, so numbers within one parent have gaps; only their relative order
// matters. It is a plain integer, which relies on the main-thread rule.
unsigned long long g_orderOfArrival = 0;
}  // namespace

Node* Node::create() { return createWith<Node>(); }

// The three services are fetched once and kept as plain pointers. The destructor still calls them,
// so they have to outlive the node.
Node::Node()
    : _scheduler(Director::getInstance()->getScheduler()),
      _actionManager(Director::getInstance()->getActionManager()),
      _eventDispatcher(Director::getInstance()->getEventDispatcher()) {}

Node::~Node() {
    // Children that something else still retains would otherwise keep a pointer to this destroyed
    // node.
    for (Node* child : _children) child->_parent = nullptr;
    _children.clear();
    stopAllActions();
    unscheduleAllCallbacks();
    _eventDispatcher->removeEventListenersForTarget(this);
    if (_userObject) _userObject->release();
    if (_glProgramState) _glProgramState->release();
}

// Used by the lifecycle passes and by bulk removal. The opacity, colour and camera mask passes
// walk _children directly instead, so an updateColor override must not add or remove children.
template <typename F>
void Node::forEachChild(F&& fn) {
    // A snapshot: callbacks may add or remove children; removed ones are skipped.
    const Vector<Node*> children = _children;
    for (Node* child : children) {
        // Also skips a child that a callback has moved to another parent.
        if (child->_parent == this) fn(child);
    }
}

// --- geometry

void Node::markTransformDirty() {
    // The flags are separate because different readers clear them: getNodeToParentTransform the
    // first, getParentToNodeTransform the second, and processParentFlags the third during a visit.
    _transformDirty = true;
    _inverseDirty = true;
    _transformUpdated = true;
}

void Node::setPosition(const Vec2& position) {
    if (_position == position) return;
    _position = position;
    markTransformDirty();
}

void Node::getPosition(float* x, float* y) const {
    // Either pointer may be null when the caller wants just one coordinate.
    if (x) *x = _position.x;
    if (y) *y = _position.y;
}

// This and the single-axis setters go through the virtual two-value overload, so a subclass can
// react to scale changes by overriding that one.
void Node::setScale(float scale) { setScale(scale, scale); }

void Node::setScale(float scaleX, float scaleY) {
    if (_scaleX == scaleX && _scaleY == scaleY) return;
    _scaleX = scaleX;
    _scaleY = scaleY;
    markTransformDirty();
}

void Node::setScaleX(float scaleX) { setScale(scaleX, _scaleY); }

void Node::setScaleY(float scaleY) { setScale(_scaleX, scaleY); }

void Node::setRotation(float degrees) {
    // Both angles must match before returning: after a skew setter they can differ, and one of
    // them may already equal the new value.
    if (_rotationX == degrees && _rotationY == degrees) return;
    _rotationX = _rotationY = degrees;
    markTransformDirty();
}

void Node::setRotationSkewX(float degrees) {
    if (_rotationX == degrees) return;
    _rotationX = degrees;
    markTransformDirty();
}

void Node::setRotationSkewY(float degrees) {
    if (_rotationY == degrees) return;
    _rotationY = degrees;
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    if (_anchorPoint == anchor) return;
    _anchorPoint = anchor;
    // Derived from both anchor and size, so setContentSize recomputes it too. A 200 x 100 node
    // with anchor (0.5, 1) gets (100, 100).
    _anchorPointInPoints = Vec2(_contentSize.width * anchor.x, _contentSize.height * anchor.y);
    markTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    if (_ignoreAnchorPointForPosition == ignore) return;
    _ignoreAnchorPointForPosition = ignore;
    markTransformDirty();
}

void Node::setContentSize(const Size& size) {
    if (_contentSize == size) return;
    _contentSize = size;
    _anchorPointInPoints = Vec2(size.width * _anchorPoint.x, size.height * _anchorPoint.y);
    // Kept apart from the transform flag so that a visit can tell the subtree about a resize
    // specifically.
    _contentSizeDirty = true;
    markTransformDirty();
}

// --- colour

void Node::setOpacity(uint8_t opacity) {
    // The displayed value set here is provisional; updateCascadeOpacity recomputes it with the
    // parent's share.
    _displayedOpacity = _realOpacity = opacity;
    updateCascadeOpacity();
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The product is computed as int, so it cannot overflow, and the division rounds down: 128
    // under a parent at 128 gives 16384 / 255 = 64. A parent value of 255 leaves the node's own
    // value unchanged.
    _displayedOpacity = static_cast<uint8_t>(_realOpacity * parentOpacity / 255);
    // Runs before the children are updated, so a drawing node's hook already sees its new
    // displayed opacity.
    updateColor();
    if (_cascadeOpacityEnabled) {
        for (Node* child : _children) child->updateDisplayedOpacity(_displayedOpacity);
    }
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (_cascadeOpacityEnabled == enabled) return;
    _cascadeOpacityEnabled = enabled;
    if (enabled) {
        updateCascadeOpacity();
    } else {
        disableCascadeOpacity();
    }
}

void Node::updateCascadeOpacity() {
    uint8_t parentOpacity = 255;
    // The parent's displayed value already contains its own ancestors' share, so looking one level
    // up is enough. Without a cascading parent the neutral 255 is used.
    if (_parent && _parent->isCascadeOpacityEnabled()) parentOpacity = _parent->getDisplayedOpacity();
    updateDisplayedOpacity(parentOpacity);
}

void Node::disableCascadeOpacity() {
    _displayedOpacity = _realOpacity;
    // Passing 255 takes this node's share out of the children, which fall back to their own
    // opacity.
    for (Node* child : _children) child->updateDisplayedOpacity(255);
}

void Node::setColor(const Color3B& color) {
    _displayedColor = _realColor = color;
    updateCascadeColor();
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    // Each channel is scaled like opacity: a red of 200 under a parent red of 100 shows as 20000 /
    // 255 = 78. White is the neutral parent colour.
    _displayedColor = Color3B(static_cast<uint8_t>(_realColor.r * parentColor.r / 255),
                              static_cast<uint8_t>(_realColor.g * parentColor.g / 255),
                              static_cast<uint8_t>(_realColor.b * parentColor.b / 255));
    updateColor();
    if (_cascadeColorEnabled) {
        for (Node* child : _children) child->updateDisplayedColor(_displayedColor);
    }
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (_cascadeColorEnabled == enabled) return;
    _cascadeColorEnabled = enabled;
    if (enabled) {
        updateCascadeColor();
    } else {
        disableCascadeColor();
    }
}

void Node::updateCascadeColor() {
    Color3B parentColor = Color3B::WHITE;
    if (_parent && _parent->isCascadeColorEnabled()) parentColor = _parent->getDisplayedColor();
    updateDisplayedColor(parentColor);
}

void Node::disableCascadeColor() {
    _displayedColor = _realColor;
    for (Node* child : _children) child->updateDisplayedColor(Color3B::WHITE);
}

// --- identity and order

void Node::setLocalZOrder(int z) {
    if (_localZOrder == z) return;
    if (_parent) {
        // The parent has to know, since its list needs sorting again; reorderChild also gives the
        // node a new arrival number.
        _parent->reorderChild(this, z);
    } else {
        _localZOrder = z;
    }
}

void Node::setUserObject(Ref* object) {
    // Retaining first matters when the same object is set again: releasing first could destroy it.
    if (object) object->retain();
    if (_userObject) _userObject->release();
    _userObject = object;
}

void Node::setCameraMask(unsigned short mask, bool applyChildren) {
    _cameraMask = mask;
    if (!applyChildren) return;
    // Overwrites the masks of the whole subtree, including any set individually before.
    for (Node* child : _children) child->setCameraMask(mask, true);
}

// --- children

bool Node::isAncestorOf(const Node* node) const {
    // The walk starts at the node itself, so a node counts as its own ancestor and insertChild
    // refuses to add it to itself.
    for (const Node* p = node; p; p = p->_parent) {
        if (p == this) return true;
    }
    return false;
}

void Node::addChild(Node* child) { addChild(child, child ? child->_localZOrder : 0); }

// Passes the child's present tag on so that it survives. The null checks here only protect the
// argument expressions; the tag overload then ignores a null child.
void Node::addChild(Node* child, int localZOrder) { addChild(child, localZOrder, child ? child->_tag : kInvalidTag); }

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) return;
    // Set before insertion, so an onEnter triggered by it can already read the tag.
    child->_tag = tag;
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child) return;
    child->_name = name;
    insertChild(child, localZOrder);
}

void Node::insertChild(Node* child, int localZOrder) {
    ENGINE_ASSERT_MAIN_THREAD();
    // A node has at most one parent, and a cycle would make the walks up and down the tree
    // endless. A refused child is not inserted; it must be removed from its old parent first.
    if (child->_parent || child->isAncestorOf(this)) {
        log::error("addChild: the child already has a parent or contains this node");
        return;
    }
    _children.pushBack(child);
    // Sorting waits until the next visit, so adding many children costs one sort. Until then
    // getChildren may be out of drawing order.
    _reorderChildDirty = true;
    child->_localZOrder = localZOrder;
    child->_orderOfArrival = ++g_orderOfArrival;
    child->_parent = this;
    child->markTransformDirty();
    // The parent pointer is already set, so onEnter can reach the parent and the scene.
    if (_running) {
        child->onEnter();
        // The child's onEnter may have removed or moved it, hence the second parent check. While
        // the transition is still running, the call comes later from this node's own
        // onEnterTransitionDidFinish.
        if (_transitionFinished && child->_parent == this) child->onEnterTransitionDidFinish();
    }
    // Only the new child's displayed values change; the siblings' stay as they are.
    if (_cascadeColorEnabled) child->updateDisplayedColor(_displayedColor);
    if (_cascadeOpacityEnabled) child->updateDisplayedOpacity(_displayedOpacity);
}

Node* Node::getChildByTag(int tag) const {
    // This is the default tag, so searching for it would return an arbitrary untagged child.
    if (tag == kInvalidTag) return nullptr;
    for (Node* child : _children) {
        // With duplicate tags the first in the current list order wins, and sorting can change
        // which one that is.
        if (child->_tag == tag) return child;
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    // Nodes start with an empty name, so an empty search would match an unnamed child.
    if (name.empty()) return nullptr;
    for (Node* child : _children) {
        if (child->_name == name) return child;
    }
    return nullptr;
}

Scene* Node::getScene() const {
    const Node* root = this;
    while (root->_parent) root = root->_parent;
    // Gives null when the topmost node is not a Scene, as in a tree not yet attached to one.
    return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent) _parent->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    ENGINE_ASSERT_MAIN_THREAD();
    // Null and nodes that belong to another parent are ignored without an error.
    if (!child || child->_parent != this) return;
    detachChild(child, cleanup);
}

void Node::detachChild(Node* child, bool cleanup) {
    child->retain();  // alive through its exit even if a callback drops other references
    // The exit calls and cleanup run while the child is still attached, so their handlers can use
    // its parent and scene.
    if (_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup, a child that was running keeps its actions, timers and listeners paused,
    // and they resume when it is added to a running node again.
    if (cleanup) child->cleanup();
    // A callback above may already have detached the child, even given it a new parent; that newer
    // state must not be overwritten.
    if (child->_parent == this) {
        child->_parent = nullptr;
        _children.eraseObject(child);
    }
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    ENGINE_ASSERT_MAIN_THREAD();
    // The snapshot is needed because detachChild erases from _children. It calls detachChild
    // directly, so a subclass's removeChild override does not see these removals.
    forEachChild([this, cleanup](Node* child) { detachChild(child, cleanup); });
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->_parent != this) return;
    _reorderChildDirty = true;
    // The new number puts the child last among siblings of equal z, so it draws over them, even
    // when z is unchanged. By contrast, setLocalZOrder returns early for an equal z.
    child->_orderOfArrival = ++g_orderOfArrival;
    child->_localZOrder = localZOrder;
}

void Node::sortAllChildren() {
    if (!_reorderChildDirty) return;
    // Sorts a plain pointer copy, then swaps in a rebuilt list, leaving _children whole until the
    // swap. Pairs of z and arrival (0,5), (-1,7), (0,2) end as (-1,7), (0,2), (0,5).
    std::vector<Node*> sorted = _children.data();
    std::stable_sort(sorted.begin(), sorted.end(), [](const Node* a, const Node* b) {
        return a->_localZOrder != b->_localZOrder ? a->_localZOrder < b->_localZOrder
                                                  : a->_orderOfArrival < b->_orderOfArrival;
    });
    Vector<Node*> reordered(sorted.size());
    for (Node* child : sorted) reordered.pushBack(child);
    _children.swap(reordered);
    _reorderChildDirty = false;
}

// --- lifecycle

void Node::onEnter() {
    _transitionFinished = false;
    // Set before the children enter: a child added by a callback during the loop is entered by
    // insertChild and is not in the snapshot, so it enters once.
    _running = true;
    resume();
    forEachChild([](Node* child) { child->onEnter(); });
}

void Node::onEnterTransitionDidFinish() {
    // Set before the loop for the same reason: a child added by one of these callbacks gets its
    // own call from insertChild.
    _transitionFinished = true;
    forEachChild([](Node* child) { child->onEnterTransitionDidFinish(); });
}

void Node::onExitTransitionDidStart() {
    forEachChild([](Node* child) { child->onExitTransitionDidStart(); });
}

void Node::onExit() {
    // The children go first, while this node is still marked running and not yet paused.
    forEachChild([](Node* child) { child->onExit(); });
    pause();
    _running = false;
    _transitionFinished = false;
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    _eventDispatcher->removeEventListenersForTarget(this);
    // Children are cleaned up but stay attached; detaching is left to detachChild.
    forEachChild([](Node* child) { child->cleanup(); });
}

void Node::resume() {
    _scheduler->resumeTarget(this);
    _actionManager->resumeTarget(this);
    _eventDispatcher->resumeEventListenersForTarget(this);
}

void Node::pause() {
    _scheduler->pauseTarget(this);
    _actionManager->pauseTarget(this);
    _eventDispatcher->pauseEventListenersForTarget(this);
}

// --- drawing

uint32_t Node::processParentFlags(const Mat4& parentTransform, uint32_t parentFlags) {
    // Flags accumulate on the way down: a moved ancestor marks its visited descendants as moved
    // too, though their own matrices did not change.
    uint32_t flags = parentFlags;
    if (_transformUpdated) flags |= FLAGS_TRANSFORM_DIRTY;
    if (_contentSizeDirty) flags |= FLAGS_CONTENT_SIZE_DIRTY;
    // Under an identity (a node visited from the origin, such as a brush stamp or what is
    // drawn into a render texture in its own pixels) the product is the node's own transform.
    if (&parentTransform == &Mat4::IDENTITY || parentTransform.isIdentity())
        _modelViewTransform = getNodeToParentTransform();
    else _modelViewTransform = parentTransform * getNodeToParentTransform();
    // Cleared once per visit, after the change has gone into the flags and the matrix; a second
    // visit reports only what the parent passes.
    _transformUpdated = false;
    _contentSizeDirty = false;
    return flags;
}

void Node::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // Returns before the dirty flags are cleared, so changes made while hidden are still reported
    // at the first visit after showing.
    if (!_visible) return;
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    // Must come before the loops, which split the list at the first child whose z is not negative.
    // Both share the index, so each child is considered once.
    sortAllChildren();
    size_t i = 0;
    for (; i < _children.size() && _children.at(i)->_localZOrder < 0; ++i) {
        Node* child = _children.at(i);
        if (!child->_covered) child->visit(renderer, _modelViewTransform, flags);
    }
    if (isVisitableByVisitingCamera()) draw(renderer, _modelViewTransform, flags);
    for (; i < _children.size(); ++i) {
        Node* child = _children.at(i);
        if (!child->_covered) child->visit(renderer, _modelViewTransform, flags);
    }
}

void Node::visit() {
    if (!_parent) {
        visit(Renderer::current(), Mat4::IDENTITY, FLAGS_TRANSFORM_DIRTY);
        return;
    }
    // The matrix is built from the ancestors' current values, not from their last visit. The dirty
    // flag is forced because no parent visit supplies flags here.
    visit(Renderer::current(), _parent->getNodeToWorldTransform(), FLAGS_TRANSFORM_DIRTY);
}

void Node::draw(Renderer*, const Mat4&, uint32_t) {}

void Node::setGLProgramState(GLProgramState* state) {
    if (state) state->retain();
    if (_glProgramState) _glProgramState->release();
    _glProgramState = state;
}

void Node::setGLProgram(GLProgram* program) {
    // Goes through the virtual setter, so an override of setGLProgramState also sees program
    // changes.
    setGLProgramState(GLProgramState::getOrCreateWithGLProgram(program));
}

GLProgram* Node::getGLProgram() const { return _glProgramState ? _glProgramState->getGLProgram() : nullptr; }

// --- transforms

const Mat4& Node::getNodeToParentTransform() const {
    if (!_transformDirty) return _transform;
    // An unturned node needs no conversion either (-x is what -degreesToRadians(x) gives for
    // a zero of either sign).
    const float rx = _rotationX == 0 ? -_rotationX : -degreesToRadians(_rotationX);
    const float ry = _rotationY == 0 ? -_rotationY : -degreesToRadians(_rotationY);
    // Most nodes are not turned: no sine or cosine for them (sin(+-0) is +-0, cos is 1).
    const float cx = rx == 0 ? 1.0f : std::cos(rx), sx = rx == 0 ? rx : std::sin(rx);
    const float cy = ry == 0 ? 1.0f : std::cos(ry), sy = ry == 0 ? ry : std::sin(ry);
    Mat4 t;
    // Elements 0 and 1 are the node's x axis in parent space, 4 and 5 its y axis, 12 and 13 the
    // translation. At 90 degrees and scale 1, x becomes (0, -1) and y (1, 0): a clockwise turn
    // with y up.
    t.m[0] = cy * _scaleX;
    t.m[1] = sy * _scaleX;
    t.m[4] = -sx * _scaleY;
    t.m[5] = cx * _scaleY;
    const Vec2& a = _anchorPointInPoints;
    float x = _position.x, y = _position.y;
    // Makes position mean the lower-left corner of an unturned node. With anchor point (50, 25),
    // scale 2 and position 0, x becomes 100 and the subtraction below brings it back to 0.
    if (_ignoreAnchorPointForPosition) {
        x += a.x * _scaleX;
        y += a.y * _scaleY;
    }
    // Subtracts the scaled and turned anchor so that the anchor lands on the position: position
    // (100, 100) with anchor point (50, 25), unscaled and unturned, gives (50, 75).
    t.m[12] = x - (t.m[0] * a.x + t.m[4] * a.y);
    t.m[13] = y - (t.m[1] * a.x + t.m[5] * a.y);
    _transform = t;
    _transformDirty = false;
    return _transform;
}

const Mat4& Node::getParentToNodeTransform() const {
    // The inverse needs its own flag: a call to getNodeToParentTransform clears _transformDirty
    // while the stored inverse is still old.
    if (_inverseDirty || _transformDirty) {
        _inverse = getNodeToParentTransform().getInversed();
        _inverseDirty = false;
    }
    return _inverse;
}

Mat4 Node::getNodeToWorldTransform() const {
    Mat4 t = getNodeToParentTransform();
    // Each ancestor is multiplied on the left, so a point passes through this node's transform
    // first and the root's last.
    for (const Node* p = _parent; p; p = p->_parent) t = p->getNodeToParentTransform() * t;
    return t;
}

// Walks the ancestors and inverts on each call; to convert many points, fetch the matrix once.
Mat4 Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().getInversed(); }

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().transformPoint(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().transformPoint(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    // For a 100 x 50 node anchored at its middle, the node-space point (50, 25) becomes (0, 0).
    return convertToNodeSpace(worldPoint) - _anchorPointInPoints;
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + _anchorPointInPoints);
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const { return convertToNodeSpace(touch->getLocation()); }

Vec2 Node::convertTouchToNodeSpaceAR(const Touch* touch) const { return convertToNodeSpaceAR(touch->getLocation()); }

Rect Node::getBoundingBox() const {
    // Covers this node's content size alone; children reaching outside it are not included.
    return RectApplyTransform(Rect(0, 0, _contentSize.width, _contentSize.height), getNodeToParentTransform());
}

// --- actions

Action* Node::runAction(Action* action) {
    ENGINE_ASSERT(action, "runAction needs an action");
    // The last argument adds the action paused when the node is not running; resume in onEnter
    // then starts its time. A null action never reaches the manager.
    if (action) _actionManager->addAction(action, this, !_running);
    return action;
}

void Node::stopAllActions() { _actionManager->removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) { _actionManager->removeAction(action); }

void Node::stopActionByTag(int tag) { _actionManager->removeActionByTag(tag, this); }

void Node::stopAllActionsByTag(int tag) { _actionManager->removeAllActionsByTag(tag, this); }

Action* Node::getActionByTag(int tag) const { return _actionManager->getActionByTag(tag, this); }

size_t Node::getNumberOfRunningActions() const { return _actionManager->getNumberOfRunningActionsInTarget(this); }

// --- scheduler

void Node::scheduleUpdateWithPriority(int priority) {
    // The lambda holds a plain this pointer, so the schedule must be gone before the node is; the
    // destructor's unscheduleAllCallbacks sees to that.
    _scheduler->scheduleUpdate(this, priority, !_running, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() { _scheduler->unscheduleUpdate(this); }

void Node::update(float) {}

void Node::schedule(const ScheduleCallback& callback, const std::string& key) {
    schedule(callback, 0.0f, kRepeatForever, 0.0f, key);
}

void Node::schedule(const ScheduleCallback& callback, float interval, const std::string& key) {
    schedule(callback, interval, kRepeatForever, 0.0f, key);
}

void Node::schedule(const ScheduleCallback& callback, float interval, unsigned int repeat, float delay,
                    const std::string& key) {
    // The other schedule overloads end up here, so each timer on a node outside a running scene
    // starts paused until onEnter resumes it.
    _scheduler->schedule(callback, this, interval, repeat, delay, !_running, key);
}

void Node::scheduleOnce(const ScheduleCallback& callback, float delay, const std::string& key) {
    // A repeat count of 0 means no further calls after the first, which comes once the delay has
    // passed.
    schedule(callback, 0.0f, 0, delay, key);
}

void Node::unschedule(const std::string& key) { _scheduler->unschedule(key, this); }

void Node::unscheduleAllCallbacks() { _scheduler->unscheduleAllForTarget(this); }

bool Node::isScheduled(const std::string& key) const { return _scheduler->isScheduled(key, this); }

}  // namespace engine
