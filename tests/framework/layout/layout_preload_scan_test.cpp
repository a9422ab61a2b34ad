#include "framework/layout/ZQLayerJson1x.h"
#include "framework/layout/ZQLayerJson2x.h"
#include "framework/layout/ZQLayerJsonPreload.h"

#include "support/LayoutFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

using Names = std::set<std::string>;

namespace {

class LayoutPreloadScanTest : public salon_test::LayoutTest {
protected:
    static PreloadJsonResourceInfo scan(const std::string& file) {
        PreloadJsonResourceInfo record;
        ZQLayerJsonPreload::parseJson(file, &record);
        return record;
    }
};

TEST_F(LayoutPreloadScanTest, TheSecondFormatNamesPicturesSkeletonsAndNestedLayouts) {
    const PreloadJsonResourceInfo record = scan("preload_scan.json");
    // Existing files only; nothing of the "LayoutOnly" sprite's children or the "EditorOnly"
    // skeleton; a bitmap font's picture; the texture keyframes of "FileData" tracks only.
    EXPECT_EQ(record.textures, (Names{"game/skeleton/UI_Reward_Star/UI_Reward_Star.png", "img/blue.png",
                                      "img/green.png", "img/panel.png", "img/red.png", "fonts/blocks.png"}));
    EXPECT_EQ(record.skeletons,
              (std::map<std::string, std::string>{{"game/skeleton/UI_Reward_Star/UI_Reward_Star.json",
                                                   "game/skeleton/UI_Reward_Star/UI_Reward_Star.atlas"}}));
    // Nested layouts are taken as named.
    EXPECT_EQ(record.layouts, (Names{"nested_inner.json", "no_such_layout.json"}));
}

TEST_F(LayoutPreloadScanTest, TheFirstFormatScansSheetsOrTheTree) {
    // Sheets: their pictures beside the layout file, and no picture of the tree.
    const PreloadJsonResourceInfo sheets = scan("v1_sheets.json");
    EXPECT_EQ(sheets.textures, (Names{"img/red.png"}));
    // Lists of different lengths: the tree's pictures.
    const PreloadJsonResourceInfo tree = scan("v1_layout.json");
    EXPECT_EQ(tree.textures, (Names{"img/green.png", "img/red.png"}));
    EXPECT_TRUE(tree.skeletons.empty());

    const std::string skeletons =
        writeLayout("v1_scan.json", R"({"textures": ["a.plist"], "texturesPng": ["img/none.png"],
        "widgetTree": {"classname": "Panel", "options": {}, "children": [
          {"classname": "ImageView", "options": {"fileNameData": {"path": "img/red.png"}}},
          {"classname": "KXSpineView", "options": {"customProperty":
            "{\"JsonFile\": \"game/skeleton/UI_Glow/UI_Glow.json\", \"AtlasFile\": \"game/skeleton/UI_Glow/UI_Glow.atlas\"}"}},
          {"classname": "KXSpineView", "options": {"customProperty": "{\"JsonFile\": \"x.json\"}"}}]}})");
    const PreloadJsonResourceInfo found = scan(skeletons);
    EXPECT_TRUE(found.textures.count("game/skeleton/UI_Glow/UI_Glow.png"));
    EXPECT_FALSE(found.textures.count("img/red.png"));  // sheets: the tree is scanned for skeletons only
    EXPECT_EQ(found.skeletons.size(), 1u);
}

TEST_F(LayoutPreloadScanTest, AFileThatDoesNotParseGivesAnEmptyRecord) {
    for (const char* file : {"malformed.json", "no_such_layout.json"}) {
        const PreloadJsonResourceInfo record = scan(file);
        EXPECT_TRUE(record.textures.empty() && record.skeletons.empty() && record.layouts.empty()) << file;
    }
}

}  // namespace
