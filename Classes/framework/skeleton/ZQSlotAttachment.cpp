/*
 * Puts a loose picture into a skeleton slot by describing it to the engine as an atlas with a
 * single region. create finds the texture, has atlasText write the atlas from its size, parses
 * that text, then builds a loader and a region attachment on the result. place copies geometry
 * from a given attachment before the new one is finished. The loader works on the atlas by raw
 * pointer, so one object owns all three parts.
 */
#include "framework/skeleton/ZQSlotAttachment.h"

#include "engine/renderer/TextureCache.h"
#include "engine/skeleton/SkeletonTextures.h"
#include "framework/utils/GameLog.h"
#include "framework/utils/ZQUtilsDetail.h"

namespace {

// The registered texture of the name, else the texture cache's (loaded when not cached).
engine::RefPtr<engine::Texture2D> findTexture(const std::string& textureFile) {
    if (engine::RefPtr<engine::Texture2D> registered = engine::_getSlotAttachmentTexture(textureFile.c_str())) {
        return registered;
    }
    return engine::TextureCache::getInstance()->addImage(textureFile);
}

// The texture's own size is set first and stands when there is no placement. Otherwise placement
// must be a mesh or a region attachment, because whatever is not a mesh is cast to a region
// unchecked.
void place(engine::RegionAttachment& attachment, const engine::Attachment* placement, const engine::Size& size) {
    attachment.setSize(size.width, size.height);
    if (!placement) return;
    // A mesh lends nothing but width and height: a 100 x 50 picture placed by a 200 x 80 mesh gets
    // size 200 x 80 and keeps its initial position, scale and rotation.
    if (placement->getType() == engine::AttachmentType::Mesh) {
        const auto& mesh = static_cast<const engine::MeshAttachment&>(*placement);
        attachment.setSize(mesh.getWidth(), mesh.getHeight());
        return;
    }
    const auto& region = static_cast<const engine::RegionAttachment&>(*placement);
    attachment.setPosition(region.getX(), region.getY());
    attachment.setScale(region.getScaleX(), region.getScaleY());
    attachment.setRotation(region.getRotation());
    attachment.setSize(region.getWidth(), region.getHeight());
}

}  // namespace

std::string ZQSlotAttachment::atlasText(const std::string& textureFile, const std::string& format, float width,
                                        float height, bool flip) {
    std::string text = "\n" + textureFile + "\nformat: " + format + "\nfilter: Linear,Linear\nrepeat: none\n" +
                       kRegionName + "\n  rotate: false\n  xy: 0, 0\n";
    text += zq_detail::format("  size: %f, %f\n", width, height);
    // For a 100 x 50 picture, flip writes orig 100, -50 and offset 0, -50 where the plain form
    // writes orig 100, 50 and offset 0, 0; the size line stays positive in both.
    if (flip) {
        text += zq_detail::format("  orig: %f, %f\n  offset: 0, %f\n", width, -height, -height);
    } else {
        text += zq_detail::format("  orig: %f, %f\n  offset: 0, 0\n", width, height);
    }
    return text + "  index: -1\n";
}

std::unique_ptr<ZQSlotAttachment> ZQSlotAttachment::create(const std::string& textureFile, const std::string& format,
                                                           bool flip, const engine::Attachment* placement) {
    engine::RefPtr<engine::Texture2D> texture = findTexture(textureFile);
    if (!texture) {
        game_log::error("setSlotTexture", "texture not found: " + textureFile);
        return nullptr;
    }
    const engine::Size size = texture->getContentSize();
    std::unique_ptr<ZQSlotAttachment> slot(new ZQSlotAttachment());
    engine::TexturePageLoader pages;
    std::string error;
    slot->_atlas = engine::Atlas::createFromText(atlasText(textureFile, format, size.width, size.height, flip), "",
                                                 &error, &pages);
    if (slot->_atlas) {
        slot->_loader = std::make_unique<engine::AttachmentLoader>(slot->_atlas.get());
        slot->_attachment = slot->_loader->newRegionAttachment(nullptr, kRegionName, kRegionName, &error);
    }
    // One test covers both steps: without an atlas no attachment was made either. Returning null
    // here also frees the partly built slot.
    if (!slot->_attachment) {
        game_log::error("setSlotTexture", textureFile + ": " + error);
        return nullptr;
    }
    place(*slot->_attachment, placement, size);
    // Must come after place, so that it works from the final position, scale, rotation and size.
    slot->_attachment->updateOffset();
    slot->_loader->configureAttachment(slot->_attachment.get());
    return slot;
}

ZQSlotAttachment::~ZQSlotAttachment() {
    // The attachment goes first, while the atlas and loader it was made with still exist; the
    // default order would destroy the loader first.
    _attachment.reset();
    _atlas.reset();
    _loader.reset();
}
