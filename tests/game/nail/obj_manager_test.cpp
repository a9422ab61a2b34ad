// The goods-icon pool: free objects are handed out before new ones are made, each list holds
// one reference, and neither a missing factory nor a stray remove can put one sprite in two
// places.
#include "game/nail/ObjManager.h"

#include "framework/sprite/ZQSprite.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class ObjManagerTest : public salon_test::EngineTest {
protected:
    // Autoreleased sprites, as the scene's factory (a clone) makes them.
    ObjManager<ZQSprite> pool{[this] {
        ++made;
        return ZQSprite::create();
    }};
    int made = 0;
};

TEST_F(ObjManagerTest, FreeObjectsAreHandedOutBeforeNewOnesLastReturnedFirst) {
    ZQSprite* a = pool.get();
    ZQSprite* b = pool.get();
    ZQSprite* c = pool.get();
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(made, 3);
    pool.remove(a);
    pool.remove(c);
    EXPECT_EQ(pool.getUsed(), (std::vector<ZQSprite*>{b}));
    EXPECT_EQ(pool.getFree(), (std::vector<ZQSprite*>{a, c}));

    EXPECT_EQ(pool.get(), c);
    EXPECT_EQ(pool.get(), a);
    EXPECT_EQ(made, 3);
    EXPECT_TRUE(pool.getFree().empty());
    ZQSprite* d = pool.get();
    EXPECT_EQ(made, 4);
    EXPECT_EQ(pool.getUsed(), (std::vector<ZQSprite*>{b, c, a, d}));
}

TEST_F(ObjManagerTest, EachListHoldsOneReferenceUntilThePoolGoes) {
    auto other = std::make_unique<ObjManager<ZQSprite>>([] { return ZQSprite::create(); });
    ZQSprite* handedOut = other->get();
    ZQSprite* returned = other->get();
    handedOut->retain();  // the test's own, to read the counts after the pool is gone
    returned->retain();
    other->remove(returned);
    step(0.02f);  // the factory's autorelease has run: the pool's reference is left
    EXPECT_EQ(handedOut->getReferenceCount(), 2u);
    EXPECT_EQ(returned->getReferenceCount(), 2u);
    EXPECT_EQ(other->get(), returned);
    EXPECT_EQ(returned->getReferenceCount(), 2u);
    other->remove(returned);
    other.reset();
    EXPECT_EQ(handedOut->getReferenceCount(), 1u);
    EXPECT_EQ(returned->getReferenceCount(), 1u);
    handedOut->release();
    returned->release();
}

TEST_F(ObjManagerTest, RemovingWhatThePoolDidNotHandOutIsIgnored) {
    ZQSprite* cell = pool.get();
    ZQSprite* stranger = ZQSprite::create();
    pool.remove(stranger);
    pool.remove(nullptr);
    EXPECT_TRUE(pool.getFree().empty());
    pool.remove(cell);
    pool.remove(cell);  // a second return of the same cell
    ASSERT_EQ(pool.getFree().size(), 1u);
    // So the next two fills get two different sprites.
    ZQSprite* first = pool.get();
    ZQSprite* second = pool.get();
    EXPECT_EQ(first, cell);
    EXPECT_NE(second, cell);
    EXPECT_NE(second, stranger);
}

TEST_F(ObjManagerTest, WithoutAFactoryThePoolHandsOutNothing) {
    ObjManager<ZQSprite> bare;
    EXPECT_FALSE(bare.hasFactory());
    EXPECT_EQ(bare.get(), nullptr);
    EXPECT_TRUE(bare.getUsed().empty());

    ObjManager<ZQSprite> failing([] { return static_cast<ZQSprite*>(nullptr); });
    EXPECT_EQ(failing.get(), nullptr);
    EXPECT_TRUE(failing.getUsed().empty());

    // A factory set later is used.
    bare.setFactory([] { return ZQSprite::create(); });
    EXPECT_NE(bare.get(), nullptr);
    EXPECT_EQ(bare.getUsed().size(), 1u);
}

}  // namespace
