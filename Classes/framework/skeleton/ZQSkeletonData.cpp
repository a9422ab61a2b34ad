/*
 * Holds a parsed skeleton with its atlas and loader, and frees them explicitly because default
 * member destruction would start with the loader.
 */
#include "framework/skeleton/ZQSkeletonData.h"

ZQSkeletonData::ZQSkeletonData(engine::RefPtr<engine::SkeletonData> skeletonData, std::unique_ptr<engine::Atlas> atlas,
                               std::unique_ptr<engine::AttachmentLoader> attachmentLoader)
    : _skeletonData(std::move(skeletonData)),
      _atlas(std::move(atlas)),
      _attachmentLoader(std::move(attachmentLoader)) {}

ZQSkeletonData::~ZQSkeletonData() {
    _skeletonData = nullptr;
    _atlas.reset();
    _attachmentLoader.reset();
}
