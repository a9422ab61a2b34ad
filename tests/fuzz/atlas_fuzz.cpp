// Skeleton atlases: read the file beside the pack's star skeleton (so its pages name the
// pack's pictures) and make and draw that skeleton with it, as a screen does.
#include "engine/scene/Director.h"
#include "engine/skeleton/SkeletonNode.h"
#include "support/FuzzSupport.h"

SALON_FUZZ_SET_UP(salon_fuzz::Needs::GL)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    salon_fuzz::setUp(salon_fuzz::Needs::GL);
    salon_fuzz::resetEngine();
    {
        salon_fuzz::QuietLog quiet;
        const std::string atlas = salon_fuzz::writeInput("game/skeleton/UI_Reward_Star/fuzz.atlas", data, size);
        engine::SkeletonNode* node =
            engine::SkeletonNode::createWithFile("game/skeleton/UI_Reward_Star/UI_Reward_Star.json", atlas);
        if (node) {
            node->setPosition(360, 640);
            salon_fuzz::runFrames(node, 1);
            node->setAnimation(0, "show", true);
            engine::Director::getInstance()->step(0.5, true);
        }
        salon_fuzz::resetEngine();
    }
    return 0;
}
