/*
 * Gives atlas pages their textures and replaces the pixels of single attachments. A page is looked
 * up first in a table of textures registered by name, then in the TextureCache, and only then read
 * from its file. On the main thread that load yields a texture at once; on another thread the
 * picture is only decoded, and resolvePageTexture makes the texture later on the main thread. A
 * mutex guards the table because worker threads read it too.
 */
#include "engine/skeleton/SkeletonTextures.h"

#include "engine/base/MainThread.h"
#include "engine/platform/Log.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/skeleton/Attachment.h"

#include <cmath>
#include <map>
#include <mutex>

namespace engine {

namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, RefPtr<Texture2D>> textures;
};

Registry& registry() {
    static Registry* instance = new Registry();  // lives to the end, for late workers
    return *instance;
}

void takeTexture(AtlasPage& page, Texture2D* texture) {
    page.texture = texture;
    page.width = texture->getPixelsWide();
    page.height = texture->getPixelsHigh();
}

bool isWhole(float value) { return std::floor(value) == value; }

}  // namespace

bool _addSlotAttachmentTexture(const char* name, Texture2D* texture) {
    if (!name || !texture) return false;
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // emplace keeps an existing entry, so a second texture under a taken name is refused with
    // false.
    return r.textures.emplace(name, RefPtr<Texture2D>(texture)).second;
}

// The counted reference is taken under the lock, so the texture stays alive even if another thread
// removes the entry right afterwards.
RefPtr<Texture2D> _getSlotAttachmentTexture(const char* name) {
    if (!name) return nullptr;
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.textures.find(name);
    return it == r.textures.end() ? nullptr : it->second;
}

void _removeSlotAttachmentTexture(const char* name) {
    if (!name) return;
    RefPtr<Texture2D> released;  // released after the lock
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.textures.find(name);
    if (it == r.textures.end()) return;
    released = std::move(it->second);
    r.textures.erase(it);
}

void _clearSlotAttachmentTexture() {
    std::map<std::string, RefPtr<Texture2D>> released;
    Registry& r = registry();
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        // Only the swap runs under the lock. The textures are let go when the function ends, so no
        // texture is destroyed while the mutex is held.
        released.swap(r.textures);
    }
}

void TexturePageLoader::load(AtlasPage& page) {
    if (RefPtr<Texture2D> texture = _getSlotAttachmentTexture(page.path.c_str())) {
        takeTexture(page, texture.get());
        return;
    }
    TextureCache* cache = TextureCache::getInstance();
    if (RefPtr<Texture2D> cached = cache->findTexture(page.path)) {
        takeTexture(page, cached.get());
        return;
    }
    if (isMainThread()) {
        if (Texture2D* loaded = cache->addImage(page.path)) {
            takeTexture(page, loaded);
        } else {
            log::warn("atlas page %s: the picture does not load", page.path.c_str());
        }
        return;
    }
    RefPtr<Image> image = RefPtr<Image>::adopt(new Image());
    if (!image->initWithImageFile(page.path, _premultiply)) {
        log::warn("atlas page %s: the picture does not load", page.path.c_str());
        return;
    }
    // The size is stored now, while the texture stays null until resolvePageTexture runs.
    page.width = image->getWidth();
    page.height = image->getHeight();
    page.pendingImage = image;
}

bool resolvePageTexture(AtlasPage& page) {
    if (!page.texture && page.pendingImage && isMainThread()) {
        // The file may have got its texture meanwhile (another atlas, a sprite): it is shared.
        page.texture = TextureCache::getInstance()->addDecodedImage(page.pendingImage.get(), page.path);
        // Dropped even when no texture came back, so a failed attempt is not repeated on every
        // draw.
        page.pendingImage = nullptr;
    }
    return page.texture != nullptr;
}

bool overwriteAttachmentPixels(const Attachment& attachment, const Image* image) {
    const std::shared_ptr<AtlasPage>& page = attachment.getPage();
    Texture2D* texture = page ? page->texture.get() : nullptr;
    const AtlasRegion& region = attachment.getRegion();
    const float w = region.packedWidth(), h = region.packedHeight();
    if (!texture || texture->getPixelFormat() != Texture2D::PixelFormat::RGBA8888) return false;
    // The casts below must lose nothing: an x of 12.5 has the floor 12 and is refused, and so is
    // an empty region.
    if (!isWhole(region.x) || !isWhole(region.y) || !isWhole(w) || !isWhole(h) || w <= 0 || h <= 0) return false;
    const int x = static_cast<int>(region.x), y = static_cast<int>(region.y);
    const int width = static_cast<int>(w), height = static_cast<int>(h);
    if (image) {
        if (image->getWidth() != width || image->getHeight() != height) return false;
        return texture->updateSubImage(x, y, width, height, image);
    }
    // RGBA8888 takes four bytes a pixel, so 64 x 32 gives 8192. Casting the width first keeps the
    // product in size_t.
    return texture->updateSubImage(x, y, width, height, nullptr, static_cast<size_t>(width) * height * 4);
}

}  // namespace engine
