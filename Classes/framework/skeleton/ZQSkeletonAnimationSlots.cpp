// ZQSkeletonAnimation: pictures put into slots and slot pixels overwritten in the atlas page.
#include "framework/skeleton/ZQSkeletonAnimation.h"

#include "engine/renderer/Image.h"
#include "engine/skeleton/SkeletonTextures.h"
#include "framework/utils/GameLog.h"
#include "framework/skeleton/ZQSlotAttachment.h"
#include "framework/utils/ZQUtilsDetail.h"

#include <algorithm>

using engine::Slot;

ZQSkeletonAnimation::SlotPicture::SlotPicture(engine::Slot* slot, std::unique_ptr<ZQSlotAttachment> picture)
    : slot(slot), picture(std::move(picture)) {}

// Defaulted here, where ZQSlotAttachment is a complete type, because destroying the unique_ptr
// requires that.
ZQSkeletonAnimation::SlotPicture::SlotPicture(SlotPicture&&) noexcept = default;
ZQSkeletonAnimation::SlotPicture& ZQSkeletonAnimation::SlotPicture::operator=(SlotPicture&&) noexcept = default;
ZQSkeletonAnimation::SlotPicture::~SlotPicture() = default;

void ZQSkeletonAnimation::setSlotTexture(const char* slot, const char* textureFile, const char* format, bool flip) {
    Slot* found = findSlot(zq_detail::text(slot));
    if (!found) return;
    // The setup attachment is preferred as the placement, so repeated calls do not build on an
    // earlier picture. What the slot shows now serves when there is no setup attachment.
    engine::Attachment* placement = setupAttachment(found);
    if (!placement) placement = found->getAttachment();
    std::unique_ptr<ZQSlotAttachment> picture =
        ZQSlotAttachment::create(zq_detail::text(textureFile), zq_detail::text(format), flip, placement);
    if (!picture) return;  // the slot keeps what it shows
    // Must follow create(): the placement may be the attachment of the very picture that is
    // dropped here.
    disposeSlotAttachment(found);
    found->setAttachment(picture->getAttachment());
    // Keeps the picture alive while the slot shows its attachment. The attachment is fetched
    // above, before the move empties the pointer.
    _slotPictures.emplace_back(found, std::move(picture));
}

// Lends the texture to the file-name overload by registering it under a fixed key for the length
// of the call. If the key is taken, the slot is left as it was.
void ZQSkeletonAnimation::setSlotTexture(const char* slot, engine::Texture2D* texture, bool flip) {
    if (!texture) return;
    if (!engine::_addSlotAttachmentTexture(kSlotTextureKey, texture)) {
        game_log::error("setSlotTexture", std::string(kSlotTextureKey) + " is registered already");
        return;
    }
    setSlotTexture(slot, kSlotTextureKey, "RGBA8888", flip);
    engine::_removeSlotAttachmentTexture(kSlotTextureKey);
}

void ZQSkeletonAnimation::clearSlotTexture(const char* slot) {
    Slot* found = findSlot(zq_detail::text(slot));
    if (!found) return;
    disposeSlotAttachment(found);
    found->setAttachment(nullptr);
}

void ZQSkeletonAnimation::disposeSlotAttachment(Slot* slot) {
    // A slot's earlier picture goes too when an animation has since shown another attachment.
    auto it = std::find_if(_slotPictures.begin(), _slotPictures.end(),
                           [slot](const SlotPicture& picture) { return picture.slot == slot; });
    // One erase is enough, since setSlotTexture() disposes of a slot's record before adding
    // another.
    if (it != _slotPictures.end()) _slotPictures.erase(it);
}

bool ZQSkeletonAnimation::setSlotAttachmentTexture(const char* slot, const char* attachment,
                                                   const engine::Image* image) {
    Slot* found = findSlot(zq_detail::text(slot));
    const engine::Attachment* picture = found ? pickAttachment(found, attachment) : nullptr;
    // Writes into the pixels behind the picked attachment; the slot's attachment itself is not
    // replaced. An unknown attachment name falls back as in pickAttachment().
    return picture && engine::overwriteAttachmentPixels(*picture, image);
}

bool ZQSkeletonAnimation::setSlotAttachmentTexture(const char* slot, const char* attachment,
                                                   const std::string& imageFile) {
    // adopt() takes over the reference that new created, so the image is released on either
    // return.
    engine::RefPtr<engine::Image> image = engine::RefPtr<engine::Image>::adopt(new engine::Image());
    if (!image->initWithImageFile(imageFile)) return false;
    return setSlotAttachmentTexture(slot, attachment, image.get());
}
