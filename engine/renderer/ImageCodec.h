#pragma once
// PNG and JPEG coding for Image (engine-internal). Decoders give RGBA rows top-down.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace image_codec {

struct Decoded {
    std::unique_ptr<uint8_t[]> rgba;  // width * height * 4 bytes
    int width = 0;
    int height = 0;
    bool hasAlpha = false;
};

bool isPNG(const uint8_t* data, size_t length);
bool isJPEG(const uint8_t* data, size_t length);

// Both refuse pictures wider or higher than maxDimension; error names the reason.
bool decodePNG(const uint8_t* data, size_t length, int maxDimension, Decoded* out, std::string* error);
bool decodeJPEG(const uint8_t* data, size_t length, int maxDimension, Decoded* out, std::string* error);

// fast: the encoder's quick setting (no row filters, light compression): the same pixels in a
// file some tens of percent larger, written several times faster.
bool encodePNG(const uint8_t* rgba, int width, int height, bool withAlpha, std::vector<uint8_t>* out,
               bool fast = false);
bool encodeJPEG(const uint8_t* rgba, int width, int height, int quality, std::vector<uint8_t>* out);

}  // namespace image_codec
}  // namespace engine
