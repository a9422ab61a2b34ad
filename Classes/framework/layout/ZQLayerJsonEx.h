#pragma once
// The layout layer the game's screens use: a second-format layout whose text nodes take their
// font, size, alignment, colours, outline, shadow and, when the text table says so, their text
// from the style sheet (FontsSingle) and the text table, and whose image views are
// ZQSpriteImageViewEx (grey by shader).
//
//   ZQLayerJsonEx* layout = ZQLayerJsonEx::create("game/json/NailSetting.json");
//
// A text node's "UserData" names a text id ("fid_...") or a style. A text id the table has
// gives its row's style (and, with the row's valueFromTem, its text; a text that is itself a
// ","-separated list of ids shows their texts joined); anything else is tried as a style
// name. A styled node carries the "UserData" text as its user object (an engine::String), so
// other code can read its text id back. A node whose style is not found is read as the
// second format reads labels. Every text node ends at scale 0.5. Nested layouts are read by
// the second-format reader itself, unstyled. The file must be of the second format.
#include "framework/layout/ZQLayerJson2x.h"

class ZQLayerJsonEx : public ZQLayerJson2x {
public:
    // Null when the file cannot be read or parsed.
    static ZQLayerJsonEx* create(const char* file);
    ZQLayerJsonEx() = default;

    // Image views are ZQSpriteImageViewEx; every other kind as the second format makes it.
    engine::Node* createJsonNodeByType(const char* name, int type, const char* file1, const char* file2,
                                       bool horizontal) override;
    // The second format's general options; text nodes then get scale 0.5.
    engine::Node* readJsonNodeOptionsGeneral(const engine::JsonNode& object, engine::Node* node, int kind) override;
    engine::Node* readJsonNodeOptionsLabel(const engine::JsonNode& object, engine::Node* node) override;

    // Whether the text table has a row with that key.
    virtual bool isFontsTemplateExist(const char* name);
};
