#pragma once
// Number conversions that never overflow.
#include <climits>
#include <cmath>

namespace engine {

// A double as int: truncated toward zero, saturated to the int range; NaN gives 0.
inline int saturatingToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}

}  // namespace engine
