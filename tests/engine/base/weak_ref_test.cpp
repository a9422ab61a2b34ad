/*
 * Checks that weak references follow an object without keeping it alive: the original and its copy
 * both read null once the last release destroys the object, and a reference may start empty or be
 * pointed elsewhere later.
 */
#include "engine/base/WeakRef.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

struct Counted : Ref {};

TEST(WeakRefTest, ReadsNullOnceTheObjectIsDestroyed) {
    auto* object = new Counted();
    WeakRef<Counted> weak(object);
    WeakRef<Counted> copy = weak;
    EXPECT_EQ(weak.get(), object);
    EXPECT_EQ(object->getReferenceCount(), 1u) << "a weak reference does not retain";
    object->release();
    EXPECT_EQ(weak.get(), nullptr);
    EXPECT_FALSE(copy);
    WeakRef<Counted> empty;
    EXPECT_EQ(empty.get(), nullptr);
    auto* other = new Counted();
    copy.reset(other);
    EXPECT_EQ(copy.get(), other);
    other->release();
}

}  // namespace
