/*
 * Builds a skeleton in a chain of atlas, attachment loader and data, and returns all three in one
 * struct with the error text.
 */
#include "support/SkeletonFixtures.h"

#include "engine/platform/FileUtils.h"
#include "engine/skeleton/SkeletonJsonReader.h"

namespace salon_test {

std::string skeletonFixturePath(const std::string& name) {
    return std::string(SALON_SOURCE_DIR) + "/tests/data/skeleton/" + name;
}

LoadedSkeleton loadSkeletonText(const std::string& json, const std::string& atlasFile) {
    LoadedSkeleton loaded;
    loaded.atlas = engine::Atlas::createFromFile(skeletonFixturePath(atlasFile), &loaded.error);
    // Without an atlas the loader and data stay null, and the error is the atlas's.
    if (!loaded.atlas) return loaded;
    // The loader gets a raw pointer; the atlas is on the heap, so moving the struct keeps its
    // address.
    loaded.loader = std::make_unique<engine::AttachmentLoader>(loaded.atlas.get());
    engine::SkeletonJsonReader reader(loaded.loader.get());
    loaded.data = reader.readSkeletonData(json);
    loaded.error = reader.getError();
    return loaded;
}

LoadedSkeleton loadSkeletonFixture(const std::string& jsonFile, const std::string& atlasFile) {
    std::string text = engine::FileUtils::getInstance()->getStringFromFile(skeletonFixturePath(jsonFile));
    return loadSkeletonText(text, atlasFile);
}

}  // namespace salon_test
