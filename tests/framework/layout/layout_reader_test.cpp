/*
 * Loads layout files of the second format, most of them fixtures and some written by the test
 * itself, and checks the node tree that comes out. A test creates a layout from a file name, looks
 * its nodes up by name through the typed getters, and compares their properties with the values
 * expected for that file. A getter gives null when the name was skipped or the node is of another
 * kind, and several tests rely on that. The fixture keeps each layout referenced until the test
 * ends, so raw node pointers stay usable; the skeleton test drops those references early, before
 * it empties the shared data cache.
 */
#include "framework/layout/ZQActionTimeline.h"
#include "framework/widgets/ZQButton.h"
#include "framework/layout/ZQLayerJson2x.h"
#include "framework/widgets/ZQScrollLayer.h"
#include "framework/skeleton/ZQSkeletonAnimation.h"
#include "framework/skeleton/ZQSkeletonDataCache.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/sprite/ZQSpriteImageView.h"

#include "support/LayoutFixture.h"

#include "engine/base/RefPtr.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Scale9Sprite.h"
#include "engine/platform/Log.h"
#include "engine/scene/Scheduler.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/SkeletalAnimation.h"
#include "engine/skeleton/Skeleton.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using engine::Label;
using engine::Node;
using engine::RefPtr;
using engine::Vec2;

namespace {

// The helpers that only inspect a finished tree are static; load alone touches the fixture's
// state, by adding to the list of held layouts.
class LayoutReaderTest : public salon_test::LayoutTest {
protected:
    // A failed load is recorded with its file name, yet null is still returned, because a function
    // with a return value can't use ASSERT. Tests that load in a loop assert the result
    // themselves.
    ZQLayerJson2x* load(const std::string& file) {
        ZQLayerJson2x* layout = ZQLayerJson2x::create(file.c_str());
        EXPECT_NE(layout, nullptr) << file;
        _layouts.emplace_back(layout);
        return layout;
    }
    // Goes by index, so the result shows the order of registration as well as the names. Comparing
    // the whole list also catches a node that should not have been registered.
    static std::vector<std::string> registeredNames(const ZQLayerJson* layout) {
        std::vector<std::string> names;
        for (int i = 0; i < layout->getSubNodeCount(); ++i) names.emplace_back(layout->getSubKeyByIndex(i));
        return names;
    }
    // Collects what a panel draws behind its children. The result is empty for a node that is not
    // a ZQLayer, for one without a protected node, and for null, which dynamic_cast passes
    // through.
    static std::vector<Node*> backgrounds(Node* node) {
        std::vector<Node*> found;
        auto* layer = dynamic_cast<ZQLayer*>(node);
        if (!layer || !layer->hasProtectedNode()) return found;
        for (Node* child : layer->getProtectedNode()->getChildren()) {
            EXPECT_EQ(child->getTag(), ZQLayerJson::kBackgroundTag);
            // All backgrounds share z-order 0, so the order in which they were added decides which
            // is on top. Callers depend on it when they index the result.
            EXPECT_EQ(child->getLocalZOrder(), 0);
            found.push_back(child);
        }
        return found;
    }

    std::vector<RefPtr<ZQLayerJson2x>> _layouts;
};

TEST_F(LayoutReaderTest, TreeIsReadInPreOrderWithSkippedObjectsLeavingNoGap) {
    ZQLayerJson2x* layout = load("tree_order.json");
    // The root is of no known kind: it contributes its children and is not registered.
    EXPECT_EQ(registeredNames(layout), (std::vector<std::string>{"first", "first_child", "second", "third"}));
    const engine::Vector<Node*>& children = layout->getChildren();
    // Three and not four, because first_child belongs to its parent and not to the layout.
    ASSERT_EQ(children.size(), 3u);
    // A z-order is ten times the node's place among the siblings that were built, counted from
    // one. Skipped objects use up no place, so the values run 10, 20, 30 without a hole.
    const std::vector<std::pair<const char*, int>> expected = {{"first", 10}, {"second", 20}, {"third", 30}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(children.at(i)->getName(), expected[i].first);
        EXPECT_EQ(children.at(i)->getLocalZOrder(), expected[i].second);
    }
    EXPECT_EQ(layout->getSubNode("first_child")->getParent(), layout->getSubNode("first"));
    // The count starts again under each parent, so a first child has 10 whatever its parent has.
    EXPECT_EQ(layout->getSubNode("first_child")->getLocalZOrder(), 10);
    // Each name is paired with its child, since skipping an object drops its whole subtree and
    // does not move the children up to the parent.
    for (const char* skipped : {"hidden", "hidden_child", "unknown", "unknown_child", "no_kind", "no_kind_child"}) {
        EXPECT_EQ(layout->getSubNode(skipped), nullptr) << skipped;
    }
    EXPECT_EQ(layout->getSubSprite("first")->getContentSize(), engine::Size(8, 8));
    EXPECT_EQ(layout->getSubLabel("third")->getString(), "three");
}

TEST_F(LayoutReaderTest, GeneralOptionsAreCutToHundredthsAndSkewsSnapTogether) {
    ZQLayerJson2x* layout = load("general_options.json");
    // The rows below fill these members by position, so a new member has to go at the end or into
    // every row.
    struct Case {
        const char* name;
        Vec2 position, scale, anchor;
        float skewX, skewY;
        int tag;
        uint8_t opacity;
        bool visible;
    };
    // The "defaults" row gives the values of a node without special options: scale 1, anchor (0,
    // 0), tag -1, opacity 255 and visible. In "skewed" the two skews stay at 10 and 10.3, so a gap
    // of 0.3 is too wide to be snapped together.
    const std::vector<Case> cases = {
        {"defaults", {0, 0}, {1, 1}, {0, 0}, 0, 0, -1, 255, true},
        {"cut", {12.34f, 0}, {0.55f, -1.23f}, {0.29f, 1}, 10, 10, 7, 255, false},
        {"skewed", {0, 0}, {1, 1}, {0, 0}, 10, 10.3f, -1, 255, true},
        {"visible_one", {0, 0}, {1, 1}, {0, 0}, 0, 0, -1, 255, false},  // only JSON true is true
    };
    for (const Case& c : cases) {
        Node* node = layout->getSubNode(c.name);
        ASSERT_NE(node, nullptr) << c.name;
        EXPECT_EQ(node->getName(), c.name);
        EXPECT_EQ(node->getPosition(), c.position) << c.name;
        // Scales and skews are compared with float tolerance, while position and anchor go through
        // the equality of Vec2.
        EXPECT_FLOAT_EQ(node->getScaleX(), c.scale.x) << c.name;
        EXPECT_FLOAT_EQ(node->getScaleY(), c.scale.y) << c.name;
        EXPECT_EQ(node->getAnchorPoint(), c.anchor) << c.name;
        EXPECT_FLOAT_EQ(node->getRotationSkewX(), c.skewX) << c.name;
        EXPECT_FLOAT_EQ(node->getRotationSkewY(), c.skewY) << c.name;
        EXPECT_EQ(node->getTag(), c.tag) << c.name;
        EXPECT_EQ(node->getOpacity(), c.opacity) << c.name;
        EXPECT_EQ(node->isVisible(), c.visible) << c.name;
    }
    ZQSprite* cut = layout->getSubSprite("cut");
    EXPECT_EQ(cut->getColor(), engine::Color3B(10, 20, 255));
    EXPECT_EQ(cut->getUserString(), "note");
    EXPECT_EQ(cut->getAnimationActionTag(), 42);
    // A layer with an anchor other than (0, 0) is placed by it; one without is not.
    EXPECT_FALSE(layout->getSubNode("anchored_panel")->isIgnoreAnchorPointForPosition());
    // With the anchor in the corner the layer keeps ignoring it for placement.
    EXPECT_TRUE(layout->getSubNode("corner_panel")->isIgnoreAnchorPointForPosition());
    // A label is not coloured by the general options; a plain node keeps its tag as user data.
    EXPECT_EQ(layout->getSubLabel("tagged_text")->getColor(), engine::Color3B::WHITE);
}

TEST_F(LayoutReaderTest, CallBackNameMakesANodeClickableOverItsContent) {
    ZQLayerJson2x* layout = load("general_options.json");
    ZQSprite* clickable = layout->getSubSprite("clickable");
    EXPECT_TRUE(clickable->isClickAble());
    EXPECT_TRUE(clickable->isTouchSwallowsTouches());
    // A node made clickable by the layout has its click effect switched off, while the plain
    // sprite below still has it on.
    EXPECT_FALSE(clickable->getClickEffect());
    // The touch rectangle is in the node's own coordinates: it starts at (0, 0) and covers the 8 x
    // 8 content, wherever the node is placed.
    EXPECT_EQ(clickable->getCustomizeTouchRect(), engine::Rect(0, 0, 8, 8));
    ZQSprite* plain = layout->getSubSprite("plain");
    EXPECT_FALSE(plain->isClickAble());
    EXPECT_TRUE(plain->getClickEffect());
}

TEST_F(LayoutReaderTest, LayoutOnlyLeavesAPlainNodeInPlace) {
    ZQLayerJson2x* layout = load("general_options.json");
    Node* standIn = layout->getSubNode("stand_in");
    ASSERT_NE(standIn, nullptr);
    EXPECT_EQ(ZQBase::convertToZQBase(standIn), nullptr);
    EXPECT_EQ(standIn->getParent(), layout);
    EXPECT_EQ(standIn->getPosition(), Vec2(30, 40));
    // The tag is stored as a number inside the user data pointer. It has to be cast back to an
    // integer and must not be dereferenced.
    EXPECT_EQ(reinterpret_cast<intptr_t>(standIn->getUserData()), 5);
    EXPECT_EQ(layout->getSubNode("stand_in_child")->getParent(), standIn);
    EXPECT_EQ(reinterpret_cast<intptr_t>(layout->getSubNode("tagged_text")->getUserData()), 9);
}

TEST_F(LayoutReaderTest, LabelAlignmentFontOutlineShadowAndText) {
    ZQLayerJson2x* layout = load("labels.json");
    struct Case {
        const char* name;
        engine::TextHAlignment h;
        engine::TextVAlignment v;
    };
    // The third row expects right and bottom alignment in spite of the name "editor_left", so take
    // the values from the table and not from the name.
    for (const Case& c : {Case{"plain", engine::TextHAlignment::LEFT, engine::TextVAlignment::TOP},
                          Case{"centred", engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER},
                          Case{"editor_left", engine::TextHAlignment::RIGHT, engine::TextVAlignment::BOTTOM}}) {
        Label* label = layout->getSubLabel(c.name);
        ASSERT_NE(label, nullptr) << c.name;
        EXPECT_EQ(label->getHorizontalAlignment(), c.h) << c.name;
        EXPECT_EQ(label->getVerticalAlignment(), c.v) << c.name;
        // Each label's text equals its name except for "editor_left". The std::string makes the
        // comparison one of characters; two const char pointers would be compared by address.
        EXPECT_EQ(label->getString(), c.name == std::string("editor_left") ? "left?" : c.name);
    }
    Label* styled = layout->getSubLabel("styled");
    EXPECT_EQ(styled->getLabelType(), Label::Type::TTF);
    EXPECT_EQ(styled->getTTFConfig().fontSize, 30);
    // A width with a fraction is kept to hundredths, 200.45, and is not rounded to whole pixels.
    EXPECT_EQ(styled->getDimensions(), engine::Size(200.45f, 60));
    EXPECT_TRUE(styled->isOutlineEnabled());
    EXPECT_EQ(styled->getOutlineSize(), 3);
    EXPECT_EQ(styled->getOutlineColor(), engine::Color4B(255, 0, 0, 255));
    EXPECT_TRUE(styled->isShadowEnabled());
    EXPECT_EQ(styled->getShadowColor(), engine::Color4B(0, 0, 255, 255));
    // The y offset is negative, which puts the shadow below the text because y grows upwards.
    EXPECT_EQ(styled->getShadowOffset(), engine::Size(4, -5));
    EXPECT_EQ(styled->getTextColor(), engine::Color4B(10, 20, 30, 255));

    // Without a font file: the size is the system font's, there is no outline, and a custom
    // size without "Size" fixes nothing.
    Label* system = layout->getSubLabel("system");
    EXPECT_EQ(system->getLabelType(), Label::Type::SYSTEM_FONT);
    EXPECT_FLOAT_EQ(system->getSystemFontSize(), 22);
    EXPECT_FALSE(system->isOutlineEnabled());
    EXPECT_EQ(system->getDimensions(), engine::Size(0, 0));
    EXPECT_EQ(system->getString(), "");
    // A font that does not load leaves the label in the system font at the size asked.
    Label* missing = layout->getSubLabel("missing_font");
    EXPECT_EQ(missing->getLabelType(), Label::Type::SYSTEM_FONT);
    EXPECT_FLOAT_EQ(missing->getSystemFontSize(), 26);

    Label* digits = layout->getSubLabel("digits");
    EXPECT_EQ(digits->getLabelType(), Label::Type::BMFONT);
    // A label with a bitmap font reports the font file's path, and its text is still set like that
    // of the other kinds.
    EXPECT_EQ(digits->getBMFontFilePath(), "fonts/blocks.fnt");
    EXPECT_EQ(digits->getString(), "012");
}

TEST_F(LayoutReaderTest, AVerticalListMovesItsRowsBelowItsTop) {
    ZQLayerJson2x* layout = load("lists.json");
    // row1's top is 205 + 50 x 0.5 = 230, 30 above the list's 200: every row moves down 30.
    EXPECT_FLOAT_EQ(layout->getSubNode("row1")->getPositionY(), 175);
    // The same shift of 30 applies to this row: 150 becomes 120.
    EXPECT_FLOAT_EQ(layout->getSubNode("row2")->getPositionY(), 120);
    // The saved position has to move with the row. If it stayed at 150, anything that puts the row
    // back to its saved position would undo the shift.
    EXPECT_FLOAT_EQ(layout->getSubBase("row2")->getSavedPosition().y, 120);
    EXPECT_FLOAT_EQ(layout->getSubNode("fit_row")->getPositionY(), 150);
    EXPECT_FLOAT_EQ(layout->getSubNode("wide_row")->getPositionY(), 230);
    EXPECT_EQ(layout->getSubNode("vertical_list")->getContentSize(), engine::Size(100, 200));
}

TEST_F(LayoutReaderTest, ScrollListAndPageViewsAreScrollLayersOfTheirChildren) {
    ZQLayerJson2x* layout = load("lists.json");
    struct Case {
        const char* name;
        bool horizontal;
        bool pages;
        int items;
    };
    // The direction key of a scroll view is "ScrollDirectionType"; lists and pages read
    // "DirectionType"; anything but "Vertical" is horizontal.
    for (const Case& c : {Case{"vertical_list", false, false, 2}, Case{"horizontal_list", true, false, 1},
                          Case{"scroll_default", true, false, 0}, Case{"scroll_vertical", false, false, 0},
                          Case{"pages", true, true, 0}}) {
        // The typed getter finds the node only if it really is a scroll layer, so this also proves
        // that lists, scroll views and page views are all built as one.
        ZQScrollLayer* scroll = layout->getSubScrollLayer(c.name);
        ASSERT_NE(scroll, nullptr) << c.name;
        EXPECT_EQ(scroll->isHScrollbox(), c.horizontal) << c.name;
        EXPECT_EQ(scroll->isPageMode(), c.pages) << c.name;
        EXPECT_EQ(scroll->getItemCount(), c.items) << c.name;
    }
    // Its rows are its items, in reading order from the top.
    ZQScrollLayer* list = layout->getSubScrollLayer("vertical_list");
    // An item wraps its row: the content node is the very node found under the row's name, not a
    // copy.
    EXPECT_EQ(list->getItem(0)->getContentNode(), layout->getSubNode("row1"));
    // The scroll rectangle equals the bounding box, so it is in the parent's coordinates and not
    // in the layer's own.
    EXPECT_EQ(list->getScrollRect(), list->getBoundingBox());
    // A scroll layer is still a layer; with a background it keeps it still while it scrolls,
    // and with clipping it clips to its scroll rectangle.
    ZQScrollLayer* across = layout->getSubScrollLayer("horizontal_list");
    EXPECT_EQ(layout->getSubLayer("horizontal_list"), across);
    EXPECT_TRUE(director()->getScheduler()->isUpdateScheduled(across));
    // The vertical list has no per-frame update, so the update is scheduled only where it is
    // needed and not for every scroll layer.
    EXPECT_FALSE(director()->getScheduler()->isUpdateScheduled(list));
    EXPECT_TRUE(across->isClipAreaEnabled());
    EXPECT_EQ(across->getClipArea(), across->getScrollRect());
    EXPECT_FALSE(list->isClipAreaEnabled());
    // The row exists, as the item check above shows, but it is not a scroll layer, and the typed
    // getter answers null for a node of the wrong kind.
    EXPECT_EQ(layout->getSubScrollLayer("row1"), nullptr);
}

TEST_F(LayoutReaderTest, PanelBackgroundsSitOnTheProtectedNode) {
    ZQLayerJson2x* layout = load("panels.json");
    const std::vector<Node*> both = backgrounds(layout->getSubNode("gradient_and_image"));
    ASSERT_EQ(both.size(), 2u);
    // The gradient comes first and the image second, so the image is drawn over the gradient.
    auto* gradient = dynamic_cast<engine::LayerGradient*>(both[0]);
    ASSERT_NE(gradient, nullptr);
    EXPECT_EQ(gradient->getStartColor(), engine::Color3B(255, 0, 0));
    EXPECT_EQ(gradient->getEndColor(), engine::Color3B(0, 0, 255));
    EXPECT_EQ(gradient->getStartOpacity(), 128);
    // The vector points down, so the start colour, red, is at the top and the end colour, blue, at
    // the bottom.
    EXPECT_EQ(gradient->getVector(), Vec2(0, -1));
    EXPECT_EQ(gradient->getContentSize(), engine::Size(100, 60));
    auto* image = dynamic_cast<engine::Scale9Sprite*>(both[1]);
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->isScale9Enabled());
    EXPECT_EQ(image->getCapInsets(), engine::Rect(4, 4, 8, 8));
    // In nine-slice mode the image is stretched to the panel's full size; the cap insets mark the
    // middle part that stretches.
    EXPECT_EQ(image->getContentSize(), engine::Size(100, 60));
    for (Node* background : both) {
        // Both sit at the middle of the 100 x 60 panel, (50, 30), with a centred anchor, and so
        // cover it exactly.
        EXPECT_EQ(background->getPosition(), Vec2(50, 30));
        EXPECT_EQ(background->getAnchorPoint(), Vec2(0.5f, 0.5f));
    }
    // The children stay the layer's own.
    EXPECT_EQ(layout->getSubNode("content")->getParent(), layout->getSubNode("gradient_and_image"));

    const std::vector<Node*> single = backgrounds(layout->getSubNode("single_colour"));
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0]->getColor(), engine::Color3B(0, 255, 0));
    ZQLayer* clipped = layout->getSubLayer("single_colour");
    EXPECT_TRUE(clipped->isClipAreaEnabled());
    // The clip area is given in the panel's own coordinates, from (0, 0) to its size of 30 x 20.
    EXPECT_EQ(clipped->getClipArea(), engine::Rect(0, 0, 30, 20));

    const std::vector<Node*> imageOnly = backgrounds(layout->getSubNode("image_only"));
    ASSERT_EQ(imageOnly.size(), 1u);
    EXPECT_EQ(imageOnly[0]->getContentSize(), engine::Size(4, 4));  // a plain sprite keeps its size
    // An image that can't be found leaves no empty background node behind.
    EXPECT_TRUE(backgrounds(layout->getSubNode("missing_image")).empty());
    EXPECT_TRUE(backgrounds(layout->getSubNode("bare")).empty());
    EXPECT_FALSE(layout->getSubLayer("bare")->isClipAreaEnabled());
}

TEST_F(LayoutReaderTest, ButtonsAndImageViews) {
    ZQLayerJson2x* layout = load("buttons.json");
    ZQButton* same = layout->getSubButton("same_pressed");
    ASSERT_NE(same, nullptr);
    EXPECT_TRUE(same->getClickEffect());
    EXPECT_EQ(same->getNormalFileName(), "img/red.png");
    // The title control is asserted before use because it is reached through a pointer; the checks
    // on text and colour would crash on null.
    ASSERT_NE(same->getTitleControl(), nullptr);
    EXPECT_EQ(same->getTitleControl()->getString(), "OK");
    EXPECT_EQ(same->getTitleControl()->getColor(), engine::Color3B(1, 2, 3));
    EXPECT_TRUE(same->isEnabled());

    ZQButton* other = layout->getSubButton("other_pressed");
    EXPECT_FALSE(other->getClickEffect());
    EXPECT_EQ(other->getContentSize(), engine::Size(6, 2));  // disabled: it shows its disabled image
    ASSERT_NE(other->getTitleControl(), nullptr);
    // A title with a font file becomes a TTF label, and its size is then read from the TTF
    // configuration and not from the system font size.
    EXPECT_EQ(other->getTitleControl()->getLabelType(), Label::Type::TTF);
    EXPECT_EQ(other->getTitleControl()->getTTFConfig().fontSize, 14);
    EXPECT_FALSE(other->isEnabled());
    // Children are read after their parent's options, so the state does not reach them.
    EXPECT_TRUE(layout->getSubBase("badge")->isEnabled());

    ZQSpriteImageView* view = layout->getSubImageView("image_view");
    ASSERT_NE(view, nullptr);
    // The view takes the size given in the layout, again to hundredths, and not the size of its
    // picture.
    EXPECT_EQ(view->getContentSize(), engine::Size(40.55f, 20));
    EXPECT_TRUE(view->isScale9Enabled());
    EXPECT_EQ(view->getCapInsets(), engine::Rect(2, 3, 4, 1));
    EXPECT_TRUE(view->isFlippedX());
    // Source alpha (770) with a destination factor of one (1) is additive blending. The outer
    // parentheses are needed because the macro would otherwise split its arguments at the comma
    // inside the braces.
    EXPECT_EQ(view->getBlendFunc(), (engine::BlendFunc{770, 1}));
}

TEST_F(LayoutReaderTest, NestedLayoutsKeepTheirOwnRegistry) {
    ZQLayerJson2x* layout = load("nested_outer.json");
    EXPECT_EQ(registeredNames(layout), (std::vector<std::string>{"inner", "missing", "after"}));
    ZQLayerJson* inner = layout->getSubLayerJson("inner");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->getPosition(), Vec2(5, 6));
    EXPECT_EQ(inner->getJsonFileName(), "nested_inner.json");
    // The nested sprite is found through the inner layout only. A lookup on the outer one does not
    // descend into nested layouts, so the same name can be used in both without a clash.
    EXPECT_NE(inner->getSubSprite("inner_sprite"), nullptr);
    EXPECT_EQ(layout->getSubNode("inner_sprite"), nullptr);
    // A nested file that does not load leaves an empty nested layer.
    ZQLayerJson* missing = layout->getSubLayerJson("missing");
    // The name stays registered although its file did not load, so code that looks it up gets an
    // empty layer and not null.
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getChildrenCount(), 0u);
    // The empty layer still counts as a sibling: inner has 10, missing 20 and after 30. Objects
    // that are skipped altogether take no place.
    EXPECT_EQ(layout->getSubNode("after")->getLocalZOrder(), 30);
}

TEST_F(LayoutReaderTest, ALayoutThatIncludesItselfStopsWithALoggedError) {
    for (const char* file : {"nested_self.json", "nested_chain_a.json"}) {
        engine::LogCapture log;
        ZQLayerJson2x* layout = load(file);
        ASSERT_NE(layout, nullptr);
        // Exactly one error: none would mean the loop went unnoticed, and more would mean it was
        // entered again.
        EXPECT_EQ(log.count("includes itself"), 1u) << file;
        // The loop is cut where the file comes round again: at most one level below.
        int depth = 0;
        // Follows the first registered node down while it is itself a layout. A node of another
        // kind turns into null in the cast, and a layout without registered nodes fails the
        // condition; either ends the walk.
        for (ZQLayerJson* level = layout; level && level->getSubNodeCount() > 0; ++depth) {
            level = dynamic_cast<ZQLayerJson*>(level->getSubNodeByIndex(0));
        }
        // Depth counts the levels that hold registered nodes. The outer layout is 1 and a layout
        // nested in it is 2, so a third filled level fails the test.
        EXPECT_LE(depth, 2) << file;
    }
}

// A root object of the nested-layout kind does not load its file into the layout being read:
// the layout keeps its own name, registry and timeline.
TEST_F(LayoutReaderTest, ARootNestedLayoutLoadsNothingIntoTheLayout) {
    // The target differs from the root file in each thing checked below: its sprite is "foreign"
    // and not "own", and its duration is 10 and not 20. Whatever leaked in from it would show.
    writeLayout("root_target.json", layoutWith(R"({"Name": "foreign", "ctype": "SpriteObjectData"})",
                                               R"("Animation": {"Duration": 10})"));
    const std::string file = writeLayout("root_nested.json", R"({"Content": {"Content": {
        "ObjectData": {"Name": "root", "ctype": "ProjectNodeObjectData", "FileData": {"Path": "root_target.json"},
                       "Children": [{"Name": "own", "ctype": "SpriteObjectData"}]},
        "Animation": {"Duration": 20}}}})");
    engine::LogCapture log;
    ZQLayerJson2x* layout = load(file);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(log.count("root object cannot be a nested layout"), 1u);
    // The root's own children are still read; only the file it names is left alone.
    EXPECT_EQ(registeredNames(layout), (std::vector<std::string>{"own"}));
    EXPECT_EQ(layout->getJsonFileName(), file);
    ASSERT_NE(layout->getActionTimeline(), nullptr);
    EXPECT_EQ(layout->getActionTimeline()->getDuration(), 20);
}

TEST_F(LayoutReaderTest, AMissingBodyGivesAnEmptyLayout) {
    // The body is missing at four depths: no content at all, no root object, a root without
    // children, and a root that is a number where an object belongs.
    for (const std::string& json : {std::string("{}"), std::string(R"({"Content": {"Content": {}}})"), layoutWith(""),
                                    std::string(R"({"Content": {"Content": {"ObjectData": 5}}})")}) {
        // One file name is rewritten on each turn, so the test depends on the file being read
        // afresh for each load.
        ZQLayerJson2x* layout = load(writeLayout("body.json", json));
        ASSERT_NE(layout, nullptr) << json;
        EXPECT_EQ(layout->getChildrenCount(), 0u) << json;
        // Without animation data there is no timeline object at all, so callers have to check for
        // null.
        EXPECT_EQ(layout->getActionTimeline(), nullptr);
    }
}

TEST_F(LayoutReaderTest, SkeletonsComeFromTheDataCacheWithTheirSkinAndAnimation) {
    // Starting from an empty cache makes the first load below read the files, whatever earlier
    // tests have left there.
    ZQSkeletonDataCache::getInstance()->removeAllSkeletonData();
    ZQLayerJson2x* layout = load("skeletons.json");
    ZQSkeletonAnimation* star = layout->getSubSkeleton("star");
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->getPosition(), Vec2(100, 200));
    // Track 0 holds the animation started by auto play. Its entry is null when nothing plays, so
    // it is asserted before it is read.
    ASSERT_NE(star->getCurrent(0), nullptr);
    EXPECT_EQ(star->getCurrent(0)->getAnimation()->getName(), "idle");
    EXPECT_TRUE(star->getCurrent(0)->getLoop());
    EXPECT_EQ(layout->getSubNode("star_child")->getParent(), star);
    EXPECT_EQ(layout->getSubSkeleton("resting")->getCurrent(0), nullptr);  // no auto play
    ZQSkeletonAnimation* bust = layout->getSubSkeleton("bust");
    ASSERT_NE(bust->getCurrent(0), nullptr);
    // The loop flag is taken from the layout for each skeleton: the star repeats, the bust plays
    // once.
    EXPECT_FALSE(bust->getCurrent(0)->getLoop());
    ASSERT_NE(bust->getSkeleton()->getSkin(), nullptr);
    // A skeleton that does not load is skipped with its children.
    EXPECT_EQ(layout->getSubNode("lost"), nullptr);
    EXPECT_EQ(layout->getSubNode("lost_child"), nullptr);

    // Loaded again, the cache holds the data: the node shares it and records its files.
    ZQLayerJson2x* again = load("skeletons.json");
    ZQSkeletonAnimation* cached = again->getSubSkeleton("star");
    // Both nodes point to the same data object, so a second load costs no further parsing, and a
    // change to that data would show in both.
    EXPECT_EQ(cached->getSharedSkeletonData(), star->getSharedSkeletonData());
    EXPECT_EQ(cached->getSkeletonDataFile(), "game/skeleton/UI_Reward_Star/UI_Reward_Star.json");
    EXPECT_EQ(cached->getAtlasFile(), "game/skeleton/UI_Reward_Star/UI_Reward_Star.atlas");
    // The layouts go first, so the skeleton nodes are released before the cache lets go of the
    // data they share. The node pointers taken above must not be used after this line.
    _layouts.clear();
    ZQSkeletonDataCache::getInstance()->removeAllSkeletonData();
}

TEST_F(LayoutReaderTest, ObjectsThatCannotBeBuiltHereAreSkippedWithTheirChildren) {
    // Each object lacks something it needs or is marked for the editor. The one marked LayoutOnly
    // is of the same kind as the first, but a plain node takes its place, so its skeleton is never
    // needed.
    ZQLayerJson2x* layout = load(writeLayout("unbuilt.json", layoutWith(R"(
        {"Name": "spine", "ctype": "KXSpineObjectData", "JsonFile": {"Path": "spine/a.json"},
         "Children": [{"Name": "spine_child", "ctype": "SpriteObjectData"}]},
        {"Name": "fx", "ctype": "ParticleObjectData", "FileData": {"Path": "fx/a.plist"}},
        {"Name": "map", "ctype": "GameMapObjectData", "FileData": {"Path": "map/a.tmx"}},
        {"Name": "editor_spine", "ctype": "KXSpineObjectData", "EditorOnly": true},
        {"Name": "layout_spine", "ctype": "KXSpineObjectData", "LayoutOnly": true},
        {"Name": "kept", "ctype": "SpriteObjectData"})")));
    EXPECT_EQ(registeredNames(layout), (std::vector<std::string>{"layout_spine", "kept"}));
    EXPECT_EQ(layout->getSubNode("kept")->getLocalZOrder(), 20);
}

}  // namespace
