#pragma once
// The touch and event mix-in of every touchable framework node.
//
// A framework node class derives from an engine node class first and from ZQBase second,
// and attaches its ZQBase as the engine node's extension (engine::Node::setExtension) from
// its construction until its destruction begins, which is how convertToZQBase finds it;
// ZQBase always works on that engine node, nodeInstance(). It gives the node clicks (a touch
// that stays within 15 points of its start), double clicks (a second click within 250 ms, when
// a double-click callback is set), drags along one or both axes with a veto and limits, in
// relative or absolute mode, two-finger pinch zoom and rotation, and the callbacks through
// which game code reacts. It also carries the press feedback, the selected, enabled and grey
// states, saved properties, space conversions, following another node, action shortcuts and
// cloning (ZQBaseEffects.cpp, ZQBaseClone.cpp).
//
// Touch ownership: ZQBase::globalMovingTouchId is the id of the touch some framework node
// tracks; while it is set, other nodes refuse other touches (unless their touch-one-node-once
// flag is off). A node that leaves the scene, is destroyed or ends its touch releases it.
//
// Timing uses the engine's monotonic clock (virtual in tests), so setting the device time
// never turns two taps into a double click.
//
// Listeners: with auto register on (the default), entering a running scene registers the
// node's touch listeners when it is clickable, movable, zoomable or rotatable, and leaving it
// removes them. The node also hears "_kxGetFreeStartedZQBase" (an advertisement started) and
// then ends the touch it tracks on the next frame. Main thread only.
#include "engine/base/Types.h"
#include "engine/math/Geometry.h"
#include "engine/math/Vec.h"

#include "framework/touch/ZQTouchEvent.h"

#include <cstdint>
#include <memory>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Event;
class EventListener;
class EventListenerCustom;
class EventListenerTouchAllAtOnce;
class EventListenerTouchOneByOne;
class Node;
class Ref;
class Touch;
}  // namespace engine

class ZQBase {
public:
    using TouchCallback = std::function<void(engine::Node*, ZQTouchEvent*)>;
    using TouchQuery = std::function<bool(engine::Node*, ZQTouchEvent*)>;
    using SelectedCallback = std::function<void(engine::Node*, bool)>;

    // Node kinds reported by nodeZQInstanceType.
    enum InstanceType : int {
        kInstanceNone = 0,
        kInstanceSprite = 1,
        kInstanceLayer = 2,
        kInstanceSkeleton = 3,
        kInstanceSprite3D = 4
    };

    // The id of the touch some framework node tracks, -1 when none.
    static int globalMovingTouchId;
    // The press feedback colour of a new node.
    static const engine::Color3B kEffectGrey;
    // A touch stops being a click this far (points, world space) from its start.
    static constexpr float kClickDistance = 15.0f;
    // cloneToNode's z order that means "the cloned node's own".
    static constexpr int kOwnZOrder = -99999;

    // --- hooks the touch code calls; the base bodies call the stored callbacks
    virtual bool doEventTouchAble(engine::Node* node, ZQTouchEvent* event);
    virtual void doEventClick(engine::Node* node, ZQTouchEvent* event);
    virtual void doEventDblClick(engine::Node* node, ZQTouchEvent* event);
    virtual bool doEventWillMoveTo(engine::Node* node, ZQTouchEvent* event);
    virtual void doEventMoving(engine::Node* node, ZQTouchEvent* event);
    virtual void doEventMoveEnded(engine::Node* node, ZQTouchEvent* event);
    virtual void doEventSelected(engine::Node* node, bool selected);
    virtual void doEventTouchEnded(engine::Node* node, ZQTouchEvent* event);
    virtual void doEventTouchCancelled(engine::Node* node, ZQTouchEvent* event);

    // Node classes call these from onEnter and onExit, before the engine's own handling.
    virtual void doOnEnter();
    virtual void doOnExit();

    virtual ~ZQBase();

    // --- settings
    virtual long long getDoubleClickSpeed() const { return _doubleClickSpeed; }
    virtual void setDoubleClickSpeed(long long ms) { _doubleClickSpeed = ms; }
    virtual bool getClickEffect() const { return _clickEffect; }
    virtual void setClickEffect(bool on) { _clickEffect = on; }
    virtual bool getHorizontalMove() const { return _horizontalMove; }
    virtual void setHorizontalMove(bool on) { _horizontalMove = on; }
    virtual bool getVerticalMove() const { return _verticalMove; }
    virtual void setVerticalMove(bool on) { _verticalMove = on; }
    virtual bool getMoveEffect() const { return _moveEffect; }
    virtual void setMoveEffect(bool on) { _moveEffect = on; }
    // Limits of the node's position while dragged; zero width and height mean none.
    virtual engine::Rect getMoveAbleRect() const { return _moveAbleRect; }
    virtual void setMoveAbleRect(const engine::Rect& rect) { _moveAbleRect = rect; }
    virtual float getZoomMinScale() const { return _zoomMinScale; }
    virtual void setZoomMinScale(float scale) { _zoomMinScale = scale; }
    virtual float getZoomMaxScale() const { return _zoomMaxScale; }
    virtual void setZoomMaxScale(float scale) { _zoomMaxScale = scale; }
    virtual bool getEffectOpacityEnabled() const { return _effectOpacityEnabled; }
    virtual void setEffectOpacityEnabled(bool on) { _effectOpacityEnabled = on; }
    virtual unsigned char getEffectOpacity() const { return _effectOpacity; }
    virtual void setEffectOpacity(unsigned char opacity) { _effectOpacity = opacity; }
    virtual bool getEffectColorEnabled() const { return _effectColorEnabled; }
    virtual void setEffectColorEnabled(bool on) { _effectColorEnabled = on; }
    virtual engine::Color3B getEffectColor() const { return _effectColor; }
    virtual void setEffectColor(const engine::Color3B& color) { _effectColor = color; }
    virtual bool getTouchOneNodeOnce() const { return _touchOneNodeOnce; }
    virtual void setTouchOneNodeOnce(bool on) { _touchOneNodeOnce = on; }

    // --- listeners
    // addTouchEventListener(clickable or movable, zoomable or rotatable) when auto register is on.
    virtual void autoAddTouchEventListener();
    virtual void addTouchEventListener(bool oneByOne, bool allAtOnce);
    virtual void removeTouchEventListener();

    virtual bool containsTouchLocation(engine::Touch* touch);

    virtual bool touchBegan(engine::Touch* touch, engine::Event* event);
    virtual void touchMoved(engine::Touch* touch, engine::Event* event);
    virtual void touchEnded(engine::Touch* touch, engine::Event* event);
    virtual void touchCancelled(engine::Touch* touch, engine::Event* event);
    virtual void touchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event);
    virtual void touchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event);
    virtual void touchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event);
    virtual void touchesCancelled(const std::vector<engine::Touch*>& touches, engine::Event* event);

    virtual int getAnimationActionTag() const { return _animationActionTag; }
    virtual void setAnimationActionTag(int tag) { _animationActionTag = tag; }

    // --- what each node class supplies
    virtual void loadSpriteTexture(bool async) = 0;
    virtual void unloadSpriteTexture() = 0;
    virtual engine::Size getContentScaleSize() = 0;
    virtual engine::Rect getContentRectInWorld() = 0;
    virtual engine::Rect getContentRectInNode() = 0;

    // Sets the node's opacity (colour), and the children's when the node does not cascade.
    virtual void setOpacityAndChildren(unsigned char opacity);
    virtual void setColorAndChildren(const engine::Color3B& color);

    // --- action shortcuts (seconds). Fades with opacity -1 go from 0 to the current
    // opacity, with -2 from 0 to the saved one; depth says how many levels of children of a
    // non-cascading layer are shown or hidden with it.
    virtual void runActionFadeIn(float duration, float delay = 0, bool show = true, int depth = 0,
                                 bool stopActions = false);
    virtual void runActionFadeInCurrentOpacity(float duration, float delay = 0, bool show = true, int depth = 0,
                                               bool stopActions = false);
    virtual void runActionFadeInSavedOpacity(float duration, float delay = 0, bool show = true, int depth = 0,
                                             bool stopActions = false);
    virtual void runActionFadeOut(float duration, float delay = 0, bool hide = true, int depth = 0,
                                  bool stopActions = false);
    virtual void runActionFadeTo(float duration, int opacity, float delay = 0, bool show = true, int depth = 0,
                                 bool stopActions = false);
    virtual void runActionMoveIn(float duration, const engine::Vec2& offset, float delay = 0);
    virtual void runActionMoveOut(float duration, const engine::Vec2& offset, float delay = 0);
    virtual void runActionMoveTo(float duration, const engine::Vec2& position, float delay = 0);
    virtual void runActionDelayRemoveSelf(float delay);
    virtual void runActionDelay(float delay, const std::function<void()>& done);
    virtual void runActionRepeat(float interval, unsigned times, const std::function<void()>& done);
    virtual void runActionRepeatForever(float interval, const std::function<void()>& done);

    // A copy of this node (autoreleased), its framework children cloned, plain children
    // copied by kind when asked; the clone's ZQBase.
    virtual ZQBase* clone(bool withCallbacks, bool withPlainChildren) = 0;

    // Recursive: through the framework children (a plain child and what is below it are
    // skipped by setEnabled; plain sprites get the grey program without recursion).
    virtual void setEnabled(bool enabled, bool recursive = false);
    virtual bool isEnabled() const { return _enabled; }
    virtual void setGrayEnabled(bool grey, bool recursive = false);
    virtual bool isGrayEnabled() const { return _grey; }

    // Texture-name variants. A suffix beginning with "|" means extra is a whole file.
    virtual void loadSpriteTextureAddSuffix(const char* suffix, const char* extra, bool async) = 0;
    virtual void loadSpriteTextureRemoveSuffix(const char* suffix, bool async) = 0;

    // --- callbacks. setOnClick and setOnDoubleClick make the node clickable when either is
    // set; setOnWillMoveTo, setOnMoving and setOnMoveEnded make it movable likewise.
    void setOnClick(const TouchCallback& callback);
    void setOnDoubleClick(const TouchCallback& callback);
    void setOnTouchAble(const TouchQuery& callback);
    void setOnWillMoveTo(const TouchQuery& callback);
    void setOnMoving(const TouchCallback& callback);
    void setOnMoveEnded(const TouchCallback& callback);
    void setOnTouchEnded(const TouchCallback& callback);
    void setOnTouchCancelled(const TouchCallback& callback);
    void setOnSelected(const SelectedCallback& callback);
    bool hasOnClick() const { return static_cast<bool>(rareView().onClick); }

    // Turning a flag on registers the listeners of a running node; off keeps them.
    void setClickAble(bool on);
    void setMoveAble(bool on);
    // On also makes the node clickable.
    void setZoomAble(bool on, bool pivotAtFingers = false);
    void setRotateAble(bool on, bool pivotAtFingers = false);
    bool isClickAble() const { return _clickAble; }
    bool isMoveAble() const { return _moveAble; }
    bool isZoomAble() const { return _zoomAble; }
    bool isRotateAble() const { return _rotateAble; }

    // 0 registers in scene-graph order; a listener so registered keeps that order.
    void setTouchPriority(int priority);
    int getTouchPriority() const { return _touchPriority; }
    void setTouchSwallowsTouches(bool swallow);
    bool isTouchSwallowsTouches() const { return _swallowTouches; }

    void setCustomizeTouchRect(const engine::Rect& rect, bool inNodeSpace);
    void setCustomizeHollowTouchRect(const engine::Rect& rect);
    const engine::Rect& getCustomizeTouchRect() const { return _customTouchRect; }
    bool isCustomizeTouchRectOn() const { return _customRectOn; }
    bool isCustomizeTouchRectInNodeSpace() const { return _customRectInNodeSpace; }
    const engine::Rect& getCustomizeHollowTouchRect() const { return _hollowTouchRect; }
    void cancelCustomizeTouchRect() { _customRectOn = false; }
    void cancelCustomizeHollowTouchRect() { _hollowRectOn = false; }

    void setRelativeMove(bool relative) { _relativeMove = relative; }
    bool isRelativeMove() const { return _relativeMove; }
    void setInvisibleTouchAble(bool on) { _invisibleTouchAble = on; }
    bool isInvisibleTouchAble() const { return _invisibleTouchAble; }
    bool isClick() const { return _isClick; }
    void setIsClick(bool click) { _isClick = click; }
    bool isTouching() const { return _touching; }
    void setAutoRegisterTouchEventListener(bool on, bool recursive = false);
    bool isAutoRegisterTouchEventListener() const { return _autoRegister; }

    // Clears the touch state and releases the shared touch id when this node holds it.
    void resetVariable();
    // Ends the touch from code: it ends (with a click when it still counts as one) on the next
    // frame, and the node ignores the rest of the real touch.
    void endThisTouch(engine::Touch* touch);
    // Drops the touch without any callback.
    void cancelThisTouch(engine::Touch* touch);

    engine::Node* nodeInstance() const;
    static ZQBase* convertToZQBase(engine::Node* node);
    static int nodeZQInstanceType(engine::Node* node);
    int getZQInstanceType() const { return zqInstanceType(); }

    // --- press feedback and states
    void setEffect(bool on);
    void setIsSelected(bool selected);
    bool isSelected() const { return _selected; }
    // No press feedback at all.
    ZQBase* noClickMoveEffect();
    // Grey (166, 166, 166) at opacity 180.
    ZQBase* defaultClickMoveEffect();
    // The variant shown while pressed or selected: suffix and extra before the file's
    // extension, or with the suffix "|" the whole file extra. A null extra keeps the old one.
    void setSelectedSpriteSuffix(const char* suffix, const char* extra = nullptr, bool async = false);
    void setSelectedFileName(const char* file);
    void setDisabledSpriteSuffix(const char* suffix, const char* extra = nullptr);
    void setDisabledFileName(const char* file);
    // The file to go back to from a whole-file variant.
    void setNormalFileName(const char* file);
    const std::string& getNormalFileName() const { return rareView().normalFileName; }

    // --- saved properties
    void saveCurrentPosition();
    void restoreSavedPosition(float duration = 0);
    // enabledBefore, a delay, the move, enabledAfter, then done.
    void restoreSavedPosition(float duration, bool enabledBefore, bool enabledAfter, bool recursive, float delay,
                              const std::function<void()>& done);
    void saveCurrentScale();
    void restoreSavedScale(float duration = 0);
    void saveCurrentZOrder();
    void restoreSavedZOrder();
    void saveCurrentGlobalZOrder();
    void restoreSavedGlobalZOrder();
    void saveCurrentRotation();
    void restoreSavedRotation(float duration = 0);
    void saveCurrentVisible();
    void restoreSavedVisible();
    void saveCurrentOpacity();
    void restoreSavedOpacity(float duration = 0);
    void saveCurrentEnabled(bool recursive = false);
    void restoreSavedEnabled(bool recursive = false);
    void setSavedEnabled(bool enabled, bool children = false);
    // Position, rotation, scale, z order, global z order, visibility, enabled, opacity.
    void saveCurrentProperties();

    const engine::Vec2& getSavedPosition() const { return _savedPosition; }
    void setSavedPosition(const engine::Vec2& position) { _savedPosition = position; }
    float getSavedScale() const { return _savedScaleX; }
    float getSavedScaleX() const { return _savedScaleX; }
    void setSavedScaleX(float scale) { _savedScaleX = scale; }
    float getSavedScaleY() const { return _savedScaleY; }
    void setSavedScaleY(float scale) { _savedScaleY = scale; }
    int getSavedZOrder() const { return _savedZOrder; }
    void setSavedZOrder(int z) { _savedZOrder = z; }
    int getSavedGlobalZOrder() const { return _savedGlobalZOrder; }
    void setSavedGlobalZOrder(int z) { _savedGlobalZOrder = z; }
    float getSavedRotation() const { return _savedRotation; }
    void setSavedRotation(float rotation) { _savedRotation = rotation; }
    bool getSavedVisible() const { return _savedVisible; }
    void setSavedVisible(bool visible) { _savedVisible = visible; }
    unsigned char getSavedOpacity() const { return _savedOpacity; }
    void setSavedOpacity(unsigned char opacity) { _savedOpacity = opacity; }
    bool getSavedEnabled() const { return _savedEnabled; }

    // --- free slots for game code
    void setUserTag(float tag) { _userTag = tag; }
    float getUserTag() const { return _userTag; }
    void setUserString(const std::string& text);
    const std::string& getUserString() const { return rareView().userString; }
    // Retained while stored.
    void setUserRef(engine::Ref* object);
    engine::Ref* getUserRef() const { return _userRef; }

    // --- spaces
    engine::Vec2 getPositionWorld() const;
    void setPositionWorld(const engine::Vec2& world);
    void setPositionFromNode(engine::Node* other);
    engine::Vec2 getPositionInNode(engine::Node* target) const;
    engine::Vec2 getPositionFromNode(engine::Node* other) const;
    engine::Vec2 getScaleInNode(engine::Node* target) const;
    engine::Vec2 getScaleFromNode(engine::Node* other) const;
    float getRotationInNode(engine::Node* target) const;
    float getRotationFromNode(engine::Node* other) const;
    engine::Vec2 getRotationInNodeXY(engine::Node* target) const;
    engine::Vec2 getRotationFromNodeXY(engine::Node* other) const;

    // Every frame, puts this node where target is (plus offset), optionally with its scale
    // and rotation. target is not retained; null stops following.
    void followNode(engine::Node* target, const engine::Vec2& offset = engine::Vec2::ZERO, bool followScale = false,
                    bool followRotation = false);
    engine::Node* getFollowingNode() const { return _followed; }

    // --- cloning
    static void copyProperties(ZQBase* from, ZQBase* to, bool withCallbacks);
    static void cloneSubNodes(engine::Node* from, engine::Node* to, bool withCallbacks, bool withPlainChildren);
    // The clone placed in parent where this node appears, at zOrder (kOwnZOrder: this node's).
    ZQBase* cloneToNode(engine::Node* parent, int zOrder, bool withCallbacks, bool withPlainChildren);

protected:
    ZQBase();
    ZQBase(const ZQBase&) = delete;
    ZQBase& operator=(const ZQBase&) = delete;

    // What nodeZQInstanceType reports for this node's class.
    virtual int zqInstanceType() const { return kInstanceNone; }

    // What most nodes never set (file-name variants, the user string, the callbacks): made
    // on first use, so that the nodes of a layout stay small.
    struct Rare {
        std::optional<std::string> selectedSuffix;
        std::string selectedExtra;
        std::string normalFileName;
        std::optional<std::string> disabledSuffix;
        std::string disabledExtra;
        std::string userString;
        TouchCallback onClick, onDoubleClick, onMoveEnded, onMoving;
        TouchQuery onTouchAble;
        SelectedCallback onSelected;
        TouchCallback onTouchEnded;
        TouchQuery onWillMoveTo;
        TouchCallback onTouchCancelled;
    };
    // The node's rare part, made now when it has none.
    Rare& rare();
    // The node's rare part to read; an empty one when it has none (nothing is made).
    const Rare& rareView() const { return _rare ? *_rare : kNoRare; }

    // --- fields the node classes read
    bool _selectedAsync = false;

private:
    ZQTouchEvent* newTouchEvent(engine::Touch* touch);
    bool hasSelectedSuffix() const { return rareView().selectedSuffix.has_value(); }
    bool wantsPressFeedback() const;
    void releaseTrackedTouch();
    void registerListener(engine::EventListener* listener);
    // The member function as a listener callback that keeps the node alive while it runs.
    template <typename R, typename... Args>
    std::function<R(Args...)> guarded(R (ZQBase::*method)(Args...));
    void onAdvertisementStarted();
    void trackDirection(const engine::Vec2& world);
    engine::Vec2 dragTarget(const engine::Vec2& point) const;
    engine::Vec2 clampToMoveRect(engine::Vec2 target) const;
    void pinchZoom(double distance);
    void pinchRotate(const engine::Vec2& second);
    void putPivotAtFingers(engine::Touch* second);
    void followStep();
    void fadePlainChild(engine::Node* child, float duration, int opacity, float delay, bool show, bool stopActions);
    void fadeOutPlainChild(engine::Node* child, float duration, float delay, bool hide, bool stopActions);
    // Calls fn with the ZQBase of every direct child that has one (over a copy of the list).
    void forEachZQChild(const std::function<void(ZQBase*)>& fn) const;

    static int s_endTouchCounter;
    static const Rare kNoRare;

    long long _lastClickTime;
    double _previousFingerDistance = 0;
    double _previousFingerAngle = 0;
    bool _clickAble = false;
    bool _moveAble = false;
    bool _zoomAble = false;
    bool _rotateAble = false;
    bool _pivotAtFingers = false;
    bool _swallowTouches = true;
    int _touchPriority = 0;
    bool _endedByProgram = false;
    engine::Vec2 _nodeStartPosition;
    engine::Vec2 _startPoint;  // parent space
    engine::Vec2 _startPointWorld;
    engine::Vec2 _lastPoint;  // parent space
    engine::Vec2 _lastPointWorld;
    engine::Vec2 _directionPoint;  // world
    engine::Vec2 _largestOffsets;
    long long _touchStartTime = 0;
    bool _relativeMove = true;
    bool _lastRightwards = false;
    bool _lastUpwards = false;
    bool _firstMovePending = false;
    int _trackedTouchId = -1;
    int _firstFingerId = -1;
    int _secondFingerId = -1;
    bool _touching = false;
    bool _twoFingers = false;
    bool _pinching = false;
    bool _isClick = false;
    bool _selected = false;
    bool _customRectOn = false;
    bool _customRectInNodeSpace = false;
    engine::Rect _customTouchRect;
    bool _hollowRectOn = false;
    engine::Rect _hollowTouchRect;
    bool _enabled = true;
    bool _invisibleTouchAble = false;
    bool _grey = false;

    float _userTag = -1;
    engine::Ref* _userRef = nullptr;
    engine::Vec2 _savedPosition;
    float _savedScaleX = 1, _savedScaleY = 1;
    int _savedZOrder = 0;
    int _savedGlobalZOrder = 0;
    float _savedRotation = 0;
    bool _savedEnabled = true;
    bool _savedVisible = true;
    unsigned char _savedOpacity = 255;
    engine::Node* _followed = nullptr;
    engine::Vec2 _followOffset;
    bool _followScale = false;
    bool _followRotation = false;
    bool _autoRegister = true;

    engine::EventListenerTouchOneByOne* _oneByOneListener = nullptr;
    engine::EventListenerTouchAllAtOnce* _allAtOnceListener = nullptr;
    engine::EventListenerCustom* _startListener = nullptr;

    std::unique_ptr<Rare> _rare;

    long long _doubleClickSpeed = 250;
    bool _clickEffect = true;
    bool _horizontalMove = true;
    bool _verticalMove = true;
    bool _moveEffect = true;
    engine::Rect _moveAbleRect;
    float _zoomMinScale = 0.5f;
    float _zoomMaxScale = 2.0f;
    bool _effectOpacityEnabled = true;
    unsigned char _effectOpacity = 200;
    bool _effectColorEnabled = true;
    engine::Color3B _effectColor;
    bool _touchOneNodeOnce = true;
    int _animationActionTag = 0;

    mutable engine::Node* _node = nullptr;  // nodeInstance(), found on first use
};
