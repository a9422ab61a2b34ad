#pragma once
// The image view of the game's styled layouts: it greys by shader. Grey puts the shared grey
// program (ZQSpriteShaderGray::getShader()) on its inner image sprite, normal puts back the
// engine's standard textured-sprite program; either way the mix-in then records the state
// (and passes it to the children when asked).
#include "framework/sprite/ZQSpriteImageView.h"

class ZQSpriteImageViewEx : public ZQSpriteImageView {
public:
    // Null when the file does not load.
    static ZQSpriteImageViewEx* create(const char* file, bool premultiplied);
    ZQSpriteImageViewEx() = default;

    void setGrayEnabled(bool enabled, bool recursive = false) override;
};
