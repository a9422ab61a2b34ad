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

// The editor's alignment names: none (null) gives left / top, "HT_Center" / "VT_Center"
// centre, any other name right / bottom.
engine::TextHAlignment hAlignmentFromName(const char* name);
engine::TextVAlignment vAlignmentFromName(const char* name);
// The same of the members "HorizontalAlignmentType" and "VerticalAlignmentType" (a member
// that is not a string counts as another name).
engine::TextHAlignment readHAlignment(const engine::JsonNode& object);
engine::TextVAlignment readVAlignment(const engine::JsonNode& object);

}  // namespace zq_layout
