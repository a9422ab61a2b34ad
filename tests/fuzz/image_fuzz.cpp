// Pictures (PNG and JPEG): decode the file as the texture cache does and, when it decodes,
// make its texture and draw it once.
#include "engine/nodes/Sprite.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/TextureCache.h"
#include "support/FuzzSupport.h"

#include <cstdlib>

SALON_FUZZ_SET_UP(salon_fuzz::Needs::GL)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    salon_fuzz::setUp(salon_fuzz::Needs::GL);
    salon_fuzz::resetEngine();
    {
        salon_fuzz::QuietLog quiet;
        const std::string file = salon_fuzz::writeInput("fuzz_picture.png", data, size);
        engine::RefPtr<engine::Image> image = engine::RefPtr<engine::Image>::adopt(new engine::Image());
        if (image->initWithImageFile(file)) {
            if (image->getWidth() <= 0 || image->getHeight() > engine::Image::kMaxDimension ||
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
