#pragma once
// A rich-text node built from table markup (the text of "lg&;FONT ...rg&;" after
// StringUtils4Me::csv2html):
//
//   MyRichText* text = MyRichText::create("<FONT FONTSIZE=\"30\" COLOR=\"#FF0000\">Hi</FONT><BR/>there");
//   text->ignoreContentAdaptWithSize(false);
//   text->setContentSize(engine::Size(500, 190));
//   text->refreshContent();
//
// The markup is kept as given; refreshContent() parses it as XML (tinyxml2) and renders its
// elements: "FONT" with the attributes "FONTSIZE" (points), "FACE" (font file or name) and
// "COLOR" ("#RRGGBB" or "r,g,b"), "BR" a line break, text outside elements in the default
// style. Markup that does not parse renders nothing (logged once per refresh).
#include "engine/nodes/RichText.h"

#include <string>

class MyRichText : public engine::RichText {
public:
    static constexpr float kDefaultFontSize = 24.0f;

    // Autoreleased; null on failure.
    static MyRichText* create(const std::string& markup);

    const std::string& getMarkup() const { return _markup; }
    // Clears the elements and renders the kept markup again; false when it does not parse.
    bool refreshContent();

private:
    std::string _markup;
};
