/*
 * Turns PNG, JPEG or raw bytes into one owned RGBA buffer and writes such a buffer back to disk.
 * The init calls empty the image first; file and memory input then meet in decode(), which picks a
 * codec by the leading bytes and premultiplies if asked, while raw input ends in adoptRawData().
 * Size and alpha flags change together with the buffer, so a failed load leaves no pixels behind.
 * The premultiply switch is the one piece of mutable state that images share.
 */
#include "engine/renderer/Image.h"

#include "engine/base/Macros.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/renderer/ImageCodec.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <vector>

namespace engine {

namespace {
bool g_pngPremultiplied = true;

// Gives the extension with its dot, in lower case: "shots/A.PNG" yields ".png". A dot before the
// last slash belongs to a directory, so "v1.2/shot" has no extension and saveToFile() refuses it.
std::string lowerExtension(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string extension = path.substr(dot);
    // tolower() is undefined for negative values, which a plain char can hold for non-ASCII bytes,
    // hence the unsigned char parameter.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "premultiplyAlpha reads pixels as little-endian words");
}  // namespace

void Image::setPNGPremultipliedAlphaEnabled(bool enabled) {
    ENGINE_ASSERT_MAIN_THREAD();
    g_pngPremultiplied = enabled;
}

bool Image::isPNGPremultipliedAlphaEnabled() {
    ENGINE_ASSERT_MAIN_THREAD();
    return g_pngPremultiplied;
}

bool Image::initWithImageFile(const std::string& path) {
    return initWithImageFile(path, isPNGPremultipliedAlphaEnabled());
}

bool Image::initWithImageFile(const std::string& path, bool premultiplyAlpha) {
    clear();
    FileUtils* files = FileUtils::getInstance();
    // Set after clear(), which would wipe it. A codec failure in decode() clears it again.
    _filePath = files->fullPathForFilename(path);
    Data data = files->getDataFromFile(path);
    if (data.isNull()) {
        log::error("Image: cannot read \"%s\"", path.c_str());
        return false;
    }
    if (decode(data.getBytes(), data.getSize(), premultiplyAlpha)) return true;
    log::error("Image: cannot decode \"%s\"", path.c_str());
    return false;
}

bool Image::initWithImageData(const unsigned char* data, size_t length) {
    return initWithImageData(data, length, isPNGPremultipliedAlphaEnabled());
}

bool Image::initWithImageData(const unsigned char* data, size_t length, bool premultiplyAlpha) {
    clear();
    return decode(data, length, premultiplyAlpha);
}

// Checks the pixel block, copies it and hands the copy to adoptRawData(). A longer block is
// accepted and its tail ignored. data must not point into this image's own pixels, since clear()
// frees them before the copy.
bool Image::initWithRawData(const unsigned char* data, size_t length, int width, int height, int bitsPerComponent,
                            bool premultiplied) {
    clear();
    // The size product comes last, so it is formed only from sides within 1..kMaxDimension. Its
    // largest value, 8192 * 8192 * 4 = 268435456, fits even a 32-bit size_t.
    if (!data || bitsPerComponent != 8 || width <= 0 || height <= 0 || width > kMaxDimension ||
        height > kMaxDimension || length < static_cast<size_t>(width) * height * 4) {
        log::error("Image: raw data refused (%dx%d, %d bits, %zu bytes)", width, height, bitsPerComponent, length);
        return false;
    }
    const size_t size = static_cast<size_t>(width) * height * 4;
    std::unique_ptr<unsigned char[]> pixels(new unsigned char[size]);
    std::memcpy(pixels.get(), data, size);
    return adoptRawData(std::move(pixels), width, height, premultiplied);
}

// No length comes with the buffer, so the caller vouches for width * height * 4 bytes. On refusal
// the buffer is freed with the parameter and the image stays empty.
bool Image::adoptRawData(std::unique_ptr<unsigned char[]> pixels, int width, int height, bool premultiplied) {
    clear();
    if (!pixels || width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension) return false;
    _data = std::move(pixels);
    _dataLen = static_cast<size_t>(width) * height * 4;
    _width = width;
    _height = height;
    _premultiplied = premultiplied;
    _hasAlpha = true;
    _fileType = Format::RAW;
    return true;
}

// Relies on the caller having run clear(): with _premultiplied still true, premultiplyAlpha()
// would return without touching the new pixels.
bool Image::decode(const unsigned char* data, size_t length, bool premultiply) {
    if (!data || length == 0) {
        log::error("Image: no data to decode");
        return false;
    }
    image_codec::Decoded decoded;
    std::string error;
    bool ok = false;
    // The content decides the codec, not the file name, so a PNG named .jpg still decodes.
    if (image_codec::isPNG(data, length)) {
        _fileType = Format::PNG;
        ok = image_codec::decodePNG(data, length, kMaxDimension, &decoded, &error);
    } else if (image_codec::isJPEG(data, length)) {
        _fileType = Format::JPG;
        ok = image_codec::decodeJPEG(data, length, kMaxDimension, &decoded, &error);
    } else {
        error = "unknown image format";
    }
    if (!ok) {
        log::error("Image: decoding failed: %s", error.c_str());
        clear();
        return false;
    }
    _data = std::move(decoded.rgba);
    _dataLen = static_cast<size_t>(decoded.width) * decoded.height * 4;
    _width = decoded.width;
    _height = decoded.height;
    _hasAlpha = decoded.hasAlpha;
    // An opaque PNG is left out, so hasPremultipliedAlpha() stays false for it even when
    // premultiplying was requested.
    if (premultiply && _fileType == Format::PNG && _hasAlpha) premultiplyAlpha();
    return true;
}

void Image::clear() {
    _data.reset();
    _dataLen = 0;
    _width = _height = 0;
    _premultiplied = _hasAlpha = false;
    _fileType = Format::UNKNOWN;
    _filePath.clear();
}

void Image::premultiplyAlpha() {
    // A second pass would darken the colours again.
    if (_premultiplied) return;
    // Each pixel as one 32-bit word (R, G, B, A in memory order), red and blue side by side in
    // 16-bit lanes: (v * a + 127) / 255 for every colour byte, exactly, with x / 255 computed as
    // (x + (x >> 8) + 1) >> 8 (exact for every x = v * a + 127 here). Opaque pixels stay.
    unsigned char* data = _data.get();
    const size_t pixels = _dataLen / 4;
    for (size_t i = 0; i < pixels; ++i) {
        uint32_t p;
        std::memcpy(&p, data + i * 4, 4);
        const uint32_t alpha = data[i * 4 + 3];
        // Each lane peaks at 255 * 255 + 127 = 65152, and at 65407 after the correction below, so
        // red never carries into blue.
        uint32_t rb = (p & 0x00FF00FFu) * alpha + 0x007F007Fu;
        uint32_t g = ((p >> 8) & 0xFFu) * alpha + 0x7Fu;
        // For v = 200 and a = 128, x is 25727; adding 100 and 1 gives 25828, and the shift leaves
        // 100. The inner mask keeps bits of the blue lane out of the red one.
        rb = ((rb + ((rb >> 8) & 0x00FF00FFu) + 0x00010001u) >> 8) & 0x00FF00FFu;
        g = ((g + (g >> 8) + 1u) >> 8) & 0xFFu;
        p = rb | (g << 8) | (alpha << 24);
        std::memcpy(data + i * 4, &p, 4);
    }
    _premultiplied = true;
}

// Swaps rows from both ends inwards. With an odd height the middle row stays, and an empty image
// runs no pass.
void Image::flipVertically() {
    const size_t stride = static_cast<size_t>(_width) * 4;
    for (int top = 0, bottom = _height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(_data.get() + stride * top, _data.get() + stride * (top + 1), _data.get() + stride * bottom);
}

// Pixels go to the encoder as stored, premultiplied or not. isToRGB and speed matter for PNG only.
bool Image::saveToFile(const std::string& filename, bool isToRGB, PngSpeed speed) const {
    if (isEmpty()) {
        log::error("Image: nothing to save to \"%s\"", filename.c_str());
        return false;
    }
    const std::string extension = lowerExtension(filename);
    std::vector<uint8_t> encoded;
    bool ok = false;
    if (extension == ".png") ok = image_codec::encodePNG(_data.get(), _width, _height, !isToRGB, &encoded, speed == PngSpeed::Fast);
    else if (extension == ".jpg" || extension == ".jpeg")
        ok = image_codec::encodeJPEG(_data.get(), _width, _height, 90, &encoded);
    else {
        log::error("Image: cannot save \"%s\": unknown extension", filename.c_str());
        return false;
    }
    if (ok && FileUtils::getInstance()->writeDataToFile(encoded.data(), encoded.size(), filename)) return true;
    log::error("Image: saving \"%s\" failed", filename.c_str());
    return false;
}

}  // namespace engine
