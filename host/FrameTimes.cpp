/*
 * Sums up the wall times that add() collected, one per frame. summary() takes the longest frame
 * directly and reads the median and the 99th percentile from a sorted copy; describe() turns the
 * result into one line, and longestIn() looks at a range of frame numbers.
 */
#include "FrameTimes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// The nearest-rank percentile of sorted times (p in 0..100).
double percentile(const std::vector<double>& sorted, double p) {
    // Five times and p = 50 give ceil(2.5) = 3, so sorted[2]; p = 99 gives ceil(4.95) = 5, the
    // longest. The list must not be empty, or the index would wrap below zero.
    const size_t rank = static_cast<size_t>(std::ceil(p / 100.0 * static_cast<double>(sorted.size())));
    return sorted[std::min(sorted.size(), std::max<size_t>(rank, 1)) - 1];
}

}  // namespace

FrameTimes::Summary FrameTimes::summary() const {
    Summary summary;
    summary.frames = _times.size();
    if (_times.empty()) return summary;
    const auto longest = std::max_element(_times.begin(), _times.end());
    summary.longestMs = *longest;
    summary.longestFrame = static_cast<size_t>(longest - _times.begin()) + 1;
    // Sorted as a copy, since the position in _times is the frame number.
    std::vector<double> sorted = _times;
    std::sort(sorted.begin(), sorted.end());
    summary.medianMs = percentile(sorted, 50);
    summary.p99Ms = percentile(sorted, 99);
    return summary;
}

double FrameTimes::longestIn(size_t first, size_t last) const {
    double longest = 0;
    for (size_t frame = std::max<size_t>(first, 1); frame <= last && frame <= _times.size(); ++frame)
        longest = std::max(longest, _times[frame - 1]);
    return longest;
}

std::string FrameTimes::describe(const Summary& summary) {
    char text[160];
    std::snprintf(text, sizeof text, "frame times: %zu frames, median %.1f ms, 99th %.1f ms, longest %.1f ms (frame %zu)",
                  summary.frames, summary.medianMs, summary.p99Ms, summary.longestMs, summary.longestFrame);
    return text;
}
