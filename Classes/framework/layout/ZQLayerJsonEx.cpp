/*
 * Styles the text nodes of a second-format layout from the style sheet and the text table. While
 * the base class walks the node tree, its virtual calls land here: the factory swaps in another
 * image view, the label reader looks up a style by "UserData", and the general options then set
 * the final scale. Fonts are set at twice their nominal size to match that scale of 0.5, so the
 * two must change together. When no style is found, the label is left to the base reader.
 */
#include "framework/layout/ZQLayerJsonEx.h"

#include "config/TextTables.h"
#include "framework/utils/MorvaxenSingleton.h"
#include "framework/layout/FontsSingle.h"
#include "framework/layout/ZQLayoutValues.h"
#include "utils/ZQSpriteImageViewEx.h"

#include "engine/base/Boxed.h"
#include "engine/nodes/Label.h"

#include <string>

using engine::JsonNode;
using engine::Node;

namespace {

// What the text table gives a text node whose "UserData" is one of its ids.
struct TextRow {
    bool found = false;
    int type = 0;
    std::string style;
    bool valueFromTem = false;
    std::string text;
};

// Doubles the size to make up for the 0.5 scale set later: a style of 24 is set at 48 and shows as
// 24. A style without a font path uses the system font and returns before the outline; a font file
// that fails to load falls back to the system font size.
void applyFont(engine::Label* label, const _fontsConfig& style, int size) {
    const float drawn = 2.0f * static_cast<float>(size);
    if (style.fontPath.empty()) {
        label->setSystemFontSize(drawn);
        return;
    }
    engine::TTFConfig config = label->getTTFConfig();
    config.fontFilePath = style.fontPath;
    config.fontSize = static_cast<int>(drawn);
    if (!label->setTTFConfig(config)) label->setSystemFontSize(drawn);
    if (style.outlineEnabled) label->enableOutline(style.outlineColor, style.outlineSize);
}

}  // namespace

ZQLayerJsonEx* ZQLayerJsonEx::create(const char* file) {
    return engine::createWithInit<ZQLayerJsonEx>(
        [file](ZQLayerJsonEx* layout) { return layout->initFromJsonFile(file); });
}

bool ZQLayerJsonEx::isFontsTemplateExist(const char* name) {
    return morvaxen::Singleton<FontsSingle>::getInstance()->isFontsTemplateExist(name);
}

Node* ZQLayerJsonEx::createJsonNodeByType(const char* name, int type, const char* file1, const char* file2,
                                          bool horizontal) {
    if (type == JsonNodeTypeImageView) return engine::createWith<ZQSpriteImageViewEx>();
    return ZQLayerJson2x::createJsonNodeByType(name, type, file1, file2, horizontal);
}

Node* ZQLayerJsonEx::readJsonNodeOptionsGeneral(const JsonNode& object, Node* node, int kind) {
    node = ZQLayerJson2x::readJsonNodeOptionsGeneral(object, node, kind);
    // Runs after the base options, so it overrides a scale given in the document. The kind is
    // tested rather than the node's class.
    if (node && kind == JsonNodeTypeLabel) node->setScale(0.5f);
    return node;
}

// Looks up the style first and applies it only when found. In order: text id to row, row to style
// name, style name to style.
Node* ZQLayerJsonEx::readJsonNodeOptionsLabel(const JsonNode& object, Node* node) {
    auto* label = dynamic_cast<engine::Label*>(node);
    if (!label) return ZQLayerJson2x::readJsonNodeOptionsLabel(object, node);
    const std::string userData = object.getString("UserData");
    std::string text = object.getString("LabelText");
    std::string styleName = userData;
    TextRow row;
    // The prefix test spares ordinary style names the table lookup; such a name stays in styleName
    // and is tried directly.
    if (userData.compare(0, 3, "fid") == 0 && isFontsTemplateExist(userData.c_str())) {
        if (const FontsTemplate* record = ConfigDataTemplateXml<FontsTemplate>::find(userData)) {
            row = TextRow{true, record->type, record->style, record->valueFromTem, record->resolvedValue()};
        }
        styleName = row.style;
        if (row.valueFromTem) text = row.text;
    }
    _fontsConfig style;
    // Nothing has been set on the label up to here, so the base reader starts from an untouched
    // node.
    if (!morvaxen::Singleton<FontsSingle>::getInstance()->getFontsConfig(styleName.c_str(), style)) {
        return ZQLayerJson2x::readJsonNodeOptionsLabel(object, node);
    }
    label->setUserObject(engine::String::create(userData));
    if (Json_getBool(object, "IsCustomSize", false) && object.hasItem("Size")) {
        // Only the width is taken from "Size"; the height passed is 0.
        label->setDimensions(
            zq_layout::readPairWithin(object, "Size", "X", "Y", 0, true, 0, zq_layout::kMaxCoordinate).x, 0);
    }
    label->setHorizontalAlignment(style.hAlignment);
    label->setVerticalAlignment(style.vAlignment);
    applyFont(label, style,
              row.found && row.type == 1 ? zq_layout::readIntWithin(object, "FontSize", 14, 1, zq_layout::kMaxFontSize)
                                         : style.fontSize);
    if (style.shadowEnabled) label->enableShadow(style.shadowColor, style.shadowOffset, 0);
    label->setTextColor(style.textColor);
    if (!text.empty()) label->setString(text);
    return node;
}
