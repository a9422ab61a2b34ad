// The whole-hand view: building the nails, the listeners, the turn onto a nail and back, and
// the copy dialog's support. The drawing of the nails' layers is in AllHandHandDraw.cpp.
#include "game/nail/AllHandHand.h"

#include "framework/sprite/ZQSprite.h"
#include "framework/utils/GameLog.h"
#include "framework/utils/ZQUtils.h"
#include "framework/widgets/ZQLayer.h"
#include "game/common/VoiceController.h"
#include "game/nail/CommonInNail.h"
#include "game/nail/CopyDrawNail.h"
#include "game/nail/NailDrawing.h"
#include "game/nail/NailListeners.h"
#include "game/nail/NailMainScene.h"
#include "game/nail/NailSceneModel.h"
#include "game/nail/NailSceneNodes.h"
#include "utils/Utils4Me.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/renderer/RenderTexture.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Director.h"

#include <cstdio>

namespace {

// Runs the big hand's interaction: it finds the five nails, gives them their layers and click
// handlers, and keeps the event listeners registered between onEnter and onExit. A tap writes the
// finger and editor state to the model, then rotateHand saves the hand's placement and zooms;
// rotateHandBack undoes that from the saved fields, so the two calls must alternate. Before
// turning back, the edited finger's paint and decorations are brought over from the model. For the
// copy dialog the nails' layers are lent to another hand and returned, and the current finger's
// design is written onto the chosen fingers.
constexpr const char* kWho = "AllHandHand";

engine::EventDispatcher* dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }

std::string numberedNail(int n) {
    // Three digits with leading zeros, so 1 gives "hand001" and 6 gives "hand006", the thumb's
    // mask. Sixteen bytes hold even the longest int: 4 letters, 11 characters and the terminator.
    char name[16];
    std::snprintf(name, sizeof name, "hand%03d", n);
    return name;
}

// The node's anchor on screen.
engine::Vec2 worldPosition(engine::Node* node) {
    // A position is relative to the parent, so the parent does the conversion. A node without a
    // parent gives its own position, and null gives the zero vector.
    engine::Node* parent = node ? node->getParent() : nullptr;
    return parent ? parent->convertToWorldSpace(node->getPosition()) : (node ? node->getPosition() : engine::Vec2());
}

// A new sprite on the decoration's texture with its goods id, depth and placement.
ZQSprite* copyDecoration(ZQSprite* from) {
    // The source must not be null. A null result means that no sprite could be made, and the
    // callers skip that decoration.
    ZQSprite* copy = ZQSprite::createWithTexture(from->getTexture(), nullptr);
    if (!copy) return nullptr;
    copy->setUserString(from->getUserString());
    copy->setLocalZOrder(from->getLocalZOrder());
    copy->setRotation(from->getRotation());
    copy->setScaleX(from->getScaleX());
    copy->setScaleY(from->getScaleY());
    copy->setPosition(from->getPosition());
    return copy;
}

// Moves every child of from to to, in order, keeping their local z orders.
void moveChildren(engine::Node* from, engine::Node* to) {
    if (!from || !to || from == to) return;
    // Removing a child changes the parent's list, so the loop runs over a copy. The references in
    // it also keep each child alive between leaving one parent and joining the next.
    std::vector<engine::RefPtr<engine::Node>> children(from->getChildren().begin(), from->getChildren().end());
    for (const auto& child : children) {
        const int z = child->getLocalZOrder();
        // Without cleanup, the child's actions and callbacks survive the change of parent.
        child->removeFromParentAndCleanup(false);
        to->addChild(child.get(), z);
    }
}

}  // namespace

AllHandHand::AllHandHand(NailMainScene* scene, ZQSprite* hand, ZQSprite* /*bigNail*/)
    : _scene(scene), _hand(hand), _model(scene ? scene->getModel() : nullptr) {
    init();
}

AllHandHand::~AllHandHand() {
    // The handlers capture this, so they have to go even when the view is deleted without an
    // onExit.
    releaseAllListener();
    // A turn still running would call back into this view.
    if (_hand) _hand->stopAllActions();
    // The hand is a plain pointer used just above, so it must still exist when this view is
    // deleted.
    _model.reset();
}

void AllHandHand::init() { initAllHandNails(); }

bool AllHandHand::isFinger(int finger, const char* where) {
    if (finger >= 0 && finger < kNailCount) return true;
    game_log::warn(where, "finger " + std::to_string(finger) + " is not 0-4: ignored");
    return false;
}

void AllHandHand::initAllHandNails() {
    if (!_hand) {
        nail_nodes::reportMissing("hand", kWho);
        return;
    }
    for (int n = 1; n <= kNailCount; ++n) {
        ZQSprite* nail = nail_nodes::findSprite(_hand, numberedNail(n), kWho);
        _nails[n - 1] = nail;
        if (!nail) continue;
        nail->setTag(n);
        // Saved before initFifthNail resets the thumb's placement; rotateHand aims with these
        // saved values, not with the present ones.
        nail->saveCurrentPosition();
        nail->saveCurrentScale();
        nail->noClickMoveEffect();
        nail->setOnClick([this](engine::Node* node, ZQTouchEvent*) { nailClicked(node); });
        addNailShow(nail, _layers[n - 1]);
        // Comes after addNailShow, because initFifthNail changes the picture of the top layer made
        // there. Without that layer the picture change is skipped and the thumb is still clipped.
        if (n == kNailCount) initFifthNail(nail);
    }
}

void AllHandHand::initFifthNail(ZQSprite* nail) {
    ZQSprite* mask = nail_nodes::findSprite(_hand, numberedNail(kNailCount + 1), kWho);
    engine::Node* layer = nail_nodes::find(_hand, "hand_layer", kWho);
    if (!mask || !layer) return;  // the thumb stays where the layout put it, unclipped
    ZQSprite* stencil = ZQSprite::createWithTexture(mask->getTexture(), mask->getSpriteFileName().c_str());
    _fifthClip = morvaxen::createClippingNode(stencil);
    if (!_fifthClip) return;
    layer->addChild(_fifthClip);
    Utils4Me::changeLayer(nail, _fifthClip, false);
    // The old placement was relative to the former parent, so inside the clip the thumb starts
    // again at the origin, unturned and at scale 1. Since rotateHand reads the present rotation, a
    // tap on the thumb turns the hand by 0 degrees and only moves and zooms it.
    nail->setPosition(engine::Vec2::ZERO);
    nail->setRotation(0);
    nail->setScale(1);
    if (auto* top = dynamic_cast<ZQSprite*>(_layers[kNailCount - 1].topLayer)) {
        const int shape = _model ? _model->getNailShape() : 1;
        top->loadSpriteTexture(morvaxen::highlightShadePath(shape).c_str(), false, true);
    }
}

void AllHandHand::addNailShow(ZQSprite* nail, NailShow& layers) {
    CommonInNail* common = _scene ? _scene->getCommonInNail() : nullptr;
    if (!common) {
        game_log::warn(kWho, "no CommonInNail: the nail has no layers");
        return;
    }
    common->initNailShow(nail, layers, true);
}

const NailShow& AllHandHand::getLayers(int i) const {
    // The result is a reference, so the empty record for a bad index needs static storage.
    static const NailShow none;
    return i >= 0 && i < kNailCount ? _layers[i] : none;
}

// ------------------------------------------------------------------ listeners

void AllHandHand::onEnter() { initAllListener(); }

void AllHandHand::onExit() { releaseAllListener(); }

void AllHandHand::initAllListener() {
    // A second onEnter without an onExit between would otherwise register each handler twice.
    // Registering again after an onExit depends on releaseAll leaving the list empty.
    if (!_listeners.empty()) return;
    auto intData = [](engine::EventCustom* event, const char* name) -> int {
        const int* finger = event ? event->getUserDataAs<int>() : nullptr;
        if (finger) return *finger;
        game_log::warn(kWho, std::string("\"") + name + "\" without its finger: ignored");
        // The handler still runs after missing data, with -1 as its finger, so each handler fed
        // from here must check the range itself.
        return -1;
    };
    using nail_listeners::listen;
    listen(_listeners, "RotateHandBack", [this](engine::EventCustom*) { rotateBackHandCall(); });
    listen(_listeners, "HandSkinChanged", [this](engine::EventCustom*) { refreshHandSkin(); });
    listen(_listeners, "NailPolishChanged",
           [this, intData](engine::EventCustom* e) { refreshNailPolish(intData(e, "NailPolishChanged")); });
    listen(_listeners, "NailShapeChanged", [this](engine::EventCustom*) { refreshNailShape(); });
    listen(_listeners, "PatternChanged", [this](engine::EventCustom* e) {
        patternChangedCall(e ? e->getUserDataAs<engine::RenderTexture>() : nullptr);
    });
    listen(_listeners, "ClearAllStickers", [this](engine::EventCustom*) { clearStickersCall(); });
    listen(_listeners, "ClearAllJewelrys", [this](engine::EventCustom*) { clearJewelrysCall(); });
    listen(_listeners, "AllHand2CopyHand", [this](engine::EventCustom* e) { listenCopyData(e); });
    listen(_listeners, "CopyCopyLayerBack", [this](engine::EventCustom* e) { copyDataBackCall(e); });
    listen(_listeners, "SynchronousDataListener", [this](engine::EventCustom*) { beforeRotateHandBack(); });
    listen(_listeners, "CopyDataStart", [this](engine::EventCustom*) { listenCopyDataCall(); });
    listen(_listeners, "ClearPattern",
           [this, intData](engine::EventCustom* e) { clearPattern(intData(e, "ClearPattern")); });
    listen(_listeners, "AddStickers", [this](engine::EventCustom* e) { addStickerCall(e); });
    listen(_listeners, "AddJewelry", [this](engine::EventCustom* e) { addJewelryCall(e); });
    listen(_listeners, "PatternChanged2", [this](engine::EventCustom* e) {
        const auto* changed = e ? e->getUserDataAs<morvaxen_Nail::NailPatternChangedEvent>() : nullptr;
        patternChanged2Call(changed ? changed->finger : -1);
    });
    listen(_listeners, "HideFingerClickedTip", [](engine::EventCustom*) {});
}

void AllHandHand::releaseAllListener() { nail_listeners::releaseAll(_listeners); }

void AllHandHand::show() {
    if (_hand) _hand->setVisible(true);
}

void AllHandHand::hide() {
    if (_hand) _hand->setVisible(false);
}

ZQBase* AllHandHand::getNail(int i) const {
    if (i < 0 || i >= kNailCount) return nullptr;
    return _nails[i];
}

// ------------------------------------------------------------------ the turn

void AllHandHand::nailClicked(engine::Node* nail) {
    if (!nail || !_model || !ZQUtils::canClick("AllHandNailsClicked", 500)) return;
    const int finger = nail->getTag() - 1;
    if (!isFinger(finger, "AllHandHand::nailClicked")) return;
    morvaxen::Singleton<VoiceController>::getInstance()->playCommonBtnClickedSound();
    _model->setFingerNum(finger);
    beforeRotateHandInitData();
    // The scene needs no check here: the model is taken from the scene in the constructor, so a
    // model implies a scene. The shield stays up for the whole stay on the single-finger page,
    // until rotateBackHandCall's turn has ended.
    if (ZQLayer* shield = _scene->getShieldLayer()) shield->setVisible(true);
    rotateHand(_nails[finger], [this, finger] {
        // The event carries a pointer to this local, which ends with the callback, so a listener
        // must copy the number and not keep the pointer.
        int turned = finger;
        dispatcher()->dispatchTypedCustomEvent("RotateHandAfter", &turned);
        if (engine::Node* single = _scene->getSingleLayer()) single->setVisible(true);
        bool canUndo = false;
        dispatcher()->dispatchTypedCustomEvent("UndoBtnCanClickedListen", &canUndo);
        if (_model) _model->setCurPage(morvaxen_Nail::kPageSingleFinger);
    }, kTurnSeconds);
}

void AllHandHand::beforeRotateHandInitData() {
    if (!_model) return;
    _model->setSingleFingerSelectedMenuOne(morvaxen_Nail::kMenuPolish);
    _model->setSingleFingerSelectedNailPolish(morvaxen_Nail::kPolishGroupPlain);
    _model->setCurDrawNailPolishState(morvaxen_Nail::kDrawFill);
}

void AllHandHand::rotateHand(ZQSprite* nail, const std::function<void()>& done, float duration) {
    if (!_hand || !nail) {
        done();
        return;
    }
    // Each call overwrites the saved placement. A second turn without a return between would save
    // the zoomed hand as the one to restore.
    _savedHandAnchor = _hand->getAnchorPoint();
    _savedHandPosition = _hand->getPosition();
    // The nail's place in the hand becomes an anchor fraction. An unrotated hand of 400 x 600 at
    // scale 0.5 has a box of 200 x 300, so a nail at (100, 300) gives 0.5 * 100 / 200 = 0.25 and
    // 0.5 * 300 / 300 = 0.5.
    const engine::Vec2 place = nail->getSavedPosition();
    const float handScale = _hand->getScale();
    const engine::Size box = _hand->getBoundingBox().size;
    const float nailScale = nail->getSavedScale();
    if (box.width == 0 || box.height == 0 || handScale == 0 || nailScale == 0) {
        // Nothing to aim at: the page switches without the zoom.
        game_log::warn(kWho, "the hand or the nail has no size or scale: no zoom onto the nail");
        // With no rotation, no offset and the present scale saved, a later rotateHandBack runs its
        // full time without moving anything. The anchor and position were already saved above.
        _savedNailRotation = 0;
        _moveOffset = engine::Vec2::ZERO;
        _savedHandScale = handScale;
        done();
        return;
    }
    // The anchor moves onto the nail, the position with it, so the hand stays where it is.
    const engine::Vec2 anchor(handScale * place.x / box.width, handScale * place.y / box.height);
    const engine::Size content = _hand->getContentSize();
    const engine::Vec2 moved(_hand->getPositionX() + (anchor.x - _savedHandAnchor.x) * content.width,
                             _hand->getPositionY() + (anchor.y - _savedHandAnchor.y) * content.height);
    _hand->setAnchorPoint(anchor);
    _hand->setPosition(moved);

    _savedNailRotation = nail->getRotation();
    ZQSprite* single = _scene ? _scene->getSingleFingerNail() : nullptr;
    // Measured only now, because the new anchor and position change the transform that the nail's
    // world position goes through. The hand turns and scales about its anchor, the nail, so the
    // move alone decides where the nail lands.
    _moveOffset = single ? worldPosition(single) - worldPosition(nail) : engine::Vec2::ZERO;
    _savedHandScale = handScale;
    const float singleScale = single && single->getParent() ? single->getParent()->getScale() : 1.0f;
    const float target = singleScale / (nailScale * handScale);
    // The turn and the move are relative, the scale is absolute. A nail rotated by 20 degrees
    // turns the hand by -20 here, and rotateHandBack adds the 20 again.
    _hand->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::RotateBy::create(duration, -_savedNailRotation),
                              engine::MoveBy::create(duration, _moveOffset), engine::ScaleTo::create(duration, target)),
        engine::CallFunc::create(done)));
}

void AllHandHand::rotateHandBack(const std::function<void()>& done, float duration) {
    // The reverse move ends at the shifted position with the anchor still on the nail, so both are
    // put back here, after the turn. The lambda holds its own copy of done, because it runs long
    // after the caller's reference may be gone.
    auto finish = [this, done] {
        if (_hand) {
            _hand->setAnchorPoint(_savedHandAnchor);
            _hand->setPosition(_savedHandPosition);
        }
        if (_model) _model->setCurPage(morvaxen_Nail::kPageAllHand);
        done();
    };
    if (!_hand) {
        finish();
        return;
    }
    // Expects rotateHand's action to have ended. Started earlier, the two would run on the hand
    // together and the relative steps would mix.
    _hand->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::RotateBy::create(duration, _savedNailRotation),
                              engine::MoveBy::create(duration, engine::Vec2::ZERO - _moveOffset),
                              engine::ScaleTo::create(duration, _savedHandScale)),
        engine::CallFunc::create(finish)));
}

void AllHandHand::rotateBackHandCall() {
    // Done before the turn starts, so that the hand already shows the edited design while it zooms
    // out.
    beforeRotateHandBack();
    rotateHandBack([this] {
        if (ZQLayer* shield = _scene ? _scene->getShieldLayer() : nullptr) shield->setVisible(false);
    }, kTurnSeconds);
}

void AllHandHand::beforeRotateHandBack() {
    if (!_model) return;
    // Also reached through "SynchronousDataListener", with no turn following. A finger outside 0-4
    // skips the tab selection below as well.
    const int finger = _model->getFingerNum();
    if (!isFinger(finger, "AllHandHand::beforeRotateHandBack")) return;
    refreshNailPolishByRenderTexture(finger);
    refreshDecorations(finger);
    _model->setAllHandSelectedMenu1Item(_model->getAllHandMenuOneSelected().second);
}

// ------------------------------------------------------------------ copy dialog

void AllHandHand::listenCopyData(engine::EventCustom* event) {
    const auto* nodes = event ? event->getUserDataAs<CopyHandNails>() : nullptr;
    if (!nodes) {
        game_log::warn(kWho, "\"AllHand2CopyHand\" without the copy hand's nails: the layers stay");
        return;
    }
    // The layer nodes themselves move, not copies, so the pointers in _layers stay valid and now
    // name nodes under the copy hand. The big hand's nails are left without children until
    // copyDataBackCall; a nail missing on either side is skipped.
    for (int i = 0; i < kNailCount; ++i) moveChildren(_nails[i], (*nodes)[i]);
}

void AllHandHand::copyDataBackCall(engine::EventCustom* event) {
    const auto* nodes = event ? event->getUserDataAs<CopyHandNails>() : nullptr;
    if (!nodes) {
        game_log::warn(kWho, "\"CopyCopyLayerBack\" without the copy hand's nails: the layers stay");
        return;
    }
    // Every child of a copy nail comes over, so those nails must hold nothing of their own. This
    // has to run before the copy hand is destroyed, or the layers would go with it.
    for (int i = 0; i < kNailCount; ++i) moveChildren((*nodes)[i], _nails[i]);
}

void AllHandHand::listenCopyDataCall() {
    if (!_model) return;
    const int current = _model->getFingerNum();
    if (!isFinger(current, "AllHandHand::listenCopyDataCall")) return;
    auto& renders = _model->getDrawRenders();
    auto render = [&renders](int finger) -> engine::RenderTexture* {
        // The list may be shorter than five. A missing texture gives null, which skips only the
        // paint step; the polish id, pattern and decorations are still copied.
        return static_cast<size_t>(finger) < renders.size() ? renders[finger].get() : nullptr;
    };
    for (int i = 0; i < kNailCount; ++i) {
        // With current finger 2 and fingers 0, 2 and 4 selected, only 0 and 4 are written.
        if (i == current || !_model->isSelectedInCopyLayer(i)) continue;
        _model->setNailPolish(i, _model->getNailPolishArr()[current]);
        if (render(i) && render(current)) {
            // The paint itself, hand-painted strokes included; flushed so it is current now.
            morvaxen::renderRenderTexture(render(i), render(current));
            engine::Renderer::current()->render();
            refreshRenderTextureByRenderTexture(_layers[i].paintTexture, render(current));
        }
        _model->setNailPattern(i, _model->getNailPatternArr()[current]);
        // Clears the layer when the current finger's pattern has no id, row or picture, so finger
        // i does not keep its old pattern.
        changePattern(i);
        // Copies first: adding to finger i never changes the current finger's lists, but the
        // lists are read before any event can run.
        std::vector<engine::RefPtr<ZQSprite>> stickers(_model->getStickersArr()[current].begin(),
                                                       _model->getStickersArr()[current].end());
        std::vector<engine::RefPtr<ZQSprite>> jewels(_model->getJewelrysArr()[current].begin(),
                                                     _model->getJewelrysArr()[current].end());
        // Emptied first, so the current finger's stickers replace those of finger i and do not
        // join them.
        _model->clearOneStickers(i);
        for (const auto& sticker : stickers) {
            // Each finger gets sprites of its own, since a node can have only one parent and the
            // originals stay in the current finger's list.
            if (ZQSprite* copy = copyDecoration(sticker.get())) _model->addStickers(i, copy);
        }
        _model->clearOneJewelrys(i);
        for (const auto& jewel : jewels) {
            if (ZQSprite* copy = copyDecoration(jewel.get())) _model->addJewelry(i, copy);
        }
        // Runs once both lists are complete and rebuilds the clips from them.
        refreshDecorations(i);
    }
}
