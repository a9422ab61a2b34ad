#pragma once
// Warnings of the table layer: the game's log tag "ZQUtils" and the line "<function>: <message>".
#include <string>

void configWarn(const char* function, const std::string& message);
