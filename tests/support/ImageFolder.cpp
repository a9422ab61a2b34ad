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
    files->purgeCachedEntries();
}

ImageFolder::~ImageFolder() {
    auto* files = engine::FileUtils::getInstance();
    files->setResourceRoot(_previousRoot);
    files->setSearchPaths({});
    files->purgeCachedEntries();
}

std::string ImageFolder::writePng(const std::string& relative, int width, int height,
                                  const engine::Color4B& color) const {
    std::vector<unsigned char> pixels;
    for (int i = 0; i < width * height; ++i) pixels.insert(pixels.end(), {color.r, color.g, color.b, color.a});
    engine::RefPtr<engine::Image> image = engine::RefPtr<engine::Image>::adopt(new engine::Image());
    image->initWithRawData(pixels.data(), pixels.size(), width, height);
    const std::string full = _folder.file(relative);
    engine::FileUtils::getInstance()->createDirectory(full.substr(0, full.rfind('/')));
    image->saveToFile(full, false);
    engine::FileUtils::getInstance()->purgeCachedEntries();
    return full;
}

}  // namespace salon_test
