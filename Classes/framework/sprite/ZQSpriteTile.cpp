/*
 * Loads the sprite over the given rectangle, then changes how its texture is sampled.
 */
#include "framework/sprite/ZQSpriteTile.h"

#include "engine/renderer/Texture2D.h"

ZQSpriteTile* ZQSpriteTile::create(const char* file, const engine::Rect& rect) {
    ZQSpriteTile* sprite = engine::createWithInit<ZQSpriteTile>(
        [&](ZQSpriteTile* s) { return s->initWithFile(file, rect, true); });
    if (!sprite) return nullptr;
    // OpenGL ES 2 itself repeats only textures with power-of-two sides.
    sprite->getTexture()->setTexParameters(engine::Texture2D::TexParams::linearRepeat());
    return sprite;
}
