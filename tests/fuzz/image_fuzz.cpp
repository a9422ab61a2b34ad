// Pictures (PNG and JPEG): decode the file as the texture cache does and, when it decodes,
// make its texture and draw it once.
//
// A picture may claim any size up to the decoder's limit (Image::kMaxDimension a side)
// whatever its file holds, and is then decoded whole (image_test.cpp checks that). Touching
// the quarter gigabyte of pixels at the limit takes seconds under the sanitizers, beyond what
// one fuzz input is given, so the harness first runs the same decoder with kFuzzMaxSide as its
// limit and leaves pictures that claim more to that unit test.
#include "engine/nodes/Sprite.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/ImageCodec.h"
#include "engine/renderer/TextureCache.h"
#include "support/FuzzSupport.h"

#include <cstdlib>

SALON_FUZZ_SET_UP(salon_fuzz::Needs::GL)

namespace {
constexpr int kFuzzMaxSide = 2048;

// True when the decoder refuses the picture for its claimed size alone at the harness's limit.
bool claimsMoreThanTheHarnessDecodes(const uint8_t* data, size_t size) {
    engine::image_codec::Decoded decoded;
    std::string error;
    bool ok;
    if (engine::image_codec::isPNG(data, size)) {
        ok = engine::image_codec::decodePNG(data, size, kFuzzMaxSide, &decoded, &error);
    } else if (engine::image_codec::isJPEG(data, size)) {
        ok = engine::image_codec::decodeJPEG(data, size, kFuzzMaxSide, &decoded, &error);
    } else {
        return false;
    }
    return !ok && error.rfind("size ", 0) == 0;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    salon_fuzz::setUp(salon_fuzz::Needs::GL);
    salon_fuzz::resetEngine();
    {
        salon_fuzz::QuietLog quiet;
        if (claimsMoreThanTheHarnessDecodes(data, size)) return 0;
        const std::string file = salon_fuzz::writeInput("fuzz_picture.png", data, size);
        engine::RefPtr<engine::Image> image = engine::RefPtr<engine::Image>::adopt(new engine::Image());
        if (image->initWithImageFile(file)) {
            if (image->getWidth() <= 0 || image->getWidth() > engine::Image::kMaxDimension || image->getHeight() <= 0 ||
                image->getHeight() > engine::Image::kMaxDimension ||
                image->getDataLen() != static_cast<size_t>(image->getWidth()) * image->getHeight() * 4)
                std::abort();
            engine::TextureCache* cache = engine::TextureCache::getInstance();
            if (engine::Texture2D* texture = cache->addImage(image.get(), "fuzz_picture")) {
                salon_fuzz::runFrames(engine::Sprite::createWithTexture(texture), 1);
            }
            salon_fuzz::resetEngine();
            cache->removeTextureForKey("fuzz_picture");
        }
    }
    return 0;
}
