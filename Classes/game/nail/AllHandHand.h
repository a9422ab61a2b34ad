#pragma once
// The whole-hand page's hand (the layout's "hand" under "bg") with its five nails "hand001" to
// "hand005" (finger n - 1 each; a nail's tag is its finger plus 1). It owns no design: it
// follows the design model (morvaxen_Nail::NailSceneModel) through the model's events and
// copies from the model's five per-finger paint textures.
//
// Each nail carries the layer stack of NailShow.h (CommonInNail::initNailShow): paint z 1,
// pattern z 3, sticker clip z 9, top layer (highlight) z 10, jewel clip z 11. The stickers and
// jewels on the big hand are copies; the model's own sprites belong to the single-finger view.
// All five nails show one nail-form picture, so nail 0 is the nail-shape mask of every finger.
// The fifth nail (the thumb) sits in a clip of its own, inside the hand's "hand_layer", whose
// stencil is the shape's "shade" picture (the layout's "hand006" at first); its top layer is
// the shape's "highlight_shade" picture, the other four get "highlights".
//
// A tap on a nail (debounced 500 ms under "AllHandNailsClicked", the click sound) chooses the
// finger, sets the single-finger editor's first tab, polish group and fill state, shows the
// scene's shield and turns and zooms the hand in 0.3 s so that the nail lands on the
// single-finger editor's enlarged nail; then "RotateHandAfter" (int*: the finger), the
// single-finger layer shown, "UndoBtnCanClickedListen" (bool* false) and page 1. A nail whose
// hand has a zero bounding box or scale is not zoomed onto: the page switches at once.
// "RotateHandBack" (user data not read) brings the edited finger back onto the big hand,
// turns the hand back in 0.3 s, restores the saved anchor and position exactly, sets page 0
// and hides the shield.
//
// Heard from onEnter to onExit (fixed priority -1), in this order: "RotateHandBack",
// "HandSkinChanged", "NailPolishChanged" (int*), "NailShapeChanged", "PatternChanged"
// (RenderTexture*), "ClearAllStickers", "ClearAllJewelrys", "AllHand2CopyHand"
// (CopyHandNails*), "CopyCopyLayerBack" (CopyHandNails*), "SynchronousDataListener",
// "CopyDataStart", "ClearPattern" (int*), "AddStickers" and "AddJewelry"
// (NailDecorationEvent*), "PatternChanged2" (NailPatternChangedEvent*), "HideFingerClickedTip".
// A finger number outside 0-4 in any of them, and missing user data, is ignored with a
// warning. A picture, Item or PatternTemplate row that is missing leaves its layer as the
// handler says (cleared by changePattern, unchanged by "PatternChanged2") and is logged.
//
// Not a node: the nail scene owns it, forwards onEnter and onExit and deletes it. Main
// thread only.
#include "game/nail/NailShow.h"

#include "engine/base/RefPtr.h"
#include "engine/math/Vec.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class NailMainScene;
class ZQBase;
class ZQSprite;
namespace engine {
class ClippingNode;
class EventCustom;
class EventListenerCustom;
class Node;
class RenderTexture;
}  // namespace engine
namespace morvaxen_Nail {
class NailSceneModel;
}  // namespace morvaxen_Nail

class AllHandHand {
public:
    static constexpr int kNailCount = 5;
    // Seconds of the turn onto a nail and back.
    static constexpr float kTurnSeconds = 0.3f;

    AllHandHand(NailMainScene* scene, ZQSprite* hand, ZQSprite* bigNail);
    ~AllHandHand();
    AllHandHand(const AllHandHand&) = delete;
    AllHandHand& operator=(const AllHandHand&) = delete;

    void init();
    void onEnter();
    void onExit();
    void show();
    void hide();

    // Nail i (0-4) of the big hand, or null.
    ZQBase* getNail(int i) const;
    ZQSprite* getHand() const { return _hand; }
    // Finger i's layers (an empty record outside 0-4).
    const NailShow& getLayers(int i) const;
    engine::ClippingNode* getFifthNailClip() const { return _fifthClip; }

    void addNailShow(ZQSprite* nail, NailShow& layers);
    void nailClicked(engine::Node* nail);
    void beforeRotateHandInitData();
    // Turns and zooms the hand onto the nail over the duration, then calls done.
    void rotateHand(ZQSprite* nail, const std::function<void()>& done, float duration);
    // Turns back over the duration, restores the saved anchor and position, page 0, done.
    void rotateHandBack(const std::function<void()>& done, float duration);
    // The edited finger's paint and decorations onto the big hand; the current whole-hand tab
    // selected again (the bottom menu refreshes).
    void beforeRotateHandBack();
    void rotateBackHandCall();

    // Target := source cut to the nail form (nail 0's alpha); flushed.
    void refreshRenderTextureByRenderTexture(engine::RenderTexture* target, engine::RenderTexture* source);
    void refreshNailPolishByRenderTexture(int finger);
    // Finger's pattern layer := the colour inside the pattern's shape inside the nail, or
    // cleared when the pattern lacks an id, a row or a picture.
    void changePattern(int finger);
    // Replaces the clip by a new one whose stencil is nail 0's present picture, keeping its
    // children in order; the reference then names the new clip (null stays null).
    void changeClippingNodeStencilByNailShape(engine::ClippingNode*& clip);
    void refreshStencil();

    // Event handlers.
    void refreshHandSkin();
    void refreshNailPolish(int finger);
    void refreshNailShape();
    void patternChangedCall(engine::RenderTexture* singlePattern);
    void patternChanged2Call(int finger);
    void clearPattern(int finger);
    void clearStickersCall();
    void clearJewelrysCall();
    void addStickerCall(engine::EventCustom* event);
    void addJewelryCall(engine::EventCustom* event);
    void listenCopyData(engine::EventCustom* event);
    void copyDataBackCall(engine::EventCustom* event);
    void listenCopyDataCall();

private:
    void initAllHandNails();
    void initAllListener();
    void releaseAllListener();
    void initFifthNail(ZQSprite* nail);
    // The decorations of the finger's clip := copies of the model's sprites.
    void refreshDecorations(int finger);
    static bool isFinger(int finger, const char* where);
    engine::Vec2 nailCentre(int finger) const;

    NailMainScene* _scene;
    ZQSprite* _hand;
    std::array<ZQSprite*, kNailCount> _nails{};
    float _savedHandScale = 0;
    engine::Vec2 _moveOffset;
    float _savedNailRotation = 0;
    engine::Vec2 _savedHandPosition;
    engine::Vec2 _savedHandAnchor;
    std::shared_ptr<morvaxen_Nail::NailSceneModel> _model;
    std::array<NailShow, kNailCount> _layers{};
    engine::ClippingNode* _fifthClip = nullptr;  // a child of "hand_layer"
    // Held, so that removing them stays safe after the dispatcher dropped every listener.
    std::vector<engine::RefPtr<engine::EventListenerCustom>> _listeners;
};
