#pragma once
// Test scope for nodes that load images by file name: a fresh temporary folder, searched
// before the sample resource pack (which holds "base/none.png"), where a test writes small
// PNG files. Restores the file utilities' search paths and resource root on exit.
#include "engine/base/Types.h"
#include "support/TempDir.h"

#include <functional>
#include <string>

namespace salon_test {

// Writes a PNG at the full path (its folder made when missing) with each pixel's straight-alpha
// colour from pixel(x, y), y counted from the top; the file utilities' cache is purged.
void writePngFile(const std::string& fullPath, int width, int height,
                  const std::function<engine::Color4B(int x, int y)>& pixel);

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
