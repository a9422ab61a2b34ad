/*
 * Splits a duration into three integers and fills the format with them: 3725 gives "01:02:05" by
 * default.
 */
#include "utils/TimeUtils.h"

#include "utils/TextFormat.h"

std::string TimeUtils::formatTimeHMS(int seconds, const std::string& format) {
    const int hours = seconds / 3600;
    const int minutes = (seconds % 3600) / 60;
    const int rest = seconds % 60;
    return TextFormat::format(format.empty() ? std::string("%02d:%02d:%02d") : format, {hours, minutes, rest});
}
