#pragma once
// Small drawing functions every nail view uses: render textures and clipping masks of the
// nail's layers, and drawing a sprite or a render texture into the render target that is open
// (between a RenderTexture's begin and end). They keep no state; temporary sprites made while
// drawing are autoreleased, so the caller flushes (Renderer::render()) before the frame's pool
// drain when it needs the result at once. Main thread only.
#include "engine/base/Types.h"
#include "engine/math/Geometry.h"

#include <string>

class PatternTemplate;

namespace engine {
class ClippingNode;
class RenderTexture;
class Sprite;
}  // namespace engine

namespace morvaxen {

// A render texture whose width and height are the size's cut to integers (fractions dropped),
// RGBA 8888 without depth or stencil, linearly filtered, its sprite anchored bottom-left.
// Autoreleased; null (logged) for a size below one pixel. deferStorage: its framebuffer and
// texture made on first use (engine::RenderTexture::createDeferred), so a layer never drawn
// into costs no GL objects.
engine::RenderTexture* createRenderTexture(const engine::Size& size, bool deferStorage = false);

// Anchors the stencil bottom-left and makes a clipping node with it whose children show where
// the stencil's alpha is at least 0.5. Autoreleased.
engine::ClippingNode* createClippingNode(engine::Sprite* stencil);

// A new sprite on the same texture (and texture rectangle) with the same anchor point,
// position, local z order, rotation and uniform scale. Autoreleased; null for a null sprite.
engine::Sprite* createSpriteBySprite(engine::Sprite* sprite);

// Moves or scales the sprite for the slider value p (0 to 1) by the row: with IsMove 1 it
// slides from its current position (x, then y, each by -MinMove + p * (MaxMove + MinMove)
// where its flag is 1); otherwise the scale of each axis whose flag is 1 becomes
// MinScale + p * (MaxScale - MinScale). Callers put the sprite at the nail's centre first.
void refreshPatternPercent(const PatternTemplate& row, engine::Sprite* sprite, float p);

// Draws the sprite's whole texture into the open target: a temporary sprite on it, anchored
// bottom-left at (0, 0), flipped vertically when flipY (a render texture's image is stored
// upside down), with the blend.
void visitSprite(engine::Sprite* sprite, const engine::BlendFunc& blend, bool flipY);

// Draws the texture's sprite into the open target with the blend: a texture in the scene is
// first moved so that it lies at the world origin; its sprite is anchored bottom-left and its
// own blend function is restored after the draw. The texture is left at (0, 0).
void visitRenderTexture(engine::RenderTexture* texture, const engine::BlendFunc& blend);

// Opens the target clearing it to transparent, visits the source, closes the target (no
// flush).
void renderRenderTexture(engine::RenderTexture* target, engine::RenderTexture* source);

}  // namespace morvaxen

namespace morvaxen {

// Picture paths: the bare nail (nail form) of a shape, "game/nail/nailform_iphone/nailform"
// and the shape in three digits; its highlight, ".../highlights" and the shape in two digits;
// the single finger of a hand skin, "game/nail/hand_iphone/finger" and the skin in two digits;
// the whole hand of a skin, ".../hand" and two digits; the fifth nail's highlight and its mask,
// "game/nail/nailform_iphone/highlight_shade" and ".../shade" with the shape in two digits.
std::string nailFormPath(int shape);
std::string highlightPath(int shape);
std::string fingerSkinPath(int skin);
std::string handSkinPath(int skin);
std::string highlightShadePath(int shape);
std::string shadePath(int shape);

}  // namespace morvaxen
