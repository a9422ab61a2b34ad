#pragma once
// The kit's older screenshot screen, laid out in code: a frame picture ("snapshotBg.png")
// across the visible width (portrait) or height (landscape), the screenshot inside it, the
// caller's buttons in a row under the screenshot, a close button at the frame's corner and a
// camera-flash effect ("snapshotEffect.png").
//
//   KXSnapshotLayer* layer = KXSnapshotLayer::create([](engine::Node* node, ZQTouchEvent*) { ... });
//   layer->addButton("snap/close.png", KXSnapshotLayer::kTagClose, 1, 0, 0, nullptr, nullptr, 0);
//   layer->addButton("snap/share.png", 1, 1, 0, 0, nullptr, nullptr, 0);
//   scene->addChild(layer);
//   layer->snapShow(scene, true, false);   // the whole visible area, with the flash
//
// The layer covers the window and swallows every touch while shown; it starts hidden. The
// close button and the back key hide it; the back key (and hide(true)) also report the close
// button to the callback, without a touch event. Main thread only.
#include "framework/widgets/ZQLayer.h"

#include <functional>
#include <vector>

namespace engine {
class Texture2D;
}  // namespace engine
class ZQButton;
class ZQSprite;

class KXSnapshotLayer : public ZQLayer {
public:
    using ButtonCallback = std::function<void(engine::Node*, ZQTouchEvent*)>;

    static constexpr int kTagClose = 3104;
    static constexpr const char* kFrameFile = "snapshotBg.png";
    static constexpr const char* kFlashFile = "snapshotEffect.png";
    static constexpr int kFlashZOrder = 10010;
    static constexpr float kFlashScale = 1000.0f;
    static constexpr float kFlashFade = 0.25f;
    static constexpr float kFlashRest = 0.3f;

    // Null when the frame picture does not load.
    static KXSnapshotLayer* create(const ButtonCallback& callback);

    KXSnapshotLayer() = default;

    bool init(const ButtonCallback& callback);
    using ZQLayer::init;
    // On the first entry, remembers whether each listed button is visible.
    void onEnter() override;

    // A button (disabled until the layer shows) at z 2, placed at (x, y) unless both are 0.
    // kTagClose makes it the close button; other tags join the row. Null when the file does
    // not load.
    ZQButton* addButton(const char* file, int tag, float scale, float x, float y, const char* selectedSuffix,
                        const char* selectedAlternative, int touchPriority);

    // Captures the rect of node (an empty rect: the visible area) and shows it.
    void snapShow(engine::Node* node, const engine::Rect& rect, bool flash, bool frameSize);
    void snapShow(engine::Node* node, bool flash, bool frameSize);
    void snapShow(const char* imageFile, bool flash);
    // Lays the frame, the picture and the buttons out for the texture and shows the layer.
    void show(engine::Texture2D* texture, bool flash);
    // report: the callback hears of the close button.
    void hide(bool report);
    void setControlVisibleEnabled(bool on);
    void playCameraEffect();

    ZQSprite* getSnapshotSprite() const { return _snapshot; }
    ZQSprite* getFrameSprite() const { return _frame; }
    ZQButton* getCloseButton() const { return _closeButton; }
    const std::vector<ZQButton*>& getButtons() const { return _buttons; }
    float getScaleToWidth() const { return _scaleToWidth; }
    float getScaleToHeight() const { return _scaleToHeight; }
    void setScaleToWidth(float ratio) { _scaleToWidth = ratio; }
    void setScaleToHeight(float ratio) { _scaleToHeight = ratio; }

private:
    void onButtonClick(engine::Node* node, ZQTouchEvent* event);
    void placeCloseButton(const engine::Rect& frame, bool portrait);
    void placeButtonRow(const engine::Rect& frame, const engine::Rect& picture);

    ZQSprite* _frame = nullptr;  // children of the layer
    ZQSprite* _snapshot = nullptr;
    ZQSprite* _flash = nullptr;
    ZQButton* _closeButton = nullptr;
    std::vector<ZQButton*> _buttons;
    ButtonCallback _callback;
    bool _firstEnter = true;
    float _scaleToWidth = 1.0f;
    float _scaleToHeight = 1.0f;
};
