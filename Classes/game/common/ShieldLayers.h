#pragma once
// Touch shields and catchers:
//
//   BlackMaskLayer: a layer holding one window-sized colour layer (the busy overlay's mask).
//   ShieldLayer: an invisible layer of 768 x 1663 from its own origin (wider and taller than
//     the design size) that takes, and swallows, every touch inside it while visible; users
//     keep a hidden one and show it while input must be blocked.
//   ClickedLayer: a node whose inner layer ("from click layer", the visible size, centred on
//     the node's origin) reports the start of a touch (begin function: its result decides
//     whether the touch is taken; none takes it) and the end of a touch that ended as a click
//     (end function). With swallowing off the same touch reaches what lies below.
//
//   auto* shield = engine::createWith<ShieldLayer>();
//   dialog->addChild(shield, 999);
//   shield->setVisible(false);
//
// Made with new, init() and autorelease. Main thread only.
#include "framework/widgets/ZQLayer.h"

#include "engine/base/Types.h"

#include <functional>

namespace engine {
class LayerColor;
}  // namespace engine

class BlackMaskLayer : public ZQLayer {
public:
    // Null when init fails.
    static BlackMaskLayer* create(const engine::Color4B& colour);

    explicit BlackMaskLayer(const engine::Color4B& colour) : _colour(colour) {}
    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;

    engine::LayerColor* getColourLayer() const { return _colourLayer; }

private:
    void initLayerColor();

    engine::LayerColor* _colourLayer = nullptr;
    engine::Color4B _colour;
};

class ShieldLayer : public ZQLayer {
public:
    static constexpr float kWidth = 768.0f;
    static constexpr float kHeight = 1663.0f;
    static constexpr const char* kName = "from shield layer";

    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;

private:
    void addEvent4This();
};

class ClickedLayer : public engine::Node {
public:
    using BeginFunction = std::function<bool(engine::Node*, ZQTouchEvent*)>;
    using EndFunction = std::function<void(engine::Node*, ZQTouchEvent*)>;

    static constexpr const char* kInnerName = "from click layer";

    bool init() override;
    void onEnter() override;

    // The inner layer's visibility; the node itself keeps its own.
    void show();
    void hide();
    void setSwallowTouch(bool swallow);
    void setOnEnabled(bool enabled);
    void setOnclickedBeginCall(const BeginFunction& fn) { _begin = fn; }
    void setOnclickedEndCall(const EndFunction& fn) { _end = fn; }
    void clearCalls();

    bool onTouchLayerBegin(engine::Node* node, ZQTouchEvent* event);
    bool onTouchLayerMoving(engine::Node* node, ZQTouchEvent* event);
    void onTouchLayerEnded(engine::Node* node, ZQTouchEvent* event);

    ZQLayer* getInnerLayer() const { return _inner; }

private:
    bool initClickLayer();
    void addEvent4ClickLayer();

    ZQLayer* _inner = nullptr;
    BeginFunction _begin;
    EndFunction _end;
};
