#pragma once
// Makes the attachments of a skeleton file on the regions of an atlas.
//
// The reader asks for a new attachment by skin, name and region path, sets its properties
// from the file (placement, size, colour, geometry), lets a region attachment compute its
// corners and finally calls configureAttachment(). A subclass may override the steps.
#include "engine/skeleton/Attachment.h"

#include <memory>
#include <string>

namespace engine {

class Atlas;
class Skin;

class AttachmentLoader {
public:
    // The atlas must outlive the loader; the attachments made keep their page themselves.
    explicit AttachmentLoader(const Atlas* atlas) : _atlas(atlas) {}
    virtual ~AttachmentLoader() = default;
    AttachmentLoader(const AttachmentLoader&) = delete;
    AttachmentLoader& operator=(const AttachmentLoader&) = delete;

    const Atlas* getAtlas() const { return _atlas; }

    // An attachment on the atlas region named path; null (and the reason in *error) when the
    // atlas has no such region. skin may be null.
    virtual std::unique_ptr<RegionAttachment> newRegionAttachment(const Skin* skin, const std::string& name,
                                                                  const std::string& path, std::string* error);
    virtual std::unique_ptr<MeshAttachment> newMeshAttachment(const Skin* skin, const std::string& name,
                                                              const std::string& path, std::string* error);
    // The last step, once the file's properties are set: a mesh computes its page
    // coordinates.
    virtual void configureAttachment(Attachment* attachment);

private:
    const AtlasRegion* findRegion(const std::string& path, std::string* error) const;

    const Atlas* _atlas;
};

}  // namespace engine
