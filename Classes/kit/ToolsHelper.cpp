/*
 * Small text helpers: replacing a pattern in place, and formatting byte counts and times for
 * display.
 */
#include "kit/ToolsHelper.h"

#include "framework/utils/ZQUtils.h"

#include <cstdio>
#include <ctime>

void ToolsHelper::replacePattern(std::string& text, const std::string& pattern, const std::string& replacement) {
    ZQUtils::replaceAll(text, pattern.c_str(), replacement.c_str());
}

std::string ToolsHelper::bytesToDisplaySize(long long bytes) {
    const float kilobytes = static_cast<float>(bytes) / 1024.0f;
    char text[64];
    // 1536 bytes give 1.50 KB. From 1024 KB on the text is in MB, the largest unit, so 2 GB shows
    // as 2048.00 MB.
    if (kilobytes < 1024.0f) {
        std::snprintf(text, sizeof(text), "%.2f KB", kilobytes);
    } else {
        const long long megabytes = static_cast<long long>(kilobytes / 1024.0f);
        // The kilobytes beyond the whole megabytes become the fraction: 1,572,864 bytes are 1536
        // KB, so 1 MB and 512 KB, shown as 1.50 MB.
        const long long restKilobytes = static_cast<long long>(kilobytes) % 1024;
        std::snprintf(text, sizeof(text), "%.2f MB",
                      static_cast<double>(megabytes) + static_cast<double>(restKilobytes) / 1024.0);
    }
    return text;
}

std::string ToolsHelper::convertTimeToString(int time, bool localTime, bool withSeconds, bool withDate) {
    const std::time_t seconds = time;
    std::tm parts{};
    if (localTime) {
        // The _r forms fill the local struct instead of a static one shared between calls.
        localtime_r(&seconds, &parts);
    } else {
        gmtime_r(&seconds, &parts);
    }
    std::string text;
    ZQUtils::stringAddInt(text, parts.tm_hour, 2);
    text += ":";
    ZQUtils::stringAddInt(text, parts.tm_min, 2);
    if (withSeconds) {
        text += ":";
        ZQUtils::stringAddInt(text, parts.tm_sec, 2);
    }
    if (withDate) {
        text += "  ";
        // tm_year counts from 1900 and tm_mon from 0, hence the additions.
        ZQUtils::stringAddInt(text, parts.tm_year + 1900, 4);
        text += "-";
        ZQUtils::stringAddInt(text, parts.tm_mon + 1, 2);
        text += "-";
        ZQUtils::stringAddInt(text, parts.tm_mday, 2);
    }
    return text;
}
