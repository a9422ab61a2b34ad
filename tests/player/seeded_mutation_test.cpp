// Mutated copies of the fixtures, from a fixed seed, through the readers of outside input:
// the save loading and the utilities' parsers (the rich-text markup's are with its tests). Nothing may crash,
// assert or trip the sanitizers, and the invariants each reader promises hold.
#include "data/GameData.h"
#include "utils/AnyValue.h"
#include "utils/StringUtils4Me.h"
#include "utils/TextFormat.h"
#include "utils/TimeUtils.h"

#include "support/Mutation.h"
#include "support/PlayerStateFixture.h"

#include "engine/data/JsonTree.h"
#include "engine/platform/Log.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// The fixture with a few of its member values (after a ':') or names replaced by odd ones.
std::string mutateValues(const std::string& json, std::mt19937& random) {
    // Numbers at and beyond the int limits, fractions, an empty and a half-numeric string, and
    // values of the wrong kind. Each is valid JSON by itself, so putting it in a value's place
    // keeps the text well formed.
    static const char* const kValues[] = {"-1", "0", "2147483647", "-2147483648", "99999999999", "1e300", "-0.5",
                                          "\"\"", "\"12abc\"", "null", "true", "{}", "[1,2]", "{\"\":1}"};
    std::string out = json;
    // One to four edits. Later ones work on the result of earlier ones.
    const int edits = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < edits; ++i) {
        // The positions are collected anew for each edit, because the previous replacement has
        // moved them.
        std::vector<size_t> colons;
        for (size_t at = out.find(':'); at != std::string::npos; at = out.find(':', at + 1)) colons.push_back(at);
        if (colons.empty()) break;
        const size_t start = colons[random() % colons.size()] + 1;
        size_t end = start;
        int depth = 0;
        // Finds the end of the value: the first comma or closing brace outside nested brackets.
        // For "items": {"1001": 50, "": 3}, the inner comma is passed at depth 1, the inner brace
        // brings the depth back to 0, and the comma after it ends the value. A whole object can
        // therefore be replaced by a single number.
        while (end < out.size() && (depth > 0 || (out[end] != ',' && out[end] != '}'))) {
            if (out[end] == '{' || out[end] == '[') ++depth;
            if (out[end] == '}' || out[end] == ']') --depth;
            ++end;
        }
        out.replace(start, end - start, kValues[random() % (sizeof kValues / sizeof kValues[0])]);
    }
    return out;
}

class SeededMutationTest : public salon_test::PlayerStateTest {
protected:
    // The seed is fixed and the test framework builds a new fixture object for each test, so every
    // test starts the same sequence and a failing mutant comes back on the next run.
    std::mt19937 random{20261228u};
    static constexpr int kMutants = 400;
};

TEST_F(SeededMutationTest, SaveLoading) {
    const std::string fixture =
        R"({"items": {"1001": 50, "": 3, "20101001": 1}, "com_used": {"20301001": 7},
            "app_step_flag": {"1": 1}, "costs": {"1002": 5, "1003": -20},
            "summary": {"name": "Ann", "gold": 70, "diamond": 12, "stamina_max": 60, "stamina": 33,
                        "level": 3, "age": 21, "up_exps": 40, "edit_cnt": 2, "skin": 4, "stamina_cnt": 4}})";
    engine::LogCapture quiet;
    int loaded = 0;
    for (int i = 0; i < kMutants; ++i) {
        // Every other mutant keeps the JSON well formed and changes values instead, so that
        // the loading itself sees odd numbers, kinds and names.
        const std::string text = i % 2 ? salon_test::mutateText(fixture, random) : mutateValues(fixture, random);
        std::unique_ptr<engine::JsonTree> tree = engine::JsonTree::parse(text, "mutant");
        // Text that the parser rejects is a valid outcome and has nothing to load.
        if (!tree) continue;
        ++loaded;
        // Each mutant starts from a fresh state, so a failure depends on its own text and not on
        // the mutants before it.
        resetPlayerState();
        const engine::JsonNode save = tree->root();
        gameData().initOwnGoods(save);
        gameData().initPlayerData(save.item("summary"));
        gameData().changeOwnGoods(save.item("costs"), true);
        gameData().changeOwnGoods(save.item("items"), false);
        // These two rules must hold for whatever was loaded: the purchase number is at least 1 and
        // no good has an empty name. The first violation ends the test and prints the text that
        // caused it.
        ASSERT_GE(gameData().getSystemData().buyEnergyCount, 1) << text;
        ASSERT_EQ(gameData().getPlayer().ownGoods.count(""), 0u) << text;
    }
    // More than 40 of the 400 must get this far; otherwise the loop could pass by skipping nearly
    // everything.
    EXPECT_GT(loaded, kMutants / 10) << "enough mutants still parse to reach the loading";
}

TEST_F(SeededMutationTest, UtilityParsers) {
    // The second fixture holds a three-byte and a two-byte UTF-8 character, so mutation can cut or
    // damage a sequence. Its literal is split before "abc" because those letters would otherwise
    // be read as further hex digits of the escape.
    const std::string fixtures[] = {"id:7;name:Ann;email:a@b.test", "\xE4\xB8\x80\xC3\xA9" "abcdefghijklm",
                                    "#FF8000", "FF800080", "%02d:%02d:%02d", "a1b2c3", " -7", "1.5e2"};
    for (const std::string& fixture : fixtures) {
        // 100 mutants for each of the 8 fixtures.
        for (int i = 0; i < kMutants / 4; ++i) {
            const std::string text = salon_test::mutateText(fixture, random);
            size_t total = 0;
            // The pieces are parts of the input without the separators, so together they cannot be
            // longer than it.
            for (const std::string& piece : StringUtils4Me::split(text, ";")) total += piece.size();
            ASSERT_LE(total, text.size());
            (void)StringUtils4Me::split(text, ':');
            (void)StringUtils4Me::splitParameterString(text);
            // The cut may add the three bytes of "..." and nothing else to the length.
            ASSERT_LE(StringUtils4Me::subLongString(text, random() % 10, "...").size(), text.size() + 3);
            // The result is not negative even for texts made from " -7".
            ASSERT_GE(StringUtils4Me::getNumFromString(text), 0);
            (void)StringUtils4Me::getRGBAFromStr(text);
            // The calls around this value discard their results: they must return for any text,
            // and there is no particular answer to compare with.
            const AnyValue value(text);
            (void)value.asByte();
            (void)value.asFloat();
            (void)AnyValue(value.asDouble()).asString();
            (void)AnyValue(static_cast<float>(value.asDouble())).asInt();
            (void)TimeUtils::formatTimeHMS(value.asInt(), text);
            (void)TextFormat::format(text, {text, value.asInt()});
        }
    }
}

}  // namespace
