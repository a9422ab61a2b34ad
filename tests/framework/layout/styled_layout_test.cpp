#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/sprite/ZQSpriteShaderGray.h"
#include "utils/ZQSpriteImageViewEx.h"

#include "support/StyleFixture.h"

#include "engine/base/Boxed.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Scale9Sprite.h"
#include "engine/renderer/GLProgramCache.h"

#include <gtest/gtest.h>

#include <string>

using engine::Color4B;
using engine::Label;
using engine::RefPtr;

namespace {

class StyledLayoutTest : public salon_test::StyleTest {
protected:
    void SetUp() override {
        StyleTest::SetUp();
        layout = ZQLayerJsonEx::create("styled.json");
        ASSERT_NE(layout.get(), nullptr);
    }
    Label* label(const char* name) {
        Label* found = layout->getSubLabel(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static std::string textId(const Label* label) {
        const auto* id = dynamic_cast<const engine::String*>(label->getUserObject());
        return id ? id->getString() : "<none>";
    }

    RefPtr<ZQLayerJsonEx> layout;
};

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
        EXPECT_FLOAT_EQ(styled->getScaleX(), 0.5f) << c.name;
        EXPECT_FLOAT_EQ(styled->getScaleY(), 0.5f) << c.name;
    }
}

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
    EXPECT_FLOAT_EQ(system->getSystemFontSize(), 34);
    EXPECT_FALSE(system->isOutlineEnabled());
    EXPECT_EQ(system->getTextColor(), Color4B(5, 6, 7, 255));
}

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

TEST_F(StyledLayoutTest, ImageViewsGreyByShaderAndNestedLayoutsAreNotStyled) {
    auto* picture = dynamic_cast<ZQSpriteImageViewEx*>(layout->getSubImageView("picture"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getContentSize(), engine::Size(8, 8));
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
    EXPECT_EQ(dynamic_cast<ZQLayerJsonEx*>(nested), nullptr);
    Label* innerText = nested->getSubLabel("inner_text");
    ASSERT_NE(innerText, nullptr);
    EXPECT_EQ(innerText->getUserObject(), nullptr);
    EXPECT_FLOAT_EQ(innerText->getScale(), 1.0f);
}

TEST_F(StyledLayoutTest, CreateFailsCleanlyAndMakesGreyImageViewsFromFiles) {
    EXPECT_EQ(ZQLayerJsonEx::create("no_such_layout.json"), nullptr);
    EXPECT_EQ(ZQLayerJsonEx::create("malformed.json"), nullptr);
    EXPECT_NE(ZQSpriteImageViewEx::create("img/red.png", true), nullptr);
    EXPECT_EQ(ZQSpriteImageViewEx::create("img/none.png", true), nullptr);
}

}  // namespace
