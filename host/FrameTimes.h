#pragma once
// The wall time of each frame the host ran, and their summary for --frame-times: the median,
// the 99th percentile and the longest frame with its number (frames count from 1).
#include <cstddef>
#include <string>
#include <vector>

class FrameTimes {
public:
    struct Summary {
        size_t frames = 0;
        double medianMs = 0;
        double p99Ms = 0;     // the smallest time that 99 % of the frames do not exceed
        double longestMs = 0;
        size_t longestFrame = 0;  // 0 when there was no frame
    };

    void add(double milliseconds) { _times.push_back(milliseconds); }
    Summary summary() const;
    // The longest of the frames first .. last (numbers from 1, clipped to those there are); 0
    // when none is there.
    double longestIn(size_t first, size_t last) const;
    size_t count() const { return _times.size(); }
    // "frame times: 300 frames, median 4.1 ms, 99th 9.8 ms, longest 41.0 ms (frame 181)".
    static std::string describe(const Summary& summary);

private:
    std::vector<double> _times;
};
