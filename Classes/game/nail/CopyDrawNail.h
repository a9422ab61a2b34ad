#pragma once
// The modal dialog in which the design of the finger being edited is copied onto other
// fingers: a small hand ("copy_hand") with its five nails (sprites "1" to "5", fingers 0-4), a
// check mark beside each finger ("selected1" to "selected5") and the buttons "button_apply",
// "button_close" and "button_cancel" of the layout's layer "copy_layer", which the dialog
// takes out of the layout and wraps (reused at every opening). The scene makes it once, owns it
// and forwards onEnter / onExit. A node the layout lacks is logged once and the dialog goes on
// without it.
//
// The chosen fingers are the model's copy mask; a tap on nail i or check mark i toggles finger
// i (debounced 500 ms per finger). The check mark of the finger being edited is hidden.
// Close and cancel share one debounce key. The copying itself is the whole-hand view's, on
// "CopyDataStart".
//
// Heard (fixed priority -1, from onEnter to onExit): "ShowCopyLayer" (opens),
// "CopyLayerItemSelected" (int* finger: its check mark), "HandSkinChanged" and
// "NailShapeChanged" (the hand's and nails' pictures follow the model).
// Dispatched: "AllHand2CopyHand" (CopyHandNails*) on opening; "CopyDataStart" (no data) on
// apply; after the close animation, the mask emptied, "CopyCopyLayerBack" (CopyHandNails*)
// and, only after apply, "RotateHandBack" and "HideNailControllerBar" (no data) with the
// single-finger layer hidden. Main thread only.
#include <array>
#include "engine/base/RefPtr.h"

#include <memory>
#include <vector>

class KXModalDialog;
class KXModalDialogEx;
class NailMainScene;
class ZQBase;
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

// The copy hand's five nails, finger 0 to 4 (a missing one null).
using CopyHandNails = std::array<ZQSprite*, 5>;

class CopyDrawNail {
public:
    // copyLayer: the layout's "copy_layer"; singleLayer: the single-finger page, hidden after
    // an applied copy (the scene's getCopyLayer() and getSingleLayer() by default).
    explicit CopyDrawNail(NailMainScene& scene);
    CopyDrawNail(NailMainScene& scene, engine::Node* copyLayer, engine::Node* singleLayer);
    ~CopyDrawNail();
    CopyDrawNail(const CopyDrawNail&) = delete;
    CopyDrawNail& operator=(const CopyDrawNail&) = delete;

    void onEnter() { initAllListener(); }
    void onExit() { releaseListener(); }

    void show(engine::EventCustom* event = nullptr);
    void hide();
    void refreshSelectdState();
    void refreshSelectedItem(int finger);

    // Check mark 0-4, null for any other index; the apply button (for the tutorial).
    ZQBase* getSelectBtn(int finger) const;
    ZQBase* getApplyBtn() const;
    KXModalDialogEx* getDialog() const { return _dialog; }
    const CopyHandNails& getNails() const { return _nails; }
    ZQSprite* getCopyHand() const { return _copyHand; }

    static constexpr const char* kSelectedPicture = "game/ui/new_item/item_copy_selected.png";
    static constexpr const char* kSelectPicture = "game/ui/new_item/item_copy_select.png";

private:
    void init();
    void initDialog();
    void initBtns();
    void initHand();
    void initNails();
    void initSelectedBtns();
    void initAllListener();
    void releaseListener();
    void selectedBtnClicked(int finger);
    void skinChangedCall(engine::EventCustom* event);
    void nailShapeChangedCall(engine::EventCustom* event);
    void itemSelectedCall(engine::EventCustom* event);
    void dialogCloseCall(KXModalDialog* dialog);

    NailMainScene* _scene;
    KXModalDialogEx* _dialog = nullptr;
    engine::Node* _copyLayer;
    engine::Node* _singleLayer;
    std::array<ZQSprite*, 5> _selected{};
    std::shared_ptr<morvaxen_Nail::NailSceneModel> _model;
    ZQSprite* _copyHand = nullptr;
    CopyHandNails _nails{};
    std::vector<engine::RefPtr<engine::EventListenerCustom>> _listeners;
    bool _copied = false;
};
