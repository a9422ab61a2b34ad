/*
 * Draws into textures through GL framebuffer objects and reads the pixels back. create() makes a
 * texture and hands it to createWithTexture(), which runs initWithTexture() and attachTexture();
 * the latter also allocates depth and stencil storage when asked for. Helpers that attach, release
 * or check buffers act on whatever framebuffer is bound, so their callers bind _fbo first and use
 * a BindingGuard to put the earlier binding back. Top-down storage adds a second framebuffer on
 * the same texture, used only for reading. clear() remembers when depth and stencil were last
 * wholly cleared, so it can leave them out while nothing has used them.
 */
#include "engine/renderer/FrameBuffer.h"

#include "engine/base/MainThread.h"
#include "engine/platform/Log.h"
#include "engine/renderer/GLContext.h"
#include "engine/renderer/GLState.h"
#include "engine/renderer/Image.h"

#include <EGL/egl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace engine {

namespace {
// Restores the framebuffer binding on scope exit.
class BindingGuard {
public:
    // Reads the binding at construction, so a guard must be declared before the first
    // glBindFramebuffer of its scope.
    BindingGuard() : _previous(gl::getFramebufferBinding()) {}
    ~BindingGuard() { glBindFramebuffer(GL_FRAMEBUFFER, _previous); }
    BindingGuard(const BindingGuard&) = delete;
    BindingGuard& operator=(const BindingGuard&) = delete;

private:
    GLuint _previous;
};

const GLCapabilities* capabilities() {
    GLContext* context = GLContext::getInstance();
    // Null when there is no GL context; callers then treat optional features as absent.
    return context ? &context->getCapabilities() : nullptr;
}

GLuint newRenderbuffer(GLenum format, int width, int height) {
    GLuint buffer = 0;
    glGenRenderbuffers(1, &buffer);
    glBindRenderbuffer(GL_RENDERBUFFER, buffer);
    glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
    // Leaves no renderbuffer bound, rather than the one bound before. The caller owns the returned
    // name and passes it to attachRenderbuffers(), which records it for deletion.
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    return buffer;
}
}  // namespace

FrameBuffer* FrameBuffer::create(int width, int height, DepthStencil depthStencil, bool topDown) {
    if (!gl::checkThread("FrameBuffer::create")) return nullptr;
    auto* texture = new Texture2D();
    RefPtr<Texture2D> owned = RefPtr<Texture2D>::adopt(texture);
    const Size size(static_cast<float>(width), static_cast<float>(height));
    // Colour alone starts as zero bytes given with the storage (transparent, as a clear
    // leaves it, scissor or not): a clear of a framebuffer of its own costs the driver a pass of
    // its own (a render texture's first group clears it again), where an upload is a copy.
    // Depth and stencil, and top-down storage, are cleared.
    const bool byUpload = depthStencil == DepthStencil::NONE && !topDown && width > 0 && height > 0;
    // When the allocation fails, zeros is null and the texture gets its storage without data; the
    // clear below then does the work. A 256x128 texture takes 131072 zero bytes.
    std::unique_ptr<void, void (*)(void*)> zeros(
        byUpload ? std::calloc(static_cast<size_t>(width) * height, 4) : nullptr, std::free);
    const size_t bytes = zeros ? static_cast<size_t>(width) * height * 4 : 0;
    if (!texture->initWithData(zeros.get(), bytes, Texture2D::PixelFormat::RGBA8888, width, height, size, true))
        return nullptr;
    FrameBuffer* frameBuffer = createWithTexture(texture, depthStencil);
    if (frameBuffer && !zeros) {
        // Both calls below change the framebuffer binding and do not restore it themselves.
        BindingGuard guard;
        // Has to come before the clear, which should already run with the final row order set.
        if (topDown) frameBuffer->makeTopDown();
        frameBuffer->clear(Color4F(0, 0, 0, 0));
    }
    return frameBuffer;
}

// Lets the driver flip the row order while drawing. Without the extension or its entry point it
// returns early: storage stays bottom-up and _readFbo stays 0, which readPixels() takes as the
// sign that it must flip rows itself. It leaves _readFbo bound, so the caller restores the
// binding.
void FrameBuffer::makeTopDown() {
    const GLCapabilities* caps = capabilities();
    auto setParameter = reinterpret_cast<void (*)(GLenum, GLenum, GLint)>(eglGetProcAddress("glFramebufferParameteriMESA"));
    if (!caps || !caps->framebufferFlipY || !setParameter) return;
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    setParameter(GL_FRAMEBUFFER, GL_FRAMEBUFFER_FLIP_Y_MESA, GL_TRUE);
    // The flip belongs to the framebuffer and not to the texture, so a second framebuffer without
    // it sees the rows in the order they are stored.
    glGenFramebuffers(1, &_readFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _readFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _texture->getName(), 0);
}

FrameBuffer* FrameBuffer::createWithTexture(Texture2D* texture, DepthStencil depthStencil) {
    return createWithInit<FrameBuffer>([&](FrameBuffer* frame) { return frame->initWithTexture(texture, depthStencil); });
}

FrameBuffer::~FrameBuffer() {
    // Copied into locals because the deletion may run on the main thread after this object is
    // gone; the lambda must not capture this.
    const GLuint fbo = _fbo, readFbo = _readFbo, depth = _depthBuffer, stencil = _stencilBuffer;
    auto destroy = [fbo, readFbo, depth, stencil] {
        if (depth) glDeleteRenderbuffers(1, &depth);
        if (stencil) glDeleteRenderbuffers(1, &stencil);
        if (fbo) glDeleteFramebuffers(1, &fbo);
        if (readFbo) glDeleteFramebuffers(1, &readFbo);
    };
    if (isMainThread()) destroy();
    else runOnMainThread(destroy);
}

bool FrameBuffer::initWithTexture(Texture2D* texture, DepthStencil depthStencil) {
    // A nonzero _fbo means the object is already set up; another texture then goes through
    // attachTexture().
    if (!gl::checkThread("FrameBuffer::initWithTexture") || !texture || _fbo) return false;
    // Set before attachTexture(), which decides by it whether to allocate buffers.
    _depthStencil = depthStencil;
    glGenFramebuffers(1, &_fbo);
    return attachTexture(texture);
}

// Also serves to swap the texture of a live framebuffer. The result tells whether the framebuffer
// is complete with it; on an incomplete one the new texture stays attached.
bool FrameBuffer::attachTexture(Texture2D* texture) {
    if (!gl::checkThread("FrameBuffer::attachTexture") || !texture || !_fbo) return false;
    _texture = texture;
    texture->noteDrawnInto();
    gl::noteContentChange();
    const int width = texture->getPixelsWide(), height = texture->getPixelsHigh();
    BindingGuard guard;
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->getName(), 0);
    // The reading framebuffer must follow the swap, or reads would still return the old texture.
    // _fbo is bound again afterwards because the allocation and the completeness check work on the
    // bound framebuffer.
    if (_readFbo) {
        glBindFramebuffer(GL_FRAMEBUFFER, _readFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->getName(), 0);
        glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    }
    // Attachments must match the texture's size. Swapping one 256x256 texture for another keeps
    // the buffers, while a 256x512 one replaces them.
    const bool resize = width != _depthStencilWidth || height != _depthStencilHeight;
    if (_depthStencil != DepthStencil::NONE && resize) return allocateDepthStencil(width, height);
    return isComplete(width, height);
}

bool FrameBuffer::isComplete(int width, int height) const {
    // Checks the framebuffer bound at the moment, so _fbo must be bound by the caller.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE) return true;
    log::error("FrameBuffer: %dx%d incomplete (0x%04x)", width, height, status);
    return false;
}

void FrameBuffer::attachRenderbuffers(GLuint depth, GLuint stencil) {
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil);
    _depthBuffer = depth;
    // A packed buffer is one name on both attachment points and is recorded as depth only, so that
    // it is deleted once. A zero _stencilBuffer therefore does not mean there is no stencil;
    // clear() asks _depthStencil instead.
    _stencilBuffer = stencil == depth ? 0 : stencil;
}

// Packed depth-stencil when the driver has it; else separate depth and stencil buffers;
// else (drivers often refuse that pair) stencil alone, which clipping needs.
bool FrameBuffer::allocateDepthStencil(int width, int height) {
    releaseDepthStencil();
    // The new storage has undefined contents, so the record of the last whole clear no longer
    // holds.
    _depthStencilClearedAt = 0;
    _depthStencilWidth = width;
    _depthStencilHeight = height;
    gl::discardErrors("FrameBuffer depth-stencil");
    const GLCapabilities* caps = capabilities();
    if (caps && caps->packedDepthStencil) {
        const GLuint packed = newRenderbuffer(GL_DEPTH24_STENCIL8_OES, width, height);
        attachRenderbuffers(packed, packed);
        return isComplete(width, height);
    }
    log::warn("FrameBuffer: no packed depth-stencil; trying separate depth 16 and stencil 8 buffers");
    attachRenderbuffers(newRenderbuffer(GL_DEPTH_COMPONENT16, width, height),
                        newRenderbuffer(GL_STENCIL_INDEX8, width, height));
    // Queried directly rather than through isComplete(), because a refusal here is not final: the
    // stencil-only attempt follows.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return true;
    log::error("FrameBuffer: separate depth and stencil refused by the driver; stencil only, no depth");
    // Drops both refused buffers and sets _depthBuffer to 0, by which clear() later knows that
    // there is no depth to clear.
    releaseDepthStencil();
    attachRenderbuffers(0, newRenderbuffer(GL_STENCIL_INDEX8, width, height));
    return isComplete(width, height);
}

// Needs _fbo bound. The buffers are detached before deletion, and the names are zeroed so that
// neither a second release nor the destructor deletes them again.
void FrameBuffer::releaseDepthStencil() {
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    if (_depthBuffer) glDeleteRenderbuffers(1, &_depthBuffer);
    if (_stencilBuffer) glDeleteRenderbuffers(1, &_stencilBuffer);
    _depthBuffer = _stencilBuffer = 0;
}

void FrameBuffer::bind() const {
    if (gl::checkThread("FrameBuffer::bind")) glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
}

// Leaves this framebuffer bound and the GL clear values changed; a caller that needs the earlier
// binding guards it.
void FrameBuffer::clear(const Color4F& color) const {
    if (!gl::checkThread("FrameBuffer::clear")) return;
    bind();
    glClearColor(color.r, color.g, color.b, color.a);
    GLbitfield mask = GL_COLOR_BUFFER_BIT;
    const bool hasDepthStencil = _depthBuffer || _depthStencil != DepthStencil::NONE;
    // Skips depth and stencil when the use counter has not moved since the last whole clear. If
    // that was recorded at 41 and the counter is still 41, only colour is cleared; at 42
    // everything is cleared again.
    if (hasDepthStencil && _depthStencilClearedAt != gl::depthStencilUses()) {
        if (_depthBuffer) {
            glClearDepthf(1.0f);
            mask |= GL_DEPTH_BUFFER_BIT;
        }
        if (_depthStencil != DepthStencil::NONE) {
            glClearStencil(0);
            mask |= GL_STENCIL_BUFFER_BIT;
            // The stencil ids a clipping node may still find in place are gone. A skipped
            // clear leaves them (nothing wrote the stencil since its last whole clear).
            gl::noteStencilCleared();
        }
        // Whole only without a scissor and with every depth and stencil bit writable.
        GLboolean depthWrites = GL_TRUE;
        // glClear obeys the scissor and the write masks, so a limited clear leaves old values in
        // part of the buffers. It is recorded as 0, so that it does not pass for a whole clear
        // next time.
        GLint stencilWrites = 0;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
        glGetIntegerv(GL_STENCIL_WRITEMASK, &stencilWrites);
        // Only the low 8 mask bits matter for an 8-bit stencil: GL's initial all-ones mask passes,
        // while 0x0F does not.
        const bool whole = !gl::isScissorEnabled() && depthWrites == GL_TRUE && (stencilWrites & 0xFF) == 0xFF;
        _depthStencilClearedAt = whole ? gl::depthStencilUses() : 0;
    }
    glClear(mask);
    gl::noteContentChange();
}

// Writes width * height * 4 bytes of RGBA to out, which the caller must provide. GL delivers the
// bottom row first; flipped asks for the top row first.
bool FrameBuffer::readPixels(unsigned char* out, bool flipped) const {
    if (!gl::checkThread("FrameBuffer::readPixels") || !_fbo) return false;
    const int width = getWidth(), height = getHeight();
    const bool asStored = flipped && _readFbo;  // top-down storage: no flip to do
    BindingGuard guard;
    // Unflipped reads use _fbo even with top-down storage, so their row order is the same for both
    // kinds of storage.
    glBindFramebuffer(GL_FRAMEBUFFER, asStored ? _readFbo : _fbo);
    // Rows must follow each other without padding, as the stride below assumes. With an alignment
    // of 8 left by other code, a 3 pixel row of 12 bytes would be padded to 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::discardErrors("FrameBuffer::readPixels");
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out);
    if (!gl::checkError("FrameBuffer::readPixels")) return false;
    if (flipped && !asStored) {
        const size_t stride = static_cast<size_t>(width) * 4;
        // Swaps rows from the outside in. With height 5 it swaps 0 with 4 and 1 with 3, and row 2
        // stays in place.
        for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
            std::swap_ranges(out + stride * top, out + stride * (top + 1), out + stride * bottom);
    }
    return true;
}

Image* FrameBuffer::newImage(bool flipped) const {
    const int width = getWidth(), height = getHeight();
    if (width <= 0 || height <= 0) return nullptr;
    std::unique_ptr<unsigned char[]> pixels(new unsigned char[static_cast<size_t>(width) * height * 4]);
    // Read before the Image is made, so a failed read leaves nothing to undo; the buffer frees
    // itself.
    if (!readPixels(pixels.get(), flipped)) return nullptr;
    auto* image = new Image();
    image->adoptRawData(std::move(pixels), width, height, _texture->hasPremultipliedAlpha());
    return image;
}

// Overwrites the pixels of an existing image and never resizes it, so the size must match exactly.
bool FrameBuffer::readImage(Image* image, bool flipped) const {
    if (!image || image->getWidth() != getWidth() || image->getHeight() != getHeight() || image->isEmpty()) {
        log::error("FrameBuffer: readImage needs an image of %dx%d", getWidth(), getHeight());
        return false;
    }
    return readPixels(image->getData(), flipped);
}

bool FrameBuffer::readInto(Image* image, bool flipped) const {
    const int width = getWidth(), height = getHeight();
    if (!image || width <= 0 || height <= 0) return false;
    const bool premultiplied = _texture->hasPremultipliedAlpha();
    const size_t length = static_cast<size_t>(width) * height * 4;
    // Reuses the image's memory only when nothing about it would change. The length test makes
    // sure of 4 bytes per pixel: a 64x64 image must hold 16384 bytes.
    if (image->getWidth() == width && image->getHeight() == height && image->getDataLen() == length &&
        image->hasPremultipliedAlpha() == premultiplied && image->getFileType() == Image::Format::RAW)
        return readPixels(image->getData(), flipped);
    // Otherwise the pixels go to a new buffer first, so a failed read leaves the image as it was.
    std::unique_ptr<unsigned char[]> pixels(new unsigned char[length]);
    if (!readPixels(pixels.get(), flipped)) return false;
    return image->adoptRawData(std::move(pixels), width, height, premultiplied);
}

}  // namespace engine
