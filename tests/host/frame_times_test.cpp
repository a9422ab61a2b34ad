/*
 * Feeds lists of frame times into FrameTimes and checks the resulting summary, including the empty
 * list, then the text describe makes of it with one decimal.
 */
#include "FrameTimes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct FrameTimesCase {
    const char* what;
    std::vector<double> times;
    double median, p99, longest;
    size_t longestFrame;
};

TEST(FrameTimesTest, SummaryGivesMedianNinetyNinthAndTheLongestWithItsNumber) {
    std::vector<double> hundred;
    for (int i = 1; i <= 100; ++i) hundred.push_back(i == 37 ? 500 : i);  // one spike at frame 37
    // The expected values are picked from the sorted times, not averaged: of 2, 4, 9, 9 the median
    // is the second, 4, not 6.5. Among the hundred, 37 is missing and 500 sorts last, so the 50th
    // value is 51 and the 99th is 100. Frame numbers count from 1, with 0 for no frames.
    const FrameTimesCase cases[] = {
        {"none", {}, 0, 0, 0, 0},
        {"one frame", {7}, 7, 7, 7, 1},
        {"odd count", {5, 1, 3}, 3, 5, 5, 1},
        {"the first of equal longest", {2, 9, 4, 9}, 4, 9, 9, 2},
        {"a spike among a hundred", hundred, 51, 100, 500, 37},  // the spike moves the median up
    };
    for (const FrameTimesCase& c : cases) {
        FrameTimes times;
        for (double t : c.times) times.add(t);
        const FrameTimes::Summary summary = times.summary();
        EXPECT_EQ(summary.frames, c.times.size()) << c.what;
        EXPECT_DOUBLE_EQ(summary.medianMs, c.median) << c.what;
        EXPECT_DOUBLE_EQ(summary.p99Ms, c.p99) << c.what;
        EXPECT_DOUBLE_EQ(summary.longestMs, c.longest) << c.what;
        EXPECT_EQ(summary.longestFrame, c.longestFrame) << c.what;
    }
    FrameTimes spike;
    for (double t : hundred) spike.add(t);
    EXPECT_EQ(FrameTimes::describe(spike.summary()),
              "frame times: 100 frames, median 51.0 ms, 99th 100.0 ms, longest 500.0 ms (frame 37)");
}

}  // namespace
