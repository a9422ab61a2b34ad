/*
 * Loads a sprite from a file and then switches it to grey through the framework's grey state,
 * while the program itself comes from the engine's program cache.
 */
#include "framework/sprite/ZQSpriteShaderGray.h"

#include "engine/renderer/GLProgramCache.h"

ZQSpriteShaderGray* ZQSpriteShaderGray::create(const char* file) {
    ZQSpriteShaderGray* sprite = engine::createWithInit<ZQSpriteShaderGray>(
        [file](ZQSpriteShaderGray* s) { return s->initWithFile(file, true); });
    // Runs only once the file has loaded; a failed load leaves sprite null.
    if (sprite) sprite->onInit();
    return sprite;
}

engine::GLProgram* ZQSpriteShaderGray::getShader() {
    return engine::GLProgramCache::getInstance()->getGLProgram(
        engine::GLProgramCache::SHADER_POSITION_TEXTURE_GRAY_NO_MVP);
}

void ZQSpriteShaderGray::onInit() { setGrayEnabled(true, true); }
