/*
 * Passes the message as an argument, not as the format, so percent signs in it print literally.
 */
#include "config/ConfigLog.h"

#include "engine/platform/Log.h"

void configWarn(const char* function, const std::string& message) {
    engine::log::print(engine::LogPriority::Warn, "ZQUtils", "%s: %s", function, message.c_str());
}
