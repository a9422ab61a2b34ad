// One-call particle effects: placement at a point or at the parent's centre, the name and
// depth they are added with, and no effect from a file that is not a particle system.
#include "framework/widgets/ZQLayer.h"
#include "framework/utils/ZQUtils.h"

#include "support/GLTest.h"
#include "support/PackScope.h"

#include "engine/nodes/ParticleSystem.h"
#include "engine/platform/Log.h"
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

namespace {

// This path is also the name the effect gets in its parent, so code that looks the effect up must
// use the same string.
constexpr const char* kEffect = "particles/showClick.plist";

class PlayParticleTest : public salon_test::GLNodeTest {
protected:
    salon_test::PackScope pack;
};

TEST_F(PlayParticleTest, PlacesTheEffectAtThePointOrTheParentsCentre) {
    engine::Node* parent = engine::Node::create();
    parent->setContentSize(engine::Size(200, 100));
    // The two flags are easy to swap: the first removes the effect once it finishes, the second
    // centres it in the parent.
    engine::Node* atPoint = ZQUtils::playParticle(kEffect, parent, 3, true, false, engine::Vec2(10, 20), 2.0f, 45.0f);
    ASSERT_NE(atPoint, nullptr);
    EXPECT_EQ(atPoint->getParent(), parent);
    EXPECT_EQ(atPoint->getName(), kEffect);
    EXPECT_EQ(atPoint->getLocalZOrder(), 3);
    EXPECT_EQ(atPoint->getPosition(), engine::Vec2(10, 20));
    EXPECT_FLOAT_EQ(atPoint->getScale(), 2.0f);
    EXPECT_FLOAT_EQ(atPoint->getRotation(), 45.0f);
    // The helper returns a plain Node pointer; the unchecked cast relies on the node being a
    // particle system.
    EXPECT_TRUE(static_cast<engine::ParticleSystem*>(atPoint)->isAutoRemoveOnFinish());

    engine::Node* centred = ZQUtils::playParticle(kEffect, parent, 0, false, true, engine::Vec2(10, 20));
    ASSERT_NE(centred, nullptr);
    // Centring overrides the given point: half of 200 by 100 is (100, 50), and (10, 20) is
    // ignored.
    EXPECT_EQ(centred->getPosition(), engine::Vec2(100, 50));
}

TEST_F(PlayParticleTest, NoFileOrNoParentGivesNoEffect) {
    engine::LogCapture log;
    engine::Node* parent = engine::Node::create();
    EXPECT_EQ(ZQUtils::playParticle("particles/none.plist", parent, 0, true, false, engine::Vec2::ZERO), nullptr);
    EXPECT_EQ(ZQUtils::playParticle(kEffect, nullptr, 0, true, false, engine::Vec2::ZERO), nullptr);
    // The failed load must leave nothing behind in the parent, and callers have to expect null.
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_TRUE(log.contains("no particle system from particles/none.plist"));
}

}  // namespace
