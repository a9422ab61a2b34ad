// Click debounce, clocks, start-up with the first-run flags, and scene changes.
#include "framework/utils/ZQUtils.h"
#include "framework/utils/GameLog.h"
#include "framework/utils/ZQUtilsDetail.h"

#include "framework/utils/ZQUtilsTimer.h"

#include "engine/base/Clock.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Transition.h"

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
    // Monotonic time, so a change of the device's clock neither blocks clicks nor lets extra ones
    // through.
    const int64_t now = engine::Clock::instance().monotonicMs();
    auto& times = clickTimes();
    const std::string_view name = zq_detail::text(key);
    auto it = times.find(name);
    if (it == times.end()) {
        times.emplace(std::string(name), now);
        return true;
    }
    // A refused click does not move the stored time, so repeated tapping does not prolong the
    // wait. After a click accepted at 1000 with ms = 300, one at 1300 is refused and one at 1301
    // is accepted.
    if (now - it->second <= ms) return false;
    it->second = now;
    return true;
}

// Wall-clock time, which can jump when the device's clock is set; canClick uses the monotonic
// clock for intervals.
long long ZQUtils::millisecond() { return engine::Clock::instance().wallClockMs(); }

void ZQUtils::delayExecute(float delay, const Job& job) { ZQUtilsTimer::delayExecute(delay, job); }

void zq_detail::recordLaunch() {
    engine::UserDefault* settings = engine::UserDefault::getInstance();
    // The first launch clears just isFirstRunAfterInstall2, and the second clears
    // isFirstRunAfterInstall. The latter thus reads true throughout the first session.
    if (settings->getBoolForKey("isFirstRunAfterInstall2", true)) {
        settings->setBoolForKey("isFirstRunAfterInstall2", false);
    } else {
        settings->setBoolForKey("isFirstRunAfterInstall", false);
    }
    settings->flush();
}

void ZQUtils::start() {
    static bool started = false;
    // The guard matters for the flags: a second recordLaunch in the same process would end the
    // first run early.
    if (started) return;
    started = true;
    ZQUtilsTimer::getInstance();
    zq_detail::registerNativeEntry();
    zq_detail::recordLaunch();
    checkIapPurchaseFinish();
}

bool ZQUtils::isFirstRunAfterInstall() {
    return engine::UserDefault::getInstance()->getBoolForKey("isFirstRunAfterInstall", true);
}

// Turns false as soon as recordLaunch has run once, so it has to be asked before start().
bool ZQUtils::isInstallRun() { return engine::UserDefault::getInstance()->getBoolForKey("isFirstRunAfterInstall2", true); }

bool ZQUtils::isUseNewAndroidAdRule() {
    return engine::UserDefault::getInstance()->getIntegerForKey("IsNewOstrelAndroidNativeVersion", 0) == 1;
}

void ZQUtils::setOstrelNativeAndroidVersion(int version) {
    // Stores 1 on the answer "Y"; other answers leave an earlier 1 in place.
    if (callaction_retstr(136, std::to_string(version).c_str()) == "Y") {
        engine::UserDefault::getInstance()->setIntegerForKey("IsNewOstrelAndroidNativeVersion", 1);
    }
}

int ZQUtils::getSystemUptime() { return zq_detail::leadingInt(callaction_retstr(80, "")); }

void ZQUtils::onAppResume(bool) {}

void ZQUtils::showScene(engine::Scene* scene, float duration) {
    if (!scene) {
        game_log::error(__func__, "no scene to show");
        return;
    }
    if (duration != 0.0f) {
        // Wraps the scene in a fade and hands it to the other overload, whose null check also
        // covers a failed create.
        showScene(engine::TransitionFade::create(duration, scene));
        return;
    }
    engine::Director::getInstance()->replaceScene(scene);
}

void ZQUtils::showScene(engine::TransitionScene* transition) {
    if (!transition) {
        game_log::error(__func__, "no transition to show");
        return;
    }
    engine::Director::getInstance()->replaceScene(transition);
}
