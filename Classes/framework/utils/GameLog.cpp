/*
 * Turns each message into one line under a shared tag and hands it to the engine's log, with the
 * priority fixed by the function called.
 */
#include "framework/utils/GameLog.h"

namespace {
constexpr const char* kTag = "ZQUtils";
}  // namespace

namespace game_log {

void debug(const char* function, const std::string& message) {
    // The message is passed as an argument, not as the format, so a percent sign in it prints
    // unchanged.
    engine::log::print(engine::LogPriority::Debug, kTag, "%s: %s", function, message.c_str());
}

void debug(const char* function, const std::string& message, int number) {
    engine::log::print(engine::LogPriority::Debug, kTag, "%s: %s %d", function, message.c_str(), number);
}

void warn(const char* function, const std::string& message) {
    engine::log::print(engine::LogPriority::Warn, kTag, "%s: %s", function, message.c_str());
}

void error(const char* function, const std::string& message) {
    engine::log::print(engine::LogPriority::Error, kTag, "%s: %s", function, message.c_str());
}

}  // namespace game_log
