/*
 * Creates a sprite from a file and turns it grey only after loading has succeeded, so a failed
 * load returns null without reaching the grey switch.
 */
#include "framework/ZQSpriteShaderGray.h"

#include "framework/ZQSpriteShader.h"

ZQSpriteShaderGray* ZQSpriteShaderGray::create(const char* file) {
    ZQSpriteShaderGray* sprite = engine::createWithInit<ZQSpriteShaderGray>(
        [file](ZQSpriteShaderGray* s) { return s->initWithFile(file, true); });
    if (sprite) sprite->onInit();
    return sprite;
}

engine::GLProgram* ZQSpriteShaderGray::getShader() { return ZQSpriteShader::addShader("gray", shaderSource()); }

void ZQSpriteShaderGray::onInit() { setGrayEnabled(true, true); }
