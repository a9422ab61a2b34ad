#pragma once
// The scene-graph node: geometry, colour, identity, children, lifecycle, transforms, and the
// node's shortcuts to the director's action manager, scheduler and event dispatcher.
//
// Coordinates are design units with y up. The node-to-parent transform is
//   translate(position [+ scaled anchor when the anchor is ignored for positioning])
//   * rotate/skew * scale * translate(-anchor in points);
// rotation is in degrees, clockwise; a rotation skew x turns the node's y axis and a rotation
// skew y its x axis (setRotation sets both).
//
// Lifecycle. Adding a child to a running node enters it (onEnter, then
// onEnterTransitionDidFinish once the parent's entry transition has finished); removing it
// exits it (onExitTransitionDidStart, onExit), with cleanup when asked. On entry the node
// becomes running and resumes its actions, schedules and node-bound listeners, then its
// children enter; on exit its children exit first, then the node pauses. cleanup() and the
// destructor stop the node's actions, schedules and node-bound listeners (cleanup also the
// children's).
//
// Actions and schedules on a node that is not running: they are registered paused. An action
// is started at once (startWithTarget takes its start values then); its time, like a
// schedule's, counts from the frame in which the node enters. Exit pauses them, entering again
// resumes them; a node that never enters never runs them. A schedule made directly on the
// scheduler with paused = false (a Ref timer target, a node that no scene holds) always runs.
//
// visit() draws the node and its children: children are sorted by local z order, then by
// arrival; children with a negative local z draw first, then the node, then the others.
// Visiting must not change the children. Main thread only.
#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/base/Vector.h"
#include "engine/math/Geometry.h"
#include "engine/math/Mat4.h"
#include "engine/scene/Scheduler.h"

#include <cstdint>
#include <functional>
#include <string>

namespace engine {

class Action;
class ActionManager;
class EventDispatcher;
class GLProgram;
class GLProgramState;
class Renderer;
class Scene;
class Touch;

class Node : public Ref {
public:
    // Visit flags handed from parent to children.
    enum : uint32_t {
        FLAGS_TRANSFORM_DIRTY = 1u << 0,
        FLAGS_CONTENT_SIZE_DIRTY = 1u << 1,
        FLAGS_DIRTY_MASK = FLAGS_TRANSFORM_DIRTY | FLAGS_CONTENT_SIZE_DIRTY,
    };
    static constexpr int kInvalidTag = -1;
    static constexpr unsigned short kDefaultCameraMask = 1;

    // Two-phase creation: create() = new, init(), autorelease. Subclasses may also be made
    // with new + init() directly.
    Node();
    ~Node() override;
    static Node* create();
    virtual bool init() { return true; }

    // --- geometry
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return _position; }
    void getPosition(float* x, float* y) const;
    void setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
    void setPositionY(float y) { setPosition(Vec2(_position.x, y)); }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }

    virtual void setScale(float scale);
    virtual void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    // The x scale (the uniform scale when both are equal).
    float getScale() const { return _scaleX; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }

    virtual void setRotation(float degrees);
    float getRotation() const { return _rotationX; }
    virtual void setRotationSkewX(float degrees);
    virtual void setRotationSkewY(float degrees);
    float getRotationSkewX() const { return _rotationX; }
    float getRotationSkewY() const { return _rotationY; }

    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    const Vec2& getAnchorPointInPoints() const { return _anchorPointInPoints; }
    virtual void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }

    virtual void setContentSize(const Size& size);
    virtual const Size& getContentSize() const { return _contentSize; }

    virtual void setVisible(bool visible) { _visible = visible; }
    virtual bool isVisible() const { return _visible; }
    // Covered: an opaque view over the whole window hides this node, so its parent's visit
    // passes over it (neither it nor its children are drawn there). Nothing else changes: it
    // stays visible to the game (isVisible, the touch checks), and its actions and scheduled
    // updates run. Whoever covers it uncovers it; a node visited by itself (drawn into a
    // render texture) is drawn whether covered or not.
    void setCovered(bool covered) { _covered = covered; }
    bool isCovered() const { return _covered; }

    // --- colour. With cascading on, a node passes its displayed opacity/colour down, so
    // children show their own value times the parent's.
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return _realOpacity; }
    uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return _cascadeOpacityEnabled; }

    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return _realColor; }
    const Color3B& getDisplayedColor() const { return _displayedColor; }
    virtual void updateDisplayedColor(const Color3B& parentColor);
    virtual void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return _cascadeColorEnabled; }

    // Drawing nodes that premultiply their colour by opacity override these.
    virtual void setOpacityModifyRGB(bool) {}
    virtual bool isOpacityModifyRGB() const { return false; }

    // --- identity and order
    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return _localZOrder; }
    virtual void setGlobalZOrder(float z) { _globalZOrder = z; }
    float getGlobalZOrder() const { return _globalZOrder; }
    unsigned long long getOrderOfArrival() const { return _orderOfArrival; }
    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }
    void setName(const std::string& name) { _name = name; }
    const std::string& getName() const { return _name; }
    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }
    // An opaque part that a layer above the engine attaches to the nodes of its own kinds
    // (the framework's node mix-in), so that it finds the part from a Node* without a type
    // check across libraries; null unless set. The engine never reads it.
    void setExtension(void* part) { _extension = part; }
    void* getExtension() const { return _extension; }
    // Retained while set.
    void setUserObject(Ref* object);
    Ref* getUserObject() const { return _userObject; }
    virtual void setCameraMask(unsigned short mask, bool applyChildren = true);
    unsigned short getCameraMask() const { return _cameraMask; }
    // Whether the camera being visited with (the one 2D camera) sees the node.
    bool isVisitableByVisitingCamera() const { return (_cameraMask & kDefaultCameraMask) != 0; }

    // --- children
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    // Direct children only.
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    const Vector<Node*>& getChildren() const { return _children; }
    size_t getChildrenCount() const { return _children.size(); }
    // Room for count children in all without growing the list (a builder that knows how
    // many children it is about to add); the children stay as they are.
    void reserveChildren(size_t count) { _children.reserve(count); }
    Node* getParent() const { return _parent; }
    // The scene at the root of this node's tree, or null.
    Scene* getScene() const;

    void removeFromParent() { removeFromParentAndCleanup(true); }
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    virtual void reorderChild(Node* child, int localZOrder);
    // Sorts the children by local z order, then arrival (visit does it).
    virtual void sortAllChildren();

    // --- lifecycle
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    virtual void cleanup();
    bool isRunning() const { return _running; }

    // --- drawing. A node the visiting camera does not see skips its own draw; its children
    // are still visited.
    virtual void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags);
    // Visits into the director's renderer from the parent's world transform (a temporary
    // node outside the scene graph visits from the world origin).
    void visit();
    virtual void draw(Renderer* renderer, const Mat4& transform, uint32_t flags);
    // The program state drawing nodes draw with (retained); setGLProgram uses the
    // program's shared state.
    virtual void setGLProgramState(GLProgramState* state);
    GLProgramState* getGLProgramState() const { return _glProgramState; }
    void setGLProgram(GLProgram* program);
    GLProgram* getGLProgram() const;
    // The node-to-world transform computed by the last visit.
    const Mat4& getModelViewTransform() const { return _modelViewTransform; }

    // --- transforms
    virtual const Mat4& getNodeToParentTransform() const;
    virtual const Mat4& getParentToNodeTransform() const;
    Mat4 getNodeToWorldTransform() const;
    Mat4 getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // Relative to the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(const Touch* touch) const;
    // The content rectangle in the parent's space.
    virtual Rect getBoundingBox() const;
    // Whether the position, scale, rotation, anchor or size changed since the last visit.
    bool isTransformUpdated() const { return _transformUpdated; }

    // --- actions
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- scheduler
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);
    // Every frame / every interval seconds / with repeat and delay; keyed per node.
    void schedule(const ScheduleCallback& callback, const std::string& key);
    void schedule(const ScheduleCallback& callback, float interval, const std::string& key);
    void schedule(const ScheduleCallback& callback, float interval, unsigned int repeat, float delay,
                  const std::string& key);
    void scheduleOnce(const ScheduleCallback& callback, float delay, const std::string& key);
    template <typename T>
    void schedule(void (T::*method)(float), float interval = 0.0f, unsigned int repeat = kRepeatForever,
                  float delay = 0.0f) {
        T* self = static_cast<T*>(this);
        schedule([self, method](float dt) { (self->*method)(dt); }, interval, repeat, delay,
                 Scheduler::methodKey(method));
    }
    template <typename T>
    void scheduleOnce(void (T::*method)(float), float delay) {
        schedule(method, 0.0f, 0, delay);
    }
    template <typename T>
    void unschedule(void (T::*method)(float)) {
        unschedule(Scheduler::methodKey(method));
    }
    template <typename T>
    bool isScheduled(void (T::*method)(float)) const {
        return isScheduled(Scheduler::methodKey(method));
    }
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;

    // Resumes / pauses the node's actions, schedules and node-bound listeners.
    virtual void resume();
    virtual void pause();

    Scheduler* getScheduler() const { return _scheduler; }
    ActionManager* getActionManager() const { return _actionManager; }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }

protected:
    // Flags for the children; also refreshes the model-view transform from the parent's.
    uint32_t processParentFlags(const Mat4& parentTransform, uint32_t parentFlags);
    void markTransformDirty();
    // Hooks for drawing nodes.
    virtual void updateColor() {}
    virtual void disableCascadeOpacity();
    virtual void disableCascadeColor();
    void updateCascadeOpacity();
    void updateCascadeColor();

    Vec2 _position;
    float _scaleX = 1.0f, _scaleY = 1.0f;
    float _rotationX = 0.0f, _rotationY = 0.0f;
    Vec2 _anchorPoint;
    Vec2 _anchorPointInPoints;
    Size _contentSize;
    bool _ignoreAnchorPointForPosition = false;
    bool _visible = true;
    bool _covered = false;

    uint8_t _realOpacity = 255, _displayedOpacity = 255;
    Color3B _realColor = Color3B::WHITE, _displayedColor = Color3B::WHITE;
    bool _cascadeOpacityEnabled = false, _cascadeColorEnabled = false;

    int _localZOrder = 0;
    float _globalZOrder = 0.0f;
    unsigned long long _orderOfArrival = 0;
    int _tag = kInvalidTag;
    std::string _name;
    void* _userData = nullptr;
    void* _extension = nullptr;
    Ref* _userObject = nullptr;
    unsigned short _cameraMask = kDefaultCameraMask;
    GLProgramState* _glProgramState = nullptr;

    Vector<Node*> _children;
    Node* _parent = nullptr;
    bool _reorderChildDirty = false;

    bool _running = false;
    bool _transitionFinished = false;

    mutable Mat4 _transform;
    mutable Mat4 _inverse;
    mutable bool _transformDirty = true;
    mutable bool _inverseDirty = true;
    bool _transformUpdated = true;
    bool _contentSizeDirty = true;
    Mat4 _modelViewTransform;

    Scheduler* _scheduler;
    ActionManager* _actionManager;
    EventDispatcher* _eventDispatcher;

private:
    void insertChild(Node* child, int localZOrder);
    void detachChild(Node* child, bool cleanup);
    bool isAncestorOf(const Node* node) const;
    template <typename F>
    void forEachChild(F&& fn);
};

}  // namespace engine
