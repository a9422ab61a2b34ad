/*
 * Turns calendar dates into Unix seconds with integer arithmetic alone, so the machine's time zone
 * plays no part.
 */
#include "config/ConfigTime.h"

namespace config_time {

long long utcSeconds(int year, int month, int day, int hour, int minute, int second) {
    // Counts the year from March, so a leap day falls at its end; January 1970 becomes month 11 of
    // 1969, and day 1 gives 719499 - 719499 = 0 days.
    long long m = month >= 3 ? month - 2 : month + 10;
    long long y = month >= 3 ? year : year - 1;
    long long days = y * 365 + y / 4 - y / 100 + y / 400 + (367 * m) / 12 + day - 719499;
    return ((days * 24 + hour) * 60 + minute) * 60 + second;
}

long long utcSecondsOfDateHour(long long dateHour) {
    // 2024010203 splits into 2024, 01, 02 and hour 03.
    return utcSeconds(int(dateHour / 1000000), int(dateHour / 10000 % 100), int(dateHour / 100 % 100),
                      int(dateHour % 100));
}

}  // namespace config_time
