#pragma once
// The grey shader: g = 0.299 R + 0.587 G + 0.114 B of V x T, drawn as (g, g, g) with V x T's
// alpha. Its one program, "gray", is what ZQBase::setGrayEnabled puts on any node.
#include "framework/ZQSprite.h"

namespace engine {
class GLProgram;
}

class ZQSpriteShaderGray : public ZQSprite {
public:
    // A sprite of the file drawn grey with its children; null when the file does not load.
    static ZQSpriteShaderGray* create(const char* file);
    // The shared "gray" program (built on first use), or null when it cannot be built.
    static engine::GLProgram* getShader();
    static const char* shaderSource();

    // Turns grey on for the sprite and its children.
    virtual void onInit();
};
