/*
 * Creates region and mesh attachments and places them on the atlas region their path names. Both
 * factory methods look the region up, then hand over the new attachment or drop it when there is
 * no region. A mesh needs configureAttachment() once its geometry is set, since its texture
 * coordinates depend on both.
 */
#include "engine/skeleton/AttachmentLoader.h"

#include "engine/skeleton/Atlas.h"

namespace engine {

// A missing atlas counts as a missing region. The message is written only on failure and only if
// error is not null.
const AtlasRegion* AttachmentLoader::findRegion(const std::string& path, std::string* error) const {
    const AtlasRegion* region = _atlas ? _atlas->findRegion(path) : nullptr;
    if (!region && error) *error = "region \"" + path + "\" is not in the atlas";
    return region;
}

namespace {
template <typename T>
std::unique_ptr<T> placeOnRegion(std::unique_ptr<T> attachment, const AtlasRegion* region) {
    // Returning null here also destroys the attachment, which this function owns by now.
    if (!region) return nullptr;
    attachment->setRegion(*region);
    return attachment;
}
}  // namespace

std::unique_ptr<RegionAttachment> AttachmentLoader::newRegionAttachment(const Skin*, const std::string& name,
                                                                        const std::string& path,
                                                                        std::string* error) {
    auto attachment = std::make_unique<RegionAttachment>(name, path);
    // The lookup uses getPath() rather than path, because the attachment falls back to its name
    // when path is empty.
    const AtlasRegion* region = findRegion(attachment->getPath(), error);
    return placeOnRegion(std::move(attachment), region);
}

std::unique_ptr<MeshAttachment> AttachmentLoader::newMeshAttachment(const Skin*, const std::string& name,
                                                                    const std::string& path, std::string* error) {
    auto attachment = std::make_unique<MeshAttachment>(name, path);
    const AtlasRegion* region = findRegion(attachment->getPath(), error);
    return placeOnRegion(std::move(attachment), region);
}

void AttachmentLoader::configureAttachment(Attachment* attachment) {
    if (attachment && attachment->getType() == AttachmentType::Mesh) {
        // The mesh had no geometry when setRegion() first ran, so its coordinates are computed
        // again here. A region attachment already got its own in setRegion().
        static_cast<MeshAttachment*>(attachment)->updateUVs();
    }
}

}  // namespace engine
