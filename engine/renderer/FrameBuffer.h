#pragma once
// A framebuffer object drawing into a colour texture, with optional depth and stencil.
//
// Depth-stencil uses one packed 24/8 buffer (GL_OES_packed_depth_stencil); without that
// extension it falls back, logged, to separate 16-bit depth and 8-bit stencil buffers, or
// where the driver refuses that pair, to a stencil buffer alone.
// The default framebuffer of the frame (the "screen") is a FrameBuffer the size of the
// view's frame; render textures each own one.
//
// Reading back gives GL row order (bottom row first) or, flipped, top-down rows. A
// framebuffer made top-down stores its rows top-down (GL_MESA_framebuffer_flip_y; drawing
// and reading in GL coordinates are unchanged), so a top-down read is a plain copy; the
// screen is made so. Elsewhere a top-down read flips the rows after reading.
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/Texture2D.h"

namespace engine {

class Image;

class FrameBuffer : public Ref {
public:
    enum class DepthStencil { NONE, DEPTH24_STENCIL8 };

    // A framebuffer with a new colour texture of the size, cleared to transparent; what is
    // drawn into it counts as premultiplied.
    static FrameBuffer* create(int width, int height, DepthStencil depthStencil, bool topDown = false);
    // A framebuffer drawing into the given texture.
    static FrameBuffer* createWithTexture(Texture2D* texture, DepthStencil depthStencil);

    FrameBuffer() = default;
    ~FrameBuffer() override;
    bool initWithTexture(Texture2D* texture, DepthStencil depthStencil);

    // Attaches the texture (again): after its storage was replaced, or another texture.
    // The depth-stencil storage follows the texture's size. False when incomplete.
    bool attachTexture(Texture2D* texture);

    Texture2D* getTexture() const { return _texture.get(); }
    GLuint getFBO() const { return _fbo; }
    int getWidth() const { return _texture ? _texture->getPixelsWide() : 0; }
    int getHeight() const { return _texture ? _texture->getPixelsHigh() : 0; }
    bool hasStencil() const { return _depthStencil != DepthStencil::NONE; }
    bool hasDepth() const { return _depthBuffer != 0; }
    bool isTopDown() const { return _readFbo != 0; }

    void bind() const;
    // Binds, then clears colour (and depth and stencil when present); the scissor test is
    // left as it is. The previous binding is not restored. A depth-stencil buffer that no
    // draw can have written since its last whole clear (no gl::noteDepthStencilUse() since)
    // still holds the cleared values and is left alone: the driver's clear of it is the
    // size of the colour clear, every frame.
    void clear(const Color4F& color) const;

    // The pixels (width * height RGBA) read now; flipped gives top-down rows.
    Image* newImage(bool flipped) const;
    // Fills an image of exactly the framebuffer's size; false otherwise.
    bool readImage(Image* image, bool flipped) const;
    // Reads into `image`, keeping its storage when it already holds an RGBA picture of the
    // framebuffer's size and premultiplication, replacing it otherwise; false, `image` left as
    // it was, when the read fails.
    bool readInto(Image* image, bool flipped) const;

private:
    bool allocateDepthStencil(int width, int height);
    void attachRenderbuffers(GLuint depth, GLuint stencil);
    bool isComplete(int width, int height) const;
    void releaseDepthStencil();
    bool readPixels(unsigned char* out, bool flipped) const;
    void makeTopDown();

    GLuint _fbo = 0;
    GLuint _readFbo = 0;  // top-down storage read as it is stored
    GLuint _depthBuffer = 0;    // the packed buffer, or depth alone
    GLuint _stencilBuffer = 0;  // separate stencil only
    int _depthStencilWidth = 0, _depthStencilHeight = 0;
    DepthStencil _depthStencil = DepthStencil::NONE;
    // gl::depthStencilUses() at the depth-stencil's last whole clear; 0: not cleared since
    // it was made.
    mutable uint64_t _depthStencilClearedAt = 0;
    RefPtr<Texture2D> _texture;
};

}  // namespace engine
