/*
 * Checks the JSON readers under the layout code, the HSV table built on the same sheet structure,
 * and the timing of StateBase. The readers are tried on small documents parsed in memory, mainly
 * to pin down what each gives for a missing member, a wrong kind or an out-of-range number. The
 * HSV tests then go through a real file in a scratch directory, first absent, then valid, then
 * malformed. The state tests drive the engine clock by hand to see when updates start and stop.
 */
#include "framework/layout/HSVSingle.h"
#include "framework/layout/RapidJsonUtils.h"
#include "framework/widgets/StateBase.h"

#include "engine/platform/FileUtils.h"

#include "support/ConfigTestScope.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <string>

namespace {

// Returns the document by value, which works by moving, as a rapidjson document cannot be copied.
// A parse error marks the test as failed but does not stop it.
rapidjson::Document parse(const char* text) {
    rapidjson::Document document;
    document.Parse(text);
    EXPECT_FALSE(document.HasParseError()) << text;
    return document;
}

}  // namespace

TEST(RapidJsonUtils, TypedGettersGiveTheDefaultForMissingMembersAndOtherKinds) {
    rapidjson::Document doc = parse(
        R"({"i": 7, "big": 5000000000, "d": 2.5, "t": true, "f": false, "one": 1, "s": "text", "n": null,
            "FontSize": 30, "dup": 1, "dup": 2})");
    EXPECT_EQ(RapidJsonUtils::rapidJson_getInt(doc, "i", -1), 7);
    // A fraction is not truncated to 2; a number that is no int counts as the wrong kind.
    EXPECT_EQ(RapidJsonUtils::rapidJson_getInt(doc, "d", -1), -1);
    EXPECT_EQ(RapidJsonUtils::rapidJson_getInt(doc, "s", -1), -1);
    // 5000000000 is above the largest 32-bit int, 2147483647, so the default is given instead of a
    // wrapped value.
    EXPECT_EQ(RapidJsonUtils::rapidJson_getInt(doc, "big", -1), -1);
    EXPECT_EQ(RapidJsonUtils::rapidJson_getInt(doc, "dup", -1), 1);  // the first member counts

    EXPECT_DOUBLE_EQ(RapidJsonUtils::rapidJson_getDouble(doc, "d", 0), 2.5);
    // Widening is allowed: an integer is read as a double, though a double is not read as an
    // integer.
    EXPECT_DOUBLE_EQ(RapidJsonUtils::rapidJson_getDouble(doc, "i", 0), 7.0);
    EXPECT_DOUBLE_EQ(RapidJsonUtils::rapidJson_getDouble(doc, "big", 0), 5000000000.0);
    EXPECT_DOUBLE_EQ(RapidJsonUtils::rapidJson_getDouble(doc, "t", 9), 9.0);

    // Only the literal true is true; a missing member gives the default, even true.
    EXPECT_TRUE(RapidJsonUtils::rapidJson_getBool(doc, "t", false));
    EXPECT_FALSE(RapidJsonUtils::rapidJson_getBool(doc, "f", true));
    // The flag reader differs from the other getters: a member of the wrong kind gives false, not
    // the default. The default of true is used only when the member is absent.
    EXPECT_FALSE(RapidJsonUtils::rapidJson_getBool(doc, "one", true));
    EXPECT_FALSE(RapidJsonUtils::rapidJson_getBool(doc, "s", true));
    EXPECT_FALSE(RapidJsonUtils::rapidJson_getBool(doc, "n", true));
    EXPECT_TRUE(RapidJsonUtils::rapidJson_getBool(doc, "missing", true));

    EXPECT_STREQ(RapidJsonUtils::rapidJson_getString(doc, "s", "x"), "text");
    EXPECT_STREQ(RapidJsonUtils::rapidJson_getString(doc, "i", "x"), "x");
    // A null default is handed back as it is, so a caller can use it to detect a missing text.
    EXPECT_EQ(RapidJsonUtils::rapidJson_getString(doc, "missing", nullptr), nullptr);

    // Names are case-sensitive.
    EXPECT_EQ(RapidJsonUtils::rapidJson_getInt(doc, "FontSize", 14), 30);
    EXPECT_EQ(RapidJsonUtils::rapidJson_getInt(doc, "fontsize", 14), 14);

    // A value that is not an object has no members.
    rapidjson::Document array = parse("[1, 2]");
    EXPECT_EQ(RapidJsonUtils::rapidJson_getInt(array, "i", 3), 3);
    EXPECT_EQ(RapidJsonUtils::parseJsonColor(array, "c"), engine::Color3B::WHITE);
}

TEST(RapidJsonUtils, CompositeMembersAndTheirDefaults) {
    rapidjson::Document doc = parse(
        R"({"size": {"X": 30.5}, "red": {"R": 300}, "odd": {"A": 0, "R": 10, "G": -1, "B": "x"},
            "empty": {}, "anchor": {"ScaleX": 0.25, "ScaleY": 1}, "hsv": {"X": 12, "Y": 0.5, "Z": 2},
            "notObject": 5})");
    const engine::Size size = RapidJsonUtils::parseJsonSize(doc, "size");
    EXPECT_FLOAT_EQ(size.width, 30.5f);
    // A missing "Y" counts as 0 and does not spoil the "X" beside it.
    EXPECT_FLOAT_EQ(size.height, 0);
    EXPECT_FLOAT_EQ(RapidJsonUtils::parseJsonSize(doc, "missing").width, 0);

    // 300 keeps its low byte, 300 - 256 = 44, and the absent "G" and "B" fall back to 255.
    EXPECT_EQ(RapidJsonUtils::parseJsonColor(doc, "red"), engine::Color3B(44, 255, 255));
    // "A" is not read; -1 cut to a byte is 255; a text is no number.
    EXPECT_EQ(RapidJsonUtils::parseJsonColor(doc, "odd"), engine::Color3B(10, 255, 255));
    EXPECT_EQ(RapidJsonUtils::parseJsonColor(doc, "missing"), engine::Color3B::WHITE);
    EXPECT_EQ(RapidJsonUtils::parseJsonColor(doc, "notObject"), engine::Color3B::WHITE);

    // An absent anchor is the middle, but an anchor object without members is the corner, because
    // each missing scale then reads as 0.
    EXPECT_EQ(RapidJsonUtils::parseJsonAchor(doc, "missing"), engine::Vec2(0.5f, 0.5f));
    EXPECT_EQ(RapidJsonUtils::parseJsonAchor(doc, "empty"), engine::Vec2(0, 0));
    EXPECT_EQ(RapidJsonUtils::parseJsonAchor(doc, "anchor"), engine::Vec2(0.25f, 1));

    struct Case {
        const char* member;
        float x, y, z;
    };
    // Three levels of completeness: all members given; an empty object, where x is 0 but y and z
    // are 1; and no object at all, where all three are 0.
    for (const Case& c : {Case{"hsv", 12, 0.5f, 2}, Case{"empty", 0, 1, 1}, Case{"missing", 0, 0, 0}}) {
        const _HSVConfig hsv = RapidJsonUtils::parseJsonHSV(doc, c.member);
        EXPECT_FLOAT_EQ(hsv.x, c.x) << c.member;
        EXPECT_FLOAT_EQ(hsv.y, c.y) << c.member;
        EXPECT_FLOAT_EQ(hsv.z, c.z) << c.member;
    }
}

TEST(RapidJsonUtils, SheetEntriesAreFoundByExactNameFirstMatchFirst) {
    rapidjson::Document doc = parse(R"({"Content": {"Content": {"ObjectData": {"Children": [
        {"Tag": 1}, {"Name": "warm", "Tag": 2}, {"Name": "Warm", "Tag": 3}, {"Name": "warm", "Tag": 4}]}}}})");
    const rapidjson::Value* warm = RapidJsonUtils::findSheetEntry(doc, "warm");
    ASSERT_NE(warm, nullptr);
    // Tag 2 shows that the entry without a "Name" is passed over and that the first of the two
    // "warm" entries wins over the one tagged 4.
    EXPECT_EQ(RapidJsonUtils::rapidJson_getInt(*warm, "Tag", 0), 2);
    EXPECT_EQ(RapidJsonUtils::rapidJson_getInt(*RapidJsonUtils::findSheetEntry(doc, "Warm"), "Tag", 0), 3);
    EXPECT_EQ(RapidJsonUtils::findSheetEntry(doc, "cold"), nullptr);
    // The outer path is read by exact name too, and "Children" must be an array.
    EXPECT_EQ(
        RapidJsonUtils::findSheetEntry(parse(R"({"content": {"Content": {"ObjectData": {"Children": []}}}})"), "warm"),
        nullptr);
    // The temporary document lives to the end of the full expression; a pointer into it must not
    // be used after that, and here it is only compared with null.
    EXPECT_EQ(RapidJsonUtils::findSheetEntry(
                  parse(R"({"Content": {"Content": {"ObjectData": {"Children": {"Name": "warm"}}}}})"), "warm"),
              nullptr);
}

TEST(HSVSingle, ReadsTheTableOnceAndLooksEntriesUp) {
    salon_test::ConfigTestScope scope;
    const std::string file = scope.scratchPath() + HSVSingle::kFile;
    // No file exists at this point, so the lookup fails and leaves the sevens in out untouched.
    HSVSingle missing;
    _HSVConfig out{7, 7, 7};
    EXPECT_FALSE(missing.getHSVConfig("warm", out));
    EXPECT_FLOAT_EQ(out.x, 7);

    std::filesystem::create_directories(scope.scratchPath() + "game/json");
    ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile(
        R"({"Content": {"Content": {"ObjectData": {"Children": [{"Name": "warm", "HSV": {"X": 20}}, {"Name": "plain"}]}}}})",
        file));
    scope.resetSearchPaths();
    // A fresh table finds the entries without an explicit initFontsCssString() call. The earlier
    // object is not reused, as it was made before the file existed.
    HSVSingle table;
    ASSERT_TRUE(table.getHSVConfig("warm", out));
    EXPECT_FLOAT_EQ(out.x, 20);
    // The entry's "HSV" object holds only "X", so y and z take the value 1.
    EXPECT_FLOAT_EQ(out.y, 1);
    EXPECT_FLOAT_EQ(out.z, 1);
    // An entry without "HSV" is still found. It gives zeros, so y drops from 1 to 0, which also
    // shows that out is overwritten.
    ASSERT_TRUE(table.getHSVConfig("plain", out));
    EXPECT_FLOAT_EQ(out.y, 0);

    // Malformed text: every lookup fails, nothing breaks.
    ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile("{\"Content\": [", file));
    // Reloads the table that had just found "warm"; the old entries must not survive a failed
    // parse.
    table.initFontsCssString();
    EXPECT_FALSE(table.getHSVConfig("warm", out));
}

class StateBaseTest : public salon_test::EngineTest {};

TEST_F(StateBaseTest, CountsTimeWhileEnteredAndStopsOnExit) {
    // Counts execute() calls, to tell the one made on entry from the passing of time.
    struct CountingState : StateBase {
        int executed = 0;
        void execute() override { ++executed; }
    };
    // Made with new, so the test holds a reference of its own and gives it up with release().
    auto* state = new CountingState;
    state->onEnter();
    EXPECT_EQ(state->executed, 1);
    for (int i = 0; i < 3; ++i) step(0.5);
    EXPECT_FLOAT_EQ(state->getElapsedTime(), 1.5f);
    state->onExit();
    EXPECT_FLOAT_EQ(state->getElapsedTime(), 0);
    // A step after the exit shows that the update has really been unscheduled; the zero above
    // could come from the reset alone.
    step(0.5);
    EXPECT_FLOAT_EQ(state->getElapsedTime(), 0);
    state->release();
}

TEST_F(StateBaseTest, AStateDestroyedWhileEnteredIsNotUpdatedAgain) {
    auto* state = new StateBase;
    state->onEnter();
    // Gives up the reference without calling onExit(), so the destructor has to end the scheduled
    // update.
    state->release();
    step(0.5);  // would touch freed memory if the update were still scheduled
    SUCCEED();
}
