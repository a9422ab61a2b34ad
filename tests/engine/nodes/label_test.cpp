/*
 * Draws labels made from TrueType files, system font names and bitmap fonts into small images,
 * then compares the pixels with the sizes, colours and settings the labels report. A typical test
 * creates a label, moves it to the origin with atOrigin, draws it with renderToImage and measures
 * the result with inkOf or extraInk. Images count rows from the top while nodes count y from the
 * bottom, so checks on position convert between the two. The ink helpers treat a non-zero alpha as
 * ink, which works only over a transparent background. The last test compares a styled label over
 * a gradient with a stored picture.
 */
#include "engine/base/RefPtr.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/LayerColor.h"
#include "engine/text/FontCache.h"
#include "engine/platform/Log.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/TextureCache.h"

#include "support/GLTest.h"
#include "support/NodeTestSupport.h"
#include "support/PackScope.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

using namespace engine;
using salon_test::inkInside;
using salon_test::pixelAt;
using salon_test::pixelNear;
using salon_test::renderToImage;

namespace {

const char* const kFont = "fonts/DejaVuSans.ttf";

// GoogleTest builds a new fixture object for each test, so the pack is set up after the GL base
// and gone before the base is torn down.
class LabelTest : public salon_test::GLNodeTest {
protected:
    salon_test::PackScope pack;
};

// With anchor and position both zero, the content's bottom-left corner falls on the image's
// bottom-left corner, so expected pixels follow from the content size alone. The label is handed
// back so that the call can sit inside renderToImage.
Label* atOrigin(Label* label) {
    label->setAnchorPoint(Vec2::ZERO);
    label->setPosition(Vec2::ZERO);
    return label;
}

// The rectangle (top-down pixels) that holds every inked pixel; width 0 when none.
struct Ink {
    // The start values are the wrong way round on purpose: the first inked pixel is below INT_MAX
    // and above -1, so it replaces all four edges.
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1, count = 0;
    // Both edges are inclusive, hence the + 1: ink from column 3 to column 7 is 5 wide. Without
    // the count test an empty image would give a huge negative width.
    int width() const { return count ? right - left + 1 : 0; }
    // The float divisor keeps half pixels: columns 3 to 6 have their centre at 4.5. The centre
    // means something only when count is above 0; from the start values it comes out near a
    // thousand million.
    float centreX() const { return (left + right) / 2.0f; }
    float centreY() const { return (top + bottom) / 2.0f; }
};

// Faint edge pixels from antialiasing count as ink too, so the rectangle is the outermost reach of
// the glyphs, not just their solid part.
Ink inkOf(const Image& image) {
    Ink ink;
    for (int y = 0; y < image.getHeight(); ++y) {
        for (int x = 0; x < image.getWidth(); ++x) {
            if (pixelAt(image, x, y).a == 0) continue;
            ++ink.count;
            ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y), ink.bottom = std::max(ink.bottom, y);
        }
    }
    return ink;
}

// Pixels inked in b but not in a.
int extraInk(const Image& a, const Image& b) {
    // Walks a's width and height and reads b at the same places, so both images must have the same
    // size. Both comparisons yield a bool, which adds 0 or 1 to the count.
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x) count += pixelAt(a, x, y).a == 0 && pixelAt(b, x, y).a > 0;
    return count;
}

// Runs the same checks over both kinds of label, then compares the two pictures with each other.
TEST_F(LabelTest, TrueTypeAndSystemFontDrawInsideTheirContentSize) {
    Label* ttf = Label::createWithTTF("Hello", kFont, 20);
    Label* system = Label::createWithSystemFont("Hello", "Arial", 20);
    ASSERT_TRUE(ttf && system);
    EXPECT_EQ(ttf->getLabelType(), Label::Type::TTF);
    EXPECT_EQ(system->getLabelType(), Label::Type::SYSTEM_FONT);
    for (Label* label : {ttf, system}) {
        const Size size = label->getContentSize();
        EXPECT_GT(size.width, 40);
        EXPECT_GT(size.height, 20);
        auto image = renderToImage(atOrigin(label), 96, 40);
        // The casts drop fractions, so a glyph pixel in a partly covered last column or top row
        // would count as outside.
        const int height = static_cast<int>(size.height), width = static_cast<int>(size.width);
        // The label stands on the bottom edge of a 40-pixel-high image, so its top row is 40 -
        // height: a height of 24 covers rows 16 to 39.
        const int inside = inkInside(*image, 0, 40 - height, width, height);
        EXPECT_GT(inside, 60);
        EXPECT_EQ(inkOf(*image).count, inside);  // nothing outside the content
        EXPECT_EQ(label->getStringLength(), 5u);
        EXPECT_EQ(label->getStringNumLines(), 1u);
    }
    // The system font is the bundled TrueType file: both draw the same pixels.
    EXPECT_TRUE(salon_test::imagesNear(*renderToImage(ttf, 96, 40), *renderToImage(system, 96, 40)));
}

// Font sizes and outlines far beyond the font cache's limits (a size of 1e10, NaN, an outline
// of INT_MAX) draw at the limits instead of overflowing FreeType's 1/64-pixel sums.
TEST_F(LabelTest, HugeAndNonFiniteSizesDrawAtTheLimits) {
    // The capture has to exist before the first label is made, since the clamping may be logged as
    // early as creation.
    LogCapture log;
    Label* huge = Label::createWithSystemFont("x", "", 1e10f);
    ASSERT_NE(huge, nullptr);
    // The outline is read back through the configuration, which shows that the stored value is the
    // clamped one and not just the drawn one.
    huge->enableOutline(Color4B::WHITE, INT_MAX);
    EXPECT_EQ(huge->getTTFConfig().outlineSize, FontCache::kMaxOutlineSize);
    Label* ttf = Label::createWithTTF("y", "fonts/DejaVuSans.ttf", 12);
    ASSERT_NE(ttf, nullptr);
    // A configuration beyond the limits is still accepted: the call returns true and the clamped
    // values take effect, unlike a size of 0, which is refused.
    EXPECT_TRUE(ttf->setTTFConfig(TTFConfig("fonts/DejaVuSans.ttf", INT_MAX, INT_MAX)));
    EXPECT_EQ(ttf->getTTFConfig().outlineSize, FontCache::kMaxOutlineSize);
    // The pictures are dropped. What counts is that glyphs at the limit sizes can be rasterised
    // and drawn at all.
    for (Label* label : {huge, ttf}) renderToImage(label, 16, 16);
    EXPECT_TRUE(log.contains("clamped"));
    // No size at all: refused (logged), no label.
    EXPECT_EQ(Label::createWithSystemFont("z", "", NAN), nullptr);
}

// Draws the same glyph before and after tinting the node and samples the same pixel both times, so
// only the colour can differ.
TEST_F(LabelTest, TextColourIsApartFromTheNodeColour) {
    // The letter is a single upright stroke, so the centre of its ink is solid. A letter such as O
    // would have a hole there.
    Label* label = atOrigin(Label::createWithTTF("I", kFont, 40));
    label->setTextColor(Color4B(255, 0, 0, 255));
    auto red = renderToImage(label, 40, 50);
    const Ink ink = inkOf(*red);
    // Has to stop the test when nothing was drawn, because the centre of an empty Ink lies far
    // outside the image.
    ASSERT_GT(ink.count, 0);
    const int x = static_cast<int>(ink.centreX()), y = static_cast<int>(ink.centreY());
    EXPECT_TRUE(pixelNear(*red, x, y, Color4B(255, 0, 0, 255)));
    // The node colour multiplies the text colour channel by channel: red 255 * 128 / 255 = 128,
    // while green and blue stay 0 because the text has none to let through.
    label->setColor(Color3B(128, 255, 255));
    label->setOpacity(255);
    auto tinted = renderToImage(label, 40, 50);
    EXPECT_TRUE(pixelNear(*tinted, x, y, Color4B(128, 0, 0, 255)));
    // The tint is applied when drawing and is not written back into the text colour.
    EXPECT_EQ(label->getTextColor(), Color4B(255, 0, 0, 255));
}

// Uses an undecorated label as the baseline; each effect must add ink around it, and removing the
// effect must bring the baseline back.
TEST_F(LabelTest, OutlineAndShadowAddPixelsOutsideTheGlyphs) {
    Label* plain = Label::createWithTTF("Ox", kFont, 24);
    auto base = renderToImage(atOrigin(plain), 64, 48);

    Label* outlined = Label::createWithTTF("Ox", kFont, 24);
    outlined->enableOutline(Color4B(0, 0, 255, 255), 2);
    EXPECT_TRUE(outlined->isOutlineEnabled());
    // The outline width is also part of the font configuration, so enableOutline has to update it
    // there.
    EXPECT_EQ(outlined->getTTFConfig().outlineSize, 2);
    auto withOutline = renderToImage(atOrigin(outlined), 64, 48);
    EXPECT_GT(extraInk(*base, *withOutline), 40);
    // Outline pixels are the outline colour.
    bool blueFound = false;
    // Only pixels that are empty in the plain picture are looked at, which rules out the text
    // itself. Both loop conditions test blueFound, so the search ends at the first match.
    for (int y = 0; y < 48 && !blueFound; ++y)
        for (int x = 0; x < 64 && !blueFound; ++x)
            blueFound = pixelAt(*base, x, y).a == 0 && pixelNear(*withOutline, x, y, Color4B(0, 0, 255, 255));
    EXPECT_TRUE(blueFound);

    Label* shadowed = Label::createWithTTF("Ox", kFont, 24);
    // The offset is in node units with y up, so -3 moves the shadow down, which is +3 in image
    // rows. The blur radius of 0 keeps the shadow's edge sharp, so the ink's edges move by exactly
    // 3.
    shadowed->enableShadow(Color4B(0, 255, 0, 255), Size(3, -3), 0);
    EXPECT_TRUE(shadowed->isShadowEnabled());
    EXPECT_EQ(shadowed->getShadowOffset(), Size(3, -3));
    auto withShadow = renderToImage(atOrigin(shadowed), 64, 48);
    EXPECT_GT(extraInk(*base, *withShadow), 20);
    const Ink plainInk = inkOf(*base), shadowInk = inkOf(*withShadow);
    EXPECT_EQ(shadowInk.right, plainInk.right + 3);    // right
    EXPECT_EQ(shadowInk.bottom, plainInk.bottom + 3);  // and down

    // One call has to clear an outline as well as a shadow. The outlined label must also return to
    // plain glyphs, or its picture would differ from the base.
    shadowed->disableEffect();
    outlined->disableEffect();
    EXPECT_TRUE(salon_test::imagesNear(*renderToImage(shadowed, 64, 48), *base));
    EXPECT_TRUE(salon_test::imagesNear(*renderToImage(outlined, 64, 48), *base));
}

TEST_F(LabelTest, AlignmentsMoveTheInk) {
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        // Here y is measured from the top, like image rows, so TOP has the small share and BOTTOM
        // the large one.
        float x, y;  // where the ink's centre should be, as a share of the box
    } cases[] = {
        {TextHAlignment::LEFT, TextVAlignment::TOP, 0.1f, 0.2f},
        {TextHAlignment::CENTER, TextVAlignment::CENTER, 0.5f, 0.5f},
        {TextHAlignment::RIGHT, TextVAlignment::BOTTOM, 0.9f, 0.8f},
        {TextHAlignment::CENTER, TextVAlignment::TOP, 0.5f, 0.2f},
    };
    for (const auto& c : cases) {
        // Both box sides are fixed, so the content size must be the box itself however small the
        // text is; the alignment decides where the spare room goes.
        Label* label = Label::createWithTTF("ab", kFont, 16, Size(120, 80), c.h, c.v);
        EXPECT_EQ(label->getContentSize(), Size(120, 80));
        EXPECT_EQ(label->getHorizontalAlignment(), c.h);
        EXPECT_EQ(label->getVerticalAlignment(), c.v);
        const Ink ink = inkOf(*renderToImage(atOrigin(label), 120, 80));
        // The tolerance is a share of the box: 0.1 of 120 is 12 pixels, so RIGHT accepts a centre
        // between columns 96 and 120. The cast lets the failure message print the enum as a
        // number.
        EXPECT_NEAR(ink.centreX() / 120, c.x, 0.1f) << static_cast<int>(c.h);
        EXPECT_NEAR(ink.centreY() / 80, c.y, 0.12f) << static_cast<int>(c.v);
    }
}

TEST_F(LabelTest, FixedWidthWrapsAndGrowsInHeight) {
    Label* label = Label::createWithTTF("one two three four", kFont, 16);
    // Has to be taken before the width is fixed, while the text is still on one line.
    const float oneLine = label->getContentSize().height;
    // A height of 0 leaves the height free, so the content grows with the lines.
    label->setDimensions(60, 0);
    EXPECT_GT(label->getStringNumLines(), 1u);
    EXPECT_FLOAT_EQ(label->getContentSize().width, 60);
    // Lines are stacked with no extra gap: three lines must be exactly three times as high as one.
    // The width stays 60 even where the wrapped lines are narrower.
    EXPECT_FLOAT_EQ(label->getContentSize().height, oneLine * label->getStringNumLines());
}

// A label whose settings change under a hold keeps its old size until the hold ends, then
// is laid out as the same settings applied one by one lay it out: size, lines and pixels.
TEST_F(LabelTest, ALayoutHoldLaysTheLabelOutOnceAtItsEnd) {
    // Both labels go through this one function, so the hold is the only difference between them.
    // Each of the calls can change the layout.
    const auto configure = [](Label* label) {
        label->setDimensions(70, 0);
        label->setAlignment(TextHAlignment::CENTER, TextVAlignment::BOTTOM);
        label->setTTFConfig(TTFConfig(kFont, 15));
        label->enableOutline(Color4B(255, 0, 0, 255), 2);
        label->setString("one two three four");
    };
    Label* plain = Label::create();
    configure(plain);
    Label* held = Label::create();
    // Size and line count are noted before the hold begins, because they must read the same until
    // the outer hold ends.
    const Size before = held->getContentSize();
    const size_t linesBefore = held->getStringNumLines();
    {
        // The hold lasts as long as this object, so it needs a name: an unnamed temporary would be
        // destroyed at the end of the statement and hold nothing.
        const Label::LayoutHold outer(held);
        {
            // Holds nest. When this inner one ends, the settings are all made but the label must
            // still wait for the outer one.
            const Label::LayoutHold inner(held);
            configure(held);
        }
        EXPECT_EQ(held->getContentSize(), before);  // the outer hold still holds
        EXPECT_EQ(held->getStringNumLines(), linesBefore);
    }
    // The outer hold has just been destroyed, and that alone must have started the layout; no
    // setter is called in between.
    EXPECT_GT(held->getStringNumLines(), 1u);
    EXPECT_EQ(held->getStringNumLines(), plain->getStringNumLines());
    EXPECT_EQ(held->getContentSize(), plain->getContentSize());
    EXPECT_TRUE(salon_test::imagesNear(*renderToImage(atOrigin(held), 96, 96), *renderToImage(atOrigin(plain), 96, 96)));
    // Later settings lay out at once again.
    held->setString("one");
    // A hold that was not fully released would leave the line count of the wrapped text here.
    EXPECT_EQ(held->getStringNumLines(), 1u);
}

TEST_F(LabelTest, BitmapFontLabelDrawsItsPagePictures) {
    Label* label = Label::createWithBMFont("fonts/blocks.fnt", "012");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getLabelType(), Label::Type::BMFONT);
    EXPECT_EQ(label->getBMFontFilePath(), "fonts/blocks.fnt");
    // Three characters fill 15 pixels. Columns 1, 6 and 12, sampled below, fall in different
    // glyphs, told apart by red, green and blue.
    EXPECT_EQ(label->getContentSize(), Size(15, 8));
    auto image = renderToImage(atOrigin(label), 16, 8);
    EXPECT_TRUE(pixelNear(*image, 1, 3, Color4B(255, 0, 0, 255)));
    EXPECT_TRUE(pixelNear(*image, 6, 6, Color4B(0, 255, 0, 255)));
    EXPECT_TRUE(pixelNear(*image, 12, 1, Color4B(0, 0, 255, 255)));
    EXPECT_TRUE(pixelNear(*image, 4, 3, Color4B(0, 0, 0, 0)));  // the gap between glyphs
    EXPECT_TRUE(pixelNear(*image, 1, 0, Color4B(0, 0, 0, 0)));  // above the glyphs (yoffset 1)
    // A black tint multiplies the colour channels to 0 but leaves alpha at 255, so the glyph turns
    // black rather than vanishing.
    label->setColor(Color3B(0, 0, 0));
    EXPECT_TRUE(pixelNear(*renderToImage(label, 16, 8), 1, 3, Color4B(0, 0, 0, 255)));
    EXPECT_EQ(Label::createWithBMFont("fonts/missing.fnt", "1"), nullptr);
}

TEST_F(LabelTest, ABitmapLabelHoldsItsPagesAcrossACachePurge) {
    RefPtr<Label> label(Label::createWithBMFont("fonts/blocks.fnt", "0"));
    ASSERT_TRUE(label);
    // From here on the cache has no entry for the page, so the red pixel below can come only from
    // a texture the label itself keeps alive. The count of 0 after drawing shows that it was not
    // put back.
    TextureCache::getInstance()->removeAllTextures();
    // Drawing neither loads the page again nor loses it.
    auto image = renderToImage(atOrigin(label.get()), 16, 8);
    EXPECT_TRUE(pixelNear(*image, 1, 3, Color4B(255, 0, 0, 255)));
    EXPECT_EQ(TextureCache::getInstance()->getTextureCount(), 0u);
}

// Covers three kinds of bad input: a font or size refused at creation, a configuration refused
// later, and text or a system size that is accepted but draws nothing.
TEST_F(LabelTest, BadTextSizesAndFontsNeverCrash) {
    engine::LogCapture log;
    EXPECT_EQ(Label::createWithTTF("x", "fonts/missing.ttf", 20), nullptr);
    EXPECT_EQ(Label::createWithTTF("x", kFont, 0), nullptr);
    EXPECT_EQ(Label::createWithTTF("x", kFont, -5), nullptr);
    EXPECT_EQ(Label::createWithSystemFont("x", "Arial", 0), nullptr);

    Label* label = atOrigin(Label::createWithTTF("ok", kFont, 20));
    // A refused configuration must leave the one in use untouched, so the path and size of the
    // label's creation are read back afterwards.
    EXPECT_FALSE(label->setTTFConfig(TTFConfig("fonts/missing.ttf", 20)));
    EXPECT_FALSE(label->setTTFConfig(TTFConfig(kFont, 0)));
    EXPECT_EQ(label->getTTFConfig().fontFilePath, kFont);
    EXPECT_EQ(label->getTTFConfig().fontSize, 20);

    // The byte C3 opens a two-byte UTF-8 character whose second byte must lie between 80 and BF;
    // 28 is an ordinary bracket, so the sequence is broken.
    label->setString("bad \xC3\x28 text");
    EXPECT_EQ(label->getString(), "bad \xC3\x28 text");
    // The string reads back byte for byte, but one bad sequence makes the whole text count as
    // empty for length, size and drawing, including its valid words.
    EXPECT_EQ(label->getStringLength(), 0u);
    EXPECT_EQ(label->getContentSize(), Size::ZERO);
    EXPECT_EQ(inkOf(*renderToImage(label, 32, 32)).count, 0);
    EXPECT_TRUE(log.contains("not valid UTF-8"));

    Label* system = atOrigin(Label::create());
    system->setString("zero");
    // The system size setter keeps 0 and draws nothing, whereas createWithSystemFont returns null
    // for the same size.
    system->setSystemFontSize(0);
    EXPECT_FLOAT_EQ(system->getSystemFontSize(), 0);
    EXPECT_EQ(inkOf(*renderToImage(system, 32, 32)).count, 0);
    system->setSystemFontSize(-3);
    EXPECT_EQ(inkOf(*renderToImage(system, 32, 32)).count, 0);
    // The text survived the unusable sizes, so a usable one makes it appear without setting the
    // string again.
    system->setSystemFontSize(14);
    EXPECT_GT(inkOf(*renderToImage(system, 64, 32)).count, 0);
}

TEST_F(LabelTest, EveryPropertyReadsBackSoALabelCanBeCopied) {
    // Gives the source settings unlike those of a new label, so that a property lost in copying
    // would show in the size or the pixels.
    Label* source =
        Label::createWithTTF("copy me", kFont, 18, Size(100, 0), TextHAlignment::RIGHT, TextVAlignment::BOTTOM);
    source->setTextColor(Color4B(10, 20, 30, 255));
    source->enableOutline(Color4B(200, 100, 0, 255), 1);
    source->enableShadow(Color4B(0, 0, 0, 255), Size(2, -2), 0);
    source->setBlendFunc(BlendFunc::ALPHA_PREMULTIPLIED);

    Label* copy = Label::create();
    // This turns the new label into a TrueType one. If it failed, the comparisons after it would
    // say nothing about the other properties, so the test stops.
    ASSERT_TRUE(copy->setTTFConfig(source->getTTFConfig()));
    copy->setDimensions(source->getDimensions().width, source->getDimensions().height);
    copy->setAlignment(source->getHorizontalAlignment(), source->getVerticalAlignment());
    copy->setTextColor(source->getTextColor());
    copy->enableOutline(source->getOutlineColor(), source->getOutlineSize());
    copy->enableShadow(source->getShadowColor(), source->getShadowOffset(), source->getShadowBlurRadius());
    copy->setBlendFunc(source->getBlendFunc());
    // The text comes last, so the earlier setters work on an empty label and the final layout must
    // pick up all of them.
    copy->setString(source->getString());

    EXPECT_EQ(copy->getContentSize(), source->getContentSize());
    // The image is 10 pixels wider than the 100-pixel box, so outline and shadow that reach past
    // the right edge are compared too.
    EXPECT_TRUE(
        salon_test::imagesNear(*renderToImage(atOrigin(copy), 110, 40), *renderToImage(atOrigin(source), 110, 40)));
    // A system-font label reads its size through the configuration, with no file.
    Label* system = Label::createWithSystemFont("s", "Helvetica", 22);
    EXPECT_EQ(system->getTTFConfig().fontFilePath, "");
    EXPECT_EQ(system->getTTFConfig().fontSize, 22);
    EXPECT_EQ(system->getSystemFontName(), "Helvetica");
}

}  // namespace

namespace {

// Text over a gradient: outline, shadow, alignment and the bundled font together, against a
// stored picture (SALON_UPDATE_GOLDENS=1 rewrites it).
TEST_F(LabelTest, AStyledLabelMatchesItsGolden) {
    Node* root = Node::create();
    LayerGradient* background = LayerGradient::create(Color4B(255, 220, 235, 255), Color4B(200, 190, 255, 255));
    background->setContentSize(Size(64, 32));
    root->addChild(background);
    // The label's box has the size of the background and is placed at its origin, so centring in
    // the box also centres the text on the gradient.
    Label* label = Label::createWithTTF("Ab", kFont, 22, Size(64, 32), TextHAlignment::CENTER, TextVAlignment::CENTER);
    label->setTextColor(Color4B(255, 255, 255, 255));
    label->enableOutline(Color4B(190, 60, 140, 255), 2);
    label->enableShadow(Color4B(70, 20, 70, 255), Size(2, -2), 0);
    // Added after the background, so the text is drawn over the gradient.
    root->addChild(atOrigin(label));
    EXPECT_TRUE(salon_test::matchesGolden(*renderToImage(root, 64, 32), "nodes/styled_label.png"));
}

}  // namespace
