#pragma once
// Reader of XML property lists (bezier paths, product tables, sprite sheets, particles).
//
// Element to value:
//   <dict>            ValueMap; a later duplicate key replaces an earlier one
//   <array>           ValueVector, in order
//   <string>          string ("" for <string/>)
//   <integer>         int; a number outside the int range is kept as a double
//   <real>            double
//   <true/> <false/>  bool
//   <date>            string, the text as written (ISO 8601, e.g. "2024-05-01T10:00:00Z")
//   <data>            string holding the base64-decoded bytes (may contain any byte, NULs
//                     included; read it with asString() and use size(), not c_str())
// An unknown element reads as a null Value, logged. The root is the first element inside
// <plist>, or a bare <dict> / <array> document.
//
// Files are read through FileUtils::getDataFromFile, so scrambled resources read plainly.
// A missing file or malformed XML gives an empty result and a logged error. No global
// state: usable on worker threads.
#include "engine/base/Value.h"

#include <cstddef>
#include <string>

namespace engine {

class PropertyList {
public:
    // The root value; null when the file is missing or malformed.
    static Value readFile(const std::string& filename);
    // The root dictionary; empty when missing, malformed or not a dictionary.
    static ValueMap readDictionary(const std::string& filename);
    // The root array; empty when missing, malformed or not an array.
    static ValueVector readArray(const std::string& filename);

    // The same from text in memory; source names it in logged errors.
    static Value parse(const char* text, size_t size, const char* source = "property list");
};

}  // namespace engine
