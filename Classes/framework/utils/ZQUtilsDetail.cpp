/*
 * Builds joined and formatted strings and reads leading integers for the framework's other
 * sources, keeping no state between calls.
 */
#include "framework/utils/ZQUtilsDetail.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace zq_detail {

std::string join(std::initializer_list<std::string> parts, const char* separator) {
    std::string out;
    for (const std::string& part : parts) {
        // Compares addresses, not texts, so an empty or repeated part still gets its separator.
        if (&part != parts.begin()) out += separator;
        out += part;
    }
    return out;
}

std::string format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    // A va_list is used up by one vsnprintf, so measuring takes args and writing takes this copy.
    va_copy(again, args);
    const int size = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string out(size > 0 ? static_cast<size_t>(size) : 0, '\0');
    if (size > 0) std::vsnprintf(&out[0], out.size() + 1, format, again);
    va_end(again);
    return out;
}

int leadingInt(const char* text) {
    if (!text) return 0;
    long value = std::strtol(text, nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace zq_detail
