/*
 * Turns loosely typed JSON into engine values, with a default for what cannot be read. Member
 * lookups go through findMember, which tolerates a value that is not an object. The composite
 * readers find the outer member first and its parts second, so a missing member and a member with
 * missing parts can give different results. For sheets, readSheetText supplies the text and
 * parseSheetEntry parses it and searches it with findSheetEntry; the entry returned points into
 * the caller's document, which must outlive its use.
 */
#include "framework/layout/RapidJsonUtils.h"

#include "framework/layout/ZQLayoutValues.h"

#include "engine/platform/FileUtils.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

double numberOr(const rapidjson::Value& object, const char* name, double defaultValue) {
    return RapidJsonUtils::rapidJson_getDouble(object, name, defaultValue);
}

// A colour channel: the number converted to an integer and cut to its low byte.
uint8_t channel(const rapidjson::Value& color, const char* name) {
    const double value = numberOr(color, name, 255);
    if (!std::isfinite(value)) return 255;
    // Bounding comes before the cast because converting a double outside the int64_t range is
    // undefined. The low byte wraps negative numbers: -1 gives 255 and -256 gives 0.
    const double clamped = std::fmax(std::fmin(value, 4294967295.0), -4294967295.0);
    return static_cast<uint8_t>(static_cast<int64_t>(clamped) & 0xFF);
}

}  // namespace

const rapidjson::Value* RapidJsonUtils::findMember(const rapidjson::Value& object, const char* name) {
    // RapidJSON's FindMember asserts on a value that is not an object, so the kind is tested
    // first. Callers can therefore pass whatever an earlier lookup returned, as long as it is not
    // null.
    if (!object.IsObject() || !name) return nullptr;
    auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

int RapidJsonUtils::rapidJson_getInt(const rapidjson::Value& object, const char* name, int defaultValue) {
    const rapidjson::Value* value = findMember(object, name);
    // A number written as 12.0 is stored as a double and fails IsInt, so it gives the default
    // instead of 12.
    return value && value->IsInt() ? value->GetInt() : defaultValue;
}

double RapidJsonUtils::rapidJson_getDouble(const rapidjson::Value& object, const char* name, double defaultValue) {
    const rapidjson::Value* value = findMember(object, name);
    return value && value->IsNumber() ? value->GetDouble() : defaultValue;
}

bool RapidJsonUtils::rapidJson_getBool(const rapidjson::Value& object, const char* name, bool defaultValue) {
    const rapidjson::Value* value = findMember(object, name);
    // The default stands in for a missing member only: a 1 or a null reads as false even when
    // defaultValue is true.
    return value ? value->IsTrue() : defaultValue;
}

const char* RapidJsonUtils::rapidJson_getString(const rapidjson::Value& object, const char* name,
                                                const char* defaultValue) {
    const rapidjson::Value* value = findMember(object, name);
    return value && value->IsString() ? value->GetString() : defaultValue;
}

engine::Size RapidJsonUtils::parseJsonSize(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* size = findMember(object, name);
    if (!size) return engine::Size(0, 0);
    return engine::Size(static_cast<float>(numberOr(*size, "X", 0)), static_cast<float>(numberOr(*size, "Y", 0)));
}

engine::Color3B RapidJsonUtils::parseJsonColor(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* color = findMember(object, name);
    if (!color) return engine::Color3B::WHITE;
    return engine::Color3B(channel(*color, "R"), channel(*color, "G"), channel(*color, "B"));
}

engine::TextHAlignment RapidJsonUtils::parseJsonTextHAlignment(const rapidjson::Value& object) {
    const rapidjson::Value* value = findMember(object, "HorizontalAlignmentType");
    // LEFT is for a missing member only; a member of another kind still goes through
    // hAlignmentFromName.
    if (!value) return engine::TextHAlignment::LEFT;
    return zq_layout::hAlignmentFromName(value->IsString() ? value->GetString() : "");
}

engine::TextVAlignment RapidJsonUtils::parseJsonTextVAlignment(const rapidjson::Value& object) {
    const rapidjson::Value* value = findMember(object, "VerticalAlignmentType");
    if (!value) return engine::TextVAlignment::TOP;
    return zq_layout::vAlignmentFromName(value->IsString() ? value->GetString() : "");
}

engine::Vec2 RapidJsonUtils::parseJsonAchor(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* anchor = findMember(object, name);
    // The centre is for a missing member only: {"ScaleX": 1} gives (1, 0), not (1, 0.5).
    if (!anchor) return engine::Vec2(0.5f, 0.5f);
    return engine::Vec2(static_cast<float>(numberOr(*anchor, "ScaleX", 0)),
                        static_cast<float>(numberOr(*anchor, "ScaleY", 0)));
}

_HSVConfig RapidJsonUtils::parseJsonHSV(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* hsv = findMember(object, name);
    // A missing member gives zero saturation and value, while {"X": 20} gives (20, 1, 1).
    if (!hsv) return _HSVConfig{};
    return _HSVConfig{static_cast<float>(numberOr(*hsv, "X", 0)), static_cast<float>(numberOr(*hsv, "Y", 1)),
                      static_cast<float>(numberOr(*hsv, "Z", 1))};
}

const rapidjson::Value* RapidJsonUtils::findSheetEntry(const rapidjson::Value& root, const char* name) {
    const rapidjson::Value* step = &root;
    // The two "Content" steps are nested objects, one inside the other. A step of the wrong kind
    // ends the walk just as a missing one does.
    for (const char* key : {"Content", "Content", "ObjectData", "Children"}) {
        step = findMember(*step, key);
        if (!step) return nullptr;
    }
    if (!step->IsArray() || !name) return nullptr;
    const size_t length = std::strlen(name);
    for (const rapidjson::Value& entry : step->GetArray()) {
        const rapidjson::Value* entryName = findMember(entry, "Name");
        // The lengths must agree before memcmp runs, which keeps it within both strings and stops
        // "ab" from matching "abc".
        if (entryName && entryName->IsString() && entryName->GetStringLength() == length &&
            std::memcmp(entryName->GetString(), name, length) == 0) {
            return &entry;
        }
    }
    return nullptr;
}

std::string RapidJsonUtils::readSheetText(const char* file) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!file || !files->isFileExist(file)) return std::string();
    return files->getStringFromFile(file);
}

const rapidjson::Value* RapidJsonUtils::parseSheetEntry(const std::string& text, const char* name,
                                                        rapidjson::Document& document) {
    if (text.empty()) return nullptr;
    // This form of Parse copies strings into the document, so the entry does not depend on text
    // afterwards.
    document.Parse(text.c_str(), text.size());
    return document.HasParseError() ? nullptr : findSheetEntry(document, name);
}
