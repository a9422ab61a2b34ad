/*
 * Layers a configuration scope over the GL node fixture, then replaces its search paths with a
 * longer list that adds the layout and node fixtures. Teardown runs in reverse, so the scope is
 * gone before the engine is reset.
 */
#include "support/LayoutFixture.h"

#include "engine/platform/FileUtils.h"
#include "engine/text/FontCache.h"

#include <filesystem>
#include <fstream>

namespace salon_test {

void LayoutTest::SetUp() {
    GLNodeTest::SetUp();
    _scope = std::make_unique<ConfigTestScope>();
    auto* files = engine::FileUtils::getInstance();
    files->setSearchPaths({_scope->scratchPath(), testDataRoot("framework/layouts"), testDataRoot("nodes"), ""});
    files->purgeCachedEntries();
    engine::FontCache::removeAll();
}

void LayoutTest::TearDown() {
    engine::FontCache::removeAll();
    _scope.reset();
    GLNodeTest::TearDown();
}

std::string LayoutTest::writeLayout(const std::string& name, const std::string& json) const {
    const std::filesystem::path path = std::filesystem::path(_scope->scratchPath()) / name;
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the whole file is on disk
    // before the layout is loaded.
    std::ofstream(path) << json;
    engine::FileUtils::getInstance()->purgeCachedEntries();
    return name;
}

std::string LayoutTest::layoutWith(const std::string& children, const std::string& extraContent) {
    // The comma is added only when there are extra members: "A": 1 becomes "A": 1, before
    // "ObjectData", and an empty string adds nothing.
    return R"({"Content": {"Content": {)" + (extraContent.empty() ? std::string() : extraContent + ",") +
           R"("ObjectData": {"Name": "Layer", "ctype": "GameLayerObjectData", "Children": [)" + children + "]}}}}";
}

}  // namespace salon_test
