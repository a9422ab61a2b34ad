/*
 * Checks how a layout loaded from JSON keeps its named nodes: an ordered list of name and node
 * pairs in which a name may repeat. The tests read that list by name, index, node and node type,
 * then change it through add, set, replace and remove, and compare it with the scene tree, which
 * is a separate structure. Tests that load through the fixture hold the layout in a RefPtr,
 * because step(0) drains the autorelease pool and would otherwise free it. The last tests need no
 * scene: they cover choosing the layout class from the file, failed loads and the static JSON
 * readers.
 */
#include "framework/widgets/ZQButton.h"
#include "framework/layout/ZQLayerJson.h"
#include "framework/layout/ZQLayerJson1x.h"
#include "framework/layout/ZQLayerJson2x.h"
#include "framework/sprite/ZQSprite.h"

#include "support/LayoutFixture.h"

#include "engine/base/RefPtr.h"
#include "engine/nodes/Label.h"
#include "engine/platform/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Node;
using engine::RefPtr;

namespace {

class LayoutRegistryTest : public salon_test::LayoutTest {
protected:
    // A non-fatal EXPECT is used because gtest's ASSERT macros need a function returning void, and
    // this one hands back the layout.
    ZQLayerJson2x* load(const char* file) {
        ZQLayerJson2x* layout = ZQLayerJson2x::create(file);
        EXPECT_NE(layout, nullptr) << file;
        _layouts.emplace_back(layout);
        return layout;
    }
    // An entry counts when it has Error priority and its text contains the fragment, so passing a
    // file name ties the errors to that file.
    static size_t errorLines(const engine::LogCapture& log, const std::string& fragment) {
        size_t count = 0;
        for (const engine::LogEntry& entry : log.entries()) {
            if (entry.priority == engine::LogPriority::Error && entry.text.find(fragment) != std::string::npos) ++count;
        }
        return count;
    }
    std::vector<RefPtr<ZQLayerJson2x>> _layouts;  // kept across frames
};

TEST_F(LayoutRegistryTest, NamesRepeatAndTheEarlierPairWinsWhileKeysAreCaseInsensitive) {
    ZQLayerJson2x* layout = load("duplicates.json");
    // "name" and "CTYPE" are found without regard to case; "Case" is the first "Name" member.
    ASSERT_EQ(layout->getSubNodeCount(), 4);
    // The order is parent before child: the second "twin" is a child of "holder" and comes right
    // after it, ahead of "Case".
    EXPECT_STREQ(layout->getSubKeyByIndex(0), "twin");
    EXPECT_STREQ(layout->getSubKeyByIndex(1), "holder");
    EXPECT_STREQ(layout->getSubKeyByIndex(2), "twin");
    EXPECT_STREQ(layout->getSubKeyByIndex(3), "Case");
    Node* first = layout->getSubNode("twin");
    EXPECT_EQ(first, layout->getSubNodeByIndex(0));
    EXPECT_FLOAT_EQ(first->getPositionX(), 1.0f);
    EXPECT_EQ(layout->getSubNodeIndexByKey("twin"), 0);
    // The later twin is reached by index, and its name by its node.
    Node* second = layout->getSubNodeByIndex(2);
    EXPECT_STREQ(layout->getSubKeyByNode(second), "twin");
    EXPECT_EQ(second->getParent(), layout->getSubNode("holder"));
    // Registry names are case-sensitive.
    EXPECT_EQ(layout->getSubNode("Twin"), nullptr);
    EXPECT_EQ(layout->getSubNode("case"), nullptr);
    // An unknown name gives -1 from the index lookup, while the node lookups give null.
    EXPECT_EQ(layout->getSubNodeIndexByKey("ignored"), -1);
    // Out of range.
    EXPECT_EQ(layout->getSubNodeByIndex(-1), nullptr);
    // The count is one past the last index, so with four pairs index 4 is already out of range.
    EXPECT_EQ(layout->getSubNodeByIndex(layout->getSubNodeCount()), nullptr);
    EXPECT_EQ(layout->getSubKeyByIndex(4), nullptr);
    // The layout is not an entry in its own registry.
    EXPECT_EQ(layout->getSubKeyByNode(layout), nullptr);
    EXPECT_EQ(layout->getSubNode(nullptr), nullptr);
}

// A typed lookup finds the node by name first and then tests its class, so null can mean either an
// unknown name or a node of another kind.
TEST_F(LayoutRegistryTest, TypedLookupsFollowTheClassTree) {
    ZQLayerJson2x* layout = load("duplicates.json");
    // A button is a sprite and an image view; a plain sprite is no button.
    EXPECT_NE(layout->getSubSprite("Case"), nullptr);
    EXPECT_NE(layout->getSubImageView("Case"), nullptr);
    EXPECT_NE(layout->getSubButton("Case"), nullptr);
    EXPECT_NE(layout->getSubSprite("twin"), nullptr);
    EXPECT_EQ(layout->getSubButton("twin"), nullptr);
    EXPECT_EQ(layout->getSubImageView("twin"), nullptr);
    EXPECT_NE(layout->getSubLayer("holder"), nullptr);
    EXPECT_EQ(layout->getSubLabel("holder"), nullptr);
    EXPECT_NE(layout->getSubBase("holder"), nullptr);
    // A plain layer is not a nested JSON layout, although both can hold children.
    EXPECT_EQ(layout->getSubLayerJson("holder"), nullptr);
    EXPECT_EQ(layout->getSubSprite("absent"), nullptr);
}

TEST_F(LayoutRegistryTest, EditsAddSetReplaceAndRemove) {
    ZQLayerJson2x* layout = load("duplicates.json");
    // The registry does not keep its nodes alive, and this sprite gets no parent, so the RefPtr is
    // its owner.
    RefPtr<ZQSprite> extra(ZQSprite::create());
    layout->addSubNode("twin", extra.get());  // appended; the older pair keeps winning
    EXPECT_EQ(layout->getSubNodeCount(), 5);
    EXPECT_NE(layout->getSubNode("twin"), extra.get());
    EXPECT_EQ(layout->getSubNodeByIndex(4), extra.get());

    RefPtr<ZQSprite> loose(ZQSprite::create());
    layout->setSubNode("loose", loose.get());  // unknown name: appended
    // The pairs are now twin, holder, twin, Case, twin (extra), loose, which puts "loose" at index
    // 5.
    EXPECT_EQ(layout->getSubNodeIndexByKey("loose"), 5);
    Node* firstTwin = layout->getSubNode("twin");
    layout->setSubNode("twin", loose.get());  // known name: the first pair only
    EXPECT_EQ(layout->getSubNode("twin"), loose.get());
    // The second "twin" still stands at x = 2, so setting the name touched pair 0 alone.
    EXPECT_EQ(layout->getSubNodeByIndex(2)->getPositionX(), 2.0f);
    EXPECT_EQ(loose->getParent(), nullptr);  // not added to the scene
    // Puts the node that is in the scene back into pair 0, so that the removal below acts on it
    // and not on the parentless sprite.
    layout->setSubNode("twin", firstTwin);

    // Removing the first of two pairs moves the second down.
    Node* holder = layout->getSubNode("holder");
    layout->removeSubNode("twin", true);
    // No frame has been stepped since the load, so the autorelease pool has not yet let go of the
    // removed node and its count can still be read.
    EXPECT_EQ(firstTwin->getReferenceCount() > 0, true);
    EXPECT_EQ(layout->getSubNodeIndexByKey("holder"), 0);
    // With pair 0 gone, the list is holder, twin (its child), Case, twin (extra), loose: five
    // pairs, and the name now resolves to the child of "holder".
    EXPECT_EQ(layout->getSubNode("twin"), holder->getChildren().at(0));
    layout->removeSubNode("absent", true);
    EXPECT_EQ(layout->getSubNodeCount(), 5);
}

TEST_F(LayoutRegistryTest, ReplaceTakesThePlaceNameAndLookOfTheOldNode) {
    ZQLayerJson2x* layout = load("duplicates.json");
    Node* old = layout->getSubNode("twin");
    // These values differ from those of a new sprite, so the checks below can tell a copied
    // property from a default one.
    old->setPosition(12, 34);
    old->setScale(1.5f);
    old->setRotation(20);
    old->setOpacity(99);
    old->setColor(engine::Color3B(1, 2, 3));
    old->setTag(5);
    // Saved now because the old node is freed before the comparison.
    const int z = old->getLocalZOrder();
    // A weak reference lets the test see the node's destruction without delaying it.
    engine::WeakRef<Node> oldRef(old);
    ZQSprite* fresh = ZQSprite::create();
    layout->replaceSubNode("twin", fresh, true);
    step(0);  // the frame's autorelease pool lets go of the old node
    EXPECT_EQ(layout->getSubNode("twin"), fresh);
    EXPECT_EQ(fresh->getParent(), layout);
    EXPECT_EQ(fresh->getName(), "twin");
    EXPECT_EQ(fresh->getPosition(), engine::Vec2(12, 34));
    EXPECT_FLOAT_EQ(fresh->getScale(), 1.5f);
    EXPECT_FLOAT_EQ(fresh->getRotation(), 20);
    EXPECT_EQ(fresh->getOpacity(), 99);
    EXPECT_EQ(fresh->getColor(), engine::Color3B(1, 2, 3));
    EXPECT_EQ(fresh->getTag(), 5);
    EXPECT_EQ(fresh->getLocalZOrder(), z);
    EXPECT_EQ(oldRef.get(), nullptr);  // removed with cleanup and freed

    // Without copying, only the place, name, z order and tag move.
    ZQSprite* plain = ZQSprite::create();
    layout->replaceSubNode("twin", plain, false);
    EXPECT_EQ(plain->getPosition(), engine::Vec2::ZERO);
    // Tag 5 has been handed on twice, from the old node to the first replacement and from that to
    // this one.
    EXPECT_EQ(plain->getTag(), 5);
    // The registered node itself, or an unknown name: nothing happens.
    layout->replaceSubNode("twin", plain, true);
    layout->replaceSubNode("absent", ZQSprite::create(), true);
    EXPECT_EQ(layout->getSubNode("twin"), plain);

    // An old node without a parent: the pair alone is swapped.
    RefPtr<ZQSprite> orphan(ZQSprite::create());
    // Setting the name changes the pair only, so the registered node now has no parent whose place
    // a successor could take.
    layout->setSubNode("holder", orphan.get());
    ZQSprite* successor = ZQSprite::create();
    // The successor gets no parent either, so this reference keeps it alive.
    RefPtr<ZQSprite> keep(successor);
    layout->replaceSubNode("holder", successor, true);
    EXPECT_EQ(layout->getSubNode("holder"), successor);
    EXPECT_EQ(successor->getParent(), nullptr);
}

TEST_F(LayoutRegistryTest, ANodeDestroyedByOtherMeansLeavesTheRegistry) {
    ZQLayerJson2x* layout = load("duplicates.json");
    Node* holder = layout->getSubNode("holder");
    holder->removeFromParent();
    step(0);  // the frame's autorelease pool lets go: the holder and its button are freed
    EXPECT_EQ(layout->getSubNode("holder"), nullptr);
    // Four pairs become two, because freeing the holder also frees the "twin" inside it; "Case"
    // moves from index 3 to index 1.
    EXPECT_EQ(layout->getSubNodeCount(), 2);
    EXPECT_STREQ(layout->getSubKeyByIndex(1), "Case");
    // Removed but kept alive elsewhere: still registered and safe to use.
    RefPtr<Node> kept(layout->getSubNode("Case"));
    kept->removeFromParent();
    EXPECT_EQ(layout->getSubNode("Case"), kept.get());
}

TEST_F(LayoutRegistryTest, ClickSetterSetsHandlerFeedbackAndTouchSettings) {
    ZQLayerJson2x* layout = load("duplicates.json");
    int clicks = 0;
    // The last three arguments are the click effect (0 turns it off), the touch priority and
    // whether touches are swallowed.
    ZQBase* base = layout->setSubNodeOnClick(
        "twin", [&clicks](Node*, ZQTouchEvent*) { ++clicks; }, 0, 3, false);
    ASSERT_NE(base, nullptr);
    EXPECT_TRUE(base->isClickAble());
    EXPECT_FALSE(base->getClickEffect());
    EXPECT_EQ(base->getTouchPriority(), 3);
    EXPECT_FALSE(base->isTouchSwallowsTouches());
    // With no node of that name there is nothing to set up, and the result is null.
    EXPECT_EQ(layout->setSubNodeOnClick("absent", nullptr, 1, 0, true), nullptr);
}

TEST_F(LayoutRegistryTest, LoadingAgainStartsFromAnEmptyLayer) {
    ZQLayerJson2x* layout = load("duplicates.json");
    ASSERT_TRUE(layout->initFromJsonFile("tree_order.json"));
    EXPECT_EQ(layout->getSubNode("holder"), nullptr);
    EXPECT_NE(layout->getSubNode("first"), nullptr);
    // Three children are those of the second file alone; anything left from the first load would
    // raise the count.
    EXPECT_EQ(layout->getChildrenCount(), 3u);
    EXPECT_EQ(layout->getJsonFileName(), "tree_order.json");
}

TEST_F(LayoutRegistryTest, CreateTellsTheVersionsApartAndFailsCleanlyWithOneError) {
    EXPECT_NE(dynamic_cast<ZQLayerJson2x*>(ZQLayerJson::create("tree_order.json")), nullptr);
    EXPECT_NE(dynamic_cast<ZQLayerJson1x*>(ZQLayerJson::create("v1_layout.json")), nullptr);
    for (const char* file : {"no_such_file.json", "malformed.json"}) {
        // Declared inside the loop so that each file starts with an empty capture and the count of
        // three belongs to it.
        engine::LogCapture log;
        EXPECT_EQ(ZQLayerJson::create(file), nullptr) << file;
        EXPECT_EQ(ZQLayerJson2x::create(file), nullptr) << file;
        EXPECT_EQ(ZQLayerJson1x::create(file), nullptr) << file;
        EXPECT_EQ(errorLines(log, file), 3u) << file;  // one per attempt
    }
    EXPECT_EQ(ZQLayerJson::create(nullptr), nullptr);
}

TEST_F(LayoutRegistryTest, StaticJsonHelpers) {
    auto tree = engine::JsonTree::parse(R"({"widgetTree": {}, "flag": 1, "on": true, "list": [1, 2, 3]})");
    ASSERT_TRUE(tree);
    const engine::JsonNode root = tree->root();
    // The "widgetTree" member decides, even when its value is an empty object.
    EXPECT_TRUE(ZQLayerJson::isJson1x(root));
    EXPECT_FALSE(ZQLayerJson::isJson1x(root.item("list")));
    EXPECT_TRUE(ZQLayerJson::Json_getBool(root, "ON", false));
    // The number 1 is not a JSON boolean and reads as false, not as the default; the default
    // applies when the member is missing.
    EXPECT_FALSE(ZQLayerJson::Json_getBool(root, "flag", true));
    EXPECT_TRUE(ZQLayerJson::Json_getBool(root, "missing", true));
    const engine::JsonNode list = root.item("list");
    // A negative index is taken as 0, whereas an index past the end, such as 3 in a list of three,
    // gives an empty node.
    EXPECT_EQ(ZQLayerJson::Json_getItemAt(list, -3).asInt(), 1);
    EXPECT_EQ(ZQLayerJson::Json_getItemAt(list, 2).asInt(), 3);
    EXPECT_FALSE(ZQLayerJson::Json_getItemAt(list, 3));
    // Objects can be indexed too, by member order: "widgetTree" is 0 and "flag" is 1.
    EXPECT_STREQ(ZQLayerJson::Json_getItemAt(root, 1).name(), "flag");
}

}  // namespace
