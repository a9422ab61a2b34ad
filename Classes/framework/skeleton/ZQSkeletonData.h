#pragma once
// Skeleton data shared by every skeleton node shown from one skeleton file: the parsed
// skeleton, the atlas it was read with and the attachment loader made on that atlas, all
// owned. Made with one reference, which belongs to ZQSkeletonDataCache; each node on it
// holds another one while it lives. Made on any thread (the preloader's workers load it).
#include "engine/base/RefPtr.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/AttachmentLoader.h"
#include "engine/skeleton/SkeletonData.h"

#include <memory>

class ZQSkeletonData : public engine::Ref {
public:
    ZQSkeletonData(engine::RefPtr<engine::SkeletonData> skeletonData, std::unique_ptr<engine::Atlas> atlas,
                   std::unique_ptr<engine::AttachmentLoader> attachmentLoader);
    // Drops the skeleton data, then the atlas, then the loader.
    ~ZQSkeletonData() override;

    engine::SkeletonData* getSkeletonData() const { return _skeletonData.get(); }
    engine::Atlas* getAtlas() const { return _atlas.get(); }
    engine::AttachmentLoader* getAttachmentLoader() const { return _attachmentLoader.get(); }

private:
    engine::RefPtr<engine::SkeletonData> _skeletonData;
    std::unique_ptr<engine::Atlas> _atlas;
    std::unique_ptr<engine::AttachmentLoader> _attachmentLoader;
};
