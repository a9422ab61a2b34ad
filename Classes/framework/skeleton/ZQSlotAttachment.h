#pragma once
// A picture shown in a skeleton slot that is not in the skeleton's atlas: a one-region atlas
// written in memory for the texture, the region attachment made on it and the attachment
// loader made on that atlas, owned together (ZQSkeletonAnimation::setSlotTexture).
//
// The texture is the one registered under the file name in the named-texture registry
// (engine/skeleton/SkeletonTextures.h), else the texture cache's texture of the file; the
// atlas page takes its own reference to it. Main thread only.
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/Attachment.h"
#include "engine/skeleton/AttachmentLoader.h"

#include <memory>
#include <string>

class ZQSlotAttachment {
public:
    // The name of the region and of the attachment.
    static constexpr const char* kRegionName = "zqattachment";

    // The atlas text of one region covering a whole picture of width x height: the page is
    // the texture file itself; flip shows the picture upside down (negative original height
    // and offset).
    static std::string atlasText(const std::string& textureFile, const std::string& format, float width, float height,
                                 bool flip);

    // The attachment of the texture file placed like `placement` (offset, scale, rotation
    // and size of a region attachment; a mesh lends its size; without one the picture sits
    // on the bone's origin at its own size). Null when the texture cannot be found or loaded.
    static std::unique_ptr<ZQSlotAttachment> create(const std::string& textureFile, const std::string& format,
                                                    bool flip, const engine::Attachment* placement);

    ~ZQSlotAttachment();
    ZQSlotAttachment(const ZQSlotAttachment&) = delete;
    ZQSlotAttachment& operator=(const ZQSlotAttachment&) = delete;

    engine::Atlas* getAtlas() const { return _atlas.get(); }
    engine::RegionAttachment* getAttachment() const { return _attachment.get(); }
    engine::AttachmentLoader* getLoader() const { return _loader.get(); }

private:
    ZQSlotAttachment() = default;

    std::unique_ptr<engine::Atlas> _atlas;
    std::unique_ptr<engine::RegionAttachment> _attachment;
    std::unique_ptr<engine::AttachmentLoader> _loader;
};
