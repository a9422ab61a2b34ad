/*
 * Checks the loader for the "widgetTree" layout format, from the tree of nodes it builds to the
 * animations it plays. Each test loads a layout into a running scene, looks nodes up by name or
 * index, and compares positions, kinds and options with the JSON. Animation tests then advance the
 * clock and read the nodes' properties as steps finish. Positions are the recurring trap: they
 * count from the parent's anchor point, so most expected values are the JSON numbers plus an
 * offset.
 */
#include "framework/widgets/ZQButton.h"
#include "framework/layout/ZQLayerJson1x.h"
#include "framework/widgets/ZQScrollLayer.h"
#include "framework/skeleton/ZQSkeletonAnimation.h"
#include "framework/sprite/ZQSprite.h"

#include "support/LayoutFixture.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/scene/Scene.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/SkeletalAnimation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Node;
using engine::RefPtr;
using engine::Vec2;

namespace {

// Sprite frames sit in one process-wide cache, so they are removed before and after each test;
// leftovers would break the check that a layout loads no frames.
class LayoutFirstFormatTest : public salon_test::LayoutTest {
protected:
    void SetUp() override {
        LayoutTest::SetUp();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        scene = runScene();
    }
    void TearDown() override {
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        LayoutTest::TearDown();
    }
    // The scene keeps the layout alive, so a plain pointer is enough, and being in the running
    // scene lets its animations advance. After a failed load the pointer is null and nothing is
    // added.
    ZQLayerJson1x* load(const std::string& file) {
        ZQLayerJson1x* layout = ZQLayerJson1x::create(file.c_str());
        EXPECT_NE(layout, nullptr) << file;
        if (layout) scene->addChild(layout);
        return layout;
    }

    // Assigned in SetUp() from runScene(), after the base fixture is ready; load() depends on it.
    engine::Scene* scene = nullptr;
};

TEST_F(LayoutFirstFormatTest, PositionsCountFromTheParentsAnchorPoint) {
    ZQLayerJson1x* layout = load("v1_layout.json");
    Node* panel = layout->getSubNode("panel");
    ASSERT_NE(panel, nullptr);
    // Under the root (720 x 1280, anchor 0, 0) the panel keeps its place.
    EXPECT_EQ(panel->getPosition(), Vec2(300, 400));
    EXPECT_EQ(panel->getContentSize(), engine::Size(200, 100));
    EXPECT_EQ(panel->getLocalZOrder(), 3);
    EXPECT_EQ(panel->getTag(), 12);
    EXPECT_TRUE(dynamic_cast<ZQLayer*>(panel)->isClipAreaEnabled());
    // (10, 20) under a 200 x 100 panel anchored in the middle.
    ZQSprite* dot = layout->getSubSprite("dot");
    // The parent's anchor lies at (200 * 0.5, 100 * 0.5) = (100, 50), and adding (10, 20) gives
    // (110, 70).
    EXPECT_EQ(dot->getPosition(), Vec2(110, 70));
    // The saved position is the converted one, not the (10, 20) written in the file.
    EXPECT_EQ(dot->getSavedPosition(), Vec2(110, 70));
    EXPECT_EQ(dot->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(dot->getContentSize(), engine::Size(30, 12));
    EXPECT_EQ(dot->getColor(), engine::Color3B(10, 255, 255));
    EXPECT_EQ(dot->getOpacity(), 100);
    EXPECT_TRUE(dot->isFlippedX());
    EXPECT_EQ(layout->getContentSize(), engine::Size(720, 1280));
}

TEST_F(LayoutFirstFormatTest, KindsOptionsAndRegistry) {
    ZQLayerJson1x* layout = load("v1_layout.json");
    std::vector<std::string> names;
    // Walks the registry by index, which shows its order and keeps duplicate names visible; a
    // lookup by name would hide the second "panel".
    for (int i = 0; i < layout->getSubNodeCount(); ++i) names.emplace_back(layout->getSubKeyByIndex(i));
    EXPECT_EQ(names, (std::vector<std::string>{"panel", "dot", "press", "caption", "panel"}));
    // Two nodes named "panel": the lookup finds the earlier one.
    EXPECT_NE(layout->getSubLayer("panel"), nullptr);
    // The later "panel" can be reached only by its index, since its name leads to the earlier one.
    Node* second = layout->getSubNodeByIndex(4);
    EXPECT_FALSE(second->isVisible());
    EXPECT_FLOAT_EQ(second->getRotation(), 30);
    EXPECT_FLOAT_EQ(second->getScaleX(), 2);
    EXPECT_FLOAT_EQ(second->getScaleY(), 0.5f);

    ZQButton* press = layout->getSubButton("press");
    ASSERT_NE(press, nullptr);
    EXPECT_EQ(press->getNormalFileName(), "img/red.png");
    EXPECT_FALSE(press->getClickEffect());
    ASSERT_NE(press->getTitleControl(), nullptr);
    EXPECT_EQ(press->getTitleControl()->getString(), "Go");
    EXPECT_EQ(press->getTitleControl()->getTTFConfig().fontSize, 18);

    engine::Label* caption = layout->getSubLabel("caption");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getString(), "hello");
    EXPECT_EQ(caption->getLabelType(), engine::Label::Type::TTF);
    EXPECT_EQ(caption->getTTFConfig().fontSize, 24);
    EXPECT_EQ(caption->getHorizontalAlignment(), engine::TextHAlignment::RIGHT);
    EXPECT_EQ(caption->getVerticalAlignment(), engine::TextVAlignment::TOP);
    EXPECT_EQ(caption->getTextColor(), engine::Color4B(255, 255, 0, 255));
    EXPECT_EQ(caption->getDimensions(), engine::Size(0, 0));  // one area side of 0: no fixed area

    // Neither name is in the registry list above, and looking one up gives null.
    EXPECT_EQ(layout->getSubNode("odd"), nullptr);
    EXPECT_EQ(layout->getSubNode("odd_child"), nullptr);
}

TEST_F(LayoutFirstFormatTest, SpriteSheetsOnlyWhenTheListsMatch) {
    ZQLayerJson1x* files = load("v1_layout.json");
    EXPECT_FALSE(files->isSpriteFrameMode());
    // Holds only because SetUp() emptied the cache; it shows that this layout took its images from
    // single files.
    EXPECT_EQ(engine::SpriteFrameCache::getInstance()->getSpriteFrameCount(), 0u);

    ZQLayerJson1x* sheets = load("v1_sheets.json");
    EXPECT_TRUE(sheets->isSpriteFrameMode());
    ZQSprite* framed = sheets->getSubSprite("framed");
    ASSERT_NE(framed, nullptr);
    // The size comes from the sprite frame, which must be in the cache under its own name, as the
    // last check confirms.
    EXPECT_EQ(framed->getContentSize(), engine::Size(4, 4));
    EXPECT_NE(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("dot_frame"), nullptr);
}

TEST_F(LayoutFirstFormatTest, StepAnimationsRunTheirStepsInTurn) {
    ZQLayerJson1x* layout = load("v1_layout.json");
    // The steps last 0, 1 and 2 seconds, 3 in all. Unknown and null names give 0.
    EXPECT_FLOAT_EQ(layout->getAnimationDuration("bounce"), 3.0f);
    EXPECT_FLOAT_EQ(layout->getAnimationDuration("nope"), 0.0f);
    EXPECT_FLOAT_EQ(layout->getAnimationDuration(nullptr), 0.0f);
    EXPECT_FALSE(layout->isAnimationLoop("bounce"));
    EXPECT_FALSE(layout->isAnimationLoop("nope"));
    EXPECT_FALSE(layout->isAnimationPlaying("bounce"));

    ZQSprite* dot = layout->getSubSprite("dot");
    // The call returns null although the animation does start, so success has to be read from
    // isAnimationPlaying().
    EXPECT_EQ(layout->playAnimation("bounce", true, false, nullptr, nullptr), nullptr);
    EXPECT_TRUE(layout->isAnimationPlaying("bounce"));
    step(0);  // step 0 lasts 0 s: the first frame is reached at once
    EXPECT_EQ(dot->getPosition(), Vec2(110, 70));
    runFor(1.0);  // step 1: 1 s, to the parent's anchor + (30, 20)
    // The parent's anchor is at x 100, so the frame's 30 becomes 130. The same rule as for the
    // static positions applies to animated ones.
    EXPECT_NEAR(dot->getPositionX(), 130, 0.01);
    EXPECT_NEAR(dot->getRotation(), 90, 0.01);
    EXPECT_NEAR(dot->getScaleX(), 2, 0.01);
    EXPECT_EQ(dot->getOpacity(), 0);
    runFor(2.0);  // step 2: 2 s, scale and opacity back to their defaults
    // The anchor's y is 50, so 110 corresponds to 60 in the frame.
    EXPECT_NEAR(dot->getPositionY(), 110, 0.01);
    EXPECT_NEAR(dot->getScaleX(), 1, 0.01);
    EXPECT_EQ(dot->getOpacity(), 255);
    // A further small step lets the sequence run past its 3 seconds, after which it no longer
    // counts as playing.
    step(0.1);
    EXPECT_FALSE(layout->isAnimationPlaying("bounce"));

    // Played again, the same action runs from its start.
    layout->playAnimation("bounce", false, false, nullptr, nullptr);
    // Half a second is well inside the 3-second animation, so the end of play checked below comes
    // from stopAnimation() and not from the animation running out.
    runFor(0.5);
    EXPECT_TRUE(layout->isAnimationPlaying("bounce"));
    layout->stopAnimation("bounce");
    EXPECT_FALSE(layout->isAnimationPlaying("bounce"));
    layout->playAnimation("nope", true, false, nullptr, nullptr);  // nothing happens
}

TEST_F(LayoutFirstFormatTest, ALaterAnimationOfTheSameNameReplacesTheEarlier) {
    ZQLayerJson1x* layout = load("v1_layout.json");
    EXPECT_FALSE(layout->isAnimationLoop("spin"));
    // The duration belongs to the later of the two definitions, the one that is kept.
    EXPECT_FLOAT_EQ(layout->getAnimationDuration("spin"), 0.5f);
    ZQButton* press = layout->getSubButton("press");
    layout->playAllAnimation(true, false, nullptr, nullptr);
    // The action tags tell the two definitions apart: 79 is running and 78 is not, so the earlier
    // one was replaced and not merely hidden from lookups.
    EXPECT_NE(press->getActionByTag(79), nullptr);
    EXPECT_EQ(press->getActionByTag(78), nullptr);
    layout->stopAllAnimation();
    EXPECT_FALSE(layout->isAnimationPlaying("spin"));
    EXPECT_FALSE(layout->isAnimationPlaying("bounce"));
    // An animation without a name, or without nodes, is not kept.
    EXPECT_FALSE(layout->isAnimationPlaying("empty"));
    EXPECT_FLOAT_EQ(layout->getAnimationDuration("empty"), 0.0f);
}

// Takes both ends of the eased range, 1 and 27, and the numbers just outside it, 0 and 28. Numbers
// 22 to 24 do not continue the in, out, in-out pattern, so the easing cannot be worked out from
// the number by a plain run of threes.
TEST_F(LayoutFirstFormatTest, TweenTypesMapToTheirEasings) {
    struct Case {
        int tweenType;
        bool eased;
        engine::EaseType type;
    };
    const std::vector<Case> cases = {
        {0, false, engine::EaseType::LINEAR},      {1, true, engine::EaseType::SINE_IN},
        {21, true, engine::EaseType::CIRC_IN_OUT}, {22, true, engine::EaseType::ELASTIC_IN},
        {23, true, engine::EaseType::BACK_OUT},    {24, true, engine::EaseType::BACK_IN_OUT},
        {25, true, engine::EaseType::BOUNCE_IN},   {27, true, engine::EaseType::BOUNCE_IN_OUT},
        {28, false, engine::EaseType::LINEAR},     {-1, false, engine::EaseType::LINEAR},
    };
    for (const Case& c : cases) {
        engine::ActionInterval* step = engine::MoveTo::create(1, Vec2(1, 1));
        engine::ActionInterval* result = ZQLayerJson1x::easeStep(step, c.tweenType);
        auto* ease = dynamic_cast<engine::EaseCurve*>(result);
        // The cast gives null for a step that was not wrapped, so this one comparison covers both
        // kinds of case.
        EXPECT_EQ(ease != nullptr, c.eased) << c.tweenType;
        if (ease) {
            EXPECT_EQ(ease->getType(), c.type) << c.tweenType;
        } else {
            // An unmapped type must hand back the very same action, not a copy or a linear
            // wrapper.
            EXPECT_EQ(result, step) << c.tweenType;
        }
    }
    auto* elastic = dynamic_cast<engine::EaseCurve*>(ZQLayerJson1x::easeStep(engine::MoveTo::create(1, Vec2()), 22));
    // The elastic curve takes a parameter besides its type, and easeStep() sets it to 0.3.
    EXPECT_FLOAT_EQ(elastic->getParam(), 0.3f);
}

// The calls use a node and an animation that do exist, so null means that this format does not
// support them and not that a name was wrong.
TEST_F(LayoutFirstFormatTest, TheSecondFormatsOperationsReturnNull) {
    ZQLayerJson1x* layout = load("v1_layout.json");
    EXPECT_EQ(layout->playAnimationRelative(layout->getSubNode("dot"), nullptr, true, false, nullptr), nullptr);
    EXPECT_EQ(layout->playAnimationOnly("bounce", true, false, nullptr, nullptr), nullptr);
    EXPECT_EQ(layout->playAnimationFramesOnly("bounce", true, false, nullptr, nullptr), nullptr);
    EXPECT_EQ(layout->getActionTimeline(), nullptr);
}

// "customProperty" is JSON text inside a JSON string, so it is parsed a second time on its own;
// that is why its quotes are escaped here.
TEST_F(LayoutFirstFormatTest, SkeletonsNeedBothFilesAndTakeTheirTouchSize) {
    ZQLayerJson1x* layout = load(writeLayout("v1_skeletons.json", R"({"widgetTree": {"classname": "Panel",
        "options": {"name": "root"}, "children": [
        {"classname": "KXSpineView", "options": {"name": "star", "ignoreSize": false, "width": 40, "height": 20,
          "customProperty": "{\"JsonFile\": \"game/skeleton/UI_Reward_Star/UI_Reward_Star.json\", \"AtlasFile\": \"game/skeleton/UI_Reward_Star/UI_Reward_Star.atlas\", \"Animation\": \"show\"}"}},
        {"classname": "KXSpineView", "options": {"name": "looping",
          "customProperty": "{\"JsonFile\": \"game/skeleton/UI_Glow/UI_Glow.json\", \"AtlasFile\": \"game/skeleton/UI_Glow/UI_Glow.atlas\", \"Animation\": \"loop\", \"AniLoop\": true}"}},
        {"classname": "KXSpineView", "options": {"name": "half",
          "customProperty": "{\"JsonFile\": \"game/skeleton/UI_Glow/UI_Glow.json\"}"}},
        {"classname": "KXSpineView", "options": {"name": "garbled", "customProperty": "{not json"}}]}})"));
    ZQSkeletonAnimation* star = layout->getSubSkeleton("star");
    ASSERT_NE(star, nullptr);
    ASSERT_NE(star->getCurrent(0), nullptr);
    EXPECT_EQ(star->getCurrent(0)->getAnimation()->getName(), "show");
    // No "AniLoop" is given for this node, so the animation plays once; "looping" below sets it to
    // true.
    EXPECT_FALSE(star->getCurrent(0)->getLoop());
    // The rectangle is centred on the node's origin: it starts at (-40 / 2, -20 / 2) = (-20, -10)
    // and keeps the full 40 x 20.
    EXPECT_EQ(star->getCustomizeTouchRect(), engine::Rect(-20, -10, 40, 20));  // anchored in the middle
    EXPECT_TRUE(layout->getSubSkeleton("looping")->getCurrent(0)->getLoop());
    // A skeleton without an atlas file and one with unreadable properties are left out, while the
    // other nodes of the layout still load.
    EXPECT_EQ(layout->getSubNode("half"), nullptr);
    EXPECT_EQ(layout->getSubNode("garbled"), nullptr);
}

// The two lists hold rows of the same size and place and differ in direction, so the shift can be
// put down to the vertical one.
TEST_F(LayoutFirstFormatTest, AVerticalListAlignsItsRowsToItsTop) {
    ZQLayerJson1x* layout = load(writeLayout("v1_list.json", R"({"widgetTree": {"classname": "Panel",
        "options": {"name": "root", "anchorPointX": 0, "anchorPointY": 0}, "children": [
        {"classname": "ListView", "options": {"name": "list", "direction": 1, "width": 100, "height": 100,
          "editorClipAble": true,
          "anchorPointX": 0, "anchorPointY": 0}, "children": [
          {"classname": "Panel", "options": {"name": "row", "width": 100, "height": 40, "y": 90,
            "anchorPointX": 0, "anchorPointY": 0}}]},
        {"classname": "ListView", "options": {"name": "across", "width": 100, "height": 100,
          "anchorPointX": 0, "anchorPointY": 0}, "children": [
          {"classname": "Panel", "options": {"name": "cell", "width": 100, "height": 40, "y": 90,
            "anchorPointX": 0, "anchorPointY": 0}}]}]}})"));
    // The row's top is at 90 + 40 = 130; lowering it by 30 puts the row at 60 and its top level
    // with the list's, 60 + 40 = 100.
    EXPECT_FLOAT_EQ(layout->getSubNode("row")->getPositionY(), 60);  // top 130 is 30 above 100
    // "across" has no "direction" member and so scrolls horizontally; its cell stays at 90 even
    // though it reaches above the list.
    EXPECT_FLOAT_EQ(layout->getSubNode("cell")->getPositionY(), 90);
    ZQScrollLayer* list = layout->getSubScrollLayer("list");
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->isHScrollbox());
    EXPECT_EQ(list->getItemCount(), 1);
    EXPECT_TRUE(list->isClipAreaEnabled());  // "editorClipAble"
    ZQScrollLayer* across = layout->getSubScrollLayer("across");
    EXPECT_TRUE(across->isHScrollbox());
    // Clipping is off unless the layout asks for it, as "list" does.
    EXPECT_FALSE(across->isClipAreaEnabled());
}

}  // namespace
