#pragma once
// The text style sheet "game/json/font.json" and the labels built from it.
//
//   auto& fonts = morvaxen::Singleton<FontsSingle>::getInstance();
//   engine::Label* title = fonts->initTemValueLabelFromFid("fid_common_title", 0);
//
// The sheet is a layout document of the editor's second format; each element of
// "Content" / "Content" / "ObjectData" / "Children" is a style named by its "Name" (exact
// names, the first of a name wins). The text table (FontsTemplate) gives each text id its
// text and the name of its style; the table is asked at every call, so a language change
// shows at the next label.
//
// Labels from a style are TrueType labels drawn at twice the nominal size and shown at scale
// 0.5; a style that is not found, or whose font file does not exist, gives a label in the
// system font (size 18 or the given size, centred and black for an unknown style; the style's
// size, alignment and colour otherwise). The sheet is read once, as text (never unscrambled),
// and parsed at every lookup; a missing or malformed sheet makes every lookup fail, never
// crash. Main thread only.
#include "engine/base/Types.h"
#include "engine/math/Geometry.h"
#include "engine/math/Vec.h"
#include "engine/text/TextLayout.h"

#include <string>

namespace engine {
class Label;
class Node;
}  // namespace engine

// One text style.
struct _fontsConfig {
    bool isCustomSize = false;
    engine::Size size;
    engine::TextHAlignment hAlignment = engine::TextHAlignment::LEFT;
    engine::TextVAlignment vAlignment = engine::TextVAlignment::TOP;
    int fontSize = 14;
    std::string fontPath;
    bool outlineEnabled = false;
    engine::Color4B outlineColor = engine::Color4B(255, 255, 255, 255);
    int outlineSize = 1;
    bool shadowEnabled = false;
    engine::Color4B shadowColor = engine::Color4B(255, 255, 255, 255);
    engine::Size shadowOffset = engine::Size(2, -2);
    engine::Color4B textColor = engine::Color4B(255, 255, 255, 255);
    engine::Vec2 anchorPoint = engine::Vec2(0.5f, 0.5f);
};

class FontsSingle {
public:
    static constexpr const char* kSheetFile = "game/json/font.json";
    // The style of a text id that the text table lacks.
    static constexpr const char* kDefaultStyle = "defaultCssStyle";

    FontsSingle();
    // Reads the sheet again (empty when the file is missing).
    void initFontsCssString();

    // True and out filled when a style of that name exists; false with out unchanged.
    bool getFontsConfig(const char* styleName, _fontsConfig& out) const;

    // A label for text in the named style; fontSize > 0 replaces the style's size.
    engine::Label* initLabelFromCssStyle(const char* styleName, const char* text, int fontSize) const;
    // A system-font label at system font size 2 x fontSize, scale 0.5, anchored in the middle.
    engine::Label* initSystemLable(int fontSize, engine::TextHAlignment h, engine::TextVAlignment v, const char* text,
                                   const engine::Color4B& color) const;

    bool isFontsTemplateExist(const char* fid) const;
    // The row's style; kDefaultStyle without a row.
    std::string getCssStyleFromFontsTemplate(const char* fid) const;
    // The row's text; empty without a row.
    std::string getValueFromFontsTemplate(const char* fid) const;

    // The row's text in the row's style; without a row, "error" in kDefaultStyle.
    engine::Label* initTemValueLabelFromFid(const char* fid, int fontSize) const;
    // text in the style of the text id.
    engine::Label* initLabelFromFidAndValue(const char* fid, const char* text, int fontSize) const;
    // A label of the text id put where holder's child label childName is (its position and z
    // order), added to target; null when there is no such child label.
    engine::Label* initLabelOnlyFromFidAndLabel(const char* fid, const char* childName, engine::Node* holder,
                                                engine::Node* target) const;
    // text in the style of the text id that holder's child label childName carries (its user
    // object), at half that label's TrueType size, with its anchor, position and z order,
    // added to target; null when there is no such child label.
    engine::Label* initLabelFromJsonFidAndLabel(const char* childName, const char* text, engine::Node* holder,
                                                engine::Node* target) const;
    // The text id's label at the middle of node plus offset, at z 1000; nothing without a row.
    void initLabelIntoCenterNode(engine::Node* node, const char* fid, const engine::Vec2& offset) const;
    // Outline, shadow, text colour and font size of the text id's style on an existing label;
    // nothing when the id has no row or its style is not found.
    void resetLabelStyleFromFid(engine::Label* label, const char* fid) const;

private:
    std::string _text;
};
