// The text style sheet ("game/json/font.json"): read it as the game does, make a label of
// every style it names (also at a size of its own, and restyled) and draw them.
#include "data/Singleton.h"
#include "engine/data/JsonTree.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Node.h"
#include "framework/layout/FontsSingle.h"
#include "support/FuzzSupport.h"

SALON_FUZZ_SET_UP(salon_fuzz::Needs::GL)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    salon_fuzz::setUp(salon_fuzz::Needs::GL);
    salon_fuzz::resetEngine();
    {
        salon_fuzz::QuietLog quiet;
        // The sheet goes under the name the reader itself uses. The scratch folder is searched
        // first, so this input hides the pack's sheet, and it must be in place before
        // initFontsCssString().
        salon_fuzz::writeInput(FontsSingle::kSheetFile, data, size);
        auto& fonts = morvaxen::Singleton<FontsSingle>::getInstance();
        fonts->initFontsCssString();
        // The same bytes are parsed a second time only to learn which style names to ask for. When
        // they are no JSON, the reader has still had its turn and an empty holder is run.
        std::unique_ptr<engine::JsonTree> tree = engine::JsonTree::parse(
            std::string_view(reinterpret_cast<const char*>(data), size), FontsSingle::kSheetFile);
        engine::Node* holder = engine::Node::create();
        if (tree) {
            engine::JsonNode styles = tree->root().item("Content").item("Content").item("ObjectData").item("Children");
            int count = 0;
            for (engine::JsonNode style : styles) {
                const char* name = style.getCString("Name", "");
                _fontsConfig config;
                fonts->getFontsConfig(name, config);
                if (engine::Label* label = fonts->initLabelFromCssStyle(name, "Ab 1", 0)) holder->addChild(label);
                if (engine::Label* label = fonts->initLabelFromCssStyle(name, "Cd", 20)) holder->addChild(label);
                // Six styles, so at most twelve labels, keep a sheet with a long list from using
                // up the input's time.
                if (++count == 6) break;
            }
        }
        salon_fuzz::runFrames(holder, 1);
        // Resetting inside the block, while the quiet log still lives, captures what the teardown
        // logs as well.
        salon_fuzz::resetEngine();
    }
    return 0;
}
