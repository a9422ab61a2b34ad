// Numbers of layout files beyond what the engine can draw and count: each is clamped into its
// documented range with one logged error naming the file and the field, the layout still
// loads, draws and plays (these inputs were undefined behaviour in int casts and frame sums).
#include "framework/layout/FontsSingle.h"
#include "framework/layout/ZQActionTimeline.h"
#include "framework/layout/ZQLayerJson.h"
#include "framework/layout/ZQLayerJson2x.h"
#include "framework/layout/ZQLayoutValues.h"
#include "framework/widgets/ZQLayer.h"

#include "support/LayoutFixture.h"

#include "engine/base/RefPtr.h"
#include "engine/nodes/Label.h"
#include "engine/platform/Log.h"
#include "engine/nodes/Sprite.h"
#include "engine/timeline/Keyframe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Node;
using engine::RefPtr;
using salon_test::renderToImage;

namespace {

// Every layout a test loads is held here by a counted reference, so the nodes, labels and
// timelines fetched from it stay valid until the test ends, even if the layout is never added to a
// scene.
class LayoutLimitsTest : public salon_test::LayoutTest {
protected:
    // Writes the text to a file first, so the numbers pass through the real file reader. A failed
    // load is recorded as a test failure but null still comes back: an ASSERT macro can't be used
    // in a function that returns a value. Callers therefore assert the result before they use it.
    ZQLayerJson* load(const std::string& name, const std::string& json) {
        ZQLayerJson* layout = ZQLayerJson::create(writeLayout(name, json).c_str());
        EXPECT_NE(layout, nullptr) << name;
        if (layout) _layouts.emplace_back(layout);
        return layout;
    }
    // One error names the file and the field.
    static void expectClamped(const engine::LogCapture& log, const std::string& file, const std::string& field) {
        // The colon before the field and the space after it make the match exact: "X" searches for
        // "frames.json: X " and does not count an error about "Size.X". A count of exactly one
        // also fails when the same field is reported twice.
        EXPECT_EQ(log.count(file + ": " + field + " "), 1u) << field;
    }

    std::vector<RefPtr<ZQLayerJson>> _layouts;
};

TEST_F(LayoutLimitsTest, AClippingPanelOfHugeSizeAndPositionIsClampedAndDraws) {
    engine::LogCapture log;
    // The inputs leave the range in different ways: 1e10 and -1e38 fit a float but not an int,
    // while 1e300 fits neither.
    ZQLayerJson* layout = load("clip.json", layoutWith(R"(
        {"Name": "panel", "ctype": "PanelObjectData", "ClipAble": true, "ComboBoxIndex": 1,
         "SingleColor": {"R": 0, "G": 255, "B": 0}, "Size": {"X": 1e10, "Y": 1e300},
         "Position": {"X": -1e38, "Y": 4}, "Scale": {"ScaleX": 1e30, "ScaleY": 1}})"));
    ASSERT_TRUE(layout);
    Node* panel = layout->getSubNode("panel");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->getContentSize(), engine::Size(zq_layout::kMaxCoordinate, zq_layout::kMaxCoordinate));
    // Clamping keeps the sign, so -1e38 ends at the negative limit, and the Y of 4 in the same
    // object passes through unchanged.
    EXPECT_EQ(panel->getPosition(), engine::Vec2(-zq_layout::kMaxCoordinate, 4));
    EXPECT_EQ(panel->getScaleX(), zq_layout::kMaxScale);
    for (const char* field : {"Size.X", "Size.Y", "Position.X", "Scale.ScaleX"}) expectClamped(log, "clip.json", field);
    // The scissor box of a clip rectangle far beyond the int range still draws.
    panel->setPosition(0, 0);
    // Only position and scale are reset. The panel's size stays at the coordinate limit, so the
    // clip rectangle is still far larger than the 16 x 16 image drawn next.
    panel->setScale(1);
    renderToImage(layout, 16, 16);
}

TEST_F(LayoutLimitsTest, FrameNumbersAtTheIntLimitsAreClampedAndPlay) {
    engine::LogCapture log;
    // The sprite and the track share ActionTag 7, which binds the keyframes to the sprite and is
    // the key for getTracks below. Both ranges use the two int limits, once in rising and once in
    // falling order.
    ZQLayerJson* layout = load("frames.json", layoutWith(R"({"Name": "s", "ctype": "SpriteObjectData", "ActionTag": 7})",
                                                         R"("Animation": {"Duration": 2147483647, "Speed": 1e30,
        "Timelines": [{"ActionTag": 7, "Property": "Position", "Frames": [
            {"FrameIndex": -2147483648, "X": 0, "Y": 0}, {"FrameIndex": 2147483647, "X": 1e39, "Y": 0}]}]},
        "AnimationList": [{"Name": "all", "StartIndex": -2147483648, "EndIndex": 2147483647},
                          {"Name": "backwards", "StartIndex": 2147483647, "EndIndex": -2147483648}])"));
    ASSERT_TRUE(layout);
    ZQActionTimeline* timeline = layout->getActionTimeline();
    ASSERT_TRUE(timeline);
    EXPECT_EQ(timeline->getDuration(), engine::kMaxFrameIndex);
    EXPECT_EQ(timeline->getTimeSpeed(), zq_layout::kMaxTimeSpeed);
    std::vector<int> indices;
    for (engine::Keyframe* keyframe : timeline->getTracks(7).at(0)->getKeyframes())
        indices.push_back(keyframe->getFrameIndex());
    // A negative index is raised to 0 and the largest is lowered to the engine's limit. Both
    // keyframes survive as separate entries in rising order.
    EXPECT_EQ(indices, (std::vector<int>{0, engine::kMaxFrameIndex}));
    const engine::AnimationRange* all = timeline->getAnimationRange("all");
    ASSERT_TRUE(all);
    EXPECT_EQ(all->startIndex, 0);
    EXPECT_EQ(all->endIndex, engine::kMaxFrameIndex);
    // The range runs from 0 to the last frame, and a duration is its frame count divided by 60
    // frames a second times the clamped speed.
    EXPECT_FLOAT_EQ(layout->getAnimationDuration("all"),
                    engine::kMaxFrameIndex / (60.0f * zq_layout::kMaxTimeSpeed));
    // After clamping this range starts at the last frame and ends at 0. Its length would be
    // negative, and it is reported as zero seconds.
    EXPECT_EQ(layout->getAnimationDuration("backwards"), 0.0f);
    for (const char* field : {"Duration", "Speed", "X"}) expectClamped(log, "frames.json", field);
    // Two errors each, because both keyframes have an index out of range and both animations have
    // a start out of range: one below the minimum, one above the maximum.
    EXPECT_EQ(log.count("frames.json: FrameIndex "), 2u);
    EXPECT_EQ(log.count("frames.json: StartIndex "), 2u);
    // Plays to its end, through frame sums that overflowed int before.
    runScene()->addChild(layout);
    layout->playAnimation("all", true, false, nullptr, nullptr);
    for (int i = 0; i < 4; ++i) step(1.0);
    layout->playAnimation("backwards", true, false, nullptr, nullptr);
    // Nothing is expected of the nodes afterwards; stepping through a range that ends before it
    // starts only has to return.
    step(1.0);
}

TEST_F(LayoutLimitsTest, FontAndOutlineSizesOfBothFormatsAreClamped) {
    engine::LogCapture log;
    ZQLayerJson* second = load("fonts.json", layoutWith(R"(
        {"Name": "ttf", "ctype": "TextObjectData", "LabelText": "A", "FontSize": 1e10,
         "FontResource": {"Type": "Normal", "Path": "fonts/DejaVuSans.ttf"}, "OutlineEnabled": true,
         "OutlineSize": 1e10},
        {"Name": "system", "ctype": "TextObjectData", "LabelText": "B", "FontSize": -5},
        {"Name": "button", "ctype": "ButtonObjectData", "ButtonText": "C", "FontSize": 2147483647})"));
    ASSERT_TRUE(second);
    engine::Label* ttf = second->getSubLabel("ttf");
    ASSERT_TRUE(ttf);
    EXPECT_EQ(ttf->getTTFConfig().fontSize, zq_layout::kMaxFontSize);
    EXPECT_EQ(ttf->getTTFConfig().outlineSize, zq_layout::kMaxOutlineSize);
    // The lower bound for a font size is 1, so -5 becomes 1. Without a font file the size is that
    // of the system font.
    EXPECT_EQ(second->getSubLabel("system")->getSystemFontSize(), 1.0f);
    // One error for each of the three objects: 1e10, -5 and 2147483647.
    EXPECT_EQ(log.count("fonts.json: FontSize "), 3u);
    expectClamped(log, "fonts.json", "OutlineSize");

    // The first format: its sizes, positions, font size and frame ids.
    ZQLayerJson* first = load("first.json", R"({"widgetTree": {"classname": "Panel", "options": {"name": "root"},
        "children": [{"classname": "Label", "options": {"name": "text", "text": "D", "fontSize": 1e10,
                      "x": 1e38, "width": 1e30, "ignoreSize": false}}]},
        "animation": {"actionlist": [{"name": "a", "unittime": 1e30, "actionnodelist": [{"name": "text",
            "actionframelist": [{"frameid": 2147483647}, {"frameid": -2147483648}]}]}]}})");
    ASSERT_TRUE(first);
    engine::Label* text = first->getSubLabel("text");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->getSystemFontSize(), static_cast<float>(zq_layout::kMaxFontSize));
    EXPECT_EQ(text->getPositionX(), zq_layout::kMaxCoordinate);
    for (const char* field : {"fontSize", "x", "unittime"}) expectClamped(log, "first.json", field);
    // The frame ids are given in falling order, and each is out of range on its own side, hence
    // two errors.
    EXPECT_EQ(log.count("first.json: frameid "), 2u);
    runScene()->addChild(first);
    first->playAnimation("a", true, false, nullptr, nullptr);
    step(1.0);
    // Drawing the second format's layout last takes the clamped font and outline sizes through
    // text rendering as well.
    renderToImage(second, 16, 16);
}

TEST_F(LayoutLimitsTest, BlendNumbersThatAreNoBlendFactorTakeTheDefault) {
    engine::LogCapture log;
    // The two factors are judged separately: -1 is replaced by the default ONE, while 770 is a
    // valid factor and is kept as SRC_ALPHA.
    ZQLayerJson* layout = load("blend.json", layoutWith(R"(
        {"Name": "s", "ctype": "SpriteObjectData", "BlendFunc": {"Src": -1, "Dst": 770}})"));
    ASSERT_TRUE(layout);
    auto* sprite = dynamic_cast<engine::Sprite*>(layout->getSubNode("s"));
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->getBlendFunc().src, engine::gl_blend::ONE);
    EXPECT_EQ(sprite->getBlendFunc().dst, engine::gl_blend::SRC_ALPHA);
    EXPECT_TRUE(log.contains("blend.json: Src -1 is not a blend factor"));
}

TEST_F(LayoutLimitsTest, StyleSheetSizesAreClamped) {
    writeLayout(FontsSingle::kSheetFile, layoutWith(R"(
        {"Name": "loud", "ctype": "TextObjectData", "FontSize": 2147483647, "OutlineSize": -3,
         "IsCustomSize": true, "Size": {"X": 1e39, "Y": 10}})"));
    FontsSingle fonts;
    // The capture starts after the FontsSingle object exists, so the errors counted below have to
    // come from the getFontsConfig call.
    engine::LogCapture log;
    _fontsConfig style;
    ASSERT_TRUE(fonts.getFontsConfig("loud", style));
    EXPECT_EQ(style.fontSize, zq_layout::kMaxFontSize);
    // An outline may be 0, unlike a font size, so -3 is raised to 0 and not to 1.
    EXPECT_EQ(style.outlineSize, 0);
    EXPECT_EQ(style.size.width, zq_layout::kMaxCoordinate);
    for (const char* field : {"FontSize", "OutlineSize", "Size.X"})
        expectClamped(log, FontsSingle::kSheetFile, field);
}

}  // namespace
