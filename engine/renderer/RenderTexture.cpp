/*
 * Draws queued between begin() and end() become one renderer group whose callbacks switch to this
 * framebuffer and back, and a sprite shows the result. open() makes the storage if needed and
 * opens the group, end() closes it, and onBegin() and onEnd() run when the renderer executes the
 * group, or at once outside queue mode. Public calls that need the framebuffer go through
 * ensureStorage(), so deferred and ready-made textures share one path. When a copy is shown,
 * onEnd() refreshes it by reading the pixels back.
 */
#include "engine/renderer/RenderTexture.h"

#include "engine/nodes/Sprite.h"
#include "engine/platform/Log.h"
#include "engine/renderer/GLState.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/MatrixStack.h"

#include <vector>

namespace engine {

RenderTexture* RenderTexture::create(int width, int height) {
    return create(width, height, Texture2D::PixelFormat::RGBA8888, 0);
}

RenderTexture* RenderTexture::create(int width, int height, Texture2D::PixelFormat format) {
    return create(width, height, format, 0);
}

RenderTexture* RenderTexture::create(int width, int height, Texture2D::PixelFormat format, GLuint depthStencilFormat) {
    return createWithInit<RenderTexture>([&](RenderTexture* texture) {
        return texture->initWithWidthAndHeight(width, height, format, depthStencilFormat);
    });
}

// Only the node and an untextured sprite are made here, with the size kept for ensureStorage().
// Sizes below 1 fail now rather than at first use.
RenderTexture* RenderTexture::createDeferred(int width, int height, bool antiAlias) {
    return createWithInit<RenderTexture>([&](RenderTexture* texture) {
        if (!texture->Node::init() || width < 1 || height < 1) return false;
        Sprite* sprite = Sprite::create();
        if (!sprite) return false;
        sprite->setFlippedY(true);
        texture->setSprite(sprite);
        texture->_deferredWidth = width;
        texture->_deferredHeight = height;
        texture->_deferredAntiAlias = antiAlias;
        return true;
    });
}

RenderTexture::RenderTexture() = default;

RenderTexture::~RenderTexture() = default;

// Just two depth-stencil values pass: 0 for none and GL_DEPTH24_STENCIL8_OES. Any other fails
// before a framebuffer is made.
bool RenderTexture::initWithWidthAndHeight(int width, int height, Texture2D::PixelFormat, GLuint depthStencilFormat) {
    if (!Node::init()) return false;
    if (depthStencilFormat != 0 && depthStencilFormat != GL_DEPTH24_STENCIL8_OES) {
        log::error("RenderTexture: depth-stencil format 0x%04x is not supported", depthStencilFormat);
        return false;
    }
    const auto depthStencil =
        depthStencilFormat ? FrameBuffer::DepthStencil::DEPTH24_STENCIL8 : FrameBuffer::DepthStencil::NONE;
    _frameBuffer = FrameBuffer::create(width, height, depthStencil);
    if (!_frameBuffer) {
        log::error("RenderTexture: cannot make a %dx%d target", width, height);
        return false;
    }
    _frameBuffer->getTexture()->setAliasTexParameters();
    Sprite* sprite = Sprite::createWithTexture(_frameBuffer->getTexture());
    if (!sprite) return false;
    sprite->setFlippedY(true);
    setSprite(sprite);
    return true;
}

void RenderTexture::setSprite(Sprite* sprite) { _sprite = sprite; }

// Const because getters call it, hence the mutable members. True means _frameBuffer is set, which
// callers rely on when they dereference it.
bool RenderTexture::ensureStorage() const {
    if (_frameBuffer) return true;
    if (_deferredWidth < 1 || _deferredHeight < 1) return false;
    _frameBuffer = FrameBuffer::create(_deferredWidth, _deferredHeight, FrameBuffer::DepthStencil::NONE);
    if (!_frameBuffer) {
        log::error("RenderTexture: cannot make a %dx%d target", _deferredWidth, _deferredHeight);
        return false;
    }
    // Zeroed only after success: a failed attempt keeps the size, so the next use tries again.
    _deferredWidth = _deferredHeight = 0;
    Texture2D* texture = _frameBuffer->getTexture();
    if (_deferredAntiAlias) texture->setAntiAliasTexParameters();
    else texture->setAliasTexParameters();
    // The copy is filled in GL row order, so a top-down framebuffer gets none and the sprite shows
    // its texture directly.
    if (_showsCopy && !_frameBuffer->isTopDown()) {
        auto copy = RefPtr<Texture2D>::adopt(new Texture2D());
        const int width = texture->getPixelsWide(), height = texture->getPixelsHigh();
        // Zero bytes: clear until the first end(), as the framebuffer starts.
        const std::vector<unsigned char> zeros(static_cast<size_t>(width) * height * 4, 0);
        if (copy->initWithData(zeros.data(), zeros.size(), Texture2D::PixelFormat::RGBA8888, width, height,
                               texture->getContentSize(), texture->hasPremultipliedAlpha())) {
            // Same filtering as the target, so the sprite looks alike whichever texture it shows.
            copy->setTexParameters(texture->getTexParameters());
            _copy = copy;
        } else {
            log::error("RenderTexture: no copy of %dx%d to show; the target's texture shows", width, height);
        }
    }
    showTexture(_copy ? _copy.get() : texture);
    return true;
}

void RenderTexture::showTexture(Texture2D* texture) const {
    if (!_sprite) return;
    // What was set on the sprite stays: the blend, which a new texture would reset.
    const BlendFunc blend = _sprite->getBlendFunc();
    _sprite->setTexture(texture);
    // The rectangle is in content size, which need not equal the pixel size.
    _sprite->setTextureRect(Rect(Vec2::ZERO, texture->getContentSize()));
    _sprite->setBlendFunc(blend);
}

// Refused while a group is open, so that begin and end concern the same framebuffer.
bool RenderTexture::useStorage(FrameBuffer* frameBuffer, Texture2D* shown) {
    if (!frameBuffer || !frameBuffer->getTexture() || _groupOpen) return false;
    _frameBuffer = frameBuffer;
    _deferredWidth = _deferredHeight = 0;
    // A shared copy is refilled by this object's onEnd() too, so every sprite showing it sees the
    // new content.
    _copy = shown;
    showTexture(shown ? shown : frameBuffer->getTexture());
    return true;
}

// Reads whichever framebuffer is bound, so it must run before onEnd() binds the previous one. A
// copy of another size is left untouched.
void RenderTexture::fillCopy() {
    const int width = _frameBuffer->getWidth(), height = _frameBuffer->getHeight();
    if (!_copy || _copy->getPixelsWide() != width || _copy->getPixelsHigh() != height) return;
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    // Rows are packed without padding, matching the vector: 100x50 pixels take 100 * 50 * 4 =
    // 20000 bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL row order on both sides: the copy's rows are the target's.
    _copy->updateSubImage(0, 0, width, height, pixels.data(), pixels.size());
}

Texture2D* RenderTexture::getTexture() const { return ensureStorage() ? _frameBuffer->getTexture() : nullptr; }

FrameBuffer* RenderTexture::getFrameBuffer() const { return ensureStorage() ? _frameBuffer.get() : nullptr; }

void RenderTexture::begin() { open(false, Color4F()); }

void RenderTexture::beginWithClear(float r, float g, float b, float a) { open(true, Color4F(r, g, b, a)); }

void RenderTexture::clear(float r, float g, float b, float a) {
    beginWithClear(r, g, b, a);
    end();
}

// If storage cannot be made no group opens, and the matching end() is then logged and ignored.
void RenderTexture::open(bool clear, const Color4F& color) {
    if (_groupOpen) {
        log::error("RenderTexture: begin while already begun; ignored");
        return;
    }
    if (!ensureStorage()) return;
    _groupOpen = true;
    // The callbacks read _frameBuffer and _copy when they run, not when queued. Passing this as
    // owner keeps the captured pointer valid until then.
    _group = Renderer::current()->beginGroup(
        _globalZOrder, [this, clear, color] { onBegin(clear, color); }, [this] { onEnd(); }, !_queueRenderMode, this);
}

void RenderTexture::end() {
    if (!_groupOpen) {
        log::error("RenderTexture: end without begin; ignored");
        return;
    }
    _groupOpen = false;
    Renderer::current()->endGroup(_group);
}

// The previous state is read at execution time, so a group run inside another target's group
// returns to that target.
void RenderTexture::onBegin(bool clear, const Color4F& color) {
    _previousFrameBuffer = gl::getFramebufferBinding();
    _previousViewport = gl::getViewport();
    const float width = static_cast<float>(_frameBuffer->getWidth());
    const float height = static_cast<float>(_frameBuffer->getHeight());
    matrix_stack::push(MatrixStackType::PROJECTION);
    // One unit per pixel: in a target 256 wide, x = 0 lands on the left edge, 128 in the middle
    // and 256 on the right edge.
    matrix_stack::load(MatrixStackType::PROJECTION,
                       Mat4::createOrthographicOffCenter(0, width, 0, height, -1024, 1024));
    matrix_stack::push(MatrixStackType::MODELVIEW);
    matrix_stack::loadIdentity(MatrixStackType::MODELVIEW);
    if (clear) _frameBuffer->clear(color);
    else _frameBuffer->bind();
    gl::setViewport(Rect(0, 0, width, height));
}

void RenderTexture::onEnd() {
    // First, while this target is still bound for reading.
    if (_copy) fillCopy();
    matrix_stack::pop(MatrixStackType::MODELVIEW);
    matrix_stack::pop(MatrixStackType::PROJECTION);
    glBindFramebuffer(GL_FRAMEBUFFER, _previousFrameBuffer);
    gl::setViewport(_previousViewport);
}

// A non-null getTexture() implies _frameBuffer is set, so the second test may dereference it.
void RenderTexture::zq_renderTextureChanged() {
    Texture2D* texture = getTexture();
    if (!texture || !_frameBuffer->attachTexture(texture)) {
        log::error("RenderTexture: cannot attach the changed texture");
        return;
    }
    // A sprite showing the copy or a texture of its own keeps its rectangle.
    if (_sprite && _sprite->getTexture() == texture)
        _sprite->setTextureRect(Rect(Vec2::ZERO, texture->getContentSize()));
}

Image* RenderTexture::newImage(bool flipped) {
    if (!ensureStorage()) return nullptr;
    // Runs the queued draws so the image includes them. A group still open has not reached the
    // root queue, so what was queued since begin() is absent.
    Renderer::current()->render();
    return _frameBuffer->newImage(flipped);
}

bool RenderTexture::readImage(Image* image, bool flipped) {
    if (!ensureStorage()) return false;
    Renderer::current()->render();
    return _frameBuffer->readImage(image, flipped);
}

// Visits the sprite directly with this node's transform; it is not looked up among the children.
// Visiting does not create deferred storage.
void RenderTexture::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible) return;
    const uint32_t flags = processParentFlags(parentTransform, parentFlags);
    // Deferred storage not made yet: clear, nothing to draw.
    if (_sprite && _frameBuffer) _sprite->visit(renderer, _modelViewTransform, flags);
}

}  // namespace engine
