// The in-code item table and the HSL sprite: its values from the table and the pack's
// shader drawing them.
#include "kit/HSLSprite.h"
#include "kit/ItemTemplate.h"

#include "config/ConfigLanguageSetting.h"

#include "support/ConfigTestScope.h"
#include "support/GLTest.h"

#include "engine/base/RefPtr.h"
#include "engine/platform/Log.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Color4B;
using engine::RefPtr;
using engine::Texture2D;
using engine::Vec2;
using salon_test::pixelNear;

namespace {

using Items = ConfigDataTemplate<ItemTemplate>;

// The path names the shader file and is also the key under which the finished program is found in
// the program cache.
const char* const kShader = "shaders/HSLSprite.fsh";

class ItemTemplateTest : public ::testing::Test {
protected:
    // The table is static and shared by all tests, so it is emptied before and after each one;
    // rows changed by one test would otherwise reach the next.
    void SetUp() override { Items::Release(); }
    void TearDown() override { Items::Release(); }
    salon_test::ConfigTestScope scope_;
};

TEST_F(ItemTemplateTest, ThirtyOneRowsBuiltInCode) {
    ItemTemplate::InitData();
    ASSERT_EQ(Items::mapdata.size(), 31u);
    const ItemTemplate* texture = Items::find("Color012");
    ASSERT_TRUE(texture);
    // The numbers in ids and file names do not run in step: Color012 uses texture006, and Patte006
    // uses pattern005 because Patte001 is the cancel entry.
    EXPECT_EQ(texture->picture, "game/nail/nailpolish/texture/texture006.png");
    const ItemTemplate* pattern = Items::find("Patte006");
    ASSERT_TRUE(pattern);
    EXPECT_EQ(pattern->kind, 4);
    EXPECT_EQ(pattern->patternPicture, "game/nail/pattern/pattern005.png");
    EXPECT_EQ(pattern->picture, "game/icon/pattern/icon_pattern005.png");
    EXPECT_FLOAT_EQ(pattern->secondValue, 260.0f);
    EXPECT_EQ(Items::find("Patte005")->kind, 3);
    EXPECT_FLOAT_EQ(Items::find("Patte002")->secondValue, 1.8f);
    EXPECT_EQ(Items::find("Patte001")->picture, "game/ui/item/item_cancel.png");
    EXPECT_EQ(Items::find("Pcolo006")->hsl, "210,180,0");
    EXPECT_EQ(Items::find("Pcolo006")->picture, "game/nail/nailpolish/pure/pure006.png");
    EXPECT_FLOAT_EQ(Items::find("Stick003")->firstValue, 0.3f);
    for (const auto& row : Items::mapdata) EXPECT_EQ(row.second->number, 0) << row.first;
}

TEST_F(ItemTemplateTest, RebuiltOnlyWhenTheLanguageChanged) {
    ItemTemplate::InitData();
    // Serves as a marker: a rebuild would put the original path back, so the changed text shows
    // whether the rows were built again.
    Items::mapdata.at("Color001")->picture = "changed";
    ItemTemplate::InitData();
    EXPECT_EQ(Items::find("Color001")->picture, "changed") << "the same language builds nothing";
    // With another current language the next InitData builds new rows, which wipes the marker, and
    // records the language it built them for.
    ConfigLanguageSetting::instance()->setCurLanguage(2);
    ItemTemplate::InitData();
    EXPECT_EQ(Items::find("Color001")->picture, "game/nail/nailpolish/pure/pure001.png");
    EXPECT_EQ(Items::lastLoadLanguage, "French");
}

class HSLSpriteTest : public salon_test::GLNodeTest {
protected:
    void TearDown() override {
        // Tests below edit rows in place, so the table is dropped here and the next test gets
        // fresh ones.
        Items::Release();
        GLNodeTest::TearDown();
    }
    // A 4 x 4 sprite of one (straight-alpha) colour, premultiplied as pictures load, at the
    // origin, drawn with the pack's shader.
    HSLSprite* sprite(const Color4B& colour) {
        // Multiplies by alpha and rounds to the nearest value: 255 at alpha 128 gives (32640 +
        // 127) / 255 = 128. At alpha 255 the value comes out unchanged.
        const auto times = [&colour](uint8_t v) { return static_cast<unsigned char>((v * colour.a + 127) / 255); };
        std::vector<unsigned char> bytes;
        for (int i = 0; i < 16; ++i)
            bytes.insert(bytes.end(), {times(colour.r), times(colour.g), times(colour.b), colour.a});
        engine::Image image;
        image.initWithRawData(bytes.data(), bytes.size(), 4, 4, 8, true);
        texture_ = RefPtr<Texture2D>::adopt(new Texture2D());
        texture_->initWithImage(&image);
        HSLSprite* s = HSLSprite::createWithTexture(texture_.get(), 0);
        // With the anchor at the corner the sprite covers pixels 0 to 3 both ways, which puts the
        // sampled pixel (2, 2) inside it.
        s->setAnchorPoint(Vec2::ZERO);
        EXPECT_TRUE(s->addShader("unused", kShader));
        return s;
    }
    static Color4B drawn(HSLSprite* s) {
        RefPtr<engine::Image> image = salon_test::renderToImage(s, 4, 4);
        return salon_test::pixelAt(*image, 2, 2);
    }

    salon_test::ConfigTestScope scope_;
    RefPtr<Texture2D> texture_;
};

TEST_F(HSLSpriteTest, ValuesFromTheItemTable) {
    HSLSprite* s = HSLSprite::createWithTexture(salon_test::newSolidTexture(Color4B(1, 2, 3, 255)).get(), 0);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getFhue(), 0);
    // InitData is not called in this test, so the setter has to see to it that the table is
    // filled.
    s->setHSLParameters("Pcolo002");
    EXPECT_EQ(s->getFhue(), 250);
    EXPECT_EQ(s->getFsat(), 160);
    EXPECT_EQ(s->getL(), 0);
    // Rows without an HSL text and unknown ids change nothing.
    for (const char* id : {"Color001", "Stick001", "Nothing", ""}) {
        s->setHSLParameters(id);
        EXPECT_EQ(s->getFhue(), 250) << id;
        EXPECT_EQ(s->getFsat(), 160) << id;
    }
    // A null id is accepted and, like an unknown one, leaves the values as they are.
    s->setHSLParameters(nullptr);
    EXPECT_EQ(s->getFhue(), 250);
    s->setupDefaultSettings();
    EXPECT_EQ(s->getFsat(), 0);
}

TEST_F(HSLSpriteTest, AShortHslTextIsRefused) {
    HSLSprite* s = HSLSprite::createWithTexture(salon_test::newSolidTexture(Color4B(1, 2, 3, 255)).get(), 0);
    // The table must be built before its row can be changed. The edit then survives the setter,
    // because the same language builds nothing again.
    ItemTemplate::InitData();
    Items::mapdata.at("Pcolo001")->hsl = "30,40";
    engine::LogCapture log;
    s->setHSLParameters("Pcolo001");
    // The text is refused as a whole: the hue stays 0 although its first number, 30, could be
    // read.
    EXPECT_EQ(s->getFhue(), 0);
    EXPECT_TRUE(log.contains("Pcolo001 has no three values"));
}

// The name also becomes the last part of the test's name, so it has to be unique and made of
// letters and digits only.
struct ShaderCase {
    const char* name;
    Color4B texture;
    const char* item;  // null: the new sprite's values
    Color4B expected;
};

// Joins the sprite fixture with the parameter interface, so that each case runs with its own
// texture and a fresh table.
class HSLShaderTest : public HSLSpriteTest, public ::testing::WithParamInterface<ShaderCase> {};

TEST_P(HSLShaderTest, DrawsTheAdjustedColour) {
    const ShaderCase& c = GetParam();
    HSLSprite* s = sprite(c.texture);
    if (c.item) s->setHSLParameters(c.item);
    // Each channel may be off by up to 3, which leaves room for rounding in the shader and in the
    // worked-out colours.
    EXPECT_TRUE(salon_test::colorNear(drawn(s), c.expected, 3)) << c.name;
}

// Expected colours worked out with the standard HSL conversion.
INSTANTIATE_TEST_SUITE_P(
    Cases, HSLShaderTest,
    ::testing::Values(
        ShaderCase{"ZeroValuesKeepTheTexture", Color4B(200, 100, 50, 255), nullptr, Color4B(200, 100, 50, 255)},
        // hue 0 + 20 degrees, saturation clamped to 1, lightness 0.5
        ShaderCase{"RedTurnsOrange", Color4B(255, 0, 0, 255), "Pcolo003", Color4B(255, 85, 0, 255)},
        // grey gains the hue 250 degrees at saturation 160/255
        ShaderCase{"GreyTakesAColour", Color4B(128, 128, 128, 255), "Pcolo002", Color4B(75, 48, 208, 255)},
        ShaderCase{"HueAndSaturation", Color4B(200, 100, 50, 255), "Pcolo001", Color4B(25, 225, 29, 255)},
        // half transparent: the colour is changed before alpha, then premultiplied
        ShaderCase{"AlphaKept", Color4B(255, 0, 0, 128), "Pcolo003", Color4B(128, 43, 0, 128)}),
    [](const ::testing::TestParamInfo<ShaderCase>& info) { return std::string(info.param.name); });

TEST_F(HSLSpriteTest, LightnessAndTheNodesColourApply) {
    HSLSprite* s = sprite(Color4B(200, 100, 50, 255));
    ItemTemplate::InitData();
    // Lightness is in steps of 1/255. The texture has lightness (200 + 50) / 2 = 125 and
    // saturation 0.6; 125 - 40 = 85 with the same hue and saturation spans 85 - 51 = 34 to 85 + 51
    // = 136, and green, a third of the way up, is 68.
    Items::mapdata.at("Pcolo004")->hsl = "0,0,-40";
    s->setHSLParameters("Pcolo004");
    EXPECT_TRUE(salon_test::colorNear(drawn(s), Color4B(136, 68, 34, 255), 3));
    // The node's colour multiplies the adjusted one: green times 0 goes from 68 to 0, while red
    // and blue stay.
    s->setColor(engine::Color3B(255, 0, 255));
    EXPECT_TRUE(salon_test::colorNear(drawn(s), Color4B(136, 0, 34, 255), 3));
}

TEST_F(HSLSpriteTest, EachSpriteDrawsItsOwnValuesWithTheSharedProgram) {
    HSLSprite* first = sprite(Color4B(255, 0, 0, 255));
    HSLSprite* second = sprite(Color4B(255, 0, 0, 255));
    // One program serves both sprites, so the values have to be set for each sprite when it is
    // drawn. Values stored once in the program would colour both alike.
    EXPECT_EQ(first->getGLProgram(), second->getGLProgram());
    EXPECT_EQ(first->getGLProgram(), engine::GLProgramCache::getInstance()->getGLProgram(kShader));
    first->setHSLParameters("Pcolo003");
    // Both in one frame: the second stays red.
    engine::Node* both = engine::Node::create();
    both->addChild(first);
    // Moved right by its neighbour's width, so pixel 2 belongs to the first sprite and pixel 6 to
    // the second.
    second->setPosition(4, 0);
    both->addChild(second);
    RefPtr<engine::Image> image = salon_test::renderToImage(both, 8, 4);
    EXPECT_TRUE(pixelNear(*image, 2, 2, Color4B(255, 85, 0, 255), 3));
    EXPECT_TRUE(pixelNear(*image, 6, 2, Color4B(255, 0, 0, 255), 3));
}

TEST_F(HSLSpriteTest, WithoutItsShaderTheSpriteDrawsPlainly) {
    // Made without the sprite() helper, because that one expects the shader to load.
    HSLSprite* s = HSLSprite::createWithTexture(salon_test::newSolidTexture(Color4B(255, 0, 0, 255), 4, 4).get(), 0);
    s->setAnchorPoint(Vec2::ZERO);
    engine::LogCapture log;
    EXPECT_FALSE(s->addShader("unused", "shaders/none.fsh"));
    EXPECT_TRUE(log.contains("no shader file shaders/none.fsh"));
    // The values can still be set, but with no shader to read them the sprite stays red; with the
    // shader, this item turns red to orange.
    s->setHSLParameters("Pcolo003");
    EXPECT_TRUE(salon_test::colorNear(drawn(s), Color4B(255, 0, 0, 255)));
    // A missing picture gives no sprite at all, so callers of create have to check for null.
    EXPECT_EQ(HSLSprite::create("img/none.png", true), nullptr);
}

TEST_F(HSLSpriteTest, TheMaskTextureIsKeptNotCleared) {
    HSLSprite* s = sprite(Color4B(1, 2, 3, 255));
    RefPtr<Texture2D> mask = salon_test::newSolidTexture(Color4B(9, 9, 9, 255));
    s->setMaskTexture(mask.get());
    // Null is ignored and does not reset the mask, so a mask once set can be replaced but not
    // removed through this setter.
    s->setMaskTexture(nullptr);
    EXPECT_EQ(s->getCTexture(), mask.get());
}

}  // namespace
