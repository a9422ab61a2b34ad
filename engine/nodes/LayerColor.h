#pragma once
// Layers that fill their content rectangle: one colour, or a gradient between two.
//
// The colour layer's colour is the node colour and its alpha the node opacity (so a parent's
// cascading opacity fades it). It draws premultiplied with (ONE, ONE_MINUS_SRC_ALPHA); a
// blend function whose source factor is not ONE gets straight (not premultiplied) colours.
//
// The gradient runs from the start colour to the end colour along its vector (default
// (0, -1): start at the top, end at the bottom); a diagonal vector puts the pure colours in
// the two corners it points between. Start and end opacity multiply the node opacity.
#include "engine/base/Types.h"
#include "engine/renderer/RenderCommand.h"
#include "engine/scene/Layer.h"

namespace engine {

class LayerColor : public Layer {
public:
    // Transparent black, window-sized.
    static LayerColor* create();
    // Window-sized.
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    bool init() override;
    virtual bool initWithColor(const Color4B& color);
    virtual bool initWithColor(const Color4B& color, float width, float height);

    void changeWidth(float width) { setContentSize(Size(width, _contentSize.height)); }
    void changeHeight(float height) { setContentSize(Size(_contentSize.width, height)); }
    void changeWidthAndHeight(float width, float height) { setContentSize(Size(width, height)); }

    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    // Straight (unpremultiplied) colours of the corners bottom-left, bottom-right, top-left,
    // top-right.
    virtual void cornerColors(Color4F corners[4]) const;

    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
};

class LayerGradient : public LayerColor {
public:
    static LayerGradient* create();
    static LayerGradient* create(const Color4B& start, const Color4B& end);
    static LayerGradient* create(const Color4B& start, const Color4B& end, const Vec2& vector);

    bool init() override;
    virtual bool initWithColor(const Color4B& start, const Color4B& end, const Vec2& vector);

    void setStartColor(const Color3B& color) { _startColor = color; }
    const Color3B& getStartColor() const { return _startColor; }
    void setEndColor(const Color3B& color) { _endColor = color; }
    const Color3B& getEndColor() const { return _endColor; }
    void setStartOpacity(uint8_t opacity) { _startOpacity = opacity; }
    uint8_t getStartOpacity() const { return _startOpacity; }
    void setEndOpacity(uint8_t opacity) { _endOpacity = opacity; }
    uint8_t getEndOpacity() const { return _endOpacity; }
    // A zero vector keeps the previous one.
    void setVector(const Vec2& vector);
    const Vec2& getVector() const { return _vector; }

protected:
    void cornerColors(Color4F corners[4]) const override;

private:
    Color3B _startColor = Color3B::BLACK, _endColor = Color3B::BLACK;
    uint8_t _startOpacity = 255, _endOpacity = 255;
    Vec2 _vector = Vec2(0, -1);
};

}  // namespace engine
