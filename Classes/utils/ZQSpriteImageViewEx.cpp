/*
 * Creates the image view through the engine's init helper and switches its look between grey and
 * normal by swapping the shader program of the inner nine-slice sprite, before handing the state
 * to the base class.
 */
#include "utils/ZQSpriteImageViewEx.h"

#include "framework/sprite/ZQSpriteShaderGray.h"

#include "engine/nodes/Scale9Sprite.h"
#include "engine/renderer/GLProgramCache.h"

ZQSpriteImageViewEx* ZQSpriteImageViewEx::create(const char* file, bool premultiplied) {
    return engine::createWithInit<ZQSpriteImageViewEx>(
        [&](ZQSpriteImageViewEx* view) { return view->initWithFile(file, premultiplied); });
}

void ZQSpriteImageViewEx::setGrayEnabled(bool enabled, bool recursive) {
    if (engine::Scale9Sprite* inner = getScale9Sprite()) {
        engine::GLProgram* program = enabled ? ZQSpriteShaderGray::getShader()
                                             : engine::GLProgramCache::getInstance()->getGLProgram(
                                                   engine::GLProgramCache::SHADER_POSITION_TEXTURE_COLOR_NO_MVP);
        // Without a program the inner sprite keeps its current one. The base call below runs in
        // every case, even when there is no inner sprite.
        if (program) inner->setGLProgram(program);
    }
    ZQBase::setGrayEnabled(enabled, recursive);
}
