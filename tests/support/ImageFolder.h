#pragma once
// Test scope for nodes that load images by file name: a fresh temporary folder, searched
// before the sample resource pack (which holds "base/none.png"), where a test writes small
// PNG files. Restores the file utilities' search paths and resource root on exit.
#include "engine/base/Types.h"
#include "support/TempDir.h"

#include <string>

namespace salon_test {

class ImageFolder {
public:
    ImageFolder();
    ~ImageFolder();
    ImageFolder(const ImageFolder&) = delete;
    ImageFolder& operator=(const ImageFolder&) = delete;

    // Writes a width x height PNG of one (straight-alpha) colour under the folder; its full path.
    std::string writePng(const std::string& relative, int width, int height, const engine::Color4B& color) const;
    const std::string& path() const { return _folder.path(); }

private:
    TempDir _folder;
    std::string _previousRoot;
};

}  // namespace salon_test
