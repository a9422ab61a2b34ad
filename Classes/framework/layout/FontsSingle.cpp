/*
 * Turns text ids and style names into finished labels. The methods that take a text id look up its
 * table row, then pass a style name and a text to initLabelFromCssStyle, which reads the style
 * through getFontsConfig and falls back to initSystemLable when the style or its font fails.
 * Methods given a target or node add the label there as their last step; the other label builders
 * return it without adding it anywhere. The shared state is the sheet text, so reading the sheet
 * again affects later lookups and leaves existing labels as they are.
 */
#include "framework/layout/FontsSingle.h"

#include "config/TextTables.h"
#include "framework/layout/RapidJsonUtils.h"
#include "framework/layout/ZQLayoutValues.h"
#include "framework/utils/ZQUtilsDetail.h"

#include "engine/base/Boxed.h"
#include "engine/nodes/Label.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Node.h"

#include <rapidjson/document.h>

using RJ = RapidJsonUtils;

namespace {

// The sheet colour is read as three channels, so every style colour comes out fully opaque.
engine::Color4B opaqueColor(const rapidjson::Value& style, const char* name) {
    const engine::Color3B color = RJ::parseJsonColor(style, name);
    return engine::Color4B(color.r, color.g, color.b, 255);
}

// The row belongs to the table and may not outlive a reload, so callers take what they need from
// it before building a label.
const FontsTemplate* textRow(const char* fid) {
    return ConfigDataTemplateXml<FontsTemplate>::find(zq_detail::text(fid));
}

// The holder's child of that name when it is a label.
engine::Label* placeholderLabel(engine::Node* holder, const char* childName) {
    if (!holder) return nullptr;
    return dynamic_cast<engine::Label*>(holder->getChildByName(zq_detail::text(childName)));
}

}  // namespace

FontsSingle::FontsSingle() { initFontsCssString(); }

void FontsSingle::initFontsCssString() { _text = RJ::readSheetText(kSheetFile); }

bool FontsSingle::getFontsConfig(const char* styleName, _fontsConfig& out) const {
    // The style found below points into this document, which therefore has to live until the last
    // field is read. Nothing is written to out before the style is known to exist, and after that
    // every field is set, so no value from an earlier style survives.
    rapidjson::Document document;
    const rapidjson::Value* style = RJ::parseSheetEntry(_text, styleName, document);
    if (!style) return false;
    using zq_layout::checkRange;
    using zq_layout::kMaxCoordinate;
    const zq_layout::ReadingFile reading(kSheetFile);
    out.isCustomSize = RJ::rapidJson_getBool(*style, "IsCustomSize", false);
    const engine::Size size = RJ::parseJsonSize(*style, "Size");
    out.size = engine::Size(checkRange(size.width, 0.0f, kMaxCoordinate, "Size.X"),
                            checkRange(size.height, 0.0f, kMaxCoordinate, "Size.Y"));
    out.hAlignment = RJ::parseJsonTextHAlignment(*style);
    out.vAlignment = RJ::parseJsonTextVAlignment(*style);
    const engine::Vec2 anchor = RJ::parseJsonAchor(*style, "AnchorPoint");
    out.anchorPoint = engine::Vec2(checkRange(anchor.x, -zq_layout::kMaxScale, zq_layout::kMaxScale, "AnchorPoint.ScaleX"),
                                   checkRange(anchor.y, -zq_layout::kMaxScale, zq_layout::kMaxScale, "AnchorPoint.ScaleY"));
    out.fontSize = checkRange(RJ::rapidJson_getInt(*style, "FontSize", 14), 1, zq_layout::kMaxFontSize, "FontSize");
    const rapidjson::Value* font = RJ::findMember(*style, "FontResource");
    out.fontPath = font ? RJ::rapidJson_getString(*font, "Path", "") : "";
    out.outlineEnabled = RJ::rapidJson_getBool(*style, "OutlineEnabled", false);
    out.outlineColor = opaqueColor(*style, "OutlineColor");
    out.outlineSize =
        checkRange(RJ::rapidJson_getInt(*style, "OutlineSize", 1), 0, zq_layout::kMaxOutlineSize, "OutlineSize");
    out.shadowEnabled = RJ::rapidJson_getBool(*style, "ShadowEnabled", false);
    out.shadowColor = opaqueColor(*style, "ShadowColor");
    out.shadowOffset =
        engine::Size(checkRange(RJ::rapidJson_getDouble(*style, "ShadowOffsetX", 2), -kMaxCoordinate, kMaxCoordinate,
                                "ShadowOffsetX"),
                     checkRange(RJ::rapidJson_getDouble(*style, "ShadowOffsetY", -2), -kMaxCoordinate, kMaxCoordinate,
                                "ShadowOffsetY"));
    out.textColor = opaqueColor(*style, "CColor");
    return true;
}

engine::Label* FontsSingle::initSystemLable(int fontSize, engine::TextHAlignment h, engine::TextVAlignment v,
                                            const char* text, const engine::Color4B& color) const {
    engine::Label* label = engine::Label::create();
    // Drawn at double size and halved by the scale below: size 18 is set as 36 and shows as 18.
    label->setSystemFontSize(2.0f * static_cast<float>(fontSize));
    label->setHorizontalAlignment(h);
    label->setVerticalAlignment(v);
    label->setString(zq_detail::text(text));
    label->setScale(0.5f);
    label->setTextColor(color);
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    label->setIgnoreAnchorPointForPosition(false);
    return label;
}

engine::Label* FontsSingle::initLabelFromCssStyle(const char* styleName, const char* text, int fontSize) const {
    _fontsConfig style;
    if (!getFontsConfig(styleName, style)) {
        return initSystemLable(fontSize > 0 ? fontSize : 18, engine::TextHAlignment::CENTER,
                               engine::TextVAlignment::CENTER, text, engine::Color4B(0, 0, 0, 255));
    }
    // A size of 0 or less means the style's own: with a style size of 14, passing 0 gives 14 and
    // passing 20 gives 20.
    const int size = fontSize > 0 ? fontSize : style.fontSize;
    engine::Label* label = nullptr;
    if (!style.fontPath.empty() && engine::FileUtils::getInstance()->isFileExist(style.fontPath)) {
        label = engine::Label::createWithTTF(zq_detail::text(text), style.fontPath, 2.0f * static_cast<float>(size));
    }
    // Catches a missing font file as well as a failed TrueType creation. The system label takes
    // over size, alignment and colour, but not the style's box, outline, shadow or anchor.
    if (!label) return initSystemLable(size, style.hAlignment, style.vAlignment, text, style.textColor);
    // The box is in the label's own units, before the 0.5 scale: a style size of 200 by 60 covers
    // 100 by 30 in the parent.
    if (style.isCustomSize) label->setDimensions(style.size.width, style.size.height);
    label->setHorizontalAlignment(style.hAlignment);
    label->setVerticalAlignment(style.vAlignment);
    if (style.outlineEnabled) label->enableOutline(style.outlineColor, style.outlineSize);
    if (style.shadowEnabled) label->enableShadow(style.shadowColor, style.shadowOffset, 0);
    label->setScale(0.5f);
    label->setTextColor(style.textColor);
    label->setAnchorPoint(style.anchorPoint);
    label->setIgnoreAnchorPointForPosition(false);
    return label;
}

bool FontsSingle::isFontsTemplateExist(const char* fid) const { return textRow(fid) != nullptr; }

std::string FontsSingle::getCssStyleFromFontsTemplate(const char* fid) const {
    const FontsTemplate* row = textRow(fid);
    return row ? row->style : kDefaultStyle;
}

std::string FontsSingle::getValueFromFontsTemplate(const char* fid) const {
    const FontsTemplate* row = textRow(fid);
    return row ? row->value : std::string();
}

engine::Label* FontsSingle::initTemValueLabelFromFid(const char* fid, int fontSize) const {
    const FontsTemplate* row = textRow(fid);
    if (!row) return initLabelFromCssStyle(kDefaultStyle, "error", fontSize);
    // Copies: building the label may reload the table.
    const std::string style = row->style;
    const std::string value = row->value;
    return initLabelFromCssStyle(style.c_str(), value.c_str(), fontSize);
}

engine::Label* FontsSingle::initLabelFromFidAndValue(const char* fid, const char* text, int fontSize) const {
    // The style name is a temporary copy that lives until the call ends, so a table reload during
    // the build cannot invalidate it.
    return initLabelFromCssStyle(getCssStyleFromFontsTemplate(fid).c_str(), text, fontSize);
}

engine::Label* FontsSingle::initLabelOnlyFromFidAndLabel(const char* fid, const char* childName, engine::Node* holder,
                                                         engine::Node* target) const {
    engine::Label* placeholder = placeholderLabel(holder, childName);
    // Tested before the label is built, so no label is created that has nowhere to go.
    if (!placeholder || !target) return nullptr;
    engine::Label* label = initTemValueLabelFromFid(fid, 0);
    // The position is copied without conversion, so it matches the placeholder's place only if
    // target and holder share the same coordinate space. The anchor stays the style's, unlike in
    // initLabelFromJsonFidAndLabel.
    label->setPosition(placeholder->getPosition());
    target->addChild(label, placeholder->getLocalZOrder());
    return label;
}

engine::Label* FontsSingle::initLabelFromJsonFidAndLabel(const char* childName, const char* text, engine::Node* holder,
                                                         engine::Node* target) const {
    engine::Label* placeholder = placeholderLabel(holder, childName);
    if (!placeholder || !target) return nullptr;
    const auto* id = dynamic_cast<engine::String*>(placeholder->getUserObject());
    const std::string fid = id ? id->getString() : std::string();
    // Halved because the label builder doubles it again: a placeholder at 36 passes 18 and is
    // drawn at 36. A result of 0 selects the style's size instead.
    engine::Label* label = initLabelFromFidAndValue(fid.c_str(), text, placeholder->getTTFConfig().fontSize / 2);
    label->setAnchorPoint(placeholder->getAnchorPoint());
    label->setPosition(placeholder->getPosition());
    target->addChild(label, placeholder->getLocalZOrder());
    return label;
}

void FontsSingle::initLabelIntoCenterNode(engine::Node* node, const char* fid, const engine::Vec2& offset) const {
    // Without this row check, an unknown id would put the text "error" on the node.
    if (!node || !isFontsTemplateExist(fid)) return;
    engine::Label* label = initTemValueLabelFromFid(fid, 0);
    const engine::Size& size = node->getContentSize();
    // A node of 100 by 40 with offset (5, -3) puts the label's anchor at (55, 17); the text is
    // centred there only if the style's anchor is the middle.
    label->setPosition(size.width / 2 + offset.x, size.height / 2 + offset.y);
    node->addChild(label, 1000);
}

void FontsSingle::resetLabelStyleFromFid(engine::Label* label, const char* fid) const {
    _fontsConfig style;
    // The row check comes first because the style lookup would otherwise fall back to the default
    // style and restyle the label for an unknown id.
    if (!label || !isFontsTemplateExist(fid) || !getFontsConfig(getCssStyleFromFontsTemplate(fid).c_str(), style)) {
        return;
    }
    if (style.outlineEnabled) label->enableOutline(style.outlineColor, style.outlineSize);
    if (style.shadowEnabled) label->enableShadow(style.shadowColor, style.shadowOffset, 0);
    label->setTextColor(style.textColor);
    // Works on a copy that keeps the label's own font file, since the style's font path is not
    // applied here. A style size of 14 is set as 28, which shows as 14 on a label at scale 0.5;
    // the scale itself is not touched.
    engine::TTFConfig config = label->getTTFConfig();
    if (!config.fontFilePath.empty()) {
        config.fontSize = 2 * style.fontSize;
        label->setTTFConfig(config);
    } else {
        label->setSystemFontSize(static_cast<float>(style.fontSize));
    }
}
