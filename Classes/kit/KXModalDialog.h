#pragma once
// The kit's modal dialog: a layer over the whole window that holds one framework node (the
// content, as a rule a layout layer), darkens what lies behind it with a black mask, keeps
// touches away from the scene underneath, animates the content in and out, and closes on a
// tap outside the content, on the back key, or through the content's close button.
//
//   KXModalDialog* dialog = KXModalDialog::create(layout, true);   // removed after a close
//   dialog->setClickOutsideClose(true);
//   scene->addChild(dialog);
//   dialog->show(KXModalDialogAnimationBackOut);
//   ...
//   dialog->close(-1);                                             // with the shown type
//
// States: created (invisible, content disabled) -> show -> showing (visible, content enabled
// again as it was at init, animating in, mask fading to its opacity) -> shown (animation
// done) -> close -> closing (content disabled, animating out, mask fading to 0) -> hidden
// 0.6 s after the close -> with remove on close, removed from its parent 0.7 s after the
// close. show is ignored while the dialog is visible, close while the content is disabled
// (before the first show and from the start of a close). A show after the hide but before
// the removal keeps the dialog: it cancels the pending removal.
//
// The back key (through a toolbar child, KXToolbar) and a tap outside (once
// setClickOutsideClose(true)) run invokeOrClose: they press the content's close button
// (tag 3103, else 3104) when it has a click handler, and close the dialog when it has none.
// Without any outside handler a tap outside is swallowed and does nothing.
//
// This class animates types 1 and 2; KXModalDialogEx adds types 3 to 10. Main thread only.
#include "framework/widgets/ZQLayer.h"

#include <cstdint>
#include <functional>

namespace engine {
class FiniteTimeAction;
class LayerColor;
}  // namespace engine
class KXToolbar;

enum KXModalDialogAnimationType : int {
    // close(-1): the type the dialog was shown with.
    KXModalDialogAnimationShownType = -1,
    KXModalDialogAnimationNone = 0,
    // Bounce: 1.2, 0.8, then the content's scale.
    KXModalDialogAnimationBounce = 1,
    // From half size with a back-out easing; the type the game's pop-ups use.
    KXModalDialogAnimationBackOut = 2,
    // KXModalDialogEx: two soft steps over 1.1.
    KXModalDialogAnimationSoftPop = 3,
    // KXModalDialogEx: from nothing over 1.1.
    KXModalDialogAnimationGrow = 4,
    // KXModalDialogEx: down from 1.5 times the size.
    KXModalDialogAnimationShrink = 5,
    // KXModalDialogEx: in from above the window, out upwards.
    KXModalDialogAnimationFromTop = 6,
    // KXModalDialogEx: in from below the window, out downwards.
    KXModalDialogAnimationFromBottom = 7,
    // KXModalDialogEx: unfolds from a thin line.
    KXModalDialogAnimationUnfold = 8,
    // KXModalDialogEx: fades only.
    KXModalDialogAnimationFade = 9,
    // KXModalDialogEx: at once, without the opening (or the "close") sound.
    KXModalDialogAnimationInstant = 10,
};

class KXModalDialog : public ZQLayer {
public:
    using DialogCallback = std::function<void(KXModalDialog*)>;

    // Depths of the dialog's children.
    static constexpr int kZBackKey = -1;
    static constexpr int kZMask = 1;
    static constexpr int kZContent = 100;
    // Tags of the buttons invokeOrClose presses.
    static constexpr int kTagCloseButton = 3103;
    static constexpr int kTagBackButton = 3104;
    // Action tag of the delayed hide and removal that a close starts.
    static constexpr int kTagCloseHide = 3110;
    // After a close: hidden after kHideDelay, removed (with remove on close) after kRemoveDelay.
    static constexpr float kHideDelay = 0.6f;
    static constexpr float kRemoveDelay = 0.7f;

    // Null when init fails.
    static KXModalDialog* create(ZQBase* content, bool removeOnClose);

    KXModalDialog() = default;

    // --- overridable steps
    // Runs the close callback.
    virtual void doEventClosed();
    // What a tap outside and the back key do.
    virtual void invokeOrClose();
    // The delayed hide and, with remove on close, the delayed removal.
    virtual void doCloseHide();
    virtual void doShowAnimation(int type);
    virtual void doCloseAnimation(int type);
    // Marks the dialog shown and runs the shown callback; the end of every show animation.
    virtual void onDialogShown();
    virtual void doShowMaskLayer();
    virtual void doHideMaskLayer();
    // False only when the layer cannot be made. content (not owned) becomes a child at z 100,
    // disabled until the first show; its enabled states now are what every show restores.
    virtual bool init(ZQBase* content, bool removeOnClose);
    using ZQLayer::init;
    // Inside the content: left to the content. Elsewhere: taken by the dialog while it is
    // visible and enabled.
    bool touchBegan(engine::Touch* touch, engine::Event* event) override;
    void show(KXModalDialogAnimationType type) { show(static_cast<int>(type)); }
    virtual void show(int type);
    // -1 closes with the shown type.
    virtual void close(int type);

    // The dialog layer is visible.
    bool isShowing() const { return isVisible(); }
    // Visible, and the show animation has finished.
    bool isShown() const { return isVisible() && _shown; }

    // The dialog's own click handler, run for a tap outside the content; an empty one leaves
    // the dialog not clickable, so touches outside the content reach the nodes underneath.
    void setOnClickOutside(const TouchCallback& callback);
    // true: a tap outside runs invokeOrClose; false: as setOnClickOutside with an empty handler.
    void setClickOutsideClose(bool on);
    // true: the back key runs invokeOrClose (a toolbar child at z -1); false removes it.
    void setKeyEscapeClose(bool on);
    bool isKeyEscapeClose() const { return _backKey != nullptr; }

    // Take effect at the next mask fade.
    void setMaskOpacity(uint8_t opacity) { _maskOpacity = opacity; }
    uint8_t getMaskOpacity() const { return _maskOpacity; }
    void setMaskDuration(float seconds) { _maskDuration = seconds; }
    float getMaskDuration() const { return _maskDuration; }

    // Run when a close starts / when the show animation ends; an empty function clears them.
    void setOnDialogClose(const DialogCallback& callback) { _onClose = callback; }
    void setOnDialogShown(const DialogCallback& callback) { _onShown = callback; }

    ZQBase* getContent() const { return _content; }
    engine::Node* getContentNode() const;
    engine::LayerColor* getMaskLayer() const { return _mask; }
    int getShownType() const { return _shownType; }
    bool isRemoveOnClose() const { return _removeOnClose; }

protected:
    // Lays the mask over the whole window.
    void coverWindowWithMask();
    // Fades the mask to the opacity over the mask duration.
    void fadeMaskTo(uint8_t opacity);
    // The close animation of type 1 or 2, then the action then (may be null); false for
    // other types, which have none here.
    bool runCloseAnimation(int type, engine::FiniteTimeAction* then);

private:
    // The content's framework node with the tag (3103, else 3104), or null.
    ZQBase* findContentButton() const;

    ZQBase* _content = nullptr;
    uint8_t _maskOpacity = 150;
    float _maskDuration = 0.5f;
    bool _removeOnClose = false;
    bool _shown = false;
    KXToolbar* _backKey = nullptr;        // held as a child
    engine::LayerColor* _mask = nullptr;  // held as a child
    int _shownType = 0;
    DialogCallback _onClose;
    DialogCallback _onShown;
};
