/*
 * Checks the boxed value classes and the ordered dictionary that holds them: kind detection,
 * formatted strings, key order and reference counts. Each test opens an AutoreleasePool before its
 * first create(), because the pool owns a reference to what create() returns and keeps the plain
 * pointers valid until the test ends.
 */
#include "engine/base/Boxed.h"
#include "engine/base/Dictionary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

TEST(BoxedTest, KindsAreTold) {
    AutoreleasePool pool;
    EXPECT_EQ(boxedKindOf(Integer::create(123)), BoxedKind::INTEGER);
    EXPECT_EQ(boxedKindOf(Double::create(4.99)), BoxedKind::DOUBLE);
    EXPECT_EQ(boxedKindOf(String::create("Diamond")), BoxedKind::STRING);
    EXPECT_EQ(boxedKindOf(Dictionary::create()), BoxedKind::NONE);
    EXPECT_EQ(boxedKindOf(nullptr), BoxedKind::NONE);
    EXPECT_EQ(String::createWithFormat("fid_%s_%d", "tips", 38)->getString(), "fid_tips_38");
    // Far longer than a typical formatting buffer, to show that the result is not cut.
    const std::string longText(5000, 'x');
    EXPECT_EQ(String::createWithFormat("%s", longText.c_str())->length(), 5000u);
}

TEST(BoxedTest, DictionaryKeepsInsertionOrderAndRetainsValues) {
    AutoreleasePool pool;
    Dictionary* dictionary = Dictionary::create();
    dictionary->setObject(String::create("AFEventLogin"), "type");
    dictionary->setObject(Integer::create(7), "source");
    dictionary->setObject(String::create(""), "alias");
    Integer* replaced = Integer::create(123);
    // Adds the test's own reference to the pool's, so the count is 2 before the dictionary stores
    // the object and 3 after.
    replaced->retain();
    dictionary->setObject(replaced, "source");  // same place
    EXPECT_EQ(dictionary->allKeys(), (std::vector<std::string>{"type", "source", "alias"}));
    EXPECT_EQ(dictionary->objectForKey<Integer>("source")->getValue(), 123);
    // A typed lookup gives null when the stored kind differs, just as for a missing key.
    EXPECT_EQ(dictionary->objectForKey<Double>("source"), nullptr);
    EXPECT_EQ(dictionary->objectForKey("missing"), nullptr);
    EXPECT_EQ(replaced->getReferenceCount(), 3u);  // ours, the pool's, the dictionary's
    dictionary->removeObjectForKey("source");
    EXPECT_EQ(replaced->getReferenceCount(), 2u);
    EXPECT_EQ(dictionary->allKeys(), (std::vector<std::string>{"type", "alias"}));
    // Storing null removes the entry, which leaves only "alias".
    dictionary->setObject(nullptr, "type");
    EXPECT_EQ(dictionary->count(), 1u);
    replaced->release();
}

}  // namespace
