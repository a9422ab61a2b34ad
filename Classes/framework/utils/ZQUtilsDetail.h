#pragma once
// The framework's internal helpers, for its source files only (never a header, never code
// outside framework/; the layer check holds it so, the utilities' tests excepted):
//   - small text helpers any framework source may use: text(), flag(), join(), format(),
//     leadingInt();
//   - the utilities' own state, for the ZQUtils*.cpp and ZQUtilsTimer sources: the bridge's
//     answer delivery, the permissions asked, the launch record.
#include <initializer_list>
#include <string>

namespace zq_detail {

// A caller's text, null read as "".
inline const char* text(const char* s) { return s ? s : ""; }

// A flag as the shell reads it: "1" or "0".
inline const char* flag(bool on) { return on ? "1" : "0"; }

// The texts joined by the separator.
std::string join(std::initializer_list<std::string> parts, const char* separator);

// printf into a string of any length.
std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The leading decimal integer of a text as the C library's atoi reads it (leading blanks, a
// sign, digits), 0 when there is none; out-of-range values saturate instead of overflowing.
int leadingInt(const char* text);
inline int leadingInt(const std::string& text) { return leadingInt(text.c_str()); }

// The Java bridge: makes the shell's answer entry known to the engine's bridge (once).
void registerNativeEntry();
// The Java bridge: hands the answers that arrived since the last frame to their handlers.
void deliverPendingAnswers();

// The permissions of the last request, as "4,7".
const std::string& requestedPermissions();

// Start-up: moves the first-run flags on by one launch and flushes the settings.
void recordLaunch();

}  // namespace zq_detail
