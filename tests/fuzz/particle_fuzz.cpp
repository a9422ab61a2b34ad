// Particle files: make the emitter from the file (its texture from the pack or embedded) and
// let it emit and draw for a few frames.
#include "engine/nodes/ParticleSystem.h"
#include "engine/scene/Director.h"
#include "support/FuzzSupport.h"

SALON_FUZZ_SET_UP(salon_fuzz::Needs::GL)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    salon_fuzz::setUp(salon_fuzz::Needs::GL);
    salon_fuzz::resetEngine();
    {
        salon_fuzz::QuietLog quiet;
        // Named under particles/ so that the pack's textures next to it are found.
        engine::ParticleSystem* system =
            engine::ParticleSystem::create(salon_fuzz::writeInput("particles/fuzz_particle.plist", data, size));
        if (system) {
            system->setPosition(360, 640);
            salon_fuzz::runFrames(system, 2);
            engine::Director::getInstance()->step(0.5, true);
            engine::Director::getInstance()->step(2.0, true);
        }
        salon_fuzz::resetEngine();
    }
    return 0;
}
