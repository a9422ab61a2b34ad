// The physics body loader on small body files, and the Box2D debug drawing through the
// engine's renderer.
#include "kit/GLESDebugDraw.h"
#include "kit/PhysicsLoader.h"

#include "support/GLTest.h"

#include "engine/base/RefPtr.h"
#include "engine/platform/Log.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/RenderCommand.h"
#include "engine/renderer/RenderTexture.h"

#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <string>
#include <vector>

using engine::Color4B;
using engine::RefPtr;

namespace {

std::string bodies() { return salon_test::testDataPath("kit/physics/bodies.plist"); }
std::string badBodies() { return salon_test::testDataPath("kit/physics/bad_bodies.plist"); }

class PhysicsLoaderTest : public ::testing::Test {
protected:
    void SetUp() override { loader->reset(); }
    void TearDown() override { loader->reset(); }

    b2Body* newBody() {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        return world.CreateBody(&def);
    }
    // The body's fixtures in the order they were made (Box2D lists the newest first).
    static std::vector<b2Fixture*> fixtures(b2Body* body) {
        std::vector<b2Fixture*> list;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) list.insert(list.begin(), f);
        return list;
    }

    PhysicsLoader* loader = PhysicsLoader::getInstance();
    b2World world{b2Vec2(0, 0)};
};

TEST_F(PhysicsLoaderTest, PolygonsBecomeFixturesInFileOrder) {
    ASSERT_TRUE(loader->addShapesWithFile(bodies()));
    EXPECT_FLOAT_EQ(loader->getPtmRatio(), 32);
    EXPECT_EQ(loader->getAnchorPointForShape("crate"), engine::Vec2(0.25f, 0.75f));
    b2Body* body = newBody();
    ASSERT_TRUE(loader->addFixturesToBodyWithFilter(body, "crate"));
    const std::vector<b2Fixture*> made = fixtures(body);
    ASSERT_EQ(made.size(), 2u);
    const auto* square = static_cast<const b2PolygonShape*>(made[0]->GetShape());
    const auto* triangle = static_cast<const b2PolygonShape*>(made[1]->GetShape());
    ASSERT_EQ(made[0]->GetType(), b2Shape::e_polygon);
    EXPECT_EQ(square->m_count, 4);
    EXPECT_EQ(triangle->m_count, 3);
    // 64 points at 32 points per metre: a 2 m square.
    b2AABB box;
    square->ComputeAABB(&box, b2Transform(b2Vec2(0, 0), b2Rot(0)), 0);
    EXPECT_NEAR(box.upperBound.x - box.lowerBound.x, 2.0f, 0.05f);  // the polygon skin aside
    for (b2Fixture* f : made) {
        EXPECT_FLOAT_EQ(f->GetFriction(), 0.5f);
        EXPECT_FLOAT_EQ(f->GetDensity(), 2.0f);
        EXPECT_FLOAT_EQ(f->GetRestitution(), 0.25f);
        EXPECT_FALSE(f->IsSensor());
        EXPECT_EQ(f->GetFilterData().categoryBits, 2);
        EXPECT_EQ(f->GetFilterData().maskBits, 0xFFFF);
        EXPECT_EQ(f->GetFilterData().groupIndex, -1);
    }
    EXPECT_EQ(loader->getBody("crate")->fixtures->callbackData, 7);
}

TEST_F(PhysicsLoaderTest, CirclesAndUnknownShapes) {
    ASSERT_TRUE(loader->addShapesWithFile(bodies()));
    b2Body* body = newBody();
    ASSERT_TRUE(loader->addFixturesToBodyWithFilter(body, "ball"));
    ASSERT_EQ(fixtures(body).size(), 1u);
    b2Fixture* ball = fixtures(body)[0];
    ASSERT_EQ(ball->GetType(), b2Shape::e_circle);
    const auto* circle = static_cast<const b2CircleShape*>(ball->GetShape());
    EXPECT_FLOAT_EQ(circle->m_radius, 1.0f);  // radius 32 at a ratio of 32
    EXPECT_FLOAT_EQ(circle->m_p.x, 0.5f);
    EXPECT_FLOAT_EQ(circle->m_p.y, -1.0f);
    EXPECT_TRUE(ball->IsSensor());
    // A fixture of an unknown type adds nothing; the body is still known.
    b2Body* rope = newBody();
    EXPECT_TRUE(loader->addFixturesToBodyWithFilter(rope, "rope"));
    EXPECT_EQ(rope->GetFixtureList(), nullptr);
}

TEST_F(PhysicsLoaderTest, AnExplicitFilterStaysWritten) {
    ASSERT_TRUE(loader->addShapesWithFile(bodies()));
    ASSERT_TRUE(loader->addFixturesToBody(newBody(), "crate", 4, 8, 3));
    b2Body* later = newBody();
    ASSERT_TRUE(loader->addFixturesToBodyWithFilter(later, "crate"));
    for (b2Fixture* f : fixtures(later)) {
        EXPECT_EQ(f->GetFilterData().categoryBits, 4);
        EXPECT_EQ(f->GetFilterData().maskBits, 8);
        EXPECT_EQ(f->GetFilterData().groupIndex, 3);
    }
}

TEST_F(PhysicsLoaderTest, BadBodiesAreRefusedAndTheRestLoads) {
    ASSERT_TRUE(loader->addShapesWithFile(bodies()));
    engine::LogCapture log;
    EXPECT_FALSE(loader->addShapesWithFile(badBodies()));
    EXPECT_TRUE(log.contains("body crate has a polygon of 2 points (3 to 8 allowed)"));
    EXPECT_TRUE(log.contains("body nine has a polygon of 9 points"));
    EXPECT_TRUE(log.contains("body slippery lacks \"friction\""));
    // Corners on one line, unreadable points (all at the origin) and a box thinner than
    // Box2D's welding distance: polygons without area, which Box2D would stop the program on.
    for (const char* flat : {"line", "garbled", "sliver"}) {
        EXPECT_TRUE(log.contains(std::string("body ") + flat + " has a polygon without area")) << flat;
        EXPECT_EQ(loader->getBody(flat), nullptr) << flat;
    }
    EXPECT_TRUE(loader->getBody("fine"));
    EXPECT_EQ(loader->getBody("nine"), nullptr);
    EXPECT_EQ(loader->getBody("slippery"), nullptr);
    // The crate of the first file stays.
    b2Body* body = newBody();
    ASSERT_TRUE(loader->addFixturesToBodyWithFilter(body, "crate"));
    EXPECT_EQ(fixtures(body).size(), 2u);
    EXPECT_FLOAT_EQ(loader->getPtmRatio(), 16);
}

// Shapes Box2D stops the program on (its assertions), refused with an error naming the body;
// the file's other bodies load and go into a dynamic body and a world step unharmed.
TEST_F(PhysicsLoaderTest, ShapesBox2DWouldStopOnAreRefused) {
    engine::LogCapture log;
    EXPECT_FALSE(loader->addShapesWithFile(salon_test::testDataPath("kit/physics/hostile_bodies.plist")));
    const struct {
        const char* body;
        const char* error;
    } refused[] = {
        {"huge_circle", "has a circle of radius"},      // 1e38 points
        {"endless_circle", "has a circle of radius"},   // inf
        {"nan_circle", "has a circle of radius"},
        {"negative_circle", "has a circle of radius"},
        {"far_circle", "has a circle of radius"},       // centre at 1e38 points
        {"huge_corner", "has a polygon corner at"},     // 1e38 points
        {"plank", "has a polygon without area"},        // 300000 x 0.02 points
        {"wet", "has a friction, density or restitution"},
        // 0.01 points across, 100000 points from the origin: Box2D's single-precision inertia
        // about the centre of mass comes out as zero.
        {"speck_far_away", "has fixtures whose mass Box2D cannot spread"},
    };
    for (const auto& bad : refused) {
        EXPECT_EQ(loader->getBody(bad.body), nullptr) << bad.body;
        EXPECT_TRUE(log.contains(std::string("body ") + bad.body + " " + bad.error)) << bad.body;
    }
    ASSERT_TRUE(loader->getBody("ball"));
    b2Body* body = newBody();
    ASSERT_TRUE(loader->addFixturesToBodyWithFilter(body, "ball"));
    world.Step(1.0f / 60.0f, 8, 3);
    EXPECT_GT(body->GetInertia(), 0.0f);
}

TEST_F(PhysicsLoaderTest, UnknownNamesAndFiles) {
    engine::LogCapture log;
    EXPECT_FALSE(loader->addFixturesToBody(newBody(), "ghost", 1, 1, 0));
    EXPECT_FALSE(loader->addFixturesToBodyWithFilter(newBody(), "ghost"));
    EXPECT_EQ(loader->getAnchorPointForShape("ghost"), engine::Vec2::ZERO);
    EXPECT_EQ(log.count("no body named ghost"), 3u);
    EXPECT_FALSE(loader->addShapesWithFile(salon_test::testDataPath("kit/physics/missing.plist")));
    EXPECT_TRUE(log.contains("has no metadata or no bodies"));
    ASSERT_TRUE(loader->addShapesWithFile(bodies()));
    EXPECT_FALSE(loader->addFixturesToBodyWithFilter(nullptr, "crate"));
    loader->reset();
    EXPECT_EQ(loader->getBody("crate"), nullptr);
}

class GLESDebugDrawTest : public salon_test::GLNodeTest {
protected:
    // Runs fn as a command into a 64 x 64 target cleared to black; the target, top-down.
    RefPtr<engine::Image> drawn(const std::function<void()>& queue) {
        engine::RenderTexture* target = engine::RenderTexture::create(64, 64);
        target->beginWithClear(0, 0, 0, 1);
        queue();
        target->end();
        return RefPtr<engine::Image>::adopt(target->newImage(true));
    }
};

TEST_F(GLESDebugDrawTest, AWorldsBoxFilledAndOutlined) {
    b2World world(b2Vec2(0, 0));
    b2BodyDef def;
    def.position.Set(1, 1);
    b2Body* body = world.CreateBody(&def);  // static: Box2D draws it in (0.5, 0.9, 0.5)
    b2PolygonShape square;
    square.SetAsBox(0.5f, 0.5f);
    body->CreateFixture(&square, 0);
    GLESDebugDraw debug(32);
    EXPECT_NE(debug.getColorLocation(), -1);
    EXPECT_NE(debug.getPointSizeLocation(), -1);
    debug.SetFlags(b2Draw::e_shapeBit);
    renderer()->clearDrawStats();
    RefPtr<engine::Image> image = drawn([&] { debug.draw(&world, 0, renderer(), engine::Mat4::IDENTITY); });
    ASSERT_TRUE(image);
    // 16..48 points; the fill is half the colour at half opacity over opaque black (whose
    // alpha blends to 0.75).
    EXPECT_TRUE(salon_test::pixelNear(*image, 32, 32, Color4B(32, 57, 32, 191), 3));
    EXPECT_TRUE(salon_test::pixelNear(*image, 5, 5, Color4B(0, 0, 0, 255)));
    EXPECT_EQ(renderer()->getDrawnBatches(), 2u);  // the fill and the outline
    EXPECT_EQ(renderer()->getDrawnVertices(), 8u);
}

TEST_F(GLESDebugDrawTest, ParticlesTakeTheFirstColourScaledToOne) {
    GLESDebugDraw debug(1);
    const b2Vec2 centres[2] = {b2Vec2(20, 32), b2Vec2(44, 32)};
    const GLESDebugDraw::ParticleColor colours[2] = {{255, 0, 0, 255}, {0, 255, 0, 255}};
    auto particles = [&](const GLESDebugDraw::ParticleColor* c) {
        return drawn([&] {
            engine::CustomCommand command;
            command.func = [&] { debug.DrawParticles(centres, 1, c, 2); };
            renderer()->addCommand(command);
        });
    };
    // Points 8 pixels wide, additive at 0.35.
    RefPtr<engine::Image> coloured = particles(colours);
    EXPECT_TRUE(salon_test::pixelNear(*coloured, 20, 32, Color4B(89, 0, 0, 255), 3));
    EXPECT_TRUE(salon_test::pixelNear(*coloured, 44, 32, Color4B(89, 0, 0, 255), 3));
    RefPtr<engine::Image> plain = particles(nullptr);
    EXPECT_TRUE(salon_test::pixelNear(*plain, 44, 32, Color4B(9, 18, 27, 255), 3));
    EXPECT_FLOAT_EQ(GLESDebugDraw::smoothstep(0.5f), 0.5f);
}

}  // namespace
