/*
 * Keeps a frame with a delete button and a turn-and-scale handle around one selected decoration.
 * Showing the box stores the selection, places and turns the box over it, then sizes the frame,
 * buttons and edge lines; the handle's callbacks go back through the same path after changing the
 * sprite. Hiding affects visibility alone, so the selection outlives it. Undo steps go to the
 * scene's step controller, and removals go to the model.
 */
#include "game/nail/NailSelectedBox.h"

#include "game/nail/NailListeners.h"
#include "game/nail/NailMainScene.h"
#include "game/nail/NailSceneModel.h"
#include "game/nail/StepController.h"

#include "data/ItemModel.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/touch/ZQTouchEvent.h"
#include "framework/utils/GameLog.h"
#include "framework/utils/MorvaxenSingleton.h"
#include "framework/widgets/ZQLayer.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr const char* kWho = "NailSelectedBox";
// The frame is the decoration's box plus this much each way; its touch area grows half as much
// on every side.
constexpr float kFrameMargin = 100.0f;
constexpr float kTouchMargin = 50.0f;
// The handle's turn is converted with this value of pi.
constexpr float kPi = 3.14f;

template <class T>
T* child(engine::Node* parent, const std::string& name) {
    T* found = parent ? dynamic_cast<T*>(parent->getChildByName(name)) : nullptr;
    if (parent && !found) game_log::error(kWho, "the layout has no node \"" + name + "\"; going on without it");
    return found;
}

}  // namespace

// The model pointer is taken once here, so the scene must already have its model when the box is
// built.
NailSelectedBox::NailSelectedBox(NailMainScene& scene, ZQLayer* box)
    : _scene(&scene), _box(box), _model(scene.getModel()) {
    init();
}

// Releasing the listeners here as well covers a box destroyed without onExit; their callback
// captures this.
NailSelectedBox::~NailSelectedBox() { onExit(); }

void NailSelectedBox::init() {
    if (!_box) {
        game_log::error(kWho, "the layout has no layer \"change_layer\"; the selection box is left out");
        return;
    }
    // With the anchor in the middle and not ignored, the position given in show is the box's
    // centre and the box turns around it, matching the decoration.
    _box->setIgnoreAnchorPointForPosition(false);
    _box->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    _box->setVisible(false);
    bindNode();
}

void NailSelectedBox::bindNode() {
    binDeleteBtn();
    bindScalingBtn();
    // The layout counts from 1 and the array from 0: "Image_1" is _lines[0].
    for (int i = 0; i < 4; ++i) _lines[i] = child<engine::Node>(_box, "Image_" + std::to_string(i + 1));
}

void NailSelectedBox::binDeleteBtn() {
    _deleteBtn = child<ZQSprite>(_box, "change_delete");
    if (!_deleteBtn) return;
    _deleteBtn->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    _deleteBtn->setOnClick([this](engine::Node* node, ZQTouchEvent* event) { onDeleteBtnClicked(node, event); });
}

void NailSelectedBox::bindScalingBtn() {
    _scalingBtn = child<ZQSprite>(_box, "change_yes");
    if (!_scalingBtn) return;
    _scalingBtn->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    _scalingBtn->setOnTouchAble(
        [this](engine::Node* node, ZQTouchEvent* event) { return onTouchScalingBtnBegin(node, event); });
    _scalingBtn->setOnWillMoveTo(
        [this](engine::Node* node, ZQTouchEvent* event) { return onMovingScalingBtn(node, event); });
    _scalingBtn->setOnTouchEnded([this](engine::Node* node, ZQTouchEvent* event) { onTouchScalingBtnEnded(node, event); });
}

void NailSelectedBox::onEnter() {
    // A second onEnter without an onExit between them must not register the listener twice.
    if (!_listeners.empty()) return;
    nail_listeners::listen(_listeners, "NailSelectedBoxHide", [this](engine::EventCustom* event) { hide(event); });
}

void NailSelectedBox::onExit() { nail_listeners::releaseAll(_listeners); }

// The selection has to be set before initSize, which also sets the selected sprite's touch area.
// Stopping the actions first drops an earlier hide timer, which would otherwise close the box
// during the new showing.
void NailSelectedBox::show(ZQSprite* sprite, bool autoHide) {
    if (!_box || !sprite) return;
    _selectedRef = sprite;
    _selected = sprite;
    _box->stopAllActions();
    _box->setVisible(true);
    _box->setPositionWorld(sprite->getPositionWorld());
    _box->setRotation(sprite->getRotation());
    initSize(sprite->getBoundingBox().size);
    if (autoHide) {
        _box->runAction(engine::Sequence::create(engine::DelayTime::create(kAutoHideSeconds),
                                                 engine::CallFunc::create([this] { hide(); })));
    }
}

void NailSelectedBox::hide(engine::EventCustom*) {
    if (_box) _box->setVisible(false);
}

// The frame uses the size passed in, while the touch area uses the sprite's own content size. A
// passed size of 80 x 60 gives a box of 180 x 160; a content size of 200 x 150 gives a touch
// rectangle starting at (-50, -50), 300 x 250 large.
void NailSelectedBox::initSize(const engine::Size& size) {
    if (!_box) return;
    _box->setContentSize(engine::Size(size.width + kFrameMargin, size.height + kFrameMargin));
    if (_selected) {
        const engine::Size own = _selected->getContentSize();
        _selected->setCustomizeTouchRect(engine::Rect(-kTouchMargin, -kTouchMargin, own.width + 2 * kTouchMargin,
                                                      own.height + 2 * kTouchMargin),
                                         true);
    }
    const engine::Size box = _box->getContentSize();
    // Positions are in the box's own space, where (0, 0) is the bottom-left corner and (width,
    // height) the top-right.
    if (_deleteBtn) _deleteBtn->setPosition(engine::Vec2::ZERO);
    if (_scalingBtn) _scalingBtn->setPosition(engine::Vec2(box.width, box.height));
    initLinesPosAndSize();
}

// The left and top lines are placed at the top-left corner, the right and bottom lines at the
// bottom-right, both corners without a button. Each line keeps its thickness and only its length
// is set: in a box 160 high with a delete button 40 high, the left line is 120 long. A missing
// button counts as size zero, so its lines run the full side.
void NailSelectedBox::initLinesPosAndSize() {
    const engine::Size box = _box->getContentSize();
    const float w = box.width;
    const float h = box.height;
    const engine::Size deleteSize = _deleteBtn ? _deleteBtn->getContentSize() : engine::Size();
    const engine::Size handleSize = _scalingBtn ? _scalingBtn->getContentSize() : engine::Size();
    // Each edge stops short of the corner button on it (the lines' anchors come from the layout).
    auto place = [](engine::Node* line, const engine::Vec2& at, float width, float height) {
        if (!line) return;
        line->setPosition(at);
        line->setContentSize(engine::Size(width, height));
    };
    if (_lines[0]) place(_lines[0], engine::Vec2(0, h), _lines[0]->getContentSize().width, h - deleteSize.height);
    if (_lines[1]) place(_lines[1], engine::Vec2(0, h), w - handleSize.width, _lines[1]->getContentSize().height);
    if (_lines[2]) place(_lines[2], engine::Vec2(w, 0), _lines[2]->getContentSize().width, h - handleSize.height);
    if (_lines[3]) place(_lines[3], engine::Vec2(w, 0), w - deleteSize.width, _lines[3]->getContentSize().height);
}

void NailSelectedBox::onDeleteBtnClicked(engine::Node*, ZQTouchEvent*) {
    // Hiding leaves _selected set, so the removal below still knows its sprite.
    hide();
    if (!_selected || !_model) return;
    // Keep the sprite alive through the removal: the model drops its reference.
    engine::RefPtr<ZQSprite> removed = _selectedRef;
    if (morvaxen::Singleton<ItemModel>::getInstance()->isPaster(_selected->getUserString())) {
        _model->removeStickers(_selected, false);
    } else {
        _model->removeJewelry(_selected, false);
    }
}

bool NailSelectedBox::onTouchScalingBtnBegin(engine::Node*, ZQTouchEvent*) {
    if (!_selected || !_scene) return false;
    // The step must be pushed before the first move, while the sprite still has the scale and
    // rotation that undo restores.
    _scene->getStepController().pushStep(std::make_shared<StickerAndJewelryStepController>(
        StickerAndJewelryStepController::Sticker, StickerAndJewelryStepController::ScaledAndRotated, _selected,
        _selected->getScale(), _selected->getRotation()));
    // Showing without auto-hide cancels a running timer, so the box does not vanish in the middle
    // of the gesture.
    show(_selected, false);
    return true;
}

bool NailSelectedBox::turnAndPull(const engine::Vec2& centre, const engine::Vec2& previous,
                                  const engine::Vec2& current, float minScale, float& scale, float& rotation) {
    const engine::Vec2 from = previous - centre;
    const engine::Vec2 to = current - centre;
    const float fromLength = from.length();
    // Written as a negated comparison so that a NaN length is refused too, before it is used as a
    // divisor.
    if (!(fromLength > 0.0f)) return false;
    const float toLength = to.length();
    // Rounding can push the quotient slightly past 1, where acos gives NaN. A touch exactly on the
    // centre has no direction, so cosine 1 means no turn, and the scale falls to minScale.
    const float cosine = toLength > 0.0f ? std::clamp(from.dot(to) / (fromLength * toLength), -1.0f, 1.0f) : 1.0f;
    const float angle = std::acos(cosine);
    // Clockwise around the centre turns the decoration clockwise (positive rotation).
    const bool clockwise = to.x * from.y - to.y * from.x > 0.0f;
    rotation += (clockwise ? angle : -angle) * 180.0f / kPi;
    scale = std::clamp(toLength * scale / fromLength, minScale, kMaxScale);
    return true;
}

bool NailSelectedBox::onMovingScalingBtn(engine::Node*, ZQTouchEvent* event) {
    if (!_selected || !event || !event->touch) return false;
    // The lower limit follows the open menu tab, not the kind of the decoration; without a model
    // the jewel limit applies.
    const float minScale =
        _model && _model->getSingleFingerMenuOneSelected().second == morvaxen_Nail::kMenuSticker ? kStickerMinScale
                                                                                                   : kJewelMinScale;
    float scale = _selected->getScale();
    float rotation = _selected->getRotation();
    // Each event adds the change since the previous touch point to the sprite's present values, so
    // no state from the start of the gesture is needed.
    if (turnAndPull(_selected->getPositionWorld(), event->touch->getPreviousLocation(), event->touch->getLocation(),
                    minScale, scale, rotation)) {
        _selected->setRotation(rotation);
        _selected->setScale(scale);
        // The frame is rebuilt after every applied step, because the sprite's bounding box and
        // rotation have changed.
        show(_selected, false);
    }
    // The handle stays on the frame's corner.
    return false;
}

void NailSelectedBox::onTouchScalingBtnEnded(engine::Node*, ZQTouchEvent*) {
    // This starts the hide timer that the gesture held off.
    if (_selected) show(_selected, true);
}
