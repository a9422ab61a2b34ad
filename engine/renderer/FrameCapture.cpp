#include "engine/renderer/FrameCapture.h"

#include "engine/renderer/FrameBuffer.h"
#include "engine/renderer/GLState.h"
#include "engine/renderer/Renderer.h"

namespace engine {

// A frame read back is drawn again in full next time (no reuse of it): what was read is then
// always the drawing of the frame that shows it.
Image* captureFrame() {
    gl::noteContentChange();
    FrameBuffer* frame = Renderer::current()->getBaseFrameBuffer();
    return frame ? frame->newImage(true) : nullptr;
}

bool captureFrame(Image* into) {
    gl::noteContentChange();
    FrameBuffer* frame = Renderer::current()->getBaseFrameBuffer();
    return frame && frame->readInto(into, true);
}

}  // namespace engine
