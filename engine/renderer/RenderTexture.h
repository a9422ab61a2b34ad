#pragma once
// A node that owns a texture to draw into, and a sprite that shows it.
//
// begin() opens the texture as the render target: until end(), whatever is visited draws
// into it. The target has its own viewport (the texture's size) and projection (one unit
// per pixel, origin bottom-left), and end() gives back the framebuffer, viewport and
// projection that were current before, so targets nest (a capture of a scene that holds
// render textures stays right).
//
// Queue mode (on by default): begin, clear and end are queued and happen when the
// renderer runs next (Renderer::render(), or the frame). Off: begin binds the target at
// once and end runs what was queued in between and unbinds at once, so direct GL drawing
// between them lands in the texture.
//
// The content is stored bottom-up (as GL renders); the sprite shows it upright (it is
// flipped) with premultiplied blending, anchored at its middle at the node's origin. The
// node's own content size stays zero. newImage() and readImage() run the renderer first.
//
// Deferred storage (createDeferred): the framebuffer and its texture are made on first use
// (begin, clear, getTexture, getFrameBuffer, newImage, readImage); until then the render
// texture holds no GL object and draws nothing, as a clear one would. Its sprite is there from
// the start (what is set on it stays) and gets the texture when the storage is made.
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/renderer/FrameBuffer.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Node.h"

namespace engine {

class Image;
class Sprite;

class RenderTexture : public Node {
public:
    // RGBA 8888, no depth or stencil.
    static RenderTexture* create(int width, int height);
    static RenderTexture* create(int width, int height, Texture2D::PixelFormat format);
    // depthStencilFormat: 0 for none, kDepth24Stencil8 (GL_DEPTH24_STENCIL8_OES, 0x88F0) for
    // depth and stencil.
    static constexpr unsigned int kDepth24Stencil8 = 0x88F0;
    static RenderTexture* create(int width, int height, Texture2D::PixelFormat format, GLuint depthStencilFormat);
    // RGBA 8888, no depth or stencil, its storage made on first use; antiAlias: linear
    // filtering (else nearest, as create gives).
    static RenderTexture* createDeferred(int width, int height, bool antiAlias);

    RenderTexture();
    ~RenderTexture() override;
    bool initWithWidthAndHeight(int width, int height, Texture2D::PixelFormat format, GLuint depthStencilFormat);

    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void end();
    // A begin with clear and an end.
    void clear(float r, float g, float b, float a);
    bool isBegun() const { return _groupOpen; }

    void setQueueRenderMode(bool queue) { _queueRenderMode = queue; }
    bool isQueueRenderMode() const { return _queueRenderMode; }
    // Attaches the framebuffer to the texture again after its storage was replaced
    // (Texture2D::zq_replaceTextureFromImage); the sprite shows the texture's new size.
    void zq_renderTextureChanged();

    Sprite* getSprite() const { return _sprite.get(); }
    void setSprite(Sprite* sprite);
    // Both make deferred storage.
    Texture2D* getTexture() const;
    FrameBuffer* getFrameBuffer() const;
    // The storage is made (always, but for a deferred render texture not yet used).
    bool hasStorage() const { return _frameBuffer.get() != nullptr; }
    // Shows and draws into the given storage from now on, shared with whoever else holds it
    // (what is drawn into one shows in all), instead of its own (made or deferred); the sprite
    // shows `shown` when given (the copy another render texture keeps of that storage, see
    // setShowsCopy), else the framebuffer's texture. What is set on the sprite stays. False
    // (nothing changed) for a null framebuffer or one without a texture, or while begun.
    bool useStorage(FrameBuffer* frameBuffer, Texture2D* shown = nullptr);

    // Copy shown (set before the storage is made, on a deferred render texture): the sprite
    // shows a plain texture of the same size, filters and alpha mode that every end() fills
    // with the content read back, instead of the framebuffer's own texture. A software driver
    // ends the frame's pass wherever a draw samples a texture it still holds as a render
    // target (once for every sprite showing it); reading a small target back waits for its
    // own pass alone. getTexture() and the images stay the framebuffer's; the copy holds the
    // same bytes after every end(), and stays clear until the first.
    void setShowsCopy(bool copy) { _showsCopy = copy; }
    bool showsCopy() const { return _showsCopy; }

    // A new image of the content (the caller owns it): flipped gives top-down rows, otherwise
    // GL row order (bottom row first). Null on failure.
    Image* newImage(bool flipped = true);
    // Fills an image of exactly the texture's size; false (logged) otherwise.
    bool readImage(Image* image, bool flipped = true);

    // Draws the sprite.
    using Node::visit;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

private:
    void open(bool clear, const Color4F& color);
    void onBegin(bool clear, const Color4F& color);
    void onEnd();
    // Makes deferred storage; false when there is none and it cannot be made (logged).
    bool ensureStorage() const;
    // The sprite shows the texture, whole.
    void showTexture(Texture2D* texture) const;
    // Fills the copy shown with the bound framebuffer's content.
    void fillCopy();

    mutable RefPtr<FrameBuffer> _frameBuffer;
    // A deferred render texture's storage still to make: its size and filtering.
    mutable int _deferredWidth = 0, _deferredHeight = 0;
    bool _deferredAntiAlias = false;
    bool _showsCopy = false;
    // The plain texture the sprite shows (copy shown), else null.
    mutable RefPtr<Texture2D> _copy;
    RefPtr<Sprite> _sprite;
    bool _queueRenderMode = true;
    bool _groupOpen = false;
    Renderer::GroupId _group = 0;
    // The state onBegin replaced, for onEnd.
    GLuint _previousFrameBuffer = 0;
    Rect _previousViewport;
};

}  // namespace engine
