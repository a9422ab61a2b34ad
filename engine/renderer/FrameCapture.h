#pragma once
// The last frame the director drew, read from the default framebuffer.
namespace engine {

class Image;

// A new image of the whole frame in frame pixels, rows top-down (the caller owns it); null
// when no frame has been drawn.
Image* captureFrame();

// The same pixels read into `into`, whose storage is kept when it already holds an RGBA
// picture of the frame's size and premultiplication (a capture loop allocates once) and
// replaced otherwise. False, `into` left as it was, when no frame has been drawn or the read
// fails.
bool captureFrame(Image* into);

}  // namespace engine
