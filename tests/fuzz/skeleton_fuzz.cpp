// Skeleton JSON: make a skeleton node from the file with one of the pack's atlases (the first
// whose regions the file's attachments find), play every animation on two tracks and draw.
#include "engine/scene/Director.h"
#include "engine/skeleton/SkeletalAnimation.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonNode.h"
#include "support/FuzzSupport.h"

SALON_FUZZ_SET_UP(salon_fuzz::Needs::GL)

namespace {
const char* const kAtlases[] = {
    "game/skeleton/UI_Reward_Star/UI_Reward_Star.atlas",
    "game/skeleton/Character_Bust/Character_Bust.atlas",
    "game/skeleton/UI_Glow/UI_Glow.atlas",
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    salon_fuzz::setUp(salon_fuzz::Needs::GL);
    salon_fuzz::resetEngine();
    {
        salon_fuzz::QuietLog quiet;
        const std::string file = salon_fuzz::writeInput("fuzz_skeleton.json", data, size);
        engine::SkeletonNode* node = nullptr;
        for (const char* atlas : kAtlases) {
            if ((node = engine::SkeletonNode::createWithFile(file, atlas, 0.5f))) break;
        }
        if (node) {
            node->setPosition(360, 640);
            salon_fuzz::runFrames(node, 1);
            const auto& animations = node->getSkeletonData()->getAnimations();
            for (size_t i = 0; i < animations.size() && i < 8; ++i) {
                node->setAnimation(0, animations[i]->getName(), true);
                node->addAnimation(1, animations[animations.size() - 1 - i]->getName(), false, 0.1f);
                engine::Director::getInstance()->step(0.3, true);
            }
            engine::Director::getInstance()->step(1.0, true);
        }
        salon_fuzz::resetEngine();
    }
    return 0;
}
