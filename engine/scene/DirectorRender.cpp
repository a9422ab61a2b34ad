// The director's drawing of a frame: the default framebuffer (the view's frame, with the
// context's depth and stencil bits, stored top-down so captures need no flip), the view's
// viewport and the 2D projection over the design size (origin bottom-left), the visit, then
// the renderer's frame: a clear to opaque black before the first drawing, the queue, then a
// flush; or, for a frame that is provably the last one again, nothing at all (see
// Renderer::endFrame).
#include "engine/base/RefPtr.h"
#include "engine/math/Mat4.h"
#include "engine/renderer/FrameBuffer.h"
#include "engine/renderer/GLContext.h"
#include "engine/renderer/GLState.h"
#include "engine/renderer/MatrixStack.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/View.h"

namespace engine {

namespace {
// The default framebuffer, remade when the frame size changes.
FrameBuffer* defaultFrameBuffer(const View* view) {
    static RefPtr<FrameBuffer>* frameBuffer = new RefPtr<FrameBuffer>();  // lives with the context
    const int width = static_cast<int>(view->getFrameSize().width);
    const int height = static_cast<int>(view->getFrameSize().height);
    FrameBuffer* current = frameBuffer->get();
    if (current && current->getWidth() == width && current->getHeight() == height) return current;
    const GLContextAttrs attrs = View::getGLContextAttrs();
    const auto depthStencil = attrs.depthBits > 0 || attrs.stencilBits > 0 ? FrameBuffer::DepthStencil::DEPTH24_STENCIL8
                                                                           : FrameBuffer::DepthStencil::NONE;
    *frameBuffer = FrameBuffer::create(width, height, depthStencil, true);
    return frameBuffer->get();
}

}  // namespace

void Director::setViewport() {
    if (_view) gl::setViewport(_view->getViewPortRect());
}

void Director::drawScene() {
    Renderer* renderer = Renderer::current();
    renderer->clearDrawStats();
    FrameBuffer* frameBuffer = _view && GLContext::getInstance() ? defaultFrameBuffer(_view) : nullptr;
    if (frameBuffer) {
        const Size win = getWinSize();
        const Mat4 projection =
            Mat4::createOrthographicOffCenter(0, win.width, 0, win.height, Scene::kDepthNear, Scene::kDepthFar);
        renderer->setBaseTarget(frameBuffer, _view->getViewPortRect(), projection);
        renderer->beginFrame(Color4F(0, 0, 0, 1));
        frameBuffer->bind();
        setViewport();
        matrix_stack::load(MatrixStackType::PROJECTION, projection);
        matrix_stack::loadIdentity(MatrixStackType::MODELVIEW);
    }
    if (_runningScene) _runningScene->visit(renderer, Mat4::IDENTITY, 0);
    if (_notificationNode) _notificationNode->visit(renderer, Mat4::IDENTITY, 0);
    if (!frameBuffer) {
        renderer->render();
        return;
    }
    // The frame goes to the driver as a swap would send it: its drawing runs beside the next
    // frame's work instead of piling up until something waits for it.
    if (renderer->endFrame()) gl::flush();
}

}  // namespace engine
