#pragma once
// A GL texture with its pixel size, content size and alpha mode. RGBA 8888 storage; row 0
// of the data is texture coordinate t = 0, so an image decoded top-down shows upright on a
// sprite, while what GL renders into a texture (render textures) is stored bottom-up.
//
// Creation and uploads are main-thread only (they refuse elsewhere, see gl::checkThread).
// The GL name is freed with the last reference, on the main thread.
#include "engine/base/Ref.h"
#include "engine/math/Geometry.h"
#include "engine/renderer/GL.h"

#include <cstddef>

namespace engine {

class Image;

class Texture2D : public Ref {
public:
    enum class PixelFormat { RGBA8888, DEFAULT = RGBA8888 };

    struct TexParams {
        GLuint minFilter = GL_LINEAR;
        GLuint magFilter = GL_LINEAR;
        GLuint wrapS = GL_CLAMP_TO_EDGE;
        GLuint wrapT = GL_CLAMP_TO_EDGE;

        // Linear filters, repeated in both directions (tiled fills).
        static TexParams linearRepeat() { return TexParams{GL_LINEAR, GL_LINEAR, GL_REPEAT, GL_REPEAT}; }
    };

    Texture2D() = default;
    ~Texture2D() override;

    // Uploads the image (its premultiplied flag becomes the texture's).
    bool initWithImage(Image* image);
    // Uploads width * height RGBA pixels; null data gives uninitialised storage.
    bool initWithData(const void* data, size_t dataLen, PixelFormat format, int pixelsWide, int pixelsHigh,
                      const Size& contentSize, bool premultiplied = false);

    // Replaces the pixels with the image's: the same size uploads over the old storage,
    // another size makes new storage and updates the sizes. False for an empty image.
    bool zq_replaceTextureFromImage(Image* image);

    // Overwrites the rectangle (x, y, width, height) of the storage with RGBA 8888 pixels.
    // Refused (false, logged) unless the texture is RGBA 8888, the rectangle lies inside it
    // and length holds exactly width * height * 4 bytes; null data writes zeros.
    bool updateSubImage(int x, int y, int width, int height, const void* data, size_t length);
    // The same with an image, which must be exactly width x height.
    bool updateSubImage(int x, int y, int width, int height, const Image* image);

    // Filters and wrap. Repeat on a non-power-of-two texture needs GL_OES_texture_npot: without
    // it the wrap stays clamp and an error is logged.
    void setTexParameters(const TexParams& params);
    void setAntiAliasTexParameters();  // linear filters
    void setAliasTexParameters();      // nearest filters
    const TexParams& getTexParameters() const { return _params; }

    GLuint getName() const { return _name; }
    int getPixelsWide() const { return _pixelsWide; }
    int getPixelsHigh() const { return _pixelsHigh; }
    // Content size in design units (one unit per pixel).
    const Size& getContentSize() const { return _contentSize; }
    Size getContentSizeInPixels() const { return Size(static_cast<float>(_pixelsWide), static_cast<float>(_pixelsHigh)); }
    bool hasPremultipliedAlpha() const { return _premultiplied; }
    PixelFormat getPixelFormat() const { return _format; }
    // True while every pixel is known to have alpha 255: the pixels it was made from were all
    // opaque (checked at each upload), and nothing has drawn into it since. Storage left
    // uninitialised, a sub-image with any other alpha and a framebuffer made over the texture
    // (noteDrawnInto) make it false. What is drawn with such a texture hides what lies below it
    // wherever the tint and blend keep the alpha at 255.
    bool isOpaque() const { return _opaque; }
    void noteDrawnInto() {
        _opaque = false;
        _drawnInto = true;
    }
    // A framebuffer was made over the texture: what it holds changes with every draw into it,
    // which no revision counts.
    bool isDrawnInto() const { return _drawnInto; }
    // Changes with every upload, sub-image and filter or wrap setting: two draws with the same
    // texture at the same revision sample the same texels in the same way (for a texture never
    // drawn into).
    unsigned getRevision() const { return _revision; }

private:
    bool upload(const void* data, int width, int height);
    void applyTexParameters();

    GLuint _name = 0;
    int _pixelsWide = 0;
    int _pixelsHigh = 0;
    Size _contentSize;
    bool _premultiplied = false;
    bool _opaque = false;
    bool _drawnInto = false;
    unsigned _revision = 0;
    PixelFormat _format = PixelFormat::RGBA8888;
    TexParams _params;
};

}  // namespace engine
