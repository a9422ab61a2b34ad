#include "framework/sprite/ZQOpaqueCover.h"
#include "framework/widgets/ZQLayer.h"

#include "support/GLTest.h"

#include "engine/nodes/Sprite.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/View.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using engine::Color4B;
using engine::RefPtr;
using engine::Vec2;

namespace {

constexpr float kWidth = 72, kHeight = 128;

// A scene of a layer with, in drawing order: a red picture over the whole window ("under"),
// a small yellow one ("corner"), the cover (blue, the window's size, at the window's middle)
// and a green square over it ("over").
struct Stage {
    ZQLayer* layer = nullptr;
    engine::Sprite *under = nullptr, *corner = nullptr, *cover = nullptr, *over = nullptr;
};

engine::Sprite* picture(const Color4B& color, float width, float height, const Vec2& at) {
    RefPtr<engine::Texture2D> texture =
        salon_test::newSolidTexture(color, static_cast<int>(width), static_cast<int>(height));
    engine::Sprite* sprite = engine::Sprite::createWithTexture(texture.get());
    sprite->setPosition(at);
    return sprite;
}

struct CoverCase {
    const char* name;
    std::function<void(Stage&)> change;  // made to the stage before the cover is judged
    bool covers;
};

class ZQOpaqueCoverStateTest : public salon_test::GLNodeTest {
protected:
    void SetUp() override {
        GLNodeTest::SetUp();
        engine::View* view = director()->getOpenGLView();
        view->setFrameSize(kWidth, kHeight);
        view->setDesignResolutionSize(kWidth, kHeight, engine::ResolutionPolicy::FIXED_WIDTH);
        engine::Scene* scene = runScene();
        stage.layer = ZQLayer::create();
        scene->addChild(stage.layer);
        stage.under = picture({255, 0, 0, 255}, kWidth, kHeight, Vec2(kWidth / 2, kHeight / 2));
        stage.corner = picture({255, 255, 0, 255}, 8, 8, Vec2(4, 4));
        stage.cover = picture({0, 0, 255, 255}, kWidth, kHeight, Vec2(kWidth / 2, kHeight / 2));
        stage.over = picture({0, 255, 0, 255}, 8, 8, Vec2(kWidth / 2, kHeight / 2));
        stage.layer->addChild(stage.under);
        stage.layer->addChild(stage.corner);
        stage.layer->addChild(stage.cover);
        stage.layer->addChild(stage.over);
    }

    RefPtr<engine::Image> frame() {
        director()->step(1.0 / 60, true);
        return salon_test::captureFrame();
    }

    Stage stage;
};

class ZQOpaqueCoverTest : public ZQOpaqueCoverStateTest, public ::testing::WithParamInterface<CoverCase> {};

const CoverCase kCases[] = {
    {"OpaqueOverTheWholeWindow", [](Stage&) {}, true},
    {"LargerThanTheWindow", [](Stage& s) { s.cover->setScale(1.5f); }, true},
    {"TintedButOpaque", [](Stage& s) { s.cover->setColor({128, 200, 50}); }, true},
    {"APictureWithTransparency",
     [](Stage& s) {
         RefPtr<engine::Texture2D> texture = salon_test::newSolidTexture({0, 0, 255, 200}, kWidth, kHeight);
         s.cover->setTexture(texture.get());
     },
     false},
    {"NotQuiteOpaque", [](Stage& s) { s.cover->setOpacity(254); }, false},
    {"ALayerAboveFadesIt",
     [](Stage& s) {
         s.layer->setCascadeOpacityEnabled(true);
         s.layer->setOpacity(250);
     },
     false},
    {"OneUnitShortOfTheRightEdge", [](Stage& s) { s.cover->setPositionX(kWidth / 2 - 1); }, false},
    {"ShorterThanTheWindow", [](Stage& s) { s.cover->setScaleY(0.99f); }, false},
    {"TurnedALittle",
     [](Stage& s) {
         s.cover->setScale(2);
         s.cover->setRotation(1);
     },
     false},
    {"AddedOnTop", [](Stage& s) { s.cover->setBlendFunc(engine::BlendFunc::ADDITIVE); }, false},
    {"AnotherProgram",
     [](Stage& s) {
         s.cover->setGLProgramState(engine::GLProgramState::getOrCreateWithGLProgramName(
             engine::GLProgramCache::SHADER_POSITION_TEXTURE_GRAY_NO_MVP));
     },
     false},
    {"InAClippedLayer", [](Stage& s) { s.layer->setClipArea(engine::Rect(0, 0, kWidth / 2, kHeight)); }, false},
    {"Hidden", [](Stage& s) { s.cover->setVisible(false); }, false},
    {"UnderAHiddenLayer", [](Stage& s) { s.layer->setVisible(false); }, false},
};

}  // namespace

// Covered or not, the frame is the same picture, byte for byte: only a cover that hides the
// whole window covers anything, and only what it hides.
TEST_P(ZQOpaqueCoverTest, CoversWhatItHidesAndTheFrameStaysTheSame) {
    GetParam().change(stage);
    const RefPtr<engine::Image> drawnWhole = frame();
    const int covered = zq_cover::coverSiblingsBelow(*stage.cover);
    EXPECT_EQ(covered, GetParam().covers ? 2 : 0);
    EXPECT_EQ(stage.under->isCovered(), GetParam().covers);
    EXPECT_EQ(stage.corner->isCovered(), GetParam().covers);
    EXPECT_FALSE(stage.over->isCovered());
    EXPECT_TRUE(stage.under->isVisible());
    const RefPtr<engine::Image> drawnCovered = frame();
    ASSERT_TRUE(drawnWhole && drawnCovered);
    ASSERT_EQ(drawnWhole->getDataLen(), drawnCovered->getDataLen());
    EXPECT_EQ(std::memcmp(drawnWhole->getData(), drawnCovered->getData(), drawnWhole->getDataLen()), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ZQOpaqueCoverTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CoverCase>& info) { return std::string(info.param.name); });

// A sibling with something drawn above the cover (a higher global z) stays drawn; a cover
// that stops hiding, or goes, gives every sibling back.
TEST_F(ZQOpaqueCoverStateTest, SiblingsDrawnAboveOrAfterTheCoverStayAndCoverLeavesWithIt) {
    engine::Sprite* badge = picture({255, 0, 255, 255}, 4, 4, Vec2(2, 2));
    badge->setGlobalZOrder(1);
    stage.corner->addChild(badge);
    EXPECT_EQ(zq_cover::coverSiblingsBelow(*stage.cover), 1);
    EXPECT_TRUE(stage.under->isCovered());
    EXPECT_FALSE(stage.corner->isCovered());
    const RefPtr<engine::Image> withBadge = frame();
    EXPECT_TRUE(salon_test::pixelNear(*withBadge, 1, static_cast<int>(kHeight) - 2, {255, 0, 255, 255}));

    stage.layer->reorderChild(stage.cover, -1);  // now drawn first: nothing under it
    EXPECT_EQ(zq_cover::coverSiblingsBelow(*stage.cover), 0);
    EXPECT_FALSE(stage.under->isCovered());

    stage.layer->reorderChild(stage.cover, 0);  // now after every sibling, the green square too
    EXPECT_EQ(zq_cover::coverSiblingsBelow(*stage.cover), 2);
    EXPECT_TRUE(stage.over->isCovered());
    stage.cover->setVisible(false);
    EXPECT_EQ(zq_cover::coverSiblingsBelow(*stage.cover), 0);
    EXPECT_FALSE(stage.under->isCovered());
    EXPECT_FALSE(stage.over->isCovered());

    stage.cover->setVisible(true);
    EXPECT_EQ(zq_cover::coverSiblingsBelow(*stage.cover), 2);
    zq_cover::uncoverSiblings(*stage.cover);
    EXPECT_FALSE(stage.under->isCovered());
}

// A cover inside a view hides, up to the given ancestor, what is drawn before it at every
// level: the view's own earlier children and the ancestor's children drawn before the view;
// never what is drawn after it, nor anything when the ancestor is not one.
TEST_F(ZQOpaqueCoverStateTest, ACoverInAViewHidesWhatIsDrawnBeforeTheViewUpToTheGivenAncestor) {
    engine::Scene* scene = director()->getRunningScene();
    engine::Sprite* backdrop = picture({255, 128, 0, 255}, kWidth, kHeight, Vec2(kWidth / 2, kHeight / 2));
    scene->addChild(backdrop, -1);
    engine::Sprite* badge = picture({255, 0, 255, 255}, 4, 4, Vec2(2, 2));
    scene->addChild(badge, 1);
    const RefPtr<engine::Image> drawnWhole = frame();

    std::vector<engine::Node*> hidden;
    zq_cover::collectHidden(*stage.cover, scene, hidden);
    EXPECT_EQ(hidden, (std::vector<engine::Node*>{stage.under, stage.corner, backdrop}));
    for (engine::Node* node : hidden) node->setCovered(true);
    const RefPtr<engine::Image> drawnCovered = frame();
    ASSERT_TRUE(drawnWhole && drawnCovered);
    EXPECT_EQ(std::memcmp(drawnWhole->getData(), drawnCovered->getData(), drawnWhole->getDataLen()), 0);
    EXPECT_TRUE(salon_test::pixelNear(*drawnCovered, 1, static_cast<int>(kHeight) - 2, {255, 0, 255, 255}));

    std::vector<engine::Node*> none;
    zq_cover::collectHidden(*stage.cover, badge, none);  // not an ancestor
    stage.cover->setOpacity(128);
    zq_cover::collectHidden(*stage.cover, scene, none);  // no longer hides
    EXPECT_TRUE(none.empty());
}
