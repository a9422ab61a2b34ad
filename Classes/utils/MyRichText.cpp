#include "utils/MyRichText.h"

#include "framework/utils/GameLog.h"

#include <tinyxml2.h>

#include <cstdlib>
#include <cstring>

namespace {

struct RunStyle {
    std::string face;
    float size = MyRichText::kDefaultFontSize;
    engine::Color3B colour = engine::Color3B::WHITE;
};

uint8_t channel(long value) { return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value); }

// "#RRGGBB" or "r,g,b"; anything else keeps the colour.
void readColour(const char* text, engine::Color3B& colour) {
    if (!text || !*text) return;
    if (text[0] == '#' && std::strlen(text) == 7) {
        const unsigned long rgb = std::strtoul(text + 1, nullptr, 16);
        colour = engine::Color3B(channel((rgb >> 16) & 0xff), channel((rgb >> 8) & 0xff), channel(rgb & 0xff));
        return;
    }
    char* end = nullptr;
    const long r = std::strtol(text, &end, 10);
    if (*end != ',') return;
    const long g = std::strtol(end + 1, &end, 10);
    if (*end != ',') return;
    const long b = std::strtol(end + 1, &end, 10);
    colour = engine::Color3B(channel(r), channel(g), channel(b));
}

void render(MyRichText* node, const tinyxml2::XMLNode* parent, const RunStyle& style, int& tag) {
    for (const tinyxml2::XMLNode* child = parent->FirstChild(); child; child = child->NextSibling()) {
        if (const tinyxml2::XMLText* text = child->ToText()) {
            node->pushBackElement(engine::RichElementText::create(tag++, style.colour, 255, text->Value(), style.face,
                                                                  style.size));
            continue;
        }
        const tinyxml2::XMLElement* element = child->ToElement();
        if (!element) continue;
        if (std::strcmp(element->Name(), "BR") == 0) {
            node->pushBackElement(engine::RichElementText::create(tag++, style.colour, 255, "\n", style.face, style.size));
            continue;
        }
        RunStyle inner = style;
        if (std::strcmp(element->Name(), "FONT") == 0) {
            if (const char* size = element->Attribute("FONTSIZE")) {
                const float value = static_cast<float>(std::atof(size));
                if (value > 0 && value <= 512) inner.size = value;
            }
            if (const char* face = element->Attribute("FACE")) inner.face = face;
            readColour(element->Attribute("COLOR"), inner.colour);
        }
        render(node, element, inner, tag);
    }
}

}  // namespace

MyRichText* MyRichText::create(const std::string& markup) {
    auto* node = new MyRichText();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->_markup = markup;
    node->autorelease();
    return node;
}

bool MyRichText::refreshContent() {
    while (getElementCount() > 0) removeElement(0);
    // One root, so that a run of elements and text parses as a document.
    const std::string document = "<RICHTEXT>" + _markup + "</RICHTEXT>";
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    if (doc.Parse(document.c_str(), document.size()) != tinyxml2::XML_SUCCESS || !doc.RootElement()) {
        game_log::error("MyRichText::refreshContent", "the rich text's markup does not parse");
        return false;
    }
    int tag = 0;
    render(this, doc.RootElement(), RunStyle(), tag);
    formatText();
    return true;
}
