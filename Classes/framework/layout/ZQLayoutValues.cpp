/*
 * Turns members of a layout's JSON into engine values: numbers, pairs, colours, paths, blend
 * factors and alignments. The readers with a range clamp what lies outside it and log the field,
 * while the plain ones take the value as it comes. The log names the layout through a per-thread
 * pointer that a ReadingFile object sets while it lives, so one should exist before reading
 * starts; without it the message just says "layout". Cut variants finish in cutToHundredths, after
 * any range check.
 */
#include "framework/layout/ZQLayoutValues.h"

#include "framework/utils/GameLog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace zq_layout {

namespace {

// Points at the name held by the innermost living ReadingFile of this thread, null when there is
// none. Being per thread, it needs no lock.
thread_local const std::string* tReadingFile = nullptr;

// %g keeps six significant digits, so a logged number may be rounded: 1234567 prints as
// 1.23457e+06.
std::string number(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

void reportOutOfRange(const char* field, double value, double low, double high, double kept) {
    game_log::error("layout", (tReadingFile ? *tReadingFile : std::string("layout")) + ": " + field + " " +
                                  number(value) + " outside " + number(low) + ".." + number(high) + ", clamped to " +
                                  number(kept));
}

}  // namespace

// The previous pointer is saved before it is replaced, which lets readings nest. Objects must
// therefore end in reverse order of construction, on the thread that made them, as scoped locals
// do.
ReadingFile::ReadingFile(const std::string& file) : _file(file), _outer(tReadingFile) { tReadingFile = &_file; }

// After a nested layout, messages name the outer one again.
ReadingFile::~ReadingFile() { tReadingFile = _outer; }

// The value itself when within low..high, else the clamped one (logged).
static double keepWithin(double value, double low, double high, const char* field) {
    // NaN fails both comparisons and so falls through to the clamp.
    if (value >= low && value <= high) return value;
    // NaN becomes 0, or the bound nearest to 0 when the range excludes it: 1..10 gives 1.
    // Infinities end at the bound on their side.
    const double kept = std::isnan(value) ? std::clamp(0.0, low, high) : (value < low ? low : high);
    reportOutOfRange(field, value, low, high, kept);
    return kept;
}

// The check runs on the double, before narrowing, so a huge value such as 1e300 is clamped instead
// of being cast to a float that cannot hold it.
float checkRange(double value, float low, float high, const char* field) {
    return static_cast<float>(keepWithin(value, low, high, field));
}

int checkRange(int value, int low, int high, const char* field) {
    if (value >= low && value <= high) return value;
    const int kept = value < low ? low : high;
    reportOutOfRange(field, value, low, high, kept);
    return kept;
}

// A missing member takes memberDefault, which passes through the same range check: a default of 0
// with a range of 1..10 yields 1 and a log line.
engine::Vec2 readPairWithin(const engine::JsonNode& object, const char* key, const char* xKey, const char* yKey,
                            float memberDefault, bool cut, float low, float high) {
    const engine::JsonNode pair = object.item(key);
    const double x = pair.getDouble(xKey, memberDefault);
    const double y = pair.getDouble(yKey, memberDefault);
    // The field's name ("Size.X") is only spelt out for a value outside the range.
    auto within = [&](double value, const char* member) {
        if (value >= low && value <= high) return value;
        return keepWithin(value, low, high, (std::string(key) + "." + member).c_str());
    };
    const double checkedX = within(x, xKey);
    const double checkedY = within(y, yKey);
    if (cut) return engine::Vec2(cutToHundredths(checkedX), cutToHundredths(checkedY));
    return engine::Vec2(static_cast<float>(checkedX), static_cast<float>(checkedY));
}

float readFloatWithin(const engine::JsonNode& object, const char* key, float defaultValue, float low, float high) {
    const engine::JsonNode member = object.item(key);
    // The default is returned unchecked and without a log line; only a number from the file is
    // held to the range.
    if (!member.isNumber()) return defaultValue;
    return checkRange(member.asDouble(), low, high, key);
}

int readIntWithin(const engine::JsonNode& object, const char* key, int defaultValue, int low, int high) {
    const engine::JsonNode member = object.item(key);
    if (!member.isNumber()) return defaultValue;
    return checkRange(member.asInt(), low, high, key);
}

float readCutFloatWithin(const engine::JsonNode& object, const char* key, float defaultValue, float low, float high) {
    const engine::JsonNode member = object.item(key);
    if (!member.isNumber()) return defaultValue;
    // Clamping comes first, so the cut works on a finite number: in 0..10, 12.345 becomes 10 and
    // 3.456 becomes 3.45.
    return cutToHundredths(keepWithin(member.asDouble(), low, high, key));
}

unsigned readBlendFactor(const engine::JsonNode& object, const char* key, unsigned fallback) {
    const engine::JsonNode member = object.item(key);
    if (!member.isNumber()) return fallback;
    const double value = member.asDouble();
    // Tested as a double, because casting a negative or too large double to unsigned is undefined.
    // A member that is not a number falls back silently, a wrong number with a log line.
    if (engine::gl_blend::isFactor(value)) return static_cast<unsigned>(value);
    game_log::error("layout", (tReadingFile ? *tReadingFile : std::string("layout")) + ": " + key + " " +
                                  number(value) + " is not a blend factor, " + number(fallback) + " used");
    return fallback;
}

// Cuts toward zero without rounding: 1.239 gives 1.23 and -1.239 gives -1.23. NaN and infinities
// give 0.
float cutToHundredths(double value) {
    if (!std::isfinite(value)) return 0;
    const double hundredths = value * 100.0;
    // A product that lies within rounding noise of a whole number is that number.
    const double nearest = std::round(hundredths);
    // 0.29 * 100 comes out just below 29, and plain truncation would turn it into 0.28. The
    // tolerance grows with the value, about 2.6e-14 here, so 29 is taken, while 28.9 is still cut
    // to 28.
    const double noise = std::fabs(hundredths) * 4 * std::numeric_limits<double>::epsilon();
    const double whole = std::fabs(hundredths - nearest) <= noise ? nearest : std::trunc(hundredths);
    return static_cast<float>(whole / 100.0);
}

engine::Vec2 readPair(const engine::JsonNode& object, const char* key, const char* xKey, const char* yKey,
                      float memberDefault, bool cut) {
    const engine::JsonNode pair = object.item(key);
    const double x = pair.getDouble(xKey, memberDefault);
    const double y = pair.getDouble(yKey, memberDefault);
    if (cut) return engine::Vec2(cutToHundredths(x), cutToHundredths(y));
    return engine::Vec2(static_cast<float>(x), static_cast<float>(y));
}

engine::Color3B readColor(const engine::JsonNode& object, const char* key) {
    const engine::JsonNode color = object.item(key);
    // An absent channel counts as full, so a colour that gives only R as 0 reads as 0, 255, 255.
    return engine::Color3B(readByte(color, "R", 255), readByte(color, "G", 255), readByte(color, "B", 255));
}

uint8_t readByte(const engine::JsonNode& object, const char* key, int defaultValue) {
    // Keeps the low eight bits instead of clamping: 300 becomes 44 and -1 becomes 255. Going
    // through unsigned keeps the negative case well defined.
    return static_cast<uint8_t>(static_cast<unsigned>(object.getInt(key, defaultValue)) & 0xFFu);
}

const char* readPath(const engine::JsonNode& object, const char* key) {
    return object.item(key).getCString("Path", "");
}

float readCutFloat(const engine::JsonNode& object, const char* key, float defaultValue) {
    // The default is cut too: 0.125 comes back as 0.12.
    return cutToHundredths(object.getDouble(key, defaultValue));
}

// No name means left. Any name other than HT_Center, an empty one included, means right.
engine::TextHAlignment hAlignmentFromName(const char* name) {
    if (!name) return engine::TextHAlignment::LEFT;
    return std::strcmp(name, "HT_Center") == 0 ? engine::TextHAlignment::CENTER : engine::TextHAlignment::RIGHT;
}

// The same rule for the vertical: null is top, VT_Center is centre, any other name is bottom.
engine::TextVAlignment vAlignmentFromName(const char* name) {
    if (!name) return engine::TextVAlignment::TOP;
    return std::strcmp(name, "VT_Center") == 0 ? engine::TextVAlignment::CENTER : engine::TextVAlignment::BOTTOM;
}

engine::TextHAlignment readHAlignment(const engine::JsonNode& object) {
    const engine::JsonNode item = object.item("HorizontalAlignmentType");
    // Null is passed only for an absent item, as an empty string would select right instead of
    // left.
    return hAlignmentFromName(item ? item.asCString("") : nullptr);
}

engine::TextVAlignment readVAlignment(const engine::JsonNode& object) {
    const engine::JsonNode item = object.item("VerticalAlignmentType");
    return vAlignmentFromName(item ? item.asCString("") : nullptr);
}

}  // namespace zq_layout
