#include "framework/layout/ZQLayoutValues.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace zq_layout {

float cutToHundredths(double value) {
    if (!std::isfinite(value)) return 0;
    const double hundredths = value * 100.0;
    // A product that lies within rounding noise of a whole number is that number.
    const double nearest = std::round(hundredths);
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
    return engine::Color3B(readByte(color, "R", 255), readByte(color, "G", 255), readByte(color, "B", 255));
}

uint8_t readByte(const engine::JsonNode& object, const char* key, int defaultValue) {
    return static_cast<uint8_t>(static_cast<unsigned>(object.getInt(key, defaultValue)) & 0xFFu);
}

const char* readPath(const engine::JsonNode& object, const char* key) {
    return object.item(key).getCString("Path", "");
}

float readCutFloat(const engine::JsonNode& object, const char* key, float defaultValue) {
    return cutToHundredths(object.getDouble(key, defaultValue));
}

engine::TextHAlignment hAlignmentFromName(const char* name) {
    if (!name) return engine::TextHAlignment::LEFT;
    return std::strcmp(name, "HT_Center") == 0 ? engine::TextHAlignment::CENTER : engine::TextHAlignment::RIGHT;
}

engine::TextVAlignment vAlignmentFromName(const char* name) {
    if (!name) return engine::TextVAlignment::TOP;
    return std::strcmp(name, "VT_Center") == 0 ? engine::TextVAlignment::CENTER : engine::TextVAlignment::BOTTOM;
}

engine::TextHAlignment readHAlignment(const engine::JsonNode& object) {
    const engine::JsonNode item = object.item("HorizontalAlignmentType");
    return hAlignmentFromName(item ? item.asCString("") : nullptr);
}

engine::TextVAlignment readVAlignment(const engine::JsonNode& object) {
    const engine::JsonNode item = object.item("VerticalAlignmentType");
    return vAlignmentFromName(item ? item.asCString("") : nullptr);
}

}  // namespace zq_layout
