/*
 * Draws a rectangle of the node's content size as one quad with a colour at each corner. Both
 * layer classes share draw, which asks the virtual cornerColors for straight colours on every
 * call, fits them to the blend function and hands the quad to the renderer. The gradient overrides
 * cornerColors alone, so colour, opacity or vector changes show at the next draw with nothing to
 * rebuild. Creation runs through the initWithColor overloads, which end in the one taking a width
 * and height.
 */
#include "engine/nodes/LayerColor.h"

#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Director.h"

#include <cmath>

namespace engine {

namespace {

// Clamps before scaling, because converting an out-of-range value to a byte would wrap or be
// undefined. Rounds to nearest: 0.5 gives 127.5 and so 128.
uint8_t toByte(float value) { return static_cast<uint8_t>(std::lround(std::fmin(std::fmax(value, 0.0f), 1.0f) * 255)); }

Color4F mix(const Color4F& a, const Color4F& b, float t) {
    return Color4F(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
}

}  // namespace

LayerColor* LayerColor::create() { return createWith<LayerColor>(); }

LayerColor* LayerColor::create(const Color4B& color) {
    return createWithInit<LayerColor>([&](LayerColor* layer) { return layer->initWithColor(color); });
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return createWithInit<LayerColor>([&](LayerColor* layer) { return layer->initWithColor(color, width, height); });
}

// Alpha 0 becomes the node opacity, so a layer made this way shows nothing until its opacity is
// raised.
bool LayerColor::init() { return initWithColor(Color4B(0, 0, 0, 0)); }

bool LayerColor::initWithColor(const Color4B& color) {
    const Size win = Director::getInstance()->getWinSize();
    return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    setContentSize(Size(width, height));
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgramCache::SHADER_POSITION_COLOR));
    return true;
}

// Uses the displayed colour and opacity, not the node's own, so what parents cascade down is
// included.
void LayerColor::cornerColors(Color4F corners[4]) const {
    const Color4F color(_displayedColor, _displayedOpacity / 255.0f);
    for (int i = 0; i < 4; ++i) corners[i] = color;
}

void LayerColor::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    if (!renderer || !_glProgramState || _contentSize.width <= 0 || _contentSize.height <= 0) return;
    Color4F corners[4];
    cornerColors(corners);
    // A source factor of ONE adds the colour unscaled, so alpha has to be multiplied in here.
    // Half-transparent red (1, 0, 0, 0.5) is sent as (128, 0, 0, 128), and with any other factor
    // as (255, 0, 0, 128).
    const bool premultiply = _blendFunc.src == gl_blend::ONE;
    Color4B bytes[4];
    for (int i = 0; i < 4; ++i) {
        const float scale = premultiply ? corners[i].a : 1.0f;
        bytes[i] = Color4B(toByte(corners[i].r * scale), toByte(corners[i].g * scale), toByte(corners[i].b * scale),
                           toByte(corners[i].a));
    }
    const float w = _contentSize.width, h = _contentSize.height;
    V3F_C4B_T2F_Quad quad;
    quad.bl = {Vec3(0, 0, 0), bytes[0], Tex2F(0, 1)};
    quad.br = {Vec3(w, 0, 0), bytes[1], Tex2F(1, 1)};
    quad.tl = {Vec3(0, h, 0), bytes[2], Tex2F(0, 0)};
    quad.tr = {Vec3(w, h, 0), bytes[3], Tex2F(1, 0)};
    // No texture is passed, as the program set at init works from position and colour. The texture
    // coordinates only complete the vertex format.
    renderer->addQuads(_globalZOrder, nullptr, _glProgramState, _blendFunc, &quad, 1, transform);
}

LayerGradient* LayerGradient::create() { return createWith<LayerGradient>(); }

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end) {
    return create(start, end, Vec2(0, -1));
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end, const Vec2& vector) {
    return createWithInit<LayerGradient>(
        [&](LayerGradient* layer) { return layer->initWithColor(start, end, vector); });
}

bool LayerGradient::init() { return initWithColor(Color4B(0, 0, 0, 255), Color4B(0, 0, 0, 255), Vec2(0, -1)); }

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end, const Vec2& vector) {
    // White is the neutral tint: cornerColors multiplies both gradient colours by the node colour,
    // so they start out unchanged and a later setColor tints them.
    if (!LayerColor::initWithColor(Color4B(255, 255, 255, 255))) return false;
    _startColor = Color3B(start.r, start.g, start.b);
    _endColor = Color3B(end.r, end.g, end.b);
    _startOpacity = start.a;
    _endOpacity = end.a;
    setVector(vector);
    return true;
}

void LayerGradient::setVector(const Vec2& vector) {
    // cornerColors divides by the vector's length, so a zero vector must not get in.
    if (vector.x != 0 || vector.y != 0) _vector = vector;
}

void LayerGradient::cornerColors(Color4F corners[4]) const {
    const float opacity = _displayedOpacity / 255.0f;
    const Color4F tint(_displayedColor);
    auto tinted = [&](const Color3B& color, uint8_t alpha) {
        const Color4F c(color);
        return Color4F(c.r * tint.r, c.g * tint.g, c.b * tint.b, alpha / 255.0f * opacity);
    };
    const Color4F start = tinted(_startColor, _startOpacity), end = tinted(_endColor, _endOpacity);
    const float length = std::sqrt(_vector.x * _vector.x + _vector.y * _vector.y);
    const float ux = _vector.x / length, uy = _vector.y / length;
    // The largest projection of a corner onto the unit vector; dividing by it makes the extreme
    // corners land on exactly -1 and 1. For (1, -1) both parts are about 0.707 and reach is 1.414:
    // top-left gives -1 (pure start), bottom-right 1 (pure end), the other two 0, an even mix.
    const float reach = std::fabs(ux) + std::fabs(uy);
    // Corners as (-1|1, -1|1) from the centre, in the order bl, br, tl, tr.
    const float cornerX[4] = {-1, 1, -1, 1}, cornerY[4] = {-1, -1, 1, 1};
    for (int i = 0; i < 4; ++i) {
        const float along = (cornerX[i] * ux + cornerY[i] * uy) / reach;  // -1 at the start, 1 at the end
        corners[i] = mix(start, end, (along + 1) * 0.5f);
    }
}

}  // namespace engine
