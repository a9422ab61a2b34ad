#pragma once
// A rich-text widget for table texts with FONT markup (after StringUtils4Me::csv2html):
//
//   MyRichText* text = MyRichText::create("<FONT COLOR=\"FF0000\" FONTSIZE=\"28\">Hello</FONT>");
//   text->ignoreContentAdaptWithSize(false);
//   text->setContentSize(engine::Size(500, 190));
//   text->refreshContent();
//
// The markup is XML content (entities processed, white space kept): runs of text and
// elements side by side, read in order:
//   - FONT (names of elements and attributes in any case): a run in a new font that starts
//     from the defaults, face kDefaultFace, size kDefaultSize, black, whatever encloses it;
//     FONTSIZE an integer (a value that does not begin with one gives 0, which shows
//     nothing), FACE a font file, COLOR six hexadecimal digits RRGGBB, with or without a
//     leading '#' (a value that does not begin with six keeps the default colour); other attributes are ignored;
//   - BR is recognised and adds nothing (its content is not shown);
//   - any other element is skipped with its content; comments and declarations too;
//   - text outside every FONT is shown in the FONT defaults.
// Markup that does not parse shows nothing.
//
// refreshContent shows it all at once (one element per text run). splitContent reveals it
// word by word: the text runs split at single blanks, each word with one blank appended is
// its own element; the first shows at once, then one every 0.2 s (timer "SPLITCONTENT"),
// and `done` runs 0.2 s after the last; with no word at all, `done` runs on the next frame.
// skip() ends a running reveal at once: the words not yet shown appear and `done` runs.
#include "engine/base/Types.h"
#include "engine/base/Vector.h"
#include "engine/nodes/RichText.h"

#include <functional>
#include <string>
#include <vector>

namespace tinyxml2 {
class XMLNode;
}  // namespace tinyxml2

class MyRichText : public engine::RichText {
public:
    static constexpr const char* kDefaultFace = "fonts/arialrounded.ttf";
    static constexpr int kDefaultSize = 14;
    static constexpr const char* kRevealKey = "SPLITCONTENT";
    static constexpr float kRevealStep = 0.2f;

    struct Font {
        std::string face = kDefaultFace;
        int size = kDefaultSize;
        engine::Color3B color = engine::Color3B(0, 0, 0);
    };

    // Autoreleased, holding the markup with nothing shown yet; null when the widget cannot
    // be initialised.
    static MyRichText* create(const std::string& markup);
    ~MyRichText() override;

    const std::string& getMarkup() const { return _markup; }
    // Shows all of the markup at once (replacing what was shown); false when it does not
    // parse (then nothing is shown).
    bool refreshContent();
    // Reveals the markup word by word; done (may be empty) runs after the last word.
    void splitContent(const std::function<void()>& done);
    void skip();
    // Renders one node and its following siblings, shown at once or (split) collected.
    void renderNode(const tinyxml2::XMLNode* node, bool split);
    // One step of a reveal: shows the next collected word.
    void showContent(float dt);

private:
    // Clears the shown elements, a running reveal and the collected words.
    void resetContent();
    bool parseAndRender(bool split);
    void renderText(const std::string& text, bool split);
    void finishReveal();

    int _revealIndex = 0;
    std::function<void()> _revealDone;
    std::string _markup;
    std::vector<Font> _fonts;
    engine::Vector<engine::RichElementText*> _revealElements;
    bool _revealRunning = false;
};
