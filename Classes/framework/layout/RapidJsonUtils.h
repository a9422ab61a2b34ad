#pragma once
// Typed reads with defaults out of RapidJSON objects, for the style sheet and its twins.
//
//   rapidjson::Document doc;
//   doc.Parse(text.c_str());
//   int size = RapidJsonUtils::rapidJson_getInt(style, "FontSize", 14);
//
// Members are found by exact, case-sensitive name; the first member of that name counts.
// Every read answers its default when the value is not an object, the member is missing or
// the member holds a value of another kind, so a malformed sheet never stops a reader.
// Stateless: callable from any thread.
#include "engine/base/Types.h"
#include "engine/math/Geometry.h"
#include "engine/math/Vec.h"
#include "engine/text/TextLayout.h"

#include <rapidjson/document.h>

#include <string>

// A colour adjustment: hue, saturation and value.
struct _HSVConfig {
    float x = 0;
    float y = 0;
    float z = 0;
};

class RapidJsonUtils {
public:
    // The member's value when it holds an integer that fits an int.
    static int rapidJson_getInt(const rapidjson::Value& object, const char* name, int defaultValue);
    // The member's number as a double, whichever way it is stored.
    static double rapidJson_getDouble(const rapidjson::Value& object, const char* name, double defaultValue);
    // True exactly when the member is the literal true; false for every other value.
    static bool rapidJson_getBool(const rapidjson::Value& object, const char* name, bool defaultValue);
    // The member's string, valid as long as the document.
    static const char* rapidJson_getString(const rapidjson::Value& object, const char* name, const char* defaultValue);

    // The member's "X" and "Y" (each 0 when missing); (0, 0) when the member is missing.
    static engine::Size parseJsonSize(const rapidjson::Value& object, const char* name);
    // The member's "R", "G", "B" (each 255 when missing), each cut to its low byte (300 gives
    // 44); white when the member is missing. "A" is not read.
    static engine::Color3B parseJsonColor(const rapidjson::Value& object, const char* name);
    // From the string member "HorizontalAlignmentType": missing gives left, "HT_Center"
    // centre, any other string right.
    static engine::TextHAlignment parseJsonTextHAlignment(const rapidjson::Value& object);
    // From "VerticalAlignmentType": missing gives top, "VT_Center" centre, any other string
    // bottom.
    static engine::TextVAlignment parseJsonTextVAlignment(const rapidjson::Value& object);
    // The member's "ScaleX" and "ScaleY" (each 0 when missing); (0.5, 0.5) when missing.
    static engine::Vec2 parseJsonAchor(const rapidjson::Value& object, const char* name);
    // The member's "X" (0 when missing), "Y" and "Z" (1 when missing); (0, 0, 0) when the
    // member is missing.
    static _HSVConfig parseJsonHSV(const rapidjson::Value& object, const char* name);

    // The member's value when present (null otherwise, or when object is not an object).
    static const rapidjson::Value* findMember(const rapidjson::Value& object, const char* name);
    // The sheets that share the editor's layout structure (text styles, colour adjustments):
    // the first element of root / "Content" / "Content" / "ObjectData" / "Children" whose
    // "Name" string equals name byte for byte; null when a step is missing or none matches.
    static const rapidjson::Value* findSheetEntry(const rapidjson::Value& root, const char* name);
    // The whole stored text of a sheet file found through the search paths, as text (never
    // unscrambled); empty when the file does not exist.
    static std::string readSheetText(const char* file);
    // Strict parse of a sheet's text into document and its entry of that name
    // (findSheetEntry); null for an empty text, a syntax error or no such entry.
    static const rapidjson::Value* parseSheetEntry(const std::string& text, const char* name,
                                                   rapidjson::Document& document);
};
