#pragma once
// Small checks shared by the atlas and skeleton readers, which read untrusted files.
#include <cmath>
#include <string>

namespace engine {
namespace skeleton_detail {

// Coordinates, sizes, times and angles beyond this magnitude are treated as corrupt.
constexpr double kMaxMagnitude = 1.0e6;

inline bool isSane(double value) { return std::isfinite(value) && std::fabs(value) <= kMaxMagnitude; }

// "file" plus its folder: "a/b/c.atlas" gives "a/b/"; "c.atlas" gives "".
inline std::string folderOf(const std::string& file) {
    size_t slash = file.find_last_of('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

}  // namespace skeleton_detail
}  // namespace engine
