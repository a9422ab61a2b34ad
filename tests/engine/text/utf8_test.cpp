/*
 * Checks UTF-8 decoding and encoding on literal bytes, with decoding all or nothing while encoding
 * leaves out what it cannot write.
 */
#include "engine/text/Utf8.h"

#include <gtest/gtest.h>

namespace {

using engine::utf8::fromUtf32;
using engine::utf8::toUtf32;

struct Utf8Case {
    const char* name;
    std::string bytes;
    bool valid;
    std::u32string codes;
};

TEST(Utf8, DecodesValidAndRejectsMalformedSequences) {
    const Utf8Case cases[] = {
        {"ascii", "Hi!", true, U"Hi!"},
        {"two bytes", "\xC3\xA9", true, U"\u00E9"},
        {"three bytes", "\xE2\x82\xAC", true, U"\u20AC"},
        {"four bytes", "\xF0\x9F\x98\x80", true, U"\U0001F600"},
        {"empty", "", true, U""},
        {"lone continuation", "a\x80", false, U""},
        {"overlong slash", "\xC0\xAF", false, U""},
        {"overlong three", "\xE0\x80\xAF", false, U""},
        {"surrogate", "\xED\xA0\x80", false, U""},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false, U""},
        {"cut at end", "ab\xE2\x82", false, U""},
        {"bad continuation", "\xE2\x28\xA1", false, U""},
        {"invalid lead", "\xFF", false, U""},
    };
    for (const auto& c : cases) {
        // Old content shows that the output is replaced even on failure: "a\x80" must leave it
        // empty, with neither "stale" nor the valid "a" in it.
        std::u32string out = U"stale";
        EXPECT_EQ(toUtf32(c.bytes, out), c.valid) << c.name;
        EXPECT_EQ(out, c.codes) << c.name;
    }
}

TEST(Utf8, EncodesBackAndSkipsNonScalarValues) {
    EXPECT_EQ(fromUtf32(U"a\u00E9\u20AC\U0001F600"), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    // A surrogate and the first value past U+10FFFF have no UTF-8 form; they are skipped and the
    // text around them is kept.
    const std::u32string withBad{U'a', static_cast<char32_t>(0xD800), static_cast<char32_t>(0x110000), U'b'};
    EXPECT_EQ(fromUtf32(withBad), "ab");
}

}  // namespace
