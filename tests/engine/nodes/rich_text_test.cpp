/*
 * Checks how rich text turns its elements into laid-out children, and how its size follows from
 * them. Elements are pushed or inserted first; formatText, or drawing, then builds the layout, so
 * sizes and children are read after one of these. With adaptation switched off the content size
 * set beforehand limits the text, and otherwise the text decides the content size.
 */
#include "engine/nodes/Label.h"
#include "engine/nodes/RichText.h"
#include "engine/renderer/Image.h"

#include "support/GLTest.h"
#include "support/NodeTestSupport.h"
#include "support/PackScope.h"

#include <gtest/gtest.h>

using namespace engine;
using salon_test::inkInside;
using salon_test::pixelAt;
using salon_test::renderToImage;

namespace {

class RichTextTest : public salon_test::GLNodeTest {
protected:
    salon_test::PackScope pack;

    static RichElementText* text(const std::string& words, const Color3B& color = Color3B::BLACK, float size = 14,
                                 const std::string& face = "fonts/DejaVuSans.ttf") {
        return RichElementText::create(0, color, 255, words, face, size);
    }
    // Height of one line of the face at the size.
    static float lineHeight(float size) {
        // Measured from a real label, so the expected heights follow the font and not a fixed
        // number.
        return Label::createWithTTF("x", "fonts/DejaVuSans.ttf", size)->getContentSize().height;
    }
};

TEST_F(RichTextTest, FixedWidthWrapsAndReportsItsRealHeight) {
    RichText* rich = RichText::create();
    rich->ignoreContentAdaptWithSize(false);
    // A height of 0 leaves the height to the wrapped text, while a height that is set, as in the
    // next test, is kept.
    rich->setContentSize(Size(120, 0));
    rich->pushBackElement(text("Rich text wraps its words "));
    rich->pushBackElement(text("across several lines", Color3B::RED, 20));
    rich->formatText();
    const Size size = rich->getContentSize();
    EXPECT_FLOAT_EQ(size.width, 120);
    EXPECT_GE(size.height, lineHeight(14) + lineHeight(20));
    EXPECT_FLOAT_EQ(size.height, rich->getTextSize().height);
    EXPECT_LE(rich->getTextSize().width, 120);
    // Two elements giving three or more children means that at least one was split between lines.
    EXPECT_GE(rich->getChildrenCount(), 3u);
    for (Node* child : rich->getChildren()) {
        EXPECT_GE(child->getPositionX(), 0);
        EXPECT_LE(child->getPositionX() + child->getContentSize().width, 120 + 12);  // a trailing blank may hang over
    }
    // The same text with adaptation on stays on one line.
    RichText* oneLine = RichText::create();
    oneLine->pushBackElement(text("Rich text wraps its words "));
    oneLine->pushBackElement(text("across several lines", Color3B::RED, 20));
    oneLine->formatText();
    EXPECT_GT(oneLine->getContentSize().width, 120);
    // On a shared line the tallest element sets the height, here the one of size 20.
    EXPECT_FLOAT_EQ(oneLine->getContentSize().height, lineHeight(20));
}

TEST_F(RichTextTest, FixedSizeKeepsItsBoxAndStartsAtTheTop) {
    RichText* rich = RichText::create();
    rich->ignoreContentAdaptWithSize(false);
    rich->setContentSize(Size(100, 60));
    rich->setAnchorPoint(Vec2::ZERO);
    rich->pushBackElement(text("top", Color3B::BLUE, 16));
    rich->formatText();
    EXPECT_EQ(rich->getContentSize(), Size(100, 60));
    auto image = renderToImage(rich, 100, 60);
    EXPECT_GT(inkInside(*image, 0, 0, 100, 20), 10);
    // Image rows count from the top, so a single line of size 16 must leave everything from row 30
    // down empty.
    EXPECT_EQ(inkInside(*image, 0, 30, 100, 30), 0);
}

TEST_F(RichTextTest, ColoursSizesAndFallbackFaces) {
    RichText* rich = RichText::create();
    rich->setAnchorPoint(Vec2::ZERO);
    rich->pushBackElement(text("II", Color3B::RED, 30, "fonts/arialrounded.ttf"));  // not in the pack
    rich->pushBackElement(text("hidden", Color3B::GREEN, 0));                       // size 0
    rich->pushBackElement(text("bad \xFF", Color3B::GREEN, 12));                    // not UTF-8
    rich->formatText();
    // The missing face is replaced and still yields a child, but size 0 yields none, and neither
    // does the text with byte FF, which can never occur in UTF-8.
    ASSERT_EQ(rich->getChildrenCount(), 1u);
    auto image = renderToImage(rich, 64, 48);
    int red = 0, other = 0;
    for (int y = 0; y < image->getHeight(); ++y) {
        for (int x = 0; x < image->getWidth(); ++x) {
            const Color4B c = pixelAt(*image, x, y);
            // Smoothed glyph edges give weaker reds, so the count below asks for red alone and not
            // for full red. Ink from either green element would land in `other`.
            if (c.a == 0) continue;
            (c.r > 0 && c.g == 0 && c.b == 0 ? red : other)++;
        }
    }
    EXPECT_GT(red, 30);
    EXPECT_EQ(other, 0);
}

TEST_F(RichTextTest, ElementsArePushedLaterAndLayoutFollows) {
    RichText* rich = RichText::create();
    rich->pushBackElement(text("a "));
    rich->formatText();
    const float before = rich->getContentSize().width;
    rich->pushBackElement(text("b "));
    rich->insertElement(text("c "), 0);
    rich->insertElement(text("never"), 9);  // out of range: ignored
    EXPECT_EQ(rich->getElementCount(), 3u);
    // Nothing calls formatText after the push and the insert, so the growth checked next must come
    // from drawing.
    renderToImage(rich, 8, 8);  // drawing lays the new elements out
    // The line now holds three short pieces of similar width where it held one, so it must be more
    // than twice as wide.
    EXPECT_GT(rich->getContentSize().width, before * 2);
    rich->removeElement(0);
    // Only two elements remain, so index 5 is out of range and must remove nothing.
    rich->removeElement(5);
    rich->formatText();
    EXPECT_EQ(rich->getElementCount(), 2u);
}

}  // namespace
