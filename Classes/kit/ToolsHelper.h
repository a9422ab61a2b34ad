#pragma once
// Small text helpers of the kit: pattern replacement, byte counts for display and times of
// day with an optional date.
#include <string>

class ToolsHelper {
public:
    // Replaces every occurrence, left to right; the search goes on behind each inserted
    // replacement, so text a replacement made is never searched again ("aa" with "a" to
    // "aa" gives "aaaa"). An empty pattern leaves the text as it is.
    static void replacePattern(std::string& text, const std::string& pattern, const std::string& replacement);

    // In kilobytes ("%.2f KB") below 1024 KB, else in megabytes ("%.2f MB") counted as whole
    // megabytes plus whole kilobytes over 1024: the part of a kilobyte is dropped. Kilobytes
    // are bytes / 1024 in single precision, so 1048575 bytes round up to "1024.00 KB".
    static std::string bytesToDisplaySize(long long bytes);

    // Seconds since the epoch as "HH:MM", "HH:MM:SS" with the seconds, followed with the date
    // by two spaces and "YYYY-MM-DD"; in local time or in UTC. Fields take at least two
    // digits (the year four), zero-padded.
    static std::string convertTimeToString(int time, bool localTime, bool withSeconds, bool withDate);
};
