#pragma once
// The kit's screenshot dialog: a modal dialog laid out by a layout file that shows a picture
// just taken, with the caller's buttons and a close button.
//
//   KXSnapshotLayerJson* dialog = KXSnapshotLayerJson::snapShow(
//       "game/json/snapshotNormal_portrait.json", ZQUtils::captureScreen(scene, true), nullptr, 0);
//   dialog->setOnButtonClick([](engine::Node* node, ZQTouchEvent*) { ... node->getName() ... });
//   dialog->setButtonLabelString("text1", "Share");
//
// Parts of the layout: the layer "pic" (where the picture goes, stretched to its size) inside
// the layer "mainLayer" (the dialog body, squeezed so that the picture keeps its
// proportions; its controls are not squeezed), the sprite "bg" (the body's background: the
// body is scaled down when "bg" is wider or higher than the visible area), the sprite
// "close" (optional) and every node whose name begins with "button".
//
// The layout's timeline gives the animations: "aniFlash" runs first, then the mask fades in
// over the length of "aniShow" while "aniShow" plays; at its last frame the dialog counts as
// shown. Closing plays "aniClose" (the mask fading out over its length) and removes the
// dialog 0.1 s after its last frame. Every close, by the "close" sprite, the back key or
// close(), reaches the button callback once, with the "close" sprite and no touch event.
// Main thread only.
#include "kit/KXModalDialog.h"

#include <string>

namespace engine {
class Texture2D;
}  // namespace engine
class ZQLayerJson;
class ZQSprite;

class KXSnapshotLayerJson : public KXModalDialog {
public:
    using ButtonCallback = std::function<void(engine::Node*, ZQTouchEvent*)>;

    static constexpr const char* kAniFlash = "aniFlash";
    static constexpr const char* kAniShow = "aniShow";
    static constexpr const char* kAniClose = "aniClose";
    static constexpr const char* kButtonPrefix = "button";
    // After the close animation's last frame.
    static constexpr float kRemoveDelay = 0.1f;
    static constexpr uint8_t kButtonEffectOpacity = 128;

    // The dialog on parent (the running scene when null) at z, shown with animation type 2;
    // null when the layout does not load or there is no picture.
    static KXSnapshotLayerJson* snapShow(const std::string& layoutFile, engine::Texture2D* picture,
                                         engine::Node* parent, int z);
    // The picture from an image file (kept as the last screenshot), on the running scene at z 0.
    static KXSnapshotLayerJson* snapShow(const std::string& layoutFile, const char* imageFile);

    KXSnapshotLayerJson() = default;

    bool init(const std::string& layoutFile, engine::Texture2D* picture);
    using KXModalDialog::init;

    // Every framework node of the layout whose name begins with "button" clicks into the
    // callback; a button with children takes touches over its first child too.
    void setOnButtonClick(const ButtonCallback& callback);
    // The text of the layout's label of that name, when it has one.
    void setButtonLabelString(const char* labelName, const char* text);

    ZQLayerJson* getLayerJson() const { return _layout; }
    ZQSprite* getPictureSprite() const { return _picture; }

    void doShowMaskLayer() override {}
    void doCloseHide() override {}
    void doShowAnimation(int type) override;
    void doCloseAnimation(int type) override;
    void doHideMaskLayer() override;
    void doEventClosed() override;

private:
    // The layout's registered framework nodes whose names begin with "button".
    std::vector<engine::Node*> buttonNodes() const;
    void placePicture(engine::Texture2D* picture);
    void fitToVisibleArea();
    // Plays the named animation once; then runs onLastFrame.
    void playOnce(const char* name, const std::function<void()>& onLastFrame);

    ZQLayerJson* _layout = nullptr;  // the dialog's content
    ZQSprite* _picture = nullptr;    // a child of "pic"
    ButtonCallback _onButtonClick;
};
