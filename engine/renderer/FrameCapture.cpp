#include "engine/renderer/FrameCapture.h"

#include "engine/renderer/FrameBuffer.h"
#include "engine/renderer/Renderer.h"

namespace engine {

Image* captureFrame() {
    FrameBuffer* frame = Renderer::current()->getBaseFrameBuffer();
    return frame ? frame->newImage(true) : nullptr;
}

bool captureFrame(Image* into) {
    FrameBuffer* frame = Renderer::current()->getBaseFrameBuffer();
    return frame && frame->readInto(into, true);
}

}  // namespace engine
