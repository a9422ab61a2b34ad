#pragma once
// A framework sprite that shows a rectangle of its picture larger than the picture itself,
// the picture repeating across it: the picture's texture is set to linear filters and to
// repeat in s and t. The texture is shared through the engine's texture cache, so every
// sprite on it repeats too.
#include "framework/sprite/ZQSprite.h"

class ZQSpriteTile : public ZQSprite {
public:
    // The rectangle (pixels of the picture, from its top-left) of file; null when the file
    // does not load.
    static ZQSpriteTile* create(const char* file, const engine::Rect& rect);
};
