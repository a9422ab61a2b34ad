#pragma once
// The frame around the sticker or jewel framed on the enlarged finger: a delete button at its
// bottom-left corner and, at its top-right, a handle that turns and scales the decoration as
// the finger turns and pulls it around the decoration's centre. The single-finger view makes
// it with the scene and its layer "change_layer" (the box: children "Image_1" to "Image_4",
// the frame's left, top, right and bottom lines, "change_delete" and "change_yes"), owns it,
// forwards onEnter / onExit and calls show when a decoration is touched, dragged or added. A
// node the layout lacks is logged once and the box goes on without it.
//
// Each handle gesture records one undo step (scale and rotation from before it) at its touch
// begin; the scale is held to 0.23-1 on the sticker tab and 0.26-1 otherwise. A gesture step
// whose previous touch lies on the decoration's centre is skipped, and the angle's cosine is
// clamped to [-1, 1], so scale and rotation stay finite. The box hides 2 s after a gesture
// ends unless shown again, on "NailSelectedBoxHide" (fixed priority -1, from onEnter to
// onExit) and on delete; delete removes the decoration through the model by its goods' Item
// type (a sticker or not), whatever tab is open. Main thread only.
#include "engine/base/RefPtr.h"
#include "engine/math/Geometry.h"

#include <memory>
#include <vector>

class NailMainScene;
class ZQLayer;
class ZQSprite;
class ZQTouchEvent;

namespace engine {
class EventCustom;
class EventListenerCustom;
class Node;
}  // namespace engine

namespace morvaxen_Nail {
class NailSceneModel;
}  // namespace morvaxen_Nail

class NailSelectedBox {
public:
    NailSelectedBox(NailMainScene& scene, ZQLayer* box);
    ~NailSelectedBox();
    NailSelectedBox(const NailSelectedBox&) = delete;
    NailSelectedBox& operator=(const NailSelectedBox&) = delete;

    void onEnter();
    void onExit();

    // Frames the sprite (a pending auto-hide is cancelled); with autoHide the box hides 2 s
    // later.
    void show(ZQSprite* sprite, bool autoHide);
    void hide(engine::EventCustom* event = nullptr);
    // The frame around a size: the box is the size plus 100 each way; the decoration's touch
    // area its own rectangle grown by 50 on every side.
    void initSize(const engine::Size& size);

    ZQLayer* getBox() const { return _box; }
    ZQSprite* getSelected() const { return _selected; }
    ZQSprite* getDeleteBtn() const { return _deleteBtn; }
    ZQSprite* getScalingBtn() const { return _scalingBtn; }

    // The scale range of a decoration on the sticker tab and otherwise.
    static constexpr float kStickerMinScale = 0.23f;
    static constexpr float kJewelMinScale = 0.26f;
    static constexpr float kMaxScale = 1.0f;
    static constexpr float kAutoHideSeconds = 2.0f;
    // The handle's step: the decoration's new scale and rotation for a touch moving from
    // previous to current around centre (world space), from its scale and rotation, held to
    // [minScale, kMaxScale]. False (nothing to apply) when previous lies on the centre.
    static bool turnAndPull(const engine::Vec2& centre, const engine::Vec2& previous, const engine::Vec2& current,
                            float minScale, float& scale, float& rotation);

private:
    void init();
    void bindNode();
    void binDeleteBtn();
    void bindScalingBtn();
    void initLinesPosAndSize();
    void onDeleteBtnClicked(engine::Node* node, ZQTouchEvent* event);
    bool onTouchScalingBtnBegin(engine::Node* node, ZQTouchEvent* event);
    bool onMovingScalingBtn(engine::Node* node, ZQTouchEvent* event);
    void onTouchScalingBtnEnded(engine::Node* node, ZQTouchEvent* event);

    NailMainScene* _scene;
    ZQLayer* _box;
    engine::Node* _lines[4] = {nullptr, nullptr, nullptr, nullptr};
    ZQSprite* _deleteBtn = nullptr;
    ZQSprite* _scalingBtn = nullptr;
    // Held while framed, so a decoration removed elsewhere never leaves the box dangling.
    engine::RefPtr<ZQSprite> _selectedRef;
    ZQSprite* _selected = nullptr;
    std::shared_ptr<morvaxen_Nail::NailSceneModel> _model;
    std::vector<engine::RefPtr<engine::EventListenerCustom>> _listeners;
};
