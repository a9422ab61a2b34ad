// Ads, interstitials, reward videos, the offerwall, more games and rating prompts.
#include "framework/utils/ZQUtils.h"
#include "framework/utils/ZQUtilsDetail.h"

#include "engine/base/Clock.h"
#include "engine/platform/UserDefault.h"

#include <map>

using zq_detail::flag;
using zq_detail::format;
using zq_detail::join;
using zq_detail::text;

namespace {

// Payout record for one reward key. The two fields change separately: withdrawing the unlock
// clears the flag but keeps the time, so the waiting period still runs.
struct Reward {
    bool rewarded = false;
    int64_t timeMs = 0;  // monotonic time of the last payout
};

// Ad state shared by the functions below. It lives in memory and nothing here saves it, so
// counters, unlocks and the disabled switch start afresh with each process.
struct AdState {
    bool disabled = false;
    // Design y of the last showAds call, or -1 before the first one.
    int bannerY = -1;
    // Requests since the last reset, shared by the startup, resume and play button paths.
    int interstitialCounter = 0;
    std::string rewardKey;
    // Seconds to wait after a payout before the same key is offered again; zero or less turns the
    // wait off.
    float rewardInterval = 0.0f;
    std::map<std::string, Reward> rewards;
};

// The static local is built on first use, so a caller running during static initialisation still
// gets a constructed object.
AdState& ads() {
    static AdState state;
    return state;
}

// Monotonic time keeps the reward wait unaffected by changes to the device's clock setting.
int64_t nowMs() { return engine::Clock::instance().monotonicMs(); }

// The comparison is exact, so an empty or unexpected reply counts as no.
bool answersYes(int action) { return ZQUtils::callaction_retstr(action, "") == "Y"; }
bool answersOne(int action) { return ZQUtils::callaction_retstr(action, "") == "1"; }

}  // namespace

// ---------------------------------------------------------------- banner

void ZQUtils::showAds(const char* text, char type, int x, int y, int w, int h, ZQAlignment align,
                      const engine::Vec2& size) {
    // Stored before the disabled check, so getAdsLastPosY reports the requested position even when
    // no banner is sent.
    ads().bannerY = y;
    if (ads().disabled) return;
    // Negative positions and non-positive sizes skip the scaling and reach the platform unchanged.
    const int px = x >= 0 ? design2RuntimeX(x, align) : x;
    const int py = y >= 0 ? design2RuntimeY(y, align) : y;
    const int pw = w > 0 ? design2RuntimeW(w) : w;
    const int ph = h > 0 ? design2RuntimeH(h) : h;
    callaction_void(12, format("%c,%d,%d,%d,%d,%s,%d,%d", type, px, py, pw, ph, zq_detail::text(text),
                               design2RuntimeW(static_cast<int>(size.x)), design2RuntimeH(static_cast<int>(size.y)))
                            .c_str());
}

int ZQUtils::getAdsLastPosY() { return ads().bannerY; }

void ZQUtils::hideAds() { callaction_void(13, ""); }

void ZQUtils::removeAds() { callaction_void(35, ""); }

bool ZQUtils::isAdsVisible() { return answersYes(36); }

bool ZQUtils::isAdsReallyVisible() { return answersYes(57); }

engine::Size ZQUtils::getAdsSize(char type) {
    // The parsed pixels are cut to whole numbers before being scaled back to design units.
    float w = 0.0f, h = 0.0f;
    parsePositionString(callaction_retstr(102, std::string(1, type).c_str()), w, h);
    return engine::Size(runtime2DesignW(static_cast<int>(w)), runtime2DesignH(static_cast<int>(h)));
}

// Flips the switch that later show and prepare calls read. It sends nothing to the platform, so a
// banner already on screen is not touched here.
void ZQUtils::setAdsDisabled(bool disabled) { ads().disabled = disabled; }

bool ZQUtils::isAdsDisabled() { return ads().disabled; }

// ---------------------------------------------------------------- full-screen ads and interstitials

void ZQUtils::prepareAdsFullScreen(const char* text) {
    if (!ads().disabled) callaction_void(41, text);
}

void ZQUtils::showAdsFullScreen() {
    if (!ads().disabled) callaction_void(42, "");
}

// The location is ignored: every placement gets the same answer, and disabled ads answer false
// without asking the platform.
bool ZQUtils::isInterstitialReady(ZQChartboostLocation) { return !ads().disabled && answersOne(118); }

void ZQUtils::showChartboost(ZQChartboostLocation where) {
    if (!ads().disabled) callaction_void(31, std::to_string(where).c_str());
}

void ZQUtils::showChartboost(int every, bool force, bool force2, ZQChartboostLocation where) {
    AdState& state = ads();
    ++state.interstitialCounter;
    // With every = 3 and no force flag, calls one and two just count and the third shows the ad. A
    // forced show also restarts the count. The reset happens even if ads are disabled and
    // showChartboost(where) sends nothing.
    if (state.interstitialCounter == every || force || force2) {
        showChartboost(where);
        state.interstitialCounter = 0;
    }
}

void ZQUtils::showChartboostOnAppStartup(bool skip, bool force, bool force2, int every) {
    // Returning here leaves the counter alone, so a skipped launch does not bring the next
    // interstitial closer.
    if (isFirstRunAfterInstall() || skip) return;
    showChartboost(every, force, force2, ZQChartboostLocationStartup);
}

void ZQUtils::showChartboostOnAppResume(bool force, bool force2, int every) {
    showChartboost(every, force, force2, ZQChartboostLocationResume);
}

void ZQUtils::showChartboostOnPlayButton(bool, bool force, bool force2, int every) {
    // A press refused by canClick changes neither the counter nor the first-play setting.
    if (!canClick("playClick", 3000)) return;
    engine::UserDefault* settings = engine::UserDefault::getInstance();
    // A missing setting reads as true, so the first accepted press shows no ad and falls through
    // to record itself. Later presses take the counted path.
    if (!settings->getBoolForKey("isFirstPlay", true)) {
        showChartboost(every, force, force2, ZQChartboostLocationStartup);
        return;
    }
    settings->setBoolForKey("isFirstPlay", false);
    // Written out at once so that the first-play exemption is not granted again if the app is
    // killed soon after.
    settings->flush();
}

void ZQUtils::showOstrelCrossInterstitial() { callaction_void(135, ""); }

void ZQUtils::setChartboostParentControlEnabled() { callaction_void(97, ""); }

// ---------------------------------------------------------------- reward videos

bool ZQUtils::playGetFreeRewardVideo(const char* key) {
    // A refused tap keeps the previous reward key, and the false result tells the caller that no
    // video was requested.
    if (!canClick("_playGetFree_", 2000)) return false;
    // Set before the platform call, so code reacting to the video can read the key through
    // getLastRewardVideoLockKey.
    ads().rewardKey = text(key);
    callaction_void(51, "");
    return true;
}

bool ZQUtils::isGetFreeRewardVideoReady(const char* key) {
    const AdState& state = ads();
    const auto it = state.rewards.find(text(key));
    if (state.rewardInterval > 0.0f && it != state.rewards.end()) {
        // Whole seconds are compared, rounding down. With a 30 second interval, 29,999 ms after
        // the payout gives 29 and the video is held back; at 30,000 ms the platform is asked.
        const int64_t wholeSeconds = (nowMs() - it->second.timeMs) / 1000;
        if (static_cast<float>(wholeSeconds) < state.rewardInterval) return false;
    }
    return answersOne(52);
}

void ZQUtils::setGetFreeRewardIntervalTime(float seconds) { ads().rewardInterval = seconds; }

void ZQUtils::setGetFreeUnlocked(const char* key, bool rewarded) {
    auto& rewards = ads().rewards;
    const auto it = rewards.find(text(key));
    if (it == rewards.end()) {
        // Withdrawing a key that was never rewarded creates no record, so it cannot start a
        // waiting period.
        if (rewarded) rewards[text(key)] = Reward{true, nowMs()};
        return;
    }
    it->second.rewarded = rewarded;
    // Only a new reward restarts the wait; passing false keeps the old payout time.
    if (rewarded) it->second.timeMs = nowMs();
}

bool ZQUtils::isGetFreeUnlocked(const char* key) {
    const auto& rewards = ads().rewards;
    const auto it = rewards.find(text(key));
    return it != rewards.end() && it->second.rewarded;
}

// Drops the payout times along with the unlocks, which also ends any wait in progress.
void ZQUtils::clearGetFreeUnlocked() { ads().rewards.clear(); }

std::string ZQUtils::getLastRewardVideoLockKey() { return ads().rewardKey; }

// ---------------------------------------------------------------- offerwall and more games

bool ZQUtils::isOfferwallReady() { return answersOne(93); }

void ZQUtils::showOfferwall() { callaction_void(92, ""); }

void ZQUtils::checkOfferwallRewardOnStartup() { callaction_void(96, ""); }

void ZQUtils::showMoreGameButton(int x, int y, int w, int h, const char* text1, const char* text2,
                                 ZQAlignment align, char type) {
    const int px = x >= 0 ? design2RuntimeX(x, align) : x;
    const int py = y >= 0 ? design2RuntimeY(y, align) : y;
    const std::string head = format("%d,%d,%d,%d,%c", px, py, design2RuntimeW(w), design2RuntimeH(h), type);
    callaction_void(19, join({head, text(text1), text(text2)}, ",").c_str());
}

void ZQUtils::hideMoreGameButton() { callaction_void(20, ""); }

void ZQUtils::setMoreGameFolder(const char* folder) { callaction_void(24, folder); }

void ZQUtils::showMoreGameDialog(const char* text1, const char* text2) {
    callaction_void(25, join({text(text1), text(text2)}, ",").c_str());
}

void ZQUtils::setMoreGameDialogClickCallbackEnabled(bool enabled) { callaction_void(83, flag(enabled)); }

void ZQUtils::setMoreGameEventCallbackEnabled() { callaction_void(89, ""); }

// Anything but "0" means enabled, including an empty reply.
bool ZQUtils::isMoreGameEnabled() { return callaction_retstr(79, "") != "0"; }

void ZQUtils::updateMoreGameData(const char* data, bool on, const char* appId) {
    const std::string id = text(appId);
    // The message is a warning to the developer; the data is still sent afterwards.
    if (id.empty() || id == "debug_appid") showMessage("ERROR", "please set APPID");
    callaction_void(21, join({text(data), flag(on), id}, ",").c_str());
}

// ---------------------------------------------------------------- rating

void ZQUtils::callRating(bool asked, const char* t1, const char* t2, const char* t3, bool on) {
    // Both actions take the same four fields; asked picks 23 for a prompt the game requests and 22
    // for the startup and first-time checks.
    callaction_void(asked ? 23 : 22, join({text(t1), text(t2), text(t3), flag(on)}, ",").c_str());
}

void ZQUtils::checkRatingOnStartup(const char* t1, const char* t2, const char* t3, bool on) {
    callRating(false, t1, t2, t3, on);
}

void ZQUtils::firstTimeRating(const char* t1, const char* t2, const char* t3) { callRating(false, t1, t2, t3, false); }

void ZQUtils::promptForRating(const char* t1, const char* t2, const char* t3, bool on) {
    callRating(true, t1, t2, t3, on);
    umengEvent0("initiativeRate");
}

void ZQUtils::setRateClickCallbackEnabled(bool enabled) { callaction_void(86, flag(enabled)); }
