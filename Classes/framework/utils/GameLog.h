#pragma once
// Log lines of the game's code: the tag "ZQUtils" and "<function>: <message>", or
// "<function>: <message> <number>".
#include "engine/platform/Log.h"

#include <string>

namespace game_log {

void debug(const char* function, const std::string& message);
void debug(const char* function, const std::string& message, int number);
void warn(const char* function, const std::string& message);
void error(const char* function, const std::string& message);

}  // namespace game_log
