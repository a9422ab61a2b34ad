/*
 * Creates, refills and configures one GL texture, and keeps what the CPU side knows about it in
 * step: sizes, opacity, alpha mode and revision. Whole images pass through upload(), which creates
 * the GL name on first use and makes new storage, while partial writes and same-size replacements
 * pass through updateSubImage(), which keeps the storage. Filter and wrap settings are remembered
 * in _params, so they can be set before the GL name exists and are applied when it is made.
 * Opacity is worked out from the CPU pixels at each upload, since it is not read back from GL.
 */
#include "engine/renderer/Texture2D.h"

#include "engine/base/MainThread.h"
#include "engine/platform/Log.h"
#include "engine/renderer/GLContext.h"
#include "engine/renderer/GLState.h"
#include "engine/renderer/Image.h"

#include <vector>

namespace engine {

namespace {
// A power of two has a single bit set, which subtracting 1 clears: 64 & 63 is 0, but 48 & 47 is
// 32. Zero and negative sizes are excluded first.
bool isPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }

// Whether every one of the count RGBA pixels has alpha 255 (a picture with any transparency
// usually shows it in its first row, so the scan of such a picture stops early).
bool allOpaque(const void* rgba, size_t count) {
    // Alpha is the fourth byte of each pixel, so the pointer starts at byte 3 and steps by 4. The
    // caller must have checked that count pixels are really there.
    const auto* alpha = static_cast<const unsigned char*>(rgba) + 3;
    for (size_t i = 0; i < count; ++i, alpha += 4)
        if (*alpha != 255) return false;
    return true;
}

int maxTextureSize() {
    GLContext* context = GLContext::getInstance();
    // Without a context the limit is 0, which makes upload() refuse every size.
    return context ? context->getCapabilities().maxTextureSize : 0;
}
}  // namespace

Texture2D::~Texture2D() {
    if (!_name) return;
    const GLuint name = _name;
    if (isMainThread()) {
        gl::noteContentChange();
        gl::deleteTexture(name);
    } else {
        // The lambda takes the name by value, because the object is gone by the time the main
        // thread runs it.
        runOnMainThread([name] { gl::deleteTexture(name); });  // the last reference went on a worker
    }
}

bool Texture2D::initWithImage(Image* image) {
    if (!image || image->isEmpty()) {
        log::error("Texture2D: no image to upload");
        return false;
    }
    const Size size(static_cast<float>(image->getWidth()), static_cast<float>(image->getHeight()));
    return initWithData(image->getData(), image->getDataLen(), PixelFormat::RGBA8888, image->getWidth(),
                        image->getHeight(), size, image->hasPremultipliedAlpha());
}

bool Texture2D::initWithData(const void* data, size_t dataLen, PixelFormat format, int pixelsWide, int pixelsHigh,
                             const Size& contentSize, bool premultiplied) {
    if (!gl::checkThread("Texture2D::initWithData")) return false;
    // Four bytes a pixel: a 64x64 picture needs 16384. Extra bytes are tolerated here, unlike in
    // updateSubImage(), and null data skips the test because it only reserves storage.
    if (data && dataLen < static_cast<size_t>(pixelsWide) * pixelsHigh * 4) {
        log::error("Texture2D: %zu bytes are too few for %dx%d", dataLen, pixelsWide, pixelsHigh);
        return false;
    }
    _format = format;
    // Cleared before the upload, so a failure cannot leave an old opaque flag standing over
    // unknown contents.
    _opaque = false;
    if (!upload(data, pixelsWide, pixelsHigh)) return false;
    _contentSize = contentSize;
    _premultiplied = premultiplied;
    // Storage reserved with null data has undefined pixels, so it never counts as opaque.
    _opaque = data && allOpaque(data, static_cast<size_t>(pixelsWide) * pixelsHigh);
    return true;
}

bool Texture2D::upload(const void* data, int width, int height) {
    // Counted before the checks, so a refused upload also changes the revision; that costs a
    // comparison at worst and never hides a change.
    ++_revision;
    const int limit = maxTextureSize();
    if (width <= 0 || height <= 0 || width > limit || height > limit) {
        log::error("Texture2D: size %dx%d outside 1..%d", width, height, limit);
        return false;
    }
    // The name is made once and kept through later uploads, so holders of the GL name see the new
    // pixels. Parameters belong to the texture object, so only a fresh one needs them applied
    // here.
    if (!_name) {
        glGenTextures(1, &_name);
        gl::bindTexture2D(_name);
        applyTexParameters();
    } else {
        gl::bindTexture2D(_name);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Comes before the GL call so that the check after it concerns this upload and not an earlier
    // call.
    gl::discardErrors("Texture2D upload");
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, data);
    gl::noteContentChange();
    if (!gl::checkError("Texture2D upload")) return false;
    // The pixel sizes change only once GL has accepted the storage; after a failure they still
    // describe the previous upload.
    _pixelsWide = width;
    _pixelsHigh = height;
    return true;
}

bool Texture2D::zq_replaceTextureFromImage(Image* image) {
    if (!gl::checkThread("Texture2D::zq_replaceTextureFromImage")) return false;
    if (!image || image->isEmpty() || !_name) {
        log::error("Texture2D: replace refused (no image or no texture)");
        return false;
    }
    _premultiplied = image->hasPremultipliedAlpha();
    if (image->getWidth() == _pixelsWide && image->getHeight() == _pixelsHigh) {
        // All of the storage is replaced: its opacity is the image's alone.
        _opaque = true;
        // Setting the flag to true first matters: updateSubImage() can only lower it, so it ends
        // up true exactly when the new image is opaque throughout.
        if (updateSubImage(0, 0, _pixelsWide, _pixelsHigh, image)) return true;
        _opaque = false;  // refused or failed: what the storage holds is not known
        return false;
    }
    _opaque = false;
    if (!upload(image->getData(), image->getWidth(), image->getHeight())) return false;
    _contentSize = Size(static_cast<float>(_pixelsWide), static_cast<float>(_pixelsHigh));
    _opaque = allOpaque(image->getData(), static_cast<size_t>(_pixelsWide) * _pixelsHigh);
    return true;
}

bool Texture2D::updateSubImage(int x, int y, int width, int height, const void* data, size_t length) {
    if (!gl::checkThread("Texture2D::updateSubImage")) return false;
    // The right and bottom edges are exclusive: on a texture 128 wide, x = 100 with width 28 ends
    // at 128 and fits, while width 29 is refused.
    const bool inside = x >= 0 && y >= 0 && width > 0 && height > 0 && x + width <= _pixelsWide &&
                        y + height <= _pixelsHigh;
    // Negative sizes count as 0 before the conversion to size_t, where -1 would become a huge
    // number.
    const size_t expected = static_cast<size_t>(width > 0 ? width : 0) * (height > 0 ? height : 0) * 4;
    if (!_name || _format != PixelFormat::RGBA8888 || !inside || (data && length != expected)) {
        log::error("Texture2D: sub-image (%d,%d %dx%d, %zu bytes) refused on a %dx%d texture", x, y, width, height,
                   length, _pixelsWide, _pixelsHigh);
        return false;
    }
    ++_revision;
    // Declared outside the branch because data may point into it until glTexSubImage2D has read
    // the pixels.
    std::vector<unsigned char> zeros;
    if (!data) {
        zeros.assign(expected, 0);
        data = zeros.data();
    }
    gl::bindTexture2D(_name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::discardErrors("Texture2D sub-image");
    // Opaque pixels keep an opaque texture so; the rest of the storage is as it was.
    if (_opaque) _opaque = allOpaque(data, static_cast<size_t>(width) * height);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, data);
    gl::noteContentChange();
    return gl::checkError("Texture2D sub-image");
}

bool Texture2D::updateSubImage(int x, int y, int width, int height, const Image* image) {
    if (!image || image->isEmpty() || image->getWidth() != width || image->getHeight() != height) {
        log::error("Texture2D: sub-image refused: the image is not %dx%d", width, height);
        return false;
    }
    return updateSubImage(x, y, width, height, image->getData(), image->getDataLen());
}

void Texture2D::setTexParameters(const TexParams& params) {
    const TexParams before = _params;
    _params = params;
    const bool repeats = params.wrapS == GL_REPEAT || params.wrapT == GL_REPEAT;
    GLContext* context = GLContext::getInstance();
    const bool npot = !isPowerOfTwo(_pixelsWide) || !isPowerOfTwo(_pixelsHigh);
    // OpenGL ES 2.0 without that extension treats a repeating texture of such a size as incomplete
    // and samples it as black, so the request falls back to clamping on both axes, even when just
    // one asked to repeat.
    if (repeats && npot && !(context && context->getCapabilities().npotRepeat)) {
        log::error("Texture2D: repeat on a %dx%d texture needs GL_OES_texture_npot; wrap stays clamp", _pixelsWide,
                   _pixelsHigh);
        _params.wrapS = _params.wrapT = GL_CLAMP_TO_EDGE;
    }
    // Compared after the fallback above, so a refused repeat on a texture that already clamps
    // leaves the revision alone.
    if (_params.minFilter != before.minFilter || _params.magFilter != before.magFilter ||
        _params.wrapS != before.wrapS || _params.wrapT != before.wrapT)
        ++_revision;
    // With no GL name yet the settings are only stored; upload() applies them when it creates the
    // name.
    if (!_name || !gl::checkThread("Texture2D::setTexParameters")) return;
    gl::bindTexture2D(_name);
    applyTexParameters();
}

// Acts on whichever texture is bound to GL_TEXTURE_2D, so callers bind this one first.
void Texture2D::applyTexParameters() {
    gl::noteContentChange();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(_params.minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(_params.magFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(_params.wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(_params.wrapT));
}

void Texture2D::setAntiAliasTexParameters() {
    // Starts from the current settings so that the wrap modes survive a change of filter.
    TexParams params = _params;
    params.minFilter = params.magFilter = GL_LINEAR;
    setTexParameters(params);
}

void Texture2D::setAliasTexParameters() {
    TexParams params = _params;
    params.minFilter = params.magFilter = GL_NEAREST;
    setTexParameters(params);
}

}  // namespace engine
