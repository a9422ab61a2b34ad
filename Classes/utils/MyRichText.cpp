#include "utils/MyRichText.h"

#include "utils/AnyValue.h"
#include "utils/StringUtils4Me.h"


#include <tinyxml2.h>

#include <cctype>

namespace {

// The element the markup is read inside.
constexpr const char* kRoot = "MYRICHTEXT";
// The timer that runs `done` after the last word.
constexpr const char* kRevealDoneKey = "SPLITCONTENT_DONE";

std::string upper(const char* text) {
    std::string out = text ? text : "";
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// "RRGGBB" (the pack's texts write "#RRGGBB"): the colour when the value begins with six
// hexadecimal digits.
bool parseColor(const char* value, engine::Color3B* color) {
    if (value[0] == '#') ++value;
    for (int i = 0; i < 6; ++i) {
        if (!value[i] || !isHex(value[i])) return false;
    }
    auto byteAt = [value](int i) {
        return static_cast<uint8_t>(StringUtils4Me::Ch16ToInt(value[i]) * 16 + StringUtils4Me::Ch16ToInt(value[i + 1]));
    };
    *color = engine::Color3B(byteAt(0), byteAt(2), byteAt(4));
    return true;
}

MyRichText::Font fontOf(const tinyxml2::XMLElement* element) {
    MyRichText::Font font;
    for (const tinyxml2::XMLAttribute* attribute = element->FirstAttribute(); attribute;
         attribute = attribute->Next()) {
        const std::string name = upper(attribute->Name());
        const char* value = attribute->Value() ? attribute->Value() : "";
        if (name == "FONTSIZE") {
            font.size = AnyValue(value).asInt();
        } else if (name == "FACE") {
            font.face = value;
        } else if (name == "COLOR") {
            parseColor(value, &font.color);
        }
    }
    return font;
}

}  // namespace

MyRichText* MyRichText::create(const std::string& markup) {
    MyRichText* text = new MyRichText();
    if (!text->init()) {
        delete text;
        return nullptr;
    }
    text->_markup = markup;
    text->autorelease();
    return text;
}

MyRichText::~MyRichText() = default;

void MyRichText::resetContent() {
    unschedule(kRevealKey);
    unschedule(kRevealDoneKey);
    _revealRunning = false;
    _revealElements.clear();
    _fonts.clear();
    while (getElementCount() > 0) removeElement(static_cast<int>(getElementCount()) - 1);
}

bool MyRichText::parseAndRender(bool split) {
    resetContent();
    // Table texts are runs of text and elements side by side ("<FONT ...>Red </FONT>name"),
    // which is no XML document by itself: they are read as the content of one root.
    const std::string wrapped = std::string("<") + kRoot + ">" + _markup + "</" + kRoot + ">";
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (document.Parse(wrapped.c_str(), wrapped.size()) != tinyxml2::XML_SUCCESS || !document.RootElement()) {
        return false;
    }
    renderNode(document.RootElement()->FirstChild(), split);
    return true;
}

bool MyRichText::refreshContent() { return parseAndRender(false); }

void MyRichText::renderText(const std::string& text, bool split) {
    const Font font = _fonts.empty() ? Font() : _fonts.back();
    const float size = static_cast<float>(font.size);
    if (!split) {
        pushBackElement(engine::RichElementText::create(0, font.color, 255, text, font.face, size));
        return;
    }
    for (const std::string& word : StringUtils4Me::split(text, " ")) {
        _revealElements.pushBack(engine::RichElementText::create(0, font.color, 255, word + " ", font.face, size));
    }
}

void MyRichText::renderNode(const tinyxml2::XMLNode* node, bool split) {
    for (; node; node = node->NextSibling()) {
        if (const tinyxml2::XMLText* text = node->ToText()) {
            renderText(text->Value() ? text->Value() : "", split);
            continue;
        }
        const tinyxml2::XMLElement* element = node->ToElement();
        if (!element) continue;
        const std::string name = upper(element->Name());
        if (name == "FONT") {
            _fonts.push_back(fontOf(element));
            renderNode(element->FirstChild(), split);
            _fonts.pop_back();
        }
        // BR adds nothing; every other element is skipped with its content.
    }
}

void MyRichText::splitContent(const std::function<void()>& done) {
    parseAndRender(true);
    _revealIndex = 0;
    _revealDone = done;
    _revealRunning = true;
    const int count = static_cast<int>(_revealElements.size());
    if (count == 0) {
        scheduleOnce([this](float) { finishReveal(); }, 0.0f, kRevealKey);
        return;
    }
    showContent(0);
    if (count > 1) {
        schedule([this](float dt) { showContent(dt); }, kRevealStep, static_cast<unsigned>(count - 2), 0.0f, kRevealKey);
    }
}

void MyRichText::showContent(float) {
    const int count = static_cast<int>(_revealElements.size());
    if (_revealIndex >= count) return;
    pushBackElement(_revealElements.at(static_cast<size_t>(_revealIndex)));
    // After the last word, `done` follows one step later (a keyed timer counts from now,
    // where an action would count the frame it starts in).
    if (_revealIndex == count - 1) scheduleOnce([this](float) { finishReveal(); }, kRevealStep, kRevealDoneKey);
    ++_revealIndex;
}

void MyRichText::finishReveal() {
    if (!_revealRunning) return;
    _revealRunning = false;
    unschedule(kRevealKey);
    // Keep the callback alive while it runs: it may start another reveal.
    std::function<void()> done = _revealDone;
    if (done) done();
}

void MyRichText::skip() {
    if (!_revealRunning) return;
    unschedule(kRevealKey);
    unschedule(kRevealDoneKey);
    const int count = static_cast<int>(_revealElements.size());
    while (_revealIndex < count) {
        pushBackElement(_revealElements.at(static_cast<size_t>(_revealIndex)));
        ++_revealIndex;
    }
    finishReveal();
}
