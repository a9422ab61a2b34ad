/*
 * Gives the utilities one log format at two priorities, and reads integers from text without
 * overflow.
 */
#include "framework/ZQUtilsDetail.h"

#include "engine/platform/Log.h"

#include <climits>
#include <cstdlib>

namespace zq_detail {

namespace {
void logLine(engine::LogPriority priority, const char* function, const std::string& message) {
    engine::log::print(priority, "ZQUtils", "%s: %s", function, message.c_str());
}
}  // namespace

void logDebug(const char* function, const std::string& message) {
    logLine(engine::LogPriority::Debug, function, message);
}

void logError(const char* function, const std::string& message) {
    logLine(engine::LogPriority::Error, function, message);
}

int leadingInt(const char* text) {
    if (!text) return 0;
    // Where long is wider than int, the tests below do the saturating: "3000000000" gives
    // 2147483647. Where both have 32 bits, strtol has already stopped at the limit.
    long value = std::strtol(text, nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace zq_detail
