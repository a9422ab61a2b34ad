#include "engine/platform/FileUtils.h"
#include "framework/layout/ZQLayerJsonPreload.h"

#include "support/GLTest.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

const std::set<std::string> kAtlasPages{"skel/p1.png", "skel/p2.png", "skel/p3.png"};

class PreloadAtlasScanTest : public ::testing::Test {
protected:
    void SetUp() override { files()->addSearchPath(salon_test::testDataPath("framework/preload"), true); }
    void TearDown() override {
        files()->setSearchPaths(searchPaths);
        files()->purgeCachedEntries();
    }
    static engine::FileUtils* files() { return engine::FileUtils::getInstance(); }

    std::vector<std::string> searchPaths = files()->getSearchPaths();
};

// Pages: the first line (no empty line before it), the one after an empty line that ends in
// a carriage return, and the last line, which has no line feed; the page whose picture is
// missing is left out, and an atlas that cannot be read adds nothing.
TEST_F(PreloadAtlasScanTest, PagesWhosePicturesExist) {
    PreloadJsonResourceInfo record;
    ZQLayerJsonPreload::parseAtlasFile("skel/pages.atlas", &record);
    EXPECT_EQ(record.textures, kAtlasPages);
    PreloadJsonResourceInfo none;
    ZQLayerJsonPreload::parseAtlasFile("skel/none.atlas", &none);
    EXPECT_TRUE(none.textures.empty());
}

TEST_F(PreloadAtlasScanTest, SkeletonRequestScansItsAtlas) {
    PreloadJsonResourceInfo record;
    ZQLayerJsonPreload::parseSpineJson("skel/pages.json", "skel/pages.atlas", &record);
    EXPECT_EQ(record.textures, kAtlasPages);
    EXPECT_EQ(record.skeletons, (std::map<std::string, std::string>{{"skel/pages.json", "skel/pages.atlas"}}));
}

}  // namespace
