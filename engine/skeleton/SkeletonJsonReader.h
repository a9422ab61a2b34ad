#pragma once
// Reads skeleton JSON ("format 1", see engine/docs/skeleton-format.md) into SkeletonData.
//
//   AttachmentLoader loader(atlas.get());
//   SkeletonJsonReader reader(&loader);
//   RefPtr<SkeletonData> data = reader.readSkeletonDataFile("game/skeleton/star.json");
//   if (!data) log::error("%s", reader.getError().c_str());
//
// The file is untrusted: anything outside the format (a bone whose parent is missing or
// listed later, a slot on a missing bone, mesh or weight indexes out of range, numbers that
// are not finite or beyond a million, a region missing from the atlas, an unknown event)
// rejects the whole file with an error text and no data. Sections the format does not cover
// are logged once per file and skipped.
//
// The scale multiplies positions, lengths, sizes, mesh vertices and translations. A reader
// keeps no global state; separate readers may run on separate threads at once.
#include "engine/base/RefPtr.h"
#include "engine/skeleton/SkeletonData.h"

#include <string>

namespace engine {

class AttachmentLoader;

class SkeletonJsonReader {
public:
    explicit SkeletonJsonReader(AttachmentLoader* loader) : _loader(loader) {}

    void setScale(float scale) { _scale = scale; }
    float getScale() const { return _scale; }

    // Null on failure, with the reason in getError(). name labels log lines.
    RefPtr<SkeletonData> readSkeletonData(const std::string& json, const std::string& name = "skeleton");
    // Reads the file through FileUtils::getDataFromFile.
    RefPtr<SkeletonData> readSkeletonDataFile(const std::string& file);

    // The last failure's reason; empty after a success.
    const std::string& getError() const { return _error; }

private:
    AttachmentLoader* _loader;
    float _scale = 1.0f;
    std::string _error;
};

}  // namespace engine
