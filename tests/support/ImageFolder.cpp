/*
 * Points the engine's file utilities at a temporary folder ahead of the sample pack and fills that
 * folder with generated PNG files. The file utilities are shared by the process, so two of these
 * scopes must end in the reverse order of their start to put the right root back.
 */
#include "support/ImageFolder.h"

#include "support/ConfigTestScope.h"

#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Image.h"

#include <vector>

namespace salon_test {

ImageFolder::ImageFolder() {
    auto* files = engine::FileUtils::getInstance();
    _previousRoot = files->getResourceRoot();
    files->setResourceRoot(samplePackRoot());
    files->setSearchPaths({_folder.path() + "/", ""});
    // Lookups remembered from the earlier folders would otherwise still be used.
    files->purgeCachedEntries();
}

ImageFolder::~ImageFolder() {
    auto* files = engine::FileUtils::getInstance();
    files->setResourceRoot(_previousRoot);
    files->setSearchPaths({});
    files->purgeCachedEntries();
}

// Pixels are gathered row by row from the top, four bytes each, so a 2 x 2 image passes 16 bytes.
void writePngFile(const std::string& fullPath, int width, int height,
                  const std::function<engine::Color4B(int x, int y)>& pixel) {
    std::vector<unsigned char> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const engine::Color4B color = pixel(x, y);
            pixels.insert(pixels.end(), {color.r, color.g, color.b, color.a});
        }
    }
    engine::RefPtr<engine::Image> image = engine::RefPtr<engine::Image>::adopt(new engine::Image());
    image->initWithRawData(pixels.data(), pixels.size(), width, height);
    // The folder has to exist before saving; the purge after it lets a name that was looked up
    // earlier be found now.
    engine::FileUtils::getInstance()->createDirectory(fullPath.substr(0, fullPath.rfind('/')));
    image->saveToFile(fullPath, false);
    engine::FileUtils::getInstance()->purgeCachedEntries();
}

std::string ImageFolder::writePng(const std::string& relative, int width, int height,
                                  const engine::Color4B& color) const {
    const std::string full = _folder.file(relative);
    writePngFile(full, width, height, [&color](int, int) { return color; });
    return full;
}

}  // namespace salon_test
