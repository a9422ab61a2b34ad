/*
 * Checks how ZQLayerJsonEx applies text styles to the labels of a layout while building it. The
 * fixture loads styled.json anew for every test, and the tests fetch nodes by name and read back
 * their text, font, colour, scale and user object. One rule runs through them: a styled label gets
 * twice its font size and a scale of 0.5. The last test renders such a label beside a plain one of
 * the nominal size to show that both look the same on screen. Nested layouts and grey image views
 * are covered as well.
 */
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/sprite/ZQSpriteShaderGray.h"
#include "utils/ZQSpriteImageViewEx.h"

#include "support/NodeTestSupport.h"
#include "support/StyleFixture.h"

#include "engine/base/Boxed.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Scale9Sprite.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using engine::Color4B;
using engine::Label;
using engine::RefPtr;

namespace {

// Labels are handed out as raw pointers into the layout's node tree, so they are good only while
// the layout holds them.
class StyledLayoutTest : public salon_test::StyleTest {
protected:
    void SetUp() override {
        StyleTest::SetUp();
        layout = ZQLayerJsonEx::create("styled.json");
        // A fatal failure in SetUp makes googletest skip the test body, so the tests can use
        // layout without checking it again.
        ASSERT_NE(layout.get(), nullptr);
    }
    // A missing label is recorded as a failure but still returned as null, so a caller that goes
    // on to use it in a loop asserts first.
    Label* label(const char* name) {
        Label* found = layout->getSubLabel(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static std::string textId(const Label* label) {
        const auto* id = dynamic_cast<const engine::String*>(label->getUserObject());
        return id ? id->getString() : "<none>";
    }

    // Holds a reference of its own, because the layout is never added to a scene that would keep
    // it alive.
    RefPtr<ZQLayerJsonEx> layout;
};

// One row for each way a label can come by its text and style. drawnSize is the doubled font size:
// a style of 20 gives 40, a layout size of 15 gives 30, and the fallback of 14 gives 28. The user
// object keeps the id string as the layout wrote it, even when it is joined or not an id at all.
TEST_F(StyledLayoutTest, ATextIdGivesItsRowsStyleAndWhenAskedItsText) {
    struct Case {
        const char* name;
        const char* text;
        int drawnSize;
        const char* userObject;
    };
    const Case cases[] = {
        {"keep", "Layout text", 48, "fid_keep"},               // the row keeps the layout's text
        {"plain", "Plain text", 40, "fid_plain"},              // the row's text
        {"joined", "Plain textTable text", 40, "fid_joined"},  // ids joined without separator
        {"joined_gap", "Plain text", 40, "fid_joined_gap"},    // empty pieces and unknown ids dropped
        {"sized", "Sized", 30, "fid_sized"},                   // type 1: the layout's own size
        {"sized_default", "Sized", 28, "fid_sized"},           // ... 14 when it has none
        {"by_style", "Styled by name", 48, "custom"},          // not an id: tried as a style name
        {"empty", "", 48, "fid_keep"},                         // no text anywhere: left empty
    };
    for (const Case& c : cases) {
        Label* styled = label(c.name);
        ASSERT_NE(styled, nullptr);
        EXPECT_EQ(styled->getString(), c.text) << c.name;
        EXPECT_EQ(styled->getLabelType(), Label::Type::TTF) << c.name;
        EXPECT_EQ(styled->getTTFConfig().fontSize, c.drawnSize) << c.name;
        EXPECT_EQ(textId(styled), c.userObject) << c.name;
        // Both axes are read, since a label scaled on one only would look stretched.
        EXPECT_FLOAT_EQ(styled->getScaleX(), 0.5f) << c.name;
        EXPECT_FLOAT_EQ(styled->getScaleY(), 0.5f) << c.name;
    }
}

// Takes the look from the style and the placing from the layout, using "keep" for the full set and
// two more labels for the special cases.
TEST_F(StyledLayoutTest, TheStyleReplacesTheLayoutsLookButNotItsPlace) {
    Label* keep = label("keep");
    EXPECT_EQ(keep->getTTFConfig().fontFilePath, "fonts/DejaVuSans.ttf");
    EXPECT_EQ(keep->getHorizontalAlignment(), engine::TextHAlignment::CENTER);
    EXPECT_EQ(keep->getVerticalAlignment(), engine::TextVAlignment::CENTER);
    EXPECT_TRUE(keep->isOutlineEnabled());
    EXPECT_EQ(keep->getOutlineSize(), 2);
    EXPECT_TRUE(keep->isShadowEnabled());
    EXPECT_EQ(keep->getTextColor(), Color4B(44, 10, 20, 255));
    // The style's custom size and anchor are not used; the layout's anchor and position are.
    EXPECT_EQ(keep->getDimensions(), engine::Size(0, 0));
    EXPECT_EQ(keep->getAnchorPoint(), engine::Vec2(0.25f, 0.75f));
    EXPECT_EQ(keep->getPosition(), engine::Vec2(10, 20));
    // A custom-sized node keeps its cut width and grows in height.
    EXPECT_EQ(label("custom_size")->getDimensions(), engine::Size(300.45f, 0));
    // A style without a font: the system font at twice the size, no outline.
    Label* system = label("system_style");
    EXPECT_EQ(system->getLabelType(), Label::Type::SYSTEM_FONT);
    // 34 is the doubled size of 17; the system font follows the same rule as a font file.
    EXPECT_FLOAT_EQ(system->getSystemFontSize(), 34);
    EXPECT_FALSE(system->isOutlineEnabled());
    EXPECT_EQ(system->getTextColor(), Color4B(5, 6, 7, 255));
}

// Covers two ways to end up without a style: no id at all, and an id whose row names no style. The
// font size is not doubled here but the scale is still halved, so the label written with size 22
// shows as if it were 11.
TEST_F(StyledLayoutTest, WithoutAStyleTheNodeIsReadAsWrittenYetEndsAtHalfScale) {
    for (const char* name : {"unstyled", "row_without_style"}) {
        Label* plain = label(name);
        ASSERT_NE(plain, nullptr);
        EXPECT_EQ(plain->getUserObject(), nullptr) << name;
        EXPECT_FLOAT_EQ(plain->getScale(), 0.5f) << name;
        EXPECT_EQ(plain->getLabelType(), Label::Type::SYSTEM_FONT) << name;
    }
    EXPECT_EQ(label("unstyled")->getString(), "As written");
    EXPECT_FLOAT_EQ(label("unstyled")->getSystemFontSize(), 22);
    EXPECT_EQ(label("unstyled")->getHorizontalAlignment(), engine::TextHAlignment::CENTER);
    EXPECT_EQ(label("row_without_style")->getString(), "Kept");
}

// Greying is observed through the shader program of the innermost sprite. The nested part shows
// that styling stops at the border of the outer layout.
TEST_F(StyledLayoutTest, ImageViewsGreyByShaderAndNestedLayoutsAreNotStyled) {
    auto* picture = dynamic_cast<ZQSpriteImageViewEx*>(layout->getSubImageView("picture"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getContentSize(), engine::Size(8, 8));
    // Fetched once and compared after both switches, so the test relies on the view keeping the
    // same inner sprite when it turns grey and back.
    engine::Sprite* inner = picture->getScale9Sprite()->getSprite();
    picture->setGrayEnabled(true, false);
    EXPECT_EQ(inner->getGLProgram(), ZQSpriteShaderGray::getShader());
    EXPECT_TRUE(picture->isGrayEnabled());
    picture->setGrayEnabled(false, false);
    EXPECT_EQ(inner->getGLProgram(), engine::GLProgramCache::getInstance()->getGLProgram(
                                         engine::GLProgramCache::SHADER_POSITION_TEXTURE_COLOR_NO_MVP));
    EXPECT_FALSE(picture->isGrayEnabled());

    ZQLayerJson* nested = layout->getSubLayerJson("nested");
    ASSERT_NE(nested, nullptr);
    // The nested node is a plain ZQLayerJson, which is why its label keeps scale 1 and gets no
    // user object, where even an unstyled label of the outer layout ends at 0.5.
    EXPECT_EQ(dynamic_cast<ZQLayerJsonEx*>(nested), nullptr);
    Label* innerText = nested->getSubLabel("inner_text");
    ASSERT_NE(innerText, nullptr);
    EXPECT_EQ(innerText->getUserObject(), nullptr);
    EXPECT_FLOAT_EQ(innerText->getScale(), 1.0f);
}

// A missing file and a malformed one both give null rather than a half-built layout.
TEST_F(StyledLayoutTest, CreateFailsCleanlyAndMakesGreyImageViewsFromFiles) {
    EXPECT_EQ(ZQLayerJsonEx::create("no_such_layout.json"), nullptr);
    EXPECT_EQ(ZQLayerJsonEx::create("malformed.json"), nullptr);
    EXPECT_NE(ZQSpriteImageViewEx::create("img/red.png", true), nullptr);
    EXPECT_EQ(ZQSpriteImageViewEx::create("img/none.png", true), nullptr);
}

// The rows, columns and count of a picture's inked pixels.
struct Ink {
    // -1 stands for no ink yet. Both edges are inclusive, hence the +1: rows 10 to 12 have a
    // height of 3. A blank picture still gives a width and height of 1, so only pixels tells
    // whether there was ink.
    int top = -1, bottom = -1, left = -1, right = -1, pixels = 0;
    int height() const { return bottom - top + 1; }
    int width() const { return right - left + 1; }
};

Ink inkOf(const engine::Image& image) {
    Ink ink;
    for (int y = 0; y < image.getHeight(); ++y) {
        for (int x = 0; x < image.getWidth(); ++x) {
            // Pixels under half opacity are left out, so faint smoothed edges do not widen the
            // measured box.
            if (salon_test::pixelAt(image, x, y).a < 128) continue;
            if (ink.top < 0) ink.top = y;
            ink.bottom = y;
            // The -1 has to be replaced, not compared, because std::min would keep it for good.
            // std::max has no such trouble with right.
            ink.left = ink.left < 0 ? x : std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ++ink.pixels;
        }
    }
    return ink;
}

// Compares the styled label with one made at size 20 and scale 1, first by content size and then
// by the ink each leaves in a 200 by 80 picture.
TEST_F(StyledLayoutTest, AStyledLabelIsDrawnAtTwiceItsSizeAndShownAtItsOwn) {
    // "plain": font size 20 in the style sheet, so drawn at 40 and shown at scale 0.5.
    Label* styled = label("plain");
    ASSERT_NE(styled, nullptr);
    ASSERT_EQ(styled->getTTFConfig().fontSize, 40);
    // removeFromParent() drops the parent's reference; without this one the label could be
    // destroyed while styled still points to it.
    RefPtr<Label> kept = styled;
    styled->removeFromParent();
    // Both labels are centred on the middle of the picture, so neither is cut off at an edge.
    styled->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    styled->setPosition(engine::Vec2(100, 40));
    RefPtr<Label> nominal = Label::createWithTTF(styled->getString(), styled->getTTFConfig().fontFilePath, 20);
    ASSERT_TRUE(nominal);
    nominal->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    nominal->setPosition(engine::Vec2(100, 40));
    nominal->setColor(styled->getColor());

    // The drawn text is twice as large as the nominal label's...
    EXPECT_NEAR(styled->getContentSize().width, 2 * nominal->getContentSize().width, 4);
    // The content size does not include the node's own scale, so the doubling shows here although
    // the label appears at half of it.
    EXPECT_NEAR(styled->getContentSize().height, 2 * nominal->getContentSize().height, 4);
    // ...and on screen the same size: the same ink, within a pixel or two of rounding.
    RefPtr<engine::Image> drawn = salon_test::renderToImage(styled, 200, 80);
    RefPtr<engine::Image> reference = salon_test::renderToImage(nominal.get(), 200, 80);
    ASSERT_TRUE(drawn && reference);
    const Ink a = inkOf(*drawn);
    const Ink b = inkOf(*reference);
    // Two blank pictures would agree on every measure below, so the reference must be known to
    // hold text.
    ASSERT_GT(b.pixels, 50) << "the nominal label drew text";
    EXPECT_NEAR(a.width(), b.width(), 2);
    EXPECT_NEAR(a.height(), b.height(), 2);
    // Allows a fifth of the reference count, as 500 pixels would allow 100, because glyphs drawn
    // large and scaled down get other edge pixels.
    EXPECT_NEAR(a.pixels, b.pixels, b.pixels / 5);
    EXPECT_GT(a.width(), 60) << "not drawn at the doubled size's half of half";
}

}  // namespace
