/*
 * Checks how named styles in a JSON sheet become configs and then labels, and how text ids lead
 * through a table row to a text and a style. Every test gets its own FontsSingle, loaded once the
 * base fixture is set up. The tests then follow the path from style name to config, from config to
 * label, and from id to label, including the fallbacks when a link is absent. Created labels use
 * twice the requested size and scale 0.5, so expected font sizes here are doubled numbers. A sheet
 * changed during a test is taken up through initFontsCssString().
 */
#include "framework/layout/FontsSingle.h"

#include "support/StyleFixture.h"

#include "engine/base/Boxed.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/Label.h"
#include "engine/platform/FileUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using engine::Color4B;
using engine::Label;
using engine::TextHAlignment;
using engine::TextVAlignment;
using engine::Vec2;

namespace {

// The FontsSingle member is constructed before SetUp() runs, so whatever it could find at
// construction does not count; SetUp() loads the sheet again after the base class has prepared its
// files.
class FontsSingleTest : public salon_test::StyleTest {
protected:
    void SetUp() override {
        StyleTest::SetUp();
        fonts.initFontsCssString();  // the fixture's sheet, now that it can be found
    }
    // Uses EXPECT rather than ASSERT because a fatal assertion returns without a value and so
    // cannot stand in a function that returns one. On an unknown name the test is marked failed
    // and the config comes back as constructed.
    _fontsConfig style(const char* name) {
        _fontsConfig config;
        EXPECT_TRUE(fonts.getFontsConfig(name, config)) << name;
        return config;
    }
    // Writes first and reloads second; in the other order the lookups that follow would still be
    // answered from the earlier text.
    void writeSheet(const std::string& text) {
        writeLayout("game/json/font.json", text);
        fonts.initFontsCssString();
    }
    // systemSize is the size the label is drawn at, not the size seen: 36 at scale 0.5 looks like
    // 18. Callers therefore pass the doubled number.
    static void expectSystemLabel(const Label* label, float systemSize, TextHAlignment h, TextVAlignment v,
                                  const Color4B& color) {
        // A fatal assertion leaves this helper only; the calling test carries on after it.
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getLabelType(), Label::Type::SYSTEM_FONT);
        EXPECT_FLOAT_EQ(label->getSystemFontSize(), systemSize);
        EXPECT_EQ(label->getHorizontalAlignment(), h);
        EXPECT_EQ(label->getVerticalAlignment(), v);
        EXPECT_EQ(label->getTextColor(), color);
        EXPECT_FLOAT_EQ(label->getScale(), 0.5f);
        EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
        EXPECT_FALSE(label->isIgnoreAnchorPointForPosition());
    }

    FontsSingle fonts;
};

TEST_F(FontsSingleTest, StylesAreReadMemberByMemberWithTheirDefaults) {
    const _fontsConfig custom = style("custom");
    EXPECT_TRUE(custom.isCustomSize);
    EXPECT_EQ(custom.size, engine::Size(300, 80));
    EXPECT_EQ(custom.hAlignment, TextHAlignment::CENTER);
    EXPECT_EQ(custom.vAlignment, TextVAlignment::CENTER);
    EXPECT_EQ(custom.anchorPoint, Vec2(0, 1));
    EXPECT_EQ(custom.fontSize, 24);
    EXPECT_EQ(custom.fontPath, "fonts/DejaVuSans.ttf");
    EXPECT_TRUE(custom.outlineEnabled);
    EXPECT_EQ(custom.outlineColor, Color4B(10, 255, 255, 255));  // "A" is not read
    EXPECT_EQ(custom.outlineSize, 2);
    EXPECT_TRUE(custom.shadowEnabled);
    EXPECT_EQ(custom.shadowColor, Color4B(1, 2, 3, 255));
    EXPECT_EQ(custom.shadowOffset, engine::Size(3, -4));
    // The colour keeps the low eight bits: 300 - 256 = 44.
    EXPECT_EQ(custom.textColor, Color4B(44, 10, 20, 255));  // 300 cut to a byte

    // Only the literal true switches a flag on.
    const _fontsConfig numeric = style("numeric_flags");
    EXPECT_FALSE(numeric.isCustomSize);
    EXPECT_FALSE(numeric.outlineEnabled);
    EXPECT_FALSE(numeric.shadowEnabled);

    // A missing anchor is the middle; an empty one is the corner.
    EXPECT_EQ(style("plain_white").anchorPoint, Vec2(0.5f, 0.5f));
    EXPECT_EQ(style("empty_anchor").anchorPoint, Vec2(0, 0));
    // The editor's left name counts as "another" alignment: right.
    EXPECT_EQ(style("no_font").hAlignment, TextHAlignment::RIGHT);
    EXPECT_EQ(style("no_font").vAlignment, TextVAlignment::TOP);
    EXPECT_EQ(style("no_font").fontPath, "");

    // Members of the wrong kind read as their defaults.
    const _fontsConfig bad = style("bad_types");
    // The fallbacks differ by member: 14 for the font size, white for the text, (0, 0) for the
    // area and (2, -2) for the shadow offset.
    EXPECT_EQ(bad.fontSize, 14);
    EXPECT_EQ(bad.fontPath, "");
    EXPECT_EQ(bad.textColor, Color4B(255, 255, 255, 255));
    EXPECT_EQ(bad.size, engine::Size(0, 0));
    EXPECT_EQ(bad.shadowOffset, engine::Size(2, -2));

    // The first style of a name wins; names are exact; an unknown one leaves out alone.
    EXPECT_EQ(style("dup").fontSize, 11);
    _fontsConfig untouched;
    // 77 differs from the default of 14, so both an overwrite from a style and a reset to defaults
    // would show up in the last check.
    untouched.fontSize = 77;
    // Differs from the existing "dup" only in case. The empty and null names below must fail in
    // the same way, without touching the config.
    EXPECT_FALSE(fonts.getFontsConfig("Dup", untouched));
    EXPECT_FALSE(fonts.getFontsConfig("", untouched));
    EXPECT_FALSE(fonts.getFontsConfig(nullptr, untouched));
    EXPECT_EQ(untouched.fontSize, 77);
}

// Follows one complete style into a TrueType label. The last argument is a size override: 0 takes
// the style's own size, any other value tried here replaces it before doubling.
TEST_F(FontsSingleTest, LabelsFromAStyleAreDrawnDoubleAndShownAtHalfScale) {
    Label* label = fonts.initLabelFromCssStyle("custom", "Hello", 0);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getLabelType(), Label::Type::TTF);
    EXPECT_EQ(label->getTTFConfig().fontFilePath, "fonts/DejaVuSans.ttf");
    // The style says 24, so the font is made at 24 * 2 = 48, and the scale of 0.5 brings it back
    // to 24 on screen.
    EXPECT_EQ(label->getTTFConfig().fontSize, 48);
    EXPECT_EQ(label->getDimensions(), engine::Size(300, 80));  // not doubled
    EXPECT_EQ(label->getHorizontalAlignment(), TextHAlignment::CENTER);
    EXPECT_EQ(label->getVerticalAlignment(), TextVAlignment::CENTER);
    EXPECT_TRUE(label->isOutlineEnabled());
    // The outline width and the shadow offset are passed on as the style gives them, without the
    // doubling applied to the font size.
    EXPECT_EQ(label->getOutlineSize(), 2);
    EXPECT_TRUE(label->isShadowEnabled());
    EXPECT_EQ(label->getShadowOffset(), engine::Size(3, -4));
    EXPECT_EQ(label->getTextColor(), Color4B(44, 10, 20, 255));
    EXPECT_FLOAT_EQ(label->getScale(), 0.5f);
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0, 1));
    EXPECT_EQ(label->getString(), "Hello");

    // An override of 10 wins over the style's 24 and is doubled to 20.
    EXPECT_EQ(fonts.initLabelFromCssStyle("custom", "x", 10)->getTTFConfig().fontSize, 20);
    // Null text is accepted and gives an empty label. This style does not customise its size, so
    // the label gets no fixed area.
    Label* uncustomised = fonts.initLabelFromCssStyle("plain_white", nullptr, 0);
    EXPECT_EQ(uncustomised->getDimensions(), engine::Size(0, 0));
    EXPECT_EQ(uncustomised->getHorizontalAlignment(), TextHAlignment::LEFT);
    EXPECT_EQ(uncustomised->getString(), "");
}

// Covers the two levels of fallback: with no style, built-in values are used; with a style whose
// font cannot be used, part of the style is kept. Either way a label comes back, never null in
// these cases.
TEST_F(FontsSingleTest, WithoutAStyleOrItsFontTheSystemFontStandsIn) {
    // Unknown style: size 18 (drawn 36), centred, black.
    Label* unknown = fonts.initLabelFromCssStyle("no_such_style", "x", 0);
    expectSystemLabel(unknown, 36, TextHAlignment::CENTER, TextVAlignment::CENTER, Color4B(0, 0, 0, 255));
    EXPECT_EQ(unknown->getString(), "x");
    // The size override also holds in the fallback: 10 is drawn at 20 instead of the built-in 36.
    expectSystemLabel(fonts.initLabelFromCssStyle("no_such_style", "x", 10), 20, TextHAlignment::CENTER,
                      TextVAlignment::CENTER, Color4B(0, 0, 0, 255));
    // A style without a font, or whose font file is missing: the style's size, alignment and
    // colour, nothing else.
    Label* noFont = fonts.initLabelFromCssStyle("no_font", "y", 0);
    // 34 is the style's 17 doubled, and 38 for the missing font file below is 19 doubled, so the
    // fallback still uses the style's size and not the built-in 18.
    expectSystemLabel(noFont, 34, TextHAlignment::RIGHT, TextVAlignment::TOP, Color4B(5, 6, 7, 255));
    EXPECT_FALSE(noFont->isOutlineEnabled());
    expectSystemLabel(fonts.initLabelFromCssStyle("missing_font", "z", 0), 38, TextHAlignment::LEFT,
                      TextVAlignment::TOP, Color4B(255, 255, 255, 255));
}

TEST_F(FontsSingleTest, AMissingOrMalformedSheetMakesEveryLookupFail) {
    // Each text stops the lookup at a different point: nothing to parse, an object cut short, a
    // root that is not an object, and a valid path that ends without "Children".
    for (const char* text : {"", "{\"Content\": ", "[1, 2]", R"({"Content": {"Content": {"ObjectData": {}}}})"}) {
        // Replaces a sheet in which "custom" did exist, so a failed load must also drop the old
        // entries; if they stayed, the lookup below would succeed.
        writeSheet(text);
        _fontsConfig config;
        EXPECT_FALSE(fonts.getFontsConfig("custom", config)) << text;
        expectSystemLabel(fonts.initLabelFromCssStyle("custom", "x", 0), 36, TextHAlignment::CENTER,
                          TextVAlignment::CENTER, Color4B(0, 0, 0, 255));
    }
}

// An id names a table row that holds a text and a style name. The tests read each part alone
// first, then build labels from the two together.
TEST_F(FontsSingleTest, TextIdsGiveTheirRowsTextAndStyle) {
    EXPECT_TRUE(fonts.isFontsTemplateExist("fid_plain"));
    EXPECT_FALSE(fonts.isFontsTemplateExist("fid_none"));
    EXPECT_FALSE(fonts.isFontsTemplateExist(nullptr));
    EXPECT_EQ(fonts.getCssStyleFromFontsTemplate("fid_keep"), "custom");
    // An id without a row still gets a style name, while its text is empty, so the caller cannot
    // tell a missing row from an empty text by the value alone.
    EXPECT_EQ(fonts.getCssStyleFromFontsTemplate("fid_none"), "defaultCssStyle");
    EXPECT_EQ(fonts.getValueFromFontsTemplate("fid_keep"), "Table text");
    EXPECT_EQ(fonts.getValueFromFontsTemplate("fid_none"), "");

    Label* keep = fonts.initTemValueLabelFromFid("fid_keep", 0);
    EXPECT_EQ(keep->getString(), "Table text");
    EXPECT_EQ(keep->getTTFConfig().fontSize, 48);
    // The row's value is used as it stands, not as a list of ids.
    EXPECT_EQ(fonts.initTemValueLabelFromFid("fid_joined", 0)->getString(), "fid_plain,fid_keep");
    // A missing row yields a visible "error" label instead of null. Its size is 18 doubled to 36.
    Label* missing = fonts.initTemValueLabelFromFid("fid_none", 0);
    EXPECT_EQ(missing->getString(), "error");
    EXPECT_EQ(missing->getTTFConfig().fontSize, 36);
    EXPECT_EQ(missing->getTextColor(), Color4B(0, 0, 0, 255));

    // Only the style comes from the row here: the text is the caller's, and the size 12 replaces
    // the style's 24 and is doubled.
    Label* byValue = fonts.initLabelFromFidAndValue("fid_keep", "Mine", 12);
    EXPECT_EQ(byValue->getString(), "Mine");
    EXPECT_EQ(byValue->getTTFConfig().fontSize, 24);
}

// A placeholder label in one node supplies position, anchor and z-order for a new label that is
// added to another node. The placeholder is found by its name and is left where it was.
TEST_F(FontsSingleTest, PlaceholderLabelsGiveTheirPlaceAndTextId) {
    // Held by RefPtr because neither node has a parent that would keep it alive during the test.
    engine::RefPtr<engine::Node> holder(engine::Node::create());
    engine::RefPtr<engine::Node> target(engine::Node::create());
    Label* placeholder = Label::createWithTTF("", "fonts/DejaVuSans.ttf", 45);
    ASSERT_NE(placeholder, nullptr);
    placeholder->setPosition(12, 34);
    placeholder->setAnchorPoint(Vec2(0, 1));
    // The text id travels as a string in the user object, where initLabelFromJsonFidAndLabel()
    // finds it; that call is given only the placeholder's name.
    placeholder->setUserObject(engine::String::create("fid_keep"));
    holder->addChild(placeholder, 7, "ph");
    holder->addChild(engine::Node::create(), 0, "not_a_label");

    Label* fromJson = fonts.initLabelFromJsonFidAndLabel("ph", "New", holder.get(), target.get());
    ASSERT_NE(fromJson, nullptr);
    EXPECT_EQ(fromJson->getString(), "New");
    EXPECT_EQ(fromJson->getTTFConfig().fontSize, 44);  // 45 / 2 = 22, drawn at 44
    EXPECT_EQ(fromJson->getPosition(), Vec2(12, 34));
    EXPECT_EQ(fromJson->getAnchorPoint(), Vec2(0, 1));
    EXPECT_EQ(fromJson->getParent(), target.get());
    EXPECT_EQ(fromJson->getLocalZOrder(), 7);
    EXPECT_EQ(placeholder->getParent(), holder.get());

    // Here the id comes from the argument, not from the placeholder: "Plain text" belongs to
    // fid_plain, whereas the placeholder carries fid_keep.
    Label* only = fonts.initLabelOnlyFromFidAndLabel("fid_plain", "ph", holder.get(), target.get());
    ASSERT_NE(only, nullptr);
    EXPECT_EQ(only->getString(), "Plain text");
    EXPECT_EQ(only->getPosition(), Vec2(12, 34));
    EXPECT_EQ(only->getLocalZOrder(), 7);

    // A name that matches nothing and a name that belongs to a plain node are both refused with
    // null.
    EXPECT_EQ(fonts.initLabelFromJsonFidAndLabel("absent", "x", holder.get(), target.get()), nullptr);
    EXPECT_EQ(fonts.initLabelFromJsonFidAndLabel("not_a_label", "x", holder.get(), target.get()), nullptr);
    EXPECT_EQ(fonts.initLabelOnlyFromFidAndLabel("fid_plain", "absent", holder.get(), target.get()), nullptr);
    // Only the two successful calls added a child; the three refused ones left the target as it
    // was.
    EXPECT_EQ(target->getChildrenCount(), 2u);
}

TEST_F(FontsSingleTest, CentredLabelsAndRestyling) {
    engine::RefPtr<engine::Node> box(engine::Node::create());
    box->setContentSize(engine::Size(100, 50));
    // An id without a row adds nothing, unlike initTemValueLabelFromFid(), which would give an
    // "error" label.
    fonts.initLabelIntoCenterNode(box.get(), "fid_none", Vec2(5, 5));
    EXPECT_EQ(box->getChildrenCount(), 0u);
    fonts.initLabelIntoCenterNode(box.get(), "fid_plain", Vec2(5, -5));
    ASSERT_EQ(box->getChildrenCount(), 1u);
    // The centre of the 100 x 50 box is (50, 25); the offset (5, -5) moves it to (55, 20).
    EXPECT_EQ(box->getChildren().at(0)->getPosition(), Vec2(55, 20));
    EXPECT_EQ(box->getChildren().at(0)->getLocalZOrder(), 1000);

    // A TrueType label keeps its font file and takes the style's size, doubled.
    Label* ttf = Label::createWithTTF("t", "fonts/DejaVuSans.ttf", 10);
    // An unusual area, so that a restyle that also applied the style's 300 x 80 would be noticed.
    ttf->setDimensions(5, 6);
    fonts.resetLabelStyleFromFid(ttf, "fid_keep");
    EXPECT_EQ(ttf->getTTFConfig().fontFilePath, "fonts/DejaVuSans.ttf");
    EXPECT_EQ(ttf->getTTFConfig().fontSize, 48);
    EXPECT_TRUE(ttf->isOutlineEnabled());
    EXPECT_TRUE(ttf->isShadowEnabled());
    EXPECT_EQ(ttf->getTextColor(), Color4B(44, 10, 20, 255));
    EXPECT_EQ(ttf->getDimensions(), engine::Size(5, 6));  // left as it was
    // A system-font label takes the style's size as it stands.
    Label* system = Label::create();
    fonts.resetLabelStyleFromFid(system, "fid_system");
    // 17 and not 34: restyling does not double a system-font size, in contrast to the labels
    // created from a style.
    EXPECT_FLOAT_EQ(system->getSystemFontSize(), 17);
    EXPECT_TRUE(system->isOutlineEnabled());
    EXPECT_EQ(system->getTextColor(), Color4B(5, 6, 7, 255));
    // Ids without a row or without a style: nothing.
    Label* untouched = Label::create();
    fonts.resetLabelStyleFromFid(untouched, "fid_none");
    fonts.resetLabelStyleFromFid(untouched, "fid_nostyle");
    fonts.resetLabelStyleFromFid(nullptr, "fid_keep");
    // 12 and white are what Label::create() starts with, so neither call changed the label.
    EXPECT_FLOAT_EQ(untouched->getSystemFontSize(), 12);
    EXPECT_EQ(untouched->getTextColor(), Color4B(255, 255, 255, 255));
}

}  // namespace
