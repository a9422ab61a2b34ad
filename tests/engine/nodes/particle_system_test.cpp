/*
 * Loads particle systems from property lists and checks how they emit, move, finish, draw and cope
 * with bad values. The timed tests add a system to a running scene, advance the clock with runFor,
 * and then read its particle count and positions. Many expected numbers follow from values in the
 * pack's lists, such as duration, emission rate and gravity, so editing those lists can change
 * what the tests must expect. Tests that need other values change the emitter in memory or write a
 * list of their own to a temporary folder.
 */
#include "engine/base/Random.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/renderer/Image.h"

#include "support/GLTest.h"
#include "support/NodeTestSupport.h"
#include "support/PackScope.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

using namespace engine;

namespace {

class ParticleTest : public salon_test::GLNodeTest {
protected:
    salon_test::PackScope pack;
};

struct RunResult {
    // The two fields describe different systems: count is taken from the gravity system, xs from
    // the particles of the radial one.
    size_t count;
    std::vector<float> xs;
};

TEST_F(ParticleTest, ASeededEmitterRepeatsItsCountAtHalfASecond) {
    auto run = [this](uint32_t seed) {
        Scene* scene = runScene();
        // Seeded before either system is created, so that random numbers drawn while loading or
        // emitting start from the same point on each run. The creation order of the two systems
        // matters as well, since numbers drawn by one would shift those the other gets.
        random::seed(seed);
        ParticleSystem* system = ParticleSystem::create("particles/radial_embedded.plist");
        EXPECT_NE(system, nullptr);
        ParticleSystem* gravity = ParticleSystem::create("particles/gravity.plist");
        scene->addChild(system);
        scene->addChild(gravity);
        runFor(0.5);
        RunResult result{gravity->getParticleCount(), {}};
        for (size_t i = 0; i < system->getParticleCount(); ++i) result.xs.push_back(system->getParticlePosition(i).x);
        // The result is copied out first, because the scene may hold the last references to both
        // systems.
        scene->removeAllChildren();
        return result;
    };
    const RunResult first = run(7), second = run(7), third = run(7), other = run(8);
    // Half a second at 50 a second makes 25; the bounds leave room for the way the time is cut
    // into steps.
    EXPECT_GE(first.count, 23u);  // 50 a second, none dead yet (lifespans 0.6 to 1.4 s)
    EXPECT_LE(first.count, 26u);
    EXPECT_EQ(second.count, first.count);
    EXPECT_EQ(third.count, first.count);
    EXPECT_EQ(second.xs, first.xs);
    EXPECT_EQ(third.xs, first.xs);
    // Guards against a fixed sequence: if the seed had no effect, the equalities above would still
    // hold.
    EXPECT_NE(other.xs, first.xs);
}

// Two systems from one list differ only in the auto-remove flag. The checks fall at 0.1 s, while
// emitting; at 0.25 s, past the 0.2 s duration but with particles still alive; and at 0.6 s, when
// the last have died. Removal must wait for that third stage, not for the end of emission.
TEST_F(ParticleTest, FinishedSystemsRemoveThemselvesWhenAsked) {
    Scene* scene = runScene();
    ParticleSystem* removing = ParticleSystem::create("particles/burst.plist");
    ParticleSystem* staying = ParticleSystem::create("particles/burst.plist");
    ASSERT_TRUE(removing && staying);
    EXPECT_FLOAT_EQ(removing->getDuration(), 0.2f);
    removing->setAutoRemoveOnFinish(true);
    scene->addChild(removing);
    scene->addChild(staying);
    runFor(0.1);
    EXPECT_TRUE(removing->isActive());
    EXPECT_GT(removing->getParticleCount(), 0u);
    runFor(0.15);
    EXPECT_FALSE(removing->isActive());
    EXPECT_EQ(removing->getParent(), scene);  // its particles still live
    runFor(0.35);
    // From here on `removing` must not be used: the scene has let go of it, and nothing in this
    // test retains it.
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(scene->getChildren().at(0), staying);
    EXPECT_EQ(staying->getParticleCount(), 0u);
    // A finished system that stayed in the scene can be started again, and the same scene drives
    // its new particles.
    staying->resetSystem();
    EXPECT_TRUE(staying->isActive());
    runFor(0.1);
    EXPECT_GT(staying->getParticleCount(), 0u);
}

TEST_F(ParticleTest, GravityPullsAndRadiusModeCircles) {
    Scene* scene = runScene();
    ParticleSystem* gravity = ParticleSystem::create("particles/gravity.plist");
    ParticleSystem* radial = ParticleSystem::create("particles/radial_embedded.plist");
    ASSERT_TRUE(gravity && radial);
    EXPECT_EQ(gravity->getEmitterMode(), ParticleSystem::Mode::GRAVITY);
    EXPECT_EQ(radial->getEmitterMode(), ParticleSystem::Mode::RADIUS);
    scene->addChild(gravity);
    scene->addChild(radial);
    runFor(0.5);
    float lowest = 0;
    for (size_t i = 0; i < gravity->getParticleCount(); ++i) {
        const Vec2 p = gravity->getParticlePosition(i);
        EXPECT_NEAR(p.x, 0, 1e-3);
        EXPECT_LE(p.y, 0);
        lowest = std::min(lowest, p.y);
    }
    // At 0.5 s the formula gives -0.5 * 100 * 0.25 = -12.5. The tolerance of 2 accepts an oldest
    // particle of about 0.46 s, which has fallen some 10.6.
    EXPECT_NEAR(lowest, -0.5f * 100 * 0.5f * 0.5f, 2.0f);  // y = -g t^2 / 2 for the oldest
    ASSERT_GT(radial->getParticleCount(), 0u);
    for (size_t i = 0; i < radial->getParticleCount(); ++i) {
        const Vec2 p = radial->getParticlePosition(i);
        // The angle is free, but the distance from the emitter must stay at the radius of 30.
        EXPECT_NEAR(std::hypot(p.x, p.y), 30, 1e-2);
    }
}

// Moves the emitter by 100 and then its parent by 50, reading one old particle in the system's own
// space. FREE leaves it fixed in the world, so it falls behind by 100 and then 150. RELATIVE ties
// it to the parent, so just the first move shows. GROUPED carries it along, so it stays at 0.
TEST_F(ParticleTest, PositionTypesDecideWhatParticlesFollow) {
    struct Case {
        ParticleSystem::PositionType type;
        float afterEmitterMoved;  // x of an old particle in the system's space
        float afterParentMoved;
    } cases[] = {
        {ParticleSystem::PositionType::FREE, -100, -150},
        {ParticleSystem::PositionType::RELATIVE, -100, -100},
        {ParticleSystem::PositionType::GROUPED, 0, 0},
    };
    for (const auto& c : cases) {
        Scene* scene = runScene();
        Node* parent = Node::create();
        scene->addChild(parent);
        ParticleSystem* system = ParticleSystem::create("particles/gravity.plist");
        ParticleSystem::Emitter emitter = system->getEmitter();
        // Without gravity the particles rest where they were emitted, so a changed position can
        // come only from moving the nodes. The emitter is a copy, and the change takes effect
        // through setEmitter.
        emitter.gravity = Vec2::ZERO;
        system->setEmitter(emitter);
        system->setPositionType(c.type);
        parent->addChild(system);
        runFor(0.1);
        ASSERT_GT(system->getParticleCount(), 0u);
        system->stopSystem();
        system->setPosition(Vec2(100, 0));
        EXPECT_NEAR(system->getParticlePosition(0).x, c.afterEmitterMoved, 1e-3);
        parent->setPosition(Vec2(50, 0));
        EXPECT_NEAR(system->getParticlePosition(0).x, c.afterParentMoved, 1e-3);
    }
}

TEST_F(ParticleTest, TexturesFromFilesAndEmbeddedData) {
    engine::LogCapture log;
    ParticleSystem* fromFile = ParticleSystem::create("particles/gravity.plist");
    ParticleSystem* embedded = ParticleSystem::create("particles/radial_embedded.plist");
    ASSERT_TRUE(fromFile && embedded);
    EXPECT_EQ(fromFile->getTexture()->getPixelsWide(), 8);
    // The three widths, 8, 4 and 32 pixels, tell the pictures apart, so a system given another
    // one's texture would be noticed.
    EXPECT_EQ(embedded->getTexture()->getPixelsWide(), 4);
    EXPECT_EQ(ParticleSystem::create("particles/showClick.plist")->getTexture()->getPixelsWide(), 32);
    // An embedded picture that does not decode makes the whole load fail, so the caller gets null
    // and not a system without a texture.
    EXPECT_EQ(ParticleSystem::create("particles/broken_texture.plist"), nullptr);
    EXPECT_TRUE(log.contains("embedded texture does not decode"));
    EXPECT_EQ(ParticleSystem::create("particles/missing.plist"), nullptr);
    ParticleSystem* huge = ParticleSystem::create("particles/huge.plist");
    ASSERT_NE(huge, nullptr);
    EXPECT_EQ(huge->getTotalParticles(), ParticleSystem::kMaxParticles);
}

// Property lists are read once per file: a file rewritten in place (the same size), or
// replaced, is read again on the next load.
TEST_F(ParticleTest, ARewrittenFileIsReadAgain) {
    salon_test::TempDir dir;
    const std::string original = FileUtils::getInstance()->getStringFromFile("particles/gravity.plist");
    const std::string count = "<key>maxParticles</key>\n    <integer>50</integer>";
    // Without this match, find in withCount would return npos and replace would throw.
    ASSERT_NE(original.find(count), std::string::npos);
    auto withCount = [&](const char* number) {
        std::string text = original;
        text.replace(text.find(count), count.size(), std::string("<key>maxParticles</key>\n    <integer>") + number +
                                                         "</integer>");
        return text;
    };
    // The effect is loaded from the temporary folder, so a copy of the picture goes there beside
    // the list.
    dir.writeFile("dot.png", FileUtils::getInstance()->getStringFromFile("particles/dot.png"));
    const std::string file = dir.writeFile("effect.plist", withCount("50"));
    ParticleSystem* first = ParticleSystem::create(file);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getTotalParticles(), 50);
    EXPECT_EQ(ParticleSystem::create(file)->getTotalParticles(), 50);
    // The same size, written in place after a moment: only the modification time tells.
    {
        struct stat before;
        ASSERT_EQ(::stat(file.c_str(), &before), 0);
        // The temporary stream closes at the end of this statement, so its data is written before
        // the time is set below. A later flush would change the modification time again.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << withCount("60");
        // One whole second is added to the old time, because two quick writes could otherwise get
        // the same timestamp and the change would not show.
        const struct timespec times[2] = {before.st_atim, {before.st_mtim.tv_sec + 1, before.st_mtim.tv_nsec}};
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    }
    EXPECT_EQ(ParticleSystem::create(file)->getTotalParticles(), 60);
    dir.writeFile("effect.plist", withCount("7"));  // replaced through a new file
    EXPECT_EQ(ParticleSystem::create(file)->getTotalParticles(), 7);
}

// A negative blend number (converted to unsigned before), a fraction, an unknown emitter type
// and a speed beyond the limit: each logged with the file and the key, and the defaults or the
// limit taken; the system still emits and draws.
TEST_F(ParticleTest, EnumerationsAndNumbersOutsideTheirValuesTakeTheDefaults) {
    Scene* scene = runScene();
    engine::LogCapture log;
    ParticleSystem* system = ParticleSystem::create("particles/bad_numbers.plist");
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
    EXPECT_EQ(system->getEmitterMode(), ParticleSystem::Mode::GRAVITY);
    // A speed of 1e30 is cut to the limit, whereas the blend and emitter type values fall back to
    // defaults.
    EXPECT_EQ(system->getEmitter().speed, 100000.0f);
    for (const char* key : {"blendFuncSource -1", "blendFuncDestination 771.5", "emitterType 7", "speed 1e+30"}) {
        EXPECT_TRUE(log.contains(std::string("particles/bad_numbers.plist: ") + key)) << key;
    }
    system->setPosition(8, 8);
    scene->addChild(system);
    runFor(0.2);
    EXPECT_GT(system->getParticleCount(), 0u);
    salon_test::renderToImage(system, 16, 16);
}

TEST_F(ParticleTest, ParticlesDrawTheirTexturedQuads) {
    Scene* scene = runScene();
    // The RefPtr keeps the system alive once it leaves the scene below, so it can be drawn alone
    // with the particles it has.
    RefPtr<ParticleSystem> system = ParticleSystem::create("particles/gravity.plist");
    system->setPosition(Vec2(16, 24));
    scene->addChild(system);
    runFor(0.2);
    system->removeFromParentAndCleanup(false);
    auto image = salon_test::renderToImage(system.get(), 32, 32);
    int red = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const Color4B c = salon_test::pixelAt(*image, x, y);
            if (c.a > 0) {
                EXPECT_EQ(c.g, 0);
                ++red;
            }
        }
    EXPECT_GT(red, 8);
    // Image rows count from the top, so the emitter at y = 24 of 32 lies 8 rows down. The
    // particles fall away from row 0, at most 2 units in 0.2 s.
    EXPECT_EQ(salon_test::inkInside(*image, 0, 0, 32, 1), 0);  // none above the emitter
}

}  // namespace
