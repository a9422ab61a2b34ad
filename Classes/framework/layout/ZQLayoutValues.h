#pragma once
// Value readers shared by the layout readers, the layout timeline and the styled layouts.
// Keys are found without regard to case (the first match wins); a value of another kind
// reads as the default.
#include "engine/base/Types.h"
#include "engine/data/JsonTree.h"
#include "engine/math/Vec.h"
#include "engine/text/TextLayout.h"

#include <cstdint>
#include <string>

namespace zq_layout {

// Cut to two decimals toward zero: 12.345 gives 12.34, -1.239 gives -1.23. The cut is that
// of the decimal value written in the file, so 0.29 stays 0.29 although its binary double
// lies just below it.
float cutToHundredths(double value);

// {xKey, yKey} of the object's member key; each member missing reads as memberDefault, and
// with cut both are cut to hundredths.
engine::Vec2 readPair(const engine::JsonNode& object, const char* key, const char* xKey, const char* yKey,
                      float memberDefault, bool cut);
// {"R", "G", "B"} of the member key, each 255 when missing, low eight bits of the integer.
engine::Color3B readColor(const engine::JsonNode& object, const char* key);
// The low eight bits of an integer member.
uint8_t readByte(const engine::JsonNode& object, const char* key, int defaultValue);
// "Path" of the member key, inside the tree (valid while it lives); "" when either is missing.
const char* readPath(const engine::JsonNode& object, const char* key);
// A float member cut to hundredths.
float readCutFloat(const engine::JsonNode& object, const char* key, float defaultValue);

// --- Limits of the numbers a layout file gives (both formats, their timelines, the style
// sheet). A value outside its field's range, or not finite, logs one error naming the file and
// the field and is clamped into the range; the object keeps loading. Frame numbers (keyframe
// indices, durations, range ends) are held to 0..engine::kMaxFrameIndex.
constexpr float kMaxCoordinate = 100000.0f;  // positions, offsets, cap insets: -this..this;
                                             // sizes: 0..this (design units)
constexpr float kMaxScale = 1000.0f;         // scales and anchor points: -this..this
constexpr int kMaxFontSize = 256;            // font sizes: 1..this (styled labels are drawn at twice
                                             // the size, within engine::FontCache::kMaxFontSize)
constexpr int kMaxOutlineSize = 64;          // outline sizes: 0..this
constexpr float kMaxTimeSpeed = 1000.0f;     // timeline speeds: 0..this
constexpr float kMaxUnitTime = 60.0f;        // first format's seconds per frame: 0..this

// Names the file in the errors of the range checks below, on this thread, while alive. The
// readers hold one around each load; a nested load's ends by restoring the outer file.
class ReadingFile {
public:
    explicit ReadingFile(const std::string& file);
    ~ReadingFile();
    ReadingFile(const ReadingFile&) = delete;
    ReadingFile& operator=(const ReadingFile&) = delete;

private:
    std::string _file;
    const std::string* _outer;
};

// The value when within low..high; else (NaN included) the nearest end, NaN going to the end
// nearest 0, with one logged error naming the file being read and the field.
float checkRange(double value, float low, float high, const char* field);
int checkRange(int value, int low, int high, const char* field);
// readPair with both members checked against low..high (fields "<key>.<xKey>", "<key>.<yKey>").
engine::Vec2 readPairWithin(const engine::JsonNode& object, const char* key, const char* xKey, const char* yKey,
                            float memberDefault, bool cut, float low, float high);
// A number member checked against low..high (a missing member gives the default unchecked).
float readFloatWithin(const engine::JsonNode& object, const char* key, float defaultValue, float low, float high);
int readIntWithin(const engine::JsonNode& object, const char* key, int defaultValue, int low, int high);
// readCutFloat of a member checked against low..high.
float readCutFloatWithin(const engine::JsonNode& object, const char* key, float defaultValue, float low, float high);
// A blend factor of GL (zero, one, the source and destination colour and alpha factors and
// their complements); any other number logs and gives the fallback.
unsigned readBlendFactor(const engine::JsonNode& object, const char* key, unsigned fallback);

// The editor's alignment names: none (null) gives left / top, "HT_Center" / "VT_Center"
// centre, any other name right / bottom.
engine::TextHAlignment hAlignmentFromName(const char* name);
engine::TextVAlignment vAlignmentFromName(const char* name);
// The same of the members "HorizontalAlignmentType" and "VerticalAlignmentType" (a member
// that is not a string counts as another name).
engine::TextHAlignment readHAlignment(const engine::JsonNode& object);
engine::TextVAlignment readVAlignment(const engine::JsonNode& object);

}  // namespace zq_layout
