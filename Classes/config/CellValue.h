#pragma once
// The conversions of table cells (attribute texts) to numbers, shared by the row reader and
// the table loaders.
//
// int: 0 when the text is empty; otherwise as the C library's atoi reads it: leading white
//      space, an optional sign, decimal digits up to the first other character ("3.9" is 3,
//      "12ab" is 12, "0x10" is 0, letters are 0).
// float: 0 when empty; otherwise as atof reads it, narrowed to float.
// bool: true when the int rule reads a non-zero number, or when the text is exactly "true".
//
// Unlike atoi and atof these never leave the value undefined: a number beyond the range of
// the type, or a float that is not finite, reads as 0. Such a cell, and a non-empty cell with
// no number at all, is reported through `problem` (left untouched for a sound cell) so that
// the loader can warn once per cell.
#include <string>

namespace cell_value {

enum class Problem { None, NotANumber, OutOfRange };

int toInt(const char* text, Problem* problem = nullptr);
float toFloat(const char* text, Problem* problem = nullptr);
bool toBool(const char* text);

inline int toInt(const std::string& text, Problem* problem = nullptr) { return toInt(text.c_str(), problem); }
inline float toFloat(const std::string& text, Problem* problem = nullptr) { return toFloat(text.c_str(), problem); }
inline bool toBool(const std::string& text) { return toBool(text.c_str()); }

const char* describe(Problem problem);

}  // namespace cell_value
