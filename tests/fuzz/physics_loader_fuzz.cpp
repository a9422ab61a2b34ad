// The physics loader: load the file, then put every body it names into a Box2D world and step
// it, as a game would (Box2D stops the program on shapes the loader should have refused).
#include "engine/data/PropertyList.h"
#include "kit/PhysicsLoader.h"
#include "support/FuzzSupport.h"

SALON_FUZZ_SET_UP(salon_fuzz::Needs::Files)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    salon_fuzz::setUp(salon_fuzz::Needs::Files);
    salon_fuzz::QuietLog quiet;
    const std::string file = salon_fuzz::writeInput("fuzz_physics.plist", data, size);
    PhysicsLoader* loader = PhysicsLoader::getInstance();
    loader->reset();
    loader->addShapesWithFile(file);

    const engine::ValueMap root = engine::PropertyList::readDictionary(file);
    const auto bodies = root.find("bodies");
    if (bodies == root.end() || bodies->second.getType() != engine::Value::Type::MAP) return 0;
    b2World world(b2Vec2(0, -10));
    for (const auto& entry : bodies->second.asValueMap()) {
        if (!loader->getBody(entry.first)) continue;
        b2BodyDef def;
        def.type = b2_dynamicBody;
        b2Body* body = world.CreateBody(&def);
        loader->addFixturesToBodyWithFilter(body, entry.first);
        (void)loader->getAnchorPointForShape(entry.first);
    }
    world.Step(1.0f / 60.0f, 8, 3);
    loader->reset();
    return 0;
}
