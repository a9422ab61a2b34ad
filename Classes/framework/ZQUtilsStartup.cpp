// Click debounce, clocks, start-up with the first-run flags, and scene changes.
#include "framework/ZQUtils.h"
#include "framework/ZQUtilsDetail.h"

#include "engine/base/Clock.h"

#include <map>
#include <string_view>

namespace {

// Key to the monotonic time (ms) of its last accepted click. Only grows.
std::map<std::string, int64_t, std::less<>>& clickTimes() {
    static std::map<std::string, int64_t, std::less<>> times;
    return times;
}

}  // namespace

bool ZQUtils::canClick(const char* key, long ms) {
    const int64_t now = engine::Clock::instance().monotonicMs();
    auto& times = clickTimes();
    const std::string_view name = zq_detail::text(key);
    auto it = times.find(name);
    if (it == times.end()) {
        times.emplace(std::string(name), now);
        return true;
    }
    if (now - it->second <= ms) return false;
    it->second = now;
    return true;
}

long long ZQUtils::millisecond() { return engine::Clock::instance().wallClockMs(); }
