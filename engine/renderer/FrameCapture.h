#pragma once
// The last frame the director drew, read from the default framebuffer.
namespace engine {

class Image;

// A new image of the whole frame in frame pixels, rows top-down (the caller owns it); null
// when no frame has been drawn.
Image* captureFrame();

}  // namespace engine
