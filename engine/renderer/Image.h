#pragma once
// A decoded picture: RGBA 8888 pixels, rows top-down for decoded files.
//
// Decoding reads PNG (libpng) and JPEG (libjpeg); grey, grey-alpha, RGB and palette input is
// expanded to RGBA. Files are read through FileUtils::getDataFromFile, so scrambled
// resources decode. Pictures larger than kMaxDimension on a side, truncated or corrupt
// files and unknown formats fail with a logged error and leave the image empty.
//
// Premultiplied alpha: a PNG with alpha gets its colour multiplied by alpha when the
// request says so. The process-wide switch (setPNGPremultipliedAlphaEnabled) belongs to
// the main thread: the overloads without a flag read it there, and code that hands a
// decode to a worker reads it first and passes the flag along. Workers never read it.
#include "engine/base/Ref.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Image : public Ref {
public:
    enum class Format { UNKNOWN, PNG, JPG, RAW };
    static constexpr int kMaxDimension = 8192;

    Image() = default;

    // The main-thread switch, on by default.
    static void setPNGPremultipliedAlphaEnabled(bool enabled);
    static bool isPNGPremultipliedAlphaEnabled();

    bool initWithImageFile(const std::string& path);
    bool initWithImageFile(const std::string& path, bool premultiplyAlpha);
    bool initWithImageData(const unsigned char* data, size_t length);
    bool initWithImageData(const unsigned char* data, size_t length, bool premultiplyAlpha);
    // Copies width * height RGBA pixels (8 bits per component only).
    bool initWithRawData(const unsigned char* data, size_t length, int width, int height, int bitsPerComponent = 8,
                         bool premultiplied = false);
    // Takes over width * height RGBA pixels without copying them.
    bool adoptRawData(std::unique_ptr<unsigned char[]> pixels, int width, int height, bool premultiplied);

    unsigned char* getData() { return _data.get(); }
    const unsigned char* getData() const { return _data.get(); }
    size_t getDataLen() const { return _dataLen; }
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    bool hasPremultipliedAlpha() const { return _premultiplied; }
    // The decoded file had an alpha channel (or transparency); raw data always counts.
    bool hasAlpha() const { return _hasAlpha; }
    Format getFileType() const { return _fileType; }
    const std::string& getFilePath() const { return _filePath; }
    bool isEmpty() const { return _dataLen == 0; }

    // Writes a PNG (".png") or a JPEG (".jpg", ".jpeg"; never alpha) chosen by the
    // extension; isToRGB drops the alpha channel of a PNG too. The file is written whole
    // or not at all; false when the image is empty, the extension unknown, encoding or
    // writing fails. A fast PNG holds the same pixels in a larger file written several times
    // faster (pictures made to be compared, not shipped: the host's screenshots).
    enum class PngSpeed { Small, Fast };
    bool saveToFile(const std::string& filename, bool isToRGB = true, PngSpeed speed = PngSpeed::Small) const;

    // Reverses the row order in place.
    void flipVertically();
    // Colour times alpha, in place (nothing when already premultiplied).
    void premultiplyAlpha();

private:
    bool decode(const unsigned char* data, size_t length, bool premultiply);
    void clear();

    std::unique_ptr<unsigned char[]> _data;
    size_t _dataLen = 0;
    int _width = 0;
    int _height = 0;
    bool _premultiplied = false;
    bool _hasAlpha = false;
    Format _fileType = Format::UNKNOWN;
    std::string _filePath;
};

}  // namespace engine
