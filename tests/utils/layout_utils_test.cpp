// Screen geometry with the tall-screen allowance and the tablet test, the node utilities on a
// small scene graph, and the server URL.
#include "utils/Utils4Me.h"
#include "framework/layout/FontsSingle.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "data/Singleton.h"

#include "data/GameData.h"
#include "support/GLTest.h"
#include "support/PlayerStateFixture.h"

#include "engine/nodes/Label.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/View.h"

#include <gtest/gtest.h>

namespace {

// Exercises the static layout helpers on real nodes and a real view, because most of their results
// depend on the parent chain, the frame size or what is drawn. A test typically builds a small
// tree under a running scene, calls one helper and reads the nodes back. The geometry test instead
// changes the frame size, from which the visible rectangle and its corner points follow. The label
// tests compare a clone with its template, first by properties and then by rendered pixels. The
// server address comes from the game data, which the URL test fills first.
class LayoutUtilsTest : public salon_test::PlayerStateTest {
public:
    // Hides a suite set-up inherited under the same name, so the GL one is called outright; the
    // tests below create labels and render images.
    static void SetUpTestSuite() { salon_test::GLTest::SetUpTestSuite(); }

protected:
    // The size stays in the director's view after the call, so a test that depends on it has to
    // set its own first.
    void frame(float width, float height) { director()->getOpenGLView()->setFrameSize(width, height); }
};

TEST_F(LayoutUtilsTest, TheGeometryTable) {
    // Height over width decides the case: 2340 / 1080 is about 2.17 and 2160 / 1080 is 2.0, both
    // tall; 1920 / 1080 is about 1.78 and neither; 2048 / 1536 is about 1.33, a tablet. No frame
    // is both.
    const struct {
        float width, height;
        bool tall, tablet;
    } cases[] = {{1080, 2340, true, false}, {720, 1280, false, false}, {1536, 2048, false, true},
                 {1080, 2160, true, false}, {1080, 1920, false, false}, {1125, 2436, true, false}};
    for (const auto& c : cases) {
        frame(c.width, c.height);
        SCOPED_TRACE(std::to_string(int(c.width)) + " x " + std::to_string(int(c.height)));
        // Read after frame(), since the engine's visible area follows the frame size. This is the
        // uncut rectangle the expected values start from.
        const engine::Rect engineRect(director()->getVisibleOrigin(), director()->getVisibleSize());
        EXPECT_EQ(Utils4Me::isIphoneX(), c.tall);
        EXPECT_EQ(Utils4Me::isIpad(), c.tablet);
        const engine::Rect r = Utils4Me::getVisibleRect();
        // On a tall screen the bottom edge rises by 30 and the height shrinks by 94, so the top
        // edge comes down by 94 - 30 = 64. Other screens keep the engine's rectangle.
        const float rise = c.tall ? 30.0f : 0.0f;
        const float cut = c.tall ? 94.0f : 0.0f;
        EXPECT_FLOAT_EQ(r.origin.x, engineRect.origin.x);
        EXPECT_FLOAT_EQ(r.origin.y, engineRect.origin.y + rise);
        EXPECT_FLOAT_EQ(r.size.width, engineRect.size.width);
        EXPECT_FLOAT_EQ(r.size.height, engineRect.size.height - cut);
        EXPECT_EQ(Utils4Me::getVisibleSize(), r.size);
        EXPECT_EQ(Utils4Me::getOrigin(), r.origin);
        // The corner and middle points must come from the reduced rectangle; taken from the
        // engine's own, they would be off on tall screens.
        EXPECT_EQ(Utils4Me::getLeftAndBottom(), engine::Vec2(r.getMinX(), r.getMinY()));
        EXPECT_EQ(Utils4Me::getLeftAndTop(), engine::Vec2(r.getMinX(), r.getMaxY()));
        EXPECT_EQ(Utils4Me::getRightAndBottom(), engine::Vec2(r.getMaxX(), r.getMinY()));
        EXPECT_EQ(Utils4Me::getRightAndTop(), engine::Vec2(r.getMaxX(), r.getMaxY()));
        EXPECT_EQ(Utils4Me::getTopAndMiddle(), engine::Vec2(r.getMidX(), r.getMaxY()));
        EXPECT_EQ(Utils4Me::getdownAndMiddle(), engine::Vec2(r.getMidX(), r.getMinY()));
        EXPECT_EQ(Utils4Me::getWinMiddle(), engine::Vec2(r.getMidX(), r.getMidY()));
        // The window size is the exception: it stays the director's full size even when the
        // visible rectangle is cut.
        EXPECT_EQ(Utils4Me::getWinSize(), director()->getWinSize());
    }
}

TEST_F(LayoutUtilsTest, FindingNodesByName) {
    engine::Scene* scene = runScene();
    engine::Node* root = engine::Node::create();
    engine::Node* a = engine::Node::create();
    engine::Node* b = engine::Node::create();
    engine::Node* deep = engine::Sprite::create();
    engine::Node* direct = engine::Node::create();
    a->setName("a");
    b->setName("b");
    // Two nodes share this name on purpose, but the direct one joins the tree only after the first
    // lookup, which can therefore find only the grandchild.
    deep->setName("target");
    direct->setName("target");
    root->addChild(a);
    root->addChild(b);
    a->addChild(deep);
    scene->addChild(root);
    EXPECT_EQ(Utils4Me::getChildByName(root, "target"), deep) << "a grandchild when no child bears the name";
    root->addChild(direct);
    EXPECT_EQ(Utils4Me::getChildByName(root, "target"), direct) << "a direct child first";
    // With the name first, the node is where the search starts, and it may be null, as the next
    // check shows.
    EXPECT_EQ(Utils4Me::getChildByName("target", a), deep);
    EXPECT_EQ(Utils4Me::getChildByName("b", nullptr), b) << "null searches the running scene";
    EXPECT_EQ(Utils4Me::getChildByName(root, "none"), nullptr);
    // With the node first, null finds nothing; it does not fall back to the running scene as the
    // other order does.
    EXPECT_EQ(Utils4Me::getChildByName(nullptr, "a"), nullptr);
    // The typed lookups find by name and then check the type, so a plain node named "a" gives null
    // instead of a wrongly cast pointer.
    EXPECT_EQ(Utils4Me::getSprite("target", a), deep);
    EXPECT_EQ(Utils4Me::getSprite("a", root), nullptr) << "not a sprite";
    EXPECT_EQ(Utils4Me::getLayer("a", root), nullptr);
    EXPECT_EQ(Utils4Me::getLabel("a", root), nullptr);
}

TEST_F(LayoutUtilsTest, ChangingTheParent) {
    engine::Scene* scene = runScene();
    engine::Node* from = engine::Node::create();
    engine::Node* to = engine::Node::create();
    from->setPosition(100, 200);
    to->setPosition(300, 50);
    // The new parent differs in both position and scale, so the node's local position has to
    // change for its place on the screen to stay.
    to->setScale(2.0f);
    to->setContentSize(engine::Size(80, 60));
    scene->addChild(from);
    scene->addChild(to);
    engine::Node* node = engine::Node::create();
    node->setPosition(10, 20);
    node->setLocalZOrder(7);
    from->addChild(node);
    // Taken before the move, as the old parent's transform is needed: (100, 200) + (10, 20) =
    // (110, 220).
    const engine::Vec2 world = from->convertToWorldSpace(node->getPosition());

    // With false the node keeps its place in the world, and its z order goes along with it.
    Utils4Me::changeLayer(node, to, false);
    EXPECT_EQ(node->getParent(), to);
    EXPECT_EQ(node->getLocalZOrder(), 7);
    EXPECT_EQ(from->getChildrenCount(), 0u);
    const engine::Vec2 after = to->convertToWorldSpace(node->getPosition());
    // Going through the inverse of a transform rounds, so the positions are compared with a small
    // tolerance.
    EXPECT_NEAR(after.x, world.x, 1e-3);
    EXPECT_NEAR(after.y, world.y, 1e-3);

    // With true the old place is dropped and the node goes to the middle of the new parent's
    // content.
    Utils4Me::changeLayer(node, from, true);
    EXPECT_EQ(node->getParent(), from);
    EXPECT_EQ(node->getPosition(), engine::Vec2(0, 0)) << "the middle of a parent without content";
    Utils4Me::changeLayer(node, to, true);
    // Half of 80 x 60, in the parent's own units; its scale of 2 plays no part.
    EXPECT_EQ(node->getPosition(), engine::Vec2(40, 30));
    // A frame passes first so that references released only at the end of a frame are gone. A
    // count above 1 would then mean that one of the moves kept a reference.
    step();
    EXPECT_EQ(node->getReferenceCount(), 1u) << "held only by its new parent";
}

TEST_F(LayoutUtilsTest, ASpriteBecomesAProgressBar) {
    engine::Scene* scene = runScene();
    engine::Node* parent = engine::Node::create();
    scene->addChild(parent);
    engine::Sprite* sprite = engine::Sprite::create();
    sprite->setAnchorPoint(engine::Vec2(0, 0.5f));
    sprite->setPosition(12, 34);
    // The two scales differ so that copying one axis into both would show.
    sprite->setScaleX(2.0f);
    sprite->setScaleY(0.5f);
    parent->addChild(sprite, 5);
    engine::ProgressTimer* bar = Utils4Me::createProgressBySp(sprite);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getParent(), parent);
    EXPECT_EQ(bar->getLocalZOrder(), 5);
    // The bar takes over the sprite's place, so the sprite must leave the parent or both would be
    // drawn.
    EXPECT_EQ(sprite->getParent(), nullptr);
    EXPECT_EQ(bar->getAnchorPoint(), engine::Vec2(0, 0.5f));
    EXPECT_EQ(bar->getPosition(), engine::Vec2(12, 34));
    EXPECT_FLOAT_EQ(bar->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(bar->getScaleY(), 0.5f);
    // The bar starts empty; the caller has to set a percentage before anything shows.
    EXPECT_FLOAT_EQ(bar->getPercentage(), 0.0f);
    // A midpoint at x = 0 with a change rate of (1, 0) makes the bar grow from its left edge in
    // width only, at full height.
    EXPECT_EQ(bar->getMidpoint(), engine::Vec2(0, 0));
    EXPECT_EQ(bar->getBarChangeRate(), engine::Vec2(1, 0));
    EXPECT_EQ(Utils4Me::createProgressBySp(nullptr), nullptr);
}

TEST_F(LayoutUtilsTest, ACloneOfALabel) {
    engine::Scene* scene = runScene();
    engine::Label* templateLabel = engine::Label::createWithTTF("template", "fonts/DejaVuSans.ttf", 30);
    ASSERT_NE(templateLabel, nullptr);
    templateLabel->setName("price");
    templateLabel->setPosition(50, 60);
    // The anchor is copied along with the position; with another anchor the same position would
    // put the text elsewhere.
    templateLabel->setAnchorPoint(engine::Vec2(1, 0));
    templateLabel->setTextColor(engine::Color4B(10, 20, 30, 255));
    scene->addChild(templateLabel, 3);
    engine::Node* parent = engine::Node::create();
    scene->addChild(parent);
    // The text and the parent are the caller's; the name, placement, z order, colour and font come
    // from the template.
    engine::Label* clone = Utils4Me::cloneLabel(templateLabel, "250", parent);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->getParent(), parent);
    EXPECT_EQ(clone->getString(), "250");
    EXPECT_EQ(clone->getName(), "price");
    EXPECT_EQ(clone->getPosition(), engine::Vec2(50, 60));
    EXPECT_EQ(clone->getAnchorPoint(), engine::Vec2(1, 0));
    EXPECT_EQ(clone->getLocalZOrder(), 3);
    EXPECT_EQ(clone->getTextColor(), engine::Color4B(10, 20, 30, 255));
    EXPECT_EQ(clone->getTTFConfig().fontSize, templateLabel->getTTFConfig().fontSize);
    EXPECT_EQ(templateLabel->getString(), "template") << "the template is untouched";
}

TEST_F(LayoutUtilsTest, ACloneOfALayoutLabelKeepsItsStyle) {
    // Layout text nodes name a text id or a style of the sheet; both kinds keep their style's
    // colour and the half scale of layout text in the clone.
    engine::Scene* scene = runScene();
    ZQLayerJsonEx* layout = ZQLayerJsonEx::create("game/json/Nailachievement.json");
    ASSERT_NE(layout, nullptr);
    scene->addChild(layout);
    // The style's colour is looked up separately, because comparing the clone with its template
    // alone would also pass if both had lost it.
    _fontsConfig brown;
    ASSERT_TRUE(morvaxen::Singleton<FontsSingle>::getInstance()->getFontsConfig("tips_brown_30", brown));
    for (const char* name : {"text", "loading_num"}) {
        SCOPED_TRACE(name);
        // Both names are expected to end in the same style, so one looked-up colour serves the two
        // labels.
        engine::Label* styled = layout->getSubLabel(name);
        ASSERT_NE(styled, nullptr);
        engine::Label* clone = Utils4Me::cloneLabel(styled, "3/5", scene);
        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(clone->getTextColor(), styled->getTextColor());
        EXPECT_EQ(clone->getTextColor(), brown.textColor);
        EXPECT_FLOAT_EQ(clone->getScaleX(), styled->getScaleX());
        EXPECT_EQ(clone->getTTFConfig().fontSize, styled->getTTFConfig().fontSize);
        EXPECT_EQ(clone->getString(), "3/5");
    }
}

// A clone is drawn as its template is drawn now, whatever made the template: a styled layout
// text recoloured by code after its style, a layout text without a style (at the layout's half
// scale), a system-font label made by code. On a white panel each clone's darkest pixel is its
// template's dark colour, where a white text would vanish.
TEST_F(LayoutUtilsTest, AClonedLabelIsDrawnInItsTemplatesColourAndScale) {
    engine::Scene* scene = runScene();
    ZQLayerJsonEx* styledLayout = ZQLayerJsonEx::create("game/json/Nailachievement.json");
    ZQLayerJsonEx* plainLayout = ZQLayerJsonEx::create("game/json/Nailitem.json");
    ASSERT_NE(styledLayout, nullptr);
    ASSERT_NE(plainLayout, nullptr);
    scene->addChild(styledLayout);
    scene->addChild(plainLayout);
    engine::Label* recoloured = styledLayout->getSubLabel("loading_num");
    engine::Label* unstyled = plainLayout->getSubLabel("num1");
    ASSERT_NE(recoloured, nullptr);
    ASSERT_NE(unstyled, nullptr);
    ASSERT_EQ(unstyled->getUserObject(), nullptr) << "a layout text whose style the sheet lacks";
    // Set after the layout has applied its style, so a clone that went back to the style sheet
    // would come out in the wrong colour.
    recoloured->setTextColor(engine::Color4B(150, 20, 20, 255));
    unstyled->setTextColor(engine::Color4B(20, 90, 40, 255));
    engine::Label* system = engine::Label::create();
    system->setSystemFontSize(40);
    system->setTextColor(engine::Color4B(20, 30, 140, 255));
    scene->addChild(system);
    const struct {
        const char* what;
        engine::Label* from;
    } cases[] = {{"styled, recoloured", recoloured}, {"unstyled layout text", unstyled}, {"system font", system}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The panel is both the clone's parent and the root that is rendered, so nothing else from
        // the scene can darken the image.
        engine::LayerColor* panel = engine::LayerColor::create(engine::Color4B(255, 255, 255, 255), 240, 120);
        engine::Label* clone = Utils4Me::cloneLabel(c.from, "888", panel);
        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(clone->getTextColor(), c.from->getTextColor());
        EXPECT_FLOAT_EQ(clone->getScaleX(), c.from->getScaleX());
        EXPECT_FLOAT_EQ(clone->getScaleY(), c.from->getScaleY());
        EXPECT_EQ(clone->getTTFConfig().fontSize, c.from->getTTFConfig().fontSize);
        // The clone arrives with its template's position and anchor, which may lie outside the
        // panel; centring it brings the digits into the image.
        clone->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        clone->setPosition(120, 60);
        // The pixel pointers below point into this image, so it has to stay held until the last
        // comparison.
        engine::RefPtr<engine::Image> frame = salon_test::renderToImage(panel, 240, 120);
        ASSERT_NE(frame, nullptr);
        const unsigned char* data = frame->getData();
        const unsigned char* darkest = data;
        // Four bytes make a pixel, and the lowest sum of red, green and blue wins. Glyph edges
        // blend with the white panel, so only the darkest pixel comes close to the full text
        // colour.
        for (int i = 0; i < 240 * 120; ++i) {
            const unsigned char* p = data + i * 4;
            if (p[0] + p[1] + p[2] < darkest[0] + darkest[1] + darkest[2]) darkest = p;
        }
        const engine::Color4B want = c.from->getTextColor();
        // The tolerance leaves room for blending but not for a lost colour: white instead of a red
        // of 150 would be 105 off.
        EXPECT_NEAR(darkest[0], want.r, 24);
        EXPECT_NEAR(darkest[1], want.g, 24);
        EXPECT_NEAR(darkest[2], want.b, 24);
    }
}

TEST_F(LayoutUtilsTest, PlacementSnapshotsAndTouchRectangles) {
    engine::Scene* scene = runScene();
    engine::Node* parent = engine::Node::create();
    parent->setPosition(100, 100);
    scene->addChild(parent);
    engine::Node* node = engine::Node::create();
    node->setContentSize(engine::Size(40, 20));
    node->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    node->setPosition(10, 10);
    node->setRotation(15);
    parent->addChild(node, 2);

    // Two snapshots that complement each other: between them they must bring back the parent,
    // position and z order as well as the scale and rotation. Both are taken before anything
    // changes.
    const Utils4Me::SavedPlacement placement = Utils4Me::saveData(node);
    const Utils4Me::SavedTransform transform = Utils4Me::copyProperties(node);
    engine::Node* elsewhere = engine::Node::create();
    scene->addChild(elsewhere);
    // Centring in a parent without content also moves the node to (0, 0), so the position really
    // has to be restored.
    Utils4Me::changeLayer(node, elsewhere, true);
    node->setScale(3.0f);
    node->setRotation(0);
    // The node is put back under its parent first, then gets its own transform again.
    Utils4Me::setSaveData(node, placement);
    Utils4Me::useProperties(node, transform);
    EXPECT_EQ(node->getParent(), parent);
    EXPECT_EQ(node->getPosition(), engine::Vec2(10, 10));
    EXPECT_EQ(node->getLocalZOrder(), 2);
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(node->getRotation(), 15.0f);

    // Without the rotation the expected rectangles can be worked out by hand.
    node->setRotation(0);
    const engine::Rect world = Utils4Me::getCollideRectInNode(node, nullptr, engine::Size(1, 1));
    // 100 + 10 - 40 * 0.5 = 90 across and 100 + 10 - 20 * 0.5 = 100 up; a null target means world
    // coordinates.
    EXPECT_EQ(world, engine::Rect(90, 100, 40, 20));
    const engine::Rect half = Utils4Me::getCollideRectInNode(node, parent, engine::Size(0.5f, 0.5f));
    // In the parent's space the full rectangle is (-10, 0, 40, 20). The factor shrinks it about
    // its centre (10, 10) to 20 x 10, which puts the origin at (0, 5).
    EXPECT_EQ(half, engine::Rect(0, 5, 20, 10));
    EXPECT_EQ(Utils4Me::getCollideRectInNode(nullptr, nullptr, engine::Size(1, 1)), engine::Rect::ZERO);

    engine::Node* other = engine::Node::create();
    other->setContentSize(engine::Size(10, 10));
    other->setPosition(25, 5);
    parent->addChild(other);
    EXPECT_TRUE(Utils4Me::isNodeIntersectOtherNode(node, other, engine::Size(1, 1), engine::Size(1, 1)));
    // At a fifth of its size the node spans only 6 to 14 across, well short of the other node near
    // 25.
    EXPECT_FALSE(Utils4Me::isNodeIntersectOtherNode(node, other, engine::Size(0.2f, 0.2f), engine::Size(0.2f, 0.2f)));
}

TEST_F(LayoutUtilsTest, TheServerUrlOfACommand) {
    gameData().setUrl("https://game.example.test/api/");
    // The base address already ends in a slash, so the command follows directly. With false the
    // base is left out and the command gets a leading slash instead.
    EXPECT_EQ(Utils4Me::concatURL("getsave", true), "https://game.example.test/api/getsave");
    EXPECT_EQ(Utils4Me::concatURL("getsave", false), "/getsave");
}

}  // namespace
