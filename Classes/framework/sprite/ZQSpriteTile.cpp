#include "framework/sprite/ZQSpriteTile.h"

#include "engine/renderer/Texture2D.h"

ZQSpriteTile* ZQSpriteTile::create(const char* file, const engine::Rect& rect) {
    ZQSpriteTile* sprite = engine::createWithInit<ZQSpriteTile>(
        [&](ZQSpriteTile* s) { return s->initWithFile(file, rect, true); });
    if (!sprite) return nullptr;
    engine::Texture2D::TexParams repeat;
    repeat.minFilter = GL_LINEAR;
    repeat.magFilter = GL_LINEAR;
    repeat.wrapS = GL_REPEAT;
    repeat.wrapT = GL_REPEAT;
    sprite->getTexture()->setTexParameters(repeat);
    return sprite;
}
