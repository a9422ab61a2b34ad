// The kit's text helpers: pattern replacement, display sizes and times of day.
#include "kit/ToolsHelper.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

struct ReplaceCase {
    const char* text;
    const char* pattern;
    const char* replacement;
    const char* expected;
};

class ReplacePatternTest : public ::testing::TestWithParam<ReplaceCase> {};

// The text is changed in place, and the search goes on behind each inserted replacement. So "aa"
// with "a" to "aa" ends at "aaaa", where a rescan would keep finding new matches. In "aaa" the
// first two letters are used up as one match, which gives "ba".
TEST_P(ReplacePatternTest, ReplacesLeftToRightWithoutRescanning) {
    std::string text = GetParam().text;
    ToolsHelper::replacePattern(text, GetParam().pattern, GetParam().replacement);
    EXPECT_EQ(text, GetParam().expected);
}

// An empty pattern matches nothing and leaves the text alone, while an empty replacement deletes
// the match.
INSTANTIATE_TEST_SUITE_P(Cases, ReplacePatternTest,
                         ::testing::Values(ReplaceCase{"aa", "a", "aa", "aaaa"},
                                           ReplaceCase{"abcabc", "bc", "X", "aXaX"},
                                           ReplaceCase{"aaa", "aa", "b", "ba"}, ReplaceCase{"text", "", "x", "text"},
                                           ReplaceCase{"text", "q", "x", "text"}, ReplaceCase{"a-b", "-", "", "ab"}));

struct SizeCase {
    long long bytes;
    const char* expected;
};

class DisplaySizeTest : public ::testing::TestWithParam<SizeCase> {};

// From 1048576 bytes on, the size is first cut to whole kilobytes, then shown as megabytes plus
// the remaining kilobytes / 1024. 1572864 bytes are 1 MB and 512 KB, so "1.50 MB". Rounding to two
// places can still reach the next number: 1 + 1023/1024 shows as "2.00 MB".
TEST_P(DisplaySizeTest, KilobytesThenWholeMegabytesAndKilobytes) {
    EXPECT_EQ(ToolsHelper::bytesToDisplaySize(GetParam().bytes), GetParam().expected) << GetParam().bytes;
}

// The last case is past the 32-bit range, which is why the count is a long long; there is no step
// up to gigabytes.
INSTANTIATE_TEST_SUITE_P(Cases, DisplaySizeTest,
                         ::testing::Values(SizeCase{0, "0.00 KB"}, SizeCase{1536, "1.50 KB"},
                                           SizeCase{1048575, "1024.00 KB"},  // still below 1024 KB
                                           SizeCase{1048576, "1.00 MB"}, SizeCase{1572864, "1.50 MB"},
                                           SizeCase{1048576 + 1023, "1.00 MB"},  // part of a kilobyte dropped
                                           SizeCase{1048576 + 1024 * 1023 + 1023, "2.00 MB"},  // 1 + 1023/1024
                                           SizeCase{5368709120LL, "5120.00 MB"}));

struct TimeCase {
    // Seconds since the start of 1970 in UTC.
    int time;
    bool withSeconds, withDate;
    const char* expected;
};

class TimeStringTest : public ::testing::TestWithParam<TimeCase> {};

// The second argument chooses the clock: false gives UTC, so these results do not depend on the
// machine's time zone.
TEST_P(TimeStringTest, InUtc) {
    const TimeCase& c = GetParam();
    EXPECT_EQ(ToolsHelper::convertTimeToString(c.time, false, c.withSeconds, c.withDate), c.expected);
}

// The name spells the moment in UTC: 2021-03-03, 09:05:07.
const int k20210303_090507 = 1614762307;

// The edges are the last second of 1999, where one second more would change each field, and 0, the
// start of the count. Two spaces part the time from the date.
INSTANTIATE_TEST_SUITE_P(Cases, TimeStringTest,
                         ::testing::Values(TimeCase{k20210303_090507, true, true, "09:05:07  2021-03-03"},
                                           TimeCase{k20210303_090507, false, false, "09:05"},
                                           TimeCase{k20210303_090507, true, false, "09:05:07"},
                                           TimeCase{k20210303_090507, false, true, "09:05  2021-03-03"},
                                           TimeCase{946684799, true, true, "23:59:59  1999-12-31"},
                                           TimeCase{0, false, true, "00:00  1970-01-01"}));

TEST(TimeStringLocalTest, LocalTimeFollowsTheTimeZone) {
    const char* previous = std::getenv("TZ");
    // Copied because setenv may invalidate the pointer that getenv returned. The pointer itself is
    // later used just to tell an unset variable from an empty one.
    const std::string saved = previous ? previous : "";
    setenv("TZ", "XST-9", 1);  // nine hours east of UTC, no summer time
    // Makes the C library read the changed TZ; it is needed again after the old value is put back.
    tzset();
    const std::string local = ToolsHelper::convertTimeToString(k20210303_090507, true, false, true);
    // 18:05 local time plus 15 hours is 33:05, that is 09:05 on the next day, so the date has to
    // follow the local clock too.
    const std::string nextDay = ToolsHelper::convertTimeToString(k20210303_090507 + 15 * 3600, true, false, true);
    // TZ belongs to the whole process, so it is restored before the results are checked, and
    // removed again if it was not set before.
    if (previous) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
    EXPECT_EQ(local, "18:05  2021-03-03");
    EXPECT_EQ(nextDay, "09:05  2021-03-04");
}

}  // namespace
