// Layouts of both formats with their timelines: build the layer from the file as a screen
// does, play every animation range (and the whole timeline, looping) and draw a few frames.
#include "engine/scene/Director.h"
#include "framework/layout/ZQActionTimeline.h"
#include "framework/layout/ZQLayerJson.h"
#include "support/FuzzSupport.h"

SALON_FUZZ_SET_UP(salon_fuzz::Needs::GL)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    salon_fuzz::setUp(salon_fuzz::Needs::GL);
    salon_fuzz::resetEngine();
    {
        salon_fuzz::QuietLog quiet;
        ZQLayerJson* layout = ZQLayerJson::create(salon_fuzz::writeInput("fuzz_layout.json", data, size).c_str());
        if (layout) {
            layout->retain();
            salon_fuzz::runFrames(layout, 1);
            if (ZQActionTimeline* timeline = layout->getActionTimeline()) {
                for (const engine::AnimationRange& range : timeline->getAnimationRanges()) {
                    (void)layout->getAnimationDuration(range.name.c_str());
                    layout->playAnimation(range.name.c_str(), true, false, nullptr, nullptr);
                    engine::Director::getInstance()->step(0.25, true);
                }
            }
            layout->playAllAnimation(true, true, nullptr, nullptr);
            for (int i = 0; i < 3; ++i) engine::Director::getInstance()->step(0.4, true);
            layout->release();
        }
        salon_fuzz::resetEngine();
    }
    return 0;
}
