#pragma once
// Dates of the tables: a UTC date and hour written as the ten digits YYYYMMDDHH (contest
// "date") or as the number YYYYMMDDHH (package "StartTime").

namespace config_time {

// Unix seconds of a UTC date and time in the proleptic Gregorian calendar. Out-of-range
// days and hours carry over arithmetically (day 31 of June is 1 July).
long long utcSeconds(int year, int month, int day, int hour, int minute = 0, int second = 0);
// Unix seconds of the number YYYYMMDDHH.
long long utcSecondsOfDateHour(long long dateHour);

}  // namespace config_time
