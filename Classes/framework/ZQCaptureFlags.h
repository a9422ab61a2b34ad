#pragma once
// What a screen capture in progress tells the nodes it draws. The capture sets them around
// its rendering, within one call on the main thread; the framework layer's scissor clipping
// reads them so that clipped layers clip the same part of the picture in the capture as on
// the screen.
#include "engine/math/Vec.h"

struct ZQCaptureFlags {
    // A capture renders now.
    static bool capturing;
    // The capture keeps frame-buffer pixels (its size is the screen's in pixels).
    static bool frameSize;
    // The captured node's position during the capture, added to scissor boxes.
    static engine::Vec2 offset;
};
