#pragma once
// Skeleton fixtures of tests/data/skeleton/: an atlas, its attachment loader and the data
// read from a skeleton file on them, kept together so that nothing dangles.
#include "engine/base/RefPtr.h"
#include "engine/skeleton/Atlas.h"
#include "engine/skeleton/AttachmentLoader.h"
#include "engine/skeleton/SkeletonData.h"

#include <memory>
#include <string>

namespace salon_test {

// The full path of a file of tests/data/skeleton/.
std::string skeletonFixturePath(const std::string& name);

struct LoadedSkeleton {
    std::unique_ptr<engine::Atlas> atlas;
    std::unique_ptr<engine::AttachmentLoader> loader;
    engine::RefPtr<engine::SkeletonData> data;
    std::string error;  // the atlas's or the reader's reason when data is null
};

// Reads the fixture atlas (by file name) and then the skeleton JSON text on it.
LoadedSkeleton loadSkeletonText(const std::string& json, const std::string& atlasFile = "fixture.atlas");
// The same with a fixture skeleton file.
LoadedSkeleton loadSkeletonFixture(const std::string& jsonFile, const std::string& atlasFile = "fixture.atlas");

}  // namespace salon_test
