#pragma once
// Helpers shared by the sources of ZQUtils; not for use outside the framework's utilities.
#include <string>

namespace zq_detail {

// A caller's text, null read as "".
inline const char* text(const char* s) { return s ? s : ""; }

// Log lines of the utilities: tag "ZQUtils", "<function>: <message>".
void logDebug(const char* function, const std::string& message);
void logError(const char* function, const std::string& message);

// The leading decimal integer of a text as the C library's atoi reads it (leading blanks, a
// sign, digits), 0 when there is none; out-of-range values saturate instead of overflowing.
int leadingInt(const char* text);
inline int leadingInt(const std::string& text) { return leadingInt(text.c_str()); }

}  // namespace zq_detail
