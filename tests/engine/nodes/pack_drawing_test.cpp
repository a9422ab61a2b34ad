// The sample pack's drawing files stay usable: every particle effect loads with its texture
// (the ones the game names among them), every bitmap font loads with its pages, the system
// font is the pack's own, and the demo's pictures load.
#include "engine/nodes/Label.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/text/FontCache.h"

#include "support/ConfigTestScope.h"
#include "support/GLTest.h"
#include "support/PackScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Loads files from the pack's own folders, so a newly added effect, font or picture is covered
// without editing the tests.
class PackDrawingTest : public salon_test::GLNodeTest {
protected:
    salon_test::PackScope pack;

    // Lists the folder by its full path but returns names relative to the pack, such as
    // "particles/get.plist", the form the loaders below are given.
    std::vector<std::string> filesIn(const std::string& folder, const std::string& extension) {
        std::vector<std::string> found;
        for (const std::string& name :
             FileUtils::getInstance()->listFiles(salon_test::samplePackRoot() + "/" + folder)) {
            // With no slash in the name, find_last_of returns npos and npos + 1 wraps to 0, so a
            // bare name is kept whole.
            const std::string file = name.substr(name.find_last_of('/') + 1);
            // The size test comes first because the subtraction would wrap around for a name
            // shorter than the extension.
            if (file.size() > extension.size() &&
                file.compare(file.size() - extension.size(), extension.size(), extension) == 0)
                found.push_back(folder + "/" + file);
        }
        return found;
    }
};

TEST_F(PackDrawingTest, EveryParticleEffectLoads) {
    const std::vector<std::string> effects = filesIn("particles", ".plist");
    // The loop further down covers just what the listing holds, so a deleted effect would go
    // unnoticed without this check by name.
    for (const char* named : {"showClick", "skin", "get", "update", "update2", "allstar"}) {
        const std::string file = std::string("particles/") + named + ".plist";
        EXPECT_NE(std::find(effects.begin(), effects.end(), file), effects.end()) << file;
    }
    for (const std::string& file : effects) {
        ParticleSystem* system = ParticleSystem::create(file);
        ASSERT_NE(system, nullptr) << file;
        EXPECT_NE(system->getTexture(), nullptr) << file;
        EXPECT_GT(system->getTotalParticles(), 0) << file;
    }
}

TEST_F(PackDrawingTest, FontsAndDemoPicturesLoad) {
    const std::vector<std::string> fonts = filesIn("fonts", ".fnt");
    // An empty listing would let the loop pass without loading a single font.
    EXPECT_FALSE(fonts.empty());
    for (const std::string& file : fonts) {
        BitmapFont* font = FontCache::getBitmapFont(file);
        ASSERT_NE(font, nullptr) << file;
        for (const auto& page : font->getPages()) EXPECT_TRUE(FileUtils::getInstance()->isFileExist(page.second));
    }
    EXPECT_EQ(FontCache::getSystemFontPath(), salon_test::samplePackRoot() + "/fonts/DejaVuSans.ttf");
    for (const std::string& file : filesIn("demo", ".png")) EXPECT_NE(Sprite::create(file), nullptr) << file;
}

}  // namespace
