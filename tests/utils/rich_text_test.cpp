// Rich-text markup, the word-by-word reveal with its skip, and the red-dot pulse.
#include "utils/MyRichText.h"
#include "utils/RedPointAni.h"

#include "support/ConfigTestScope.h"
#include "support/Mutation.h"
#include "support/GLTest.h"

#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

// Checks how markup becomes a list of styled text elements, how those appear word by word, and how
// a node's scale pulses. Markup goes in at creation, but elements exist only after a refresh or
// once a reveal has started. The tests read them back as plain runs of text, size, colour and
// face, which can be compared one by one. The reveal and the pulse are driven by stepping frames,
// so their nodes have to be in the running scene. A configuration scope surrounds each test.
struct TextRun {
    std::string text;
    int size;
    engine::Color3B color;
    std::string face;
};


class RichTextTest : public salon_test::GLNodeTest {
protected:
    void SetUp() override {
        GLNodeTest::SetUp();
        // Built only after the base set-up has run, and ended in the reverse order in TearDown.
        _scope.emplace();
    }
    void TearDown() override {
        _scope.reset();
        GLNodeTest::TearDown();
    }
    // The elements shown now, in order.
    static std::vector<TextRun> shown(MyRichText* rich) {
        std::vector<TextRun> runs;
        for (size_t i = 0; i < rich->getElementCount(); ++i) {
            // Elements that are not text are skipped, so a list shorter than the element count is
            // possible; the tests check the count separately where it matters.
            auto* text = dynamic_cast<engine::RichElementText*>(rich->getElement(i));
            if (!text) continue;
            runs.push_back({text->getText(), static_cast<int>(text->getFontSize()), text->getColor(), text->getFontName()});
        }
        return runs;
    }
    static std::vector<std::string> texts(MyRichText* rich) {
        std::vector<std::string> list;
        for (const TextRun& run : shown(rich)) list.push_back(run.text);
        return list;
    }
    // Optional, so that its life runs from SetUp to TearDown and not from the fixture's
    // construction to its destruction.
    std::optional<salon_test::ConfigTestScope> _scope;
};

const engine::Color3B kBlack(0, 0, 0);
const engine::Color3B kRed(255, 0, 0);

TEST_F(RichTextTest, MarkupCases) {
    const std::string face = MyRichText::kDefaultFace;
    // A run without attributes is size 14, black and in the default face. A nested FONT starts
    // from these defaults, not from the outer one, whose style returns after it closes. A size
    // reads its leading digits, so "12pt" is 12 and "big" is 0. A colour without six digits falls
    // back to black. Markup that does not parse gives no runs at all, not even the text before the
    // error.
    const struct {
        const char* what;
        const char* markup;
        std::vector<TextRun> runs;
    } cases[] = {
        {"the example", R"(<FONT COLOR="FF0000" FONTSIZE="28">Hello</FONT><FONT>world</FONT>)",
         {{"Hello", 28, kRed, face}, {"world", 14, kBlack, face}}},
        {"lower case", R"(<font color="ff0000" fontsize="20" face="fonts/DejaVuSans.ttf">a</font>)",
         {{"a", 20, kRed, "fonts/DejaVuSans.ttf"}}},
        {"nesting starts afresh", R"(<FONT COLOR="FF0000" FONTSIZE="30">out<FONT>in</FONT>back</FONT>)",
         {{"out", 30, kRed, face}, {"in", 14, kBlack, face}, {"back", 30, kRed, face}}},
        {"a word for the size", R"(<FONT FONTSIZE="big">w</FONT>)", {{"w", 0, kBlack, face}}},
        {"a size after a number", R"(<FONT FONTSIZE="12pt">w</FONT>)", {{"w", 12, kBlack, face}}},
        {"a short colour", R"(<FONT COLOR="F00">w</FONT>)", {{"w", 14, kBlack, face}}},
        {"the pack's colour form", R"(<FONT COLOR="#FF0000">w</FONT>)", {{"w", 14, kRed, face}}},
        {"another element hides its text", R"(<P>hidden<FONT>too</FONT></P><FONT>seen</FONT>)",
         {{"seen", 14, kBlack, face}}},
        {"BR adds nothing", R"(<FONT>a</FONT><BR>hidden</BR><FONT>b</FONT>)", {{"a", 14, kBlack, face}, {"b", 14, kBlack, face}}},
        {"text outside FONT", R"(lead <FONT COLOR="FF0000">Red </FONT>name)",
         {{"lead ", 14, kBlack, face}, {"Red ", 14, kRed, face}, {"name", 14, kBlack, face}}},
        {"entities", R"(<FONT>a &amp; b</FONT>)", {{"a & b", 14, kBlack, face}}},
        {"a comment", R"(<!-- note --><FONT>x</FONT>)", {{"x", 14, kBlack, face}}},
        {"malformed", R"(<FONT>open)", {}},
        {"mismatched", R"(<FONT>a</B>)", {}},
        {"empty", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MyRichText* rich = MyRichText::create(c.markup);
        ASSERT_NE(rich, nullptr);
        EXPECT_EQ(rich->getElementCount(), 0u) << "nothing rendered before refreshContent";
        rich->refreshContent();
        const std::vector<TextRun> got = shown(rich);
        // Stops the test on a mismatch, as the loop below indexes both lists by the same position.
        ASSERT_EQ(got.size(), c.runs.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].text, c.runs[i].text) << i;
            EXPECT_EQ(got[i].size, c.runs[i].size) << i;
            EXPECT_EQ(got[i].color, c.runs[i].color) << i;
            EXPECT_EQ(got[i].face, c.runs[i].face) << i;
        }
        // Refreshing again replaces what was shown.
        rich->refreshContent();
        EXPECT_EQ(rich->getElementCount(), c.runs.size());
    }
}

TEST_F(RichTextTest, RedTextDrawsRed) {
    MyRichText* rich = MyRichText::create(R"(<FONT COLOR="FF0000" FONTSIZE="40" FACE="fonts/DejaVuSans.ttf">HHHH</FONT>)");
    ASSERT_NE(rich, nullptr);
    rich->refreshContent();
    // The text size is read right after this, so the layout has to be done first; it also sizes
    // the image.
    rich->formatText();
    const engine::Size size = rich->getTextSize();
    ASSERT_GT(size.width, 0.0f);
    engine::RefPtr<engine::Image> image =
        salon_test::renderToImage(rich, static_cast<int>(size.width) + 4, static_cast<int>(size.height) + 4);
    int red = 0, other = 0;
    for (int y = 0; y < image->getHeight(); ++y) {
        for (int x = 0; x < image->getWidth(); ++x) {
            const engine::Color4B p = salon_test::pixelAt(*image, x, y);
            // Drops the background and the soft glyph edges, whose blended colours would otherwise
            // count as not red.
            if (p.a < 200) continue;
            if (p.r > 200 && p.g < 40 && p.b < 40) {
                ++red;
            } else {
                ++other;
            }
        }
    }
    EXPECT_GT(red, 50) << "the glyphs are drawn";
    EXPECT_EQ(other, 0) << "every opaque pixel is red";
}

TEST_F(RichTextTest, TheRevealShowsAWordEveryFifthOfASecond) {
    engine::Scene* scene = runScene();
    // Each word keeps a space behind it, and the last one gets one too: "c" in the markup is shown
    // as "c ".
    MyRichText* rich = MyRichText::create("<FONT>a b c</FONT>");
    scene->addChild(rich);
    double doneAt = -1;
    double now = 0;
    // The callback reads the clock when it runs; the loop moves the clock on before each step so
    // that it then holds the time being reached.
    rich->splitContent([&] { doneAt = now; });
    EXPECT_EQ(texts(rich), (std::vector<std::string>{"a "})) << "the first word at once";
    std::vector<std::vector<std::string>> seen;
    for (int frame = 0; frame < 60; ++frame) {
        now += 0.05;  // the time this step reaches
        step(0.05);
        // Frames count from 0, so after frame 3 four steps of 0.05 have passed, and after frame 7
        // eight.
        if (frame == 3) seen.push_back(texts(rich));   // 0.2 s
        if (frame == 7) seen.push_back(texts(rich));   // 0.4 s
    }
    EXPECT_EQ(seen[0], (std::vector<std::string>{"a ", "b "}));
    EXPECT_EQ(seen[1], (std::vector<std::string>{"a ", "b ", "c "}));
    EXPECT_NEAR(doneAt, 0.6, 1e-6) << "the callback 0.2 s after the last word";
}

TEST_F(RichTextTest, SkipShowsTheRestAndRunsTheCallbackOnce) {
    engine::Scene* scene = runScene();
    MyRichText* rich = MyRichText::create("<FONT>a b c</FONT>");
    scene->addChild(rich);
    int done = 0;
    rich->splitContent([&] { ++done; });
    // Half of a word's 0.2 s, so the second word cannot have appeared yet.
    runFor(0.1);
    EXPECT_EQ(texts(rich), (std::vector<std::string>{"a "}));
    // skip() runs the callback before it returns; no frame is needed for it.
    rich->skip();
    EXPECT_EQ(texts(rich), (std::vector<std::string>{"a ", "b ", "c "}));
    EXPECT_EQ(done, 1);
    // Long enough for the remaining words and the callback, had the timer survived the skip.
    runFor(1.0);
    rich->skip();
    EXPECT_EQ(done, 1) << "neither the timer nor a second skip runs it again";
    EXPECT_EQ(rich->getElementCount(), 3u);
}

TEST_F(RichTextTest, ARevealWithoutWordsEndsOnTheNextFrame) {
    engine::Scene* scene = runScene();
    // Three ways to have no words: no markup, text hidden by another element, and markup that does
    // not parse.
    for (const char* markup : {"", "<P>x</P>", "<FONT>open"}) {
        MyRichText* rich = MyRichText::create(markup);
        scene->addChild(rich);
        int done = 0;
        rich->splitContent([&] { ++done; });
        // The callback must not run inside splitContent() itself, so a caller can finish its own
        // set-up first.
        EXPECT_EQ(done, 0) << markup;
        step();
        EXPECT_EQ(done, 1) << markup;
        step();
        EXPECT_EQ(done, 1) << markup;
        rich->removeFromParent();
    }
}

TEST_F(RichTextTest, ThePulseRunsBetweenTenPercentAboveAndBelow) {
    engine::Scene* scene = runScene();
    engine::Node* dot = engine::Node::create();
    // A starting scale other than 1 shows that the pulse is relative: 2 * 1.1 = 2.2 and 2 * 0.9 =
    // 1.8.
    dot->setScale(2.0f);
    scene->addChild(dot);
    RedPointAni::playRedPointAni(dot);
    RedPointAni::playRedPointAni(nullptr);
    // The bounds start on the wrong sides, so the first frame replaces both.
    float low = 100, high = 0;
    for (int frame = 0; frame < 5 * 60; ++frame) {
        step();
        low = std::min(low, dot->getScaleX());
        high = std::max(high, dot->getScaleX());
    }
    EXPECT_NEAR(high, 2.2f, 0.01f);
    EXPECT_NEAR(low, 1.8f, 0.01f);
    // Six seconds in, the pulse is at its low point, so this also fixes its timing, not just its
    // range.
    runFor(1.0);
    EXPECT_NEAR(dot->getScaleX(), 1.8f, 0.05f) << "still pulsing after five seconds";
}

// Mutated copies of a markup fixture from a fixed seed: shown, laid out, revealed and
// skipped without a crash or a sanitizer report; markup that does not parse shows nothing.
TEST_F(RichTextTest, SeededMutantsOfTheMarkup) {
    engine::Scene* scene = runScene();
    std::mt19937 random(20261228u);
    const std::string fixture = R"(lead <FONT COLOR="FF0000" FONTSIZE="28" FACE="fonts/DejaVuSans.ttf">Hello big)"
                                R"( world</FONT><BR/><font color="#3388dd">a &amp; b<FONT>in</FONT></font><P>x</P>)";
    for (int i = 0; i < 300; ++i) {
        const std::string markup = salon_test::mutateText(fixture, random);
        MyRichText* text = MyRichText::create(markup);
        ASSERT_NE(text, nullptr);
        scene->addChild(text);
        // A false return means the markup did not parse, and then nothing may be left on show.
        if (!text->refreshContent()) {
            ASSERT_EQ(text->getElementCount(), 0u) << markup;
        }
        text->formatText();
        // The callback holds a reference to this local, so the text is taken out of the scene
        // before the iteration ends.
        int done = 0;
        text->splitContent([&done] { ++done; });
        // Odd rounds let 0.25 s pass, more than one word's time, so the skip lands in a running
        // reveal; even rounds skip before any frame.
        if (i % 2) step(0.25);
        text->skip();
        step();
        ASSERT_LE(done, 1) << markup;
        text->removeFromParent();
    }
}

}  // namespace
