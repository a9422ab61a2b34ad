#pragma once
// The grey shader: g = 0.299 R + 0.587 G + 0.114 B of V x T, drawn as (g, g, g) with V x T's
// alpha. Its one program is the engine's grey program, which ZQBase::setGrayEnabled puts on
// any node and the nine-slice sprite uses for its grey state.
#include "framework/sprite/ZQSprite.h"

namespace engine {
class GLProgram;
}

class ZQSpriteShaderGray : public ZQSprite {
public:
    // A sprite of the file drawn grey with its children; null when the file does not load.
    static ZQSpriteShaderGray* create(const char* file);
    // The shared grey program, or null when it cannot be built.
    static engine::GLProgram* getShader();

    // Turns grey on for the sprite and its children.
    virtual void onInit();
};
