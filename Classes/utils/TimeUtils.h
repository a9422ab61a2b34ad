#pragma once
// Time formatting for the cool-downs and clocks of the views. Stateless.
#include <string>

class TimeUtils {
public:
    ~TimeUtils() = default;

    // Hours, minutes and seconds of a duration, in that order, through the format (empty:
    // "%02d:%02d:%02d"); hours are not wrapped at 24. The format is filled by
    // TextFormat::format, never by printf: a placeholder it does not know stays literal.
    static std::string formatTimeHMS(int seconds, const std::string& format);
};
