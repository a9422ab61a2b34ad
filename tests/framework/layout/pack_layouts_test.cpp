// The sample pack's layouts: every file of Resources/game/json and Resources/survey loads, and
// everything it names (pictures, fonts, nested layouts, skeletons, tiled maps with their tileset
// pictures, text ids and their styles) is in the pack.
#include "config/TextTables.h"
#include "framework/utils/MorvaxenSingleton.h"
#include "framework/layout/FontsSingle.h"
#include "framework/layout/ZQLayerJson.h"
#include "framework/skeleton/ZQSkeletonAnimation.h"

#include "support/ConfigTestScope.h"
#include "support/GLTest.h"

#include "engine/base/RefPtr.h"
#include "engine/data/JsonTree.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/text/FontCache.h"
#include "engine/tilemap/TMXTiledMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// byte of a non-ASCII name would be where char is signed.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Members whose object names a pack file in its "Path" (second format) or "path" (first).
const std::set<std::string>& fileMembers() {
    // Every entry is spelled in lower case, since collect() looks up the lower-cased member name;
    // an entry with a capital would never match.
    static const std::set<std::string> members = {
        "filedata", "normalfiledata", "pressedfiledata", "disabledfiledata", "fontresource", "labelbmfontfile_cnb",
        "jsonfile", "texturefile",    "filenamedata",    "normaldata",       "presseddata",  "disableddata"};
    return members;
}

// What one layout names, sorted by the check it needs. A skeleton or map path is also in files,
// while a nested layout's path is in layouts only. Repeated names are kept and simply checked
// again.
struct Names {
    std::vector<std::string> files;
    std::vector<std::string> layouts;
    std::vector<std::string> skeletons;
    std::vector<std::string> maps;
    std::vector<std::string> textIds;
};

// Walks the tree depth first and appends to names, which the caller passes in empty. The parent
// value is needed as well as the child, because its ctype tells what a "FileData" member stands
// for.
void collect(const engine::JsonNode& value, Names& names) {
    for (const engine::JsonNode child : value) {
        const std::string member = lower(child.name());
        if (fileMembers().count(member) && child.isObject()) {
            const std::string path = child.getString("Path");
            if (!path.empty()) {
                // The same member name serves pictures, nested layouts and maps, so the owner's
                // ctype decides. A nested layout goes to its own list because it must be readable
                // as a layout too.
                const bool nested = value.getString("ctype") == "ProjectNodeObjectData" && member == "filedata";
                (nested ? names.layouts : names.files).push_back(path);
                if (member == "jsonfile") names.skeletons.push_back(path);
                if (value.getString("ctype") == "GameMapObjectData" && member == "filedata") names.maps.push_back(path);
            }
        }
        // Here the font is a bare string, not an object with a path, so the branch above does not
        // see it.
        if (member == "fontname" && child.isString()) names.files.push_back(child.asString());
        if ((member == "textures" || member == "texturespng") && child.isArray()) {
            for (const engine::JsonNode entry : child) names.files.push_back(entry.asString());
        }
        // rfind with position 0 can match only at the start, so it is a prefix test: "fid_keep"
        // passes and "my_fid" does not. Other user data is free text and is left alone.
        if (member == "userdata" && child.asString().rfind("fid", 0) == 0) names.textIds.push_back(child.asString());
        // Runs for matched members too, so names deeper inside them are found.
        collect(child, names);
    }
}

// FontsSingle is a singleton that outlives each test, so the fixture has it initialise its style
// sheet once inside the configuration scope and once more after the scope is gone.
class PackLayoutsTest : public salon_test::GLNodeTest {
protected:
    void SetUp() override {
        GLNodeTest::SetUp();
        // The scope has to stand before initFontsCssString() runs, and the font cache is emptied
        // so that no font from an earlier test is reused.
        scope = std::make_unique<salon_test::ConfigTestScope>();
        engine::FontCache::removeAll();
        morvaxen::Singleton<FontsSingle>::getInstance()->initFontsCssString();
    }
    void TearDown() override {
        engine::FontCache::removeAll();
        // Dropped before the style sheet is initialised again; the other way round, later tests
        // would inherit what was set up under this scope.
        scope.reset();
        morvaxen::Singleton<FontsSingle>::getInstance()->initFontsCssString();
        GLNodeTest::TearDown();
    }
    // Returns paths relative to the pack root, such as "survey/name.json", the form the loaders
    // are given. Subfolders are not entered, and a missing folder throws, which fails the test.
    static std::vector<std::string> layoutFiles() {
        std::vector<std::string> files;
        for (const std::string folder : {"game/json", "survey"}) {
            for (const auto& entry : std::filesystem::directory_iterator(salon_test::samplePackRoot() + "/" + folder)) {
                if (entry.path().extension() == ".json")
                    files.push_back(folder + "/" + entry.path().filename().string());
            }
        }
        // directory_iterator gives no fixed order; sorting makes the failures come in the same
        // order on every run.
        std::sort(files.begin(), files.end());
        return files;
    }
    static bool inPack(const std::string& file) { return engine::FileUtils::getInstance()->isFileExist(file); }

    std::unique_ptr<salon_test::ConfigTestScope> scope;
};

// Each file is used twice: create() proves that the layout builds, and the separately read tree
// gives collect() the names to check. EXPECT lets one run report many missing files, while an
// ASSERT ends the whole test at the first file or id that fails it.
TEST_F(PackLayoutsTest, EveryLayoutLoadsAndNamesOnlyFilesOfThePack) {
    const std::vector<std::string> files = layoutFiles();
    // Without this an empty list would skip the loop and the test would pass with nothing checked.
    ASSERT_FALSE(files.empty());
    const FontsSingle& fonts = *morvaxen::Singleton<FontsSingle>::getInstance();
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        std::unique_ptr<engine::JsonTree> tree = ZQLayerJson::readJsonFromFile(file.c_str());
        ASSERT_TRUE(tree);
        engine::RefPtr<ZQLayerJson> layout(ZQLayerJson::create(file.c_str()));
        EXPECT_NE(layout.get(), nullptr);
        Names names;
        collect(tree->root(), names);
        for (const std::string& named : names.files) EXPECT_TRUE(inPack(named)) << named;
        // A nested layout is only read here. The names inside it are checked when the outer loop
        // reaches it as a file of its own.
        for (const std::string& nested : names.layouts) {
            EXPECT_TRUE(inPack(nested)) << nested;
            EXPECT_TRUE(ZQLayerJson::readJsonFromFile(nested.c_str())) << nested;
        }
        // Cutting at the last dot turns "a/b.json" into "a/b", which createWithFile() takes
        // without an extension.
        for (const std::string& skeleton : names.skeletons) {
            // The atlas is the skeleton's name with ".atlas"; both must load together.
            const std::string base = skeleton.substr(0, skeleton.rfind('.'));
            EXPECT_TRUE(inPack(base + ".atlas")) << skeleton;
            engine::RefPtr<ZQSkeletonAnimation> node(ZQSkeletonAnimation::createWithFile(base.c_str()));
            EXPECT_NE(node.get(), nullptr) << skeleton;
        }
        for (const std::string& map : names.maps) {
            // A map loads only with every tileset file and picture it names, and with tiles
            // that its tilesets have.
            engine::LogCapture log;
            engine::RefPtr<engine::TMXTiledMap> node(engine::TMXTiledMap::create(map));
            EXPECT_NE(node.get(), nullptr) << map;
            EXPECT_FALSE(log.contains("TMX")) << map;
        }
        // An id resolves in two steps: the text table gives a style name, and the style sheet
        // gives that style's settings. The ASSERT comes first because the second lookup means
        // nothing for an id without a row.
        for (const std::string& id : names.textIds) {
            ASSERT_TRUE(fonts.isFontsTemplateExist(id.c_str())) << id;
            _fontsConfig style;
            EXPECT_TRUE(fonts.getFontsConfig(fonts.getCssStyleFromFontsTemplate(id.c_str()).c_str(), style)) << id;
        }
    }
}

// Checks the table against the style sheet row by row, so it also covers rows that no layout uses.
TEST_F(PackLayoutsTest, TheStyleSheetHasEveryStyleTheTextTableNames) {
    const FontsSingle& fonts = *morvaxen::Singleton<FontsSingle>::getInstance();
    _fontsConfig style;
    ASSERT_TRUE(fonts.getFontsConfig(FontsSingle::kDefaultStyle, style));
    for (const auto& entry : ConfigDataTemplateXml<FontsTemplate>::all()) {
        const FontsTemplate& row = *entry.second;
        EXPECT_TRUE(fonts.getFontsConfig(row.style.c_str(), style)) << row.Key << " names " << row.style;
        // The grey style is optional; an empty name means that the row has none.
        if (!row.gray.empty()) {
            EXPECT_TRUE(fonts.getFontsConfig(row.gray.c_str(), style)) << row.Key << " " << row.gray;
        }
        // A style may leave out its font, so an empty path passes and only a named font must be in
        // the pack.
        EXPECT_TRUE(style.fontPath.empty() || inPack(style.fontPath)) << style.fontPath;
    }
}

}  // namespace
