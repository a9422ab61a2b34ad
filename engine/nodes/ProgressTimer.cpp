/*
 * Draws a rectangular part of a sprite in proportion to a percentage, as for a bar that fills. The
 * setters only clamp and store their values; each draw asks getVisibleShare for the shown part in
 * 0..1 coordinates, cuts the sprite's quad to it and submits the result with the timer's own
 * transform. The sprite serves as a source of quad, texture, colours and blending and is not added
 * as a child.
 */
#include "engine/nodes/ProgressTimer.h"

#include "engine/nodes/QuadColor.h"
#include "engine/renderer/Renderer.h"

#include <algorithm>

namespace engine {

namespace {

Vec2 clamp01(const Vec2& v) { return Vec2(std::clamp(v.x, 0.0f, 1.0f), std::clamp(v.y, 0.0f, 1.0f)); }

// The corner of the sprite's quad at (u, v), 0 to 1 from its bottom-left.
V3F_C4B_T2F at(const V3F_C4B_T2F_Quad& quad, float u, float v) {
    // Starts at the bottom-left corner and adds the steps along the bottom and left edges. The
    // top-right corner is not read, so the quad must be a parallelogram. Using the same mix for
    // texture coordinates crops the image instead of squeezing it.
    auto mix = [&](float bl, float br, float tl) { return bl + (br - bl) * u + (tl - bl) * v; };
    V3F_C4B_T2F vertex;
    vertex.vertices = Vec3(mix(quad.bl.vertices.x, quad.br.vertices.x, quad.tl.vertices.x),
                           mix(quad.bl.vertices.y, quad.br.vertices.y, quad.tl.vertices.y), 0);
    vertex.texCoords = Tex2F(mix(quad.bl.texCoords.u, quad.br.texCoords.u, quad.tl.texCoords.u),
                             mix(quad.bl.texCoords.v, quad.br.texCoords.v, quad.tl.texCoords.v));
    return vertex;
}

}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    return createWithInit<ProgressTimer>([&](ProgressTimer* timer) { return timer->initWithSprite(sprite); });
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setSprite(sprite);
    return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    _sprite = sprite;
    // The size is copied once, so a sprite resized later needs another setSprite call. A null
    // sprite gives an empty size and draws nothing.
    setContentSize(sprite ? sprite->getContentSize() : Size::ZERO);
}

void ProgressTimer::setPercentage(float percentage) { _percentage = std::clamp(percentage, 0.0f, 100.0f); }

void ProgressTimer::setMidpoint(const Vec2& midpoint) { _midpoint = clamp01(midpoint); }

void ProgressTimer::setBarChangeRate(const Vec2& rate) { _barChangeRate = clamp01(rate); }

Rect ProgressTimer::getVisibleShare() const {
    const float alpha = _percentage / 100.0f;
    // Along each axis the shown share is 1 without change and alpha with full change; it
    // grows from the midpoint, as far to each side as the midpoint leaves room.
    const float shareX = 1 - _barChangeRate.x * (1 - alpha);
    const float shareY = 1 - _barChangeRate.y * (1 - alpha);
    // At 25 percent with change rate (1, 0) the share is 0.25 wide and 1 high. Midpoint x 0 puts
    // it at 0..0.25, growing from the left; midpoint x 0.5 puts it at 0.375..0.625, growing from
    // the centre.
    return Rect(_midpoint.x * (1 - shareX), _midpoint.y * (1 - shareY), shareX, shareY);
}

void ProgressTimer::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    if (!renderer || !_sprite || !_sprite->getTexture() || !_sprite->getGLProgramState()) return;
    const Rect share = getVisibleShare();
    // With full change along an axis, 0 percent leaves no area to draw. With no change along
    // either axis the whole sprite shows at any percentage.
    if (share.size.width <= 0 || share.size.height <= 0) return;
    const V3F_C4B_T2F_Quad& whole = _sprite->getQuad();
    V3F_C4B_T2F_Quad quad;
    quad.bl = at(whole, share.getMinX(), share.getMinY());
    quad.br = at(whole, share.getMaxX(), share.getMinY());
    quad.tl = at(whole, share.getMinX(), share.getMaxY());
    quad.tr = at(whole, share.getMaxX(), share.getMaxY());
    const Color3B& own = _sprite->getDisplayedColor();
    // Timer and sprite colours multiply, so white on one side leaves the other unchanged, and 128
    // with 128 gives 64.
    const Color3B tint(static_cast<uint8_t>(_displayedColor.r * own.r / 255),
                       static_cast<uint8_t>(_displayedColor.g * own.g / 255),
                       static_cast<uint8_t>(_displayedColor.b * own.b / 255));
    const auto opacity = static_cast<uint8_t>(_displayedOpacity * _sprite->getDisplayedOpacity() / 255);
    const Color4B color = quadColor(tint, opacity, _sprite->isOpacityModifyRGB());
    quad.bl.colors = quad.br.colors = quad.tl.colors = quad.tr.colors = color;
    renderer->addQuads(_globalZOrder, _sprite->getTexture(), _sprite->getGLProgramState(), _sprite->getBlendFunc(),
                       &quad, 1, transform);
}

}  // namespace engine
