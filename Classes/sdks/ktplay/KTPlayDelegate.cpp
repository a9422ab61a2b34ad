/*
 * Keeps the player logged in to the installed SDK and its nickname in step with the player's name.
 * Showing the window and logging in both run checkLogin, which starts a login or, when only the
 * name differs, goes straight to the success path. That path stores the name and sends it as a
 * profile update.
 */
#include "sdks/ktplay/KTPlayDelegate.h"

#include "data/GameData.h"
#include "data/Singleton.h"
#include "framework/utils/ResetRegistry.h"

#include "engine/base/MainThread.h"
#include "engine/platform/Log.h"

std::string KTPlayDelegate::s_ktplayUserName;

namespace {

std::shared_ptr<KTPlaySdk>& installed() {
    static std::shared_ptr<KTPlaySdk> sdk;
    // Joins the registry once, on first use. The hook clears the nickname together with the SDK,
    // so a name sent to the old SDK is not taken as known by the next one.
    static const bool joined = [] {
        ResetRegistry::join(&sdk, "KTPlayDelegate", [] {
            sdk.reset();
            KTPlayDelegate::s_ktplayUserName.clear();
        });
        return true;
    }();
    (void)joined;
    return sdk;
}

void logLine(const char* function, const char* message) {
    engine::log::print(engine::LogPriority::Debug, "ZQUtils", "%s: %s", function, message);
}

const std::string& playerName() { return morvaxen::Singleton<GameData>::getInstance()->getName(); }

}  // namespace

void KTPlayDelegate::setSdk(std::shared_ptr<KTPlaySdk> sdk) { installed() = std::move(sdk); }

KTPlaySdk* KTPlayDelegate::sdk() { return installed().get(); }

void KTPlayDelegate::checkLogin(const char* function, int userCode) {
    KTPlaySdk* kt = sdk();
    if (!kt) return;
    if (kt->isLoggedIn()) {
        logLine(function, "KTPlay check user nickname in ChapterMap.");
        // With "Ann" stored and "Bea" current, the success path is reused to store and send "Bea";
        // equal names send nothing.
        if (playerName() != s_ktplayUserName) ktplayLoginWithGameUserCallback(true);
        return;
    }
    logLine(function, "KTPlay login with game account in ChapterMap.");
    kt->loginWithGameUser(gameUserId(userCode), [](bool success, const std::string&) {
        engine::runOnMainThread([success] { ktplayLoginWithGameUserCallback(success); });
    });
}

void KTPlayDelegate::showKTPlay(int userCode) {
    checkLogin("showKTPlay", userCode);
    // The window opens without waiting for the login's answer.
    if (KTPlaySdk* kt = sdk()) kt->show();
}

void KTPlayDelegate::loginKTPlay(int userCode) { checkLogin("loginKTPlay", userCode); }

void KTPlayDelegate::setKTPlayNotificationEnabled(bool enabled) {
    if (KTPlaySdk* kt = sdk()) kt->setNotificationEnabled(enabled);
}

bool KTPlayDelegate::ktplayIsEnabled() {
    KTPlaySdk* kt = sdk();
    return kt && kt->isEnabled();
}

void KTPlayDelegate::ktplayLoginWithGameUserCallback(bool success) {
    if (!success) {
        logLine("ktplayLoginWithGameUserCallback", "=== KTPlay login failed.");
        return;
    }
    logLine("ktplayLoginWithGameUserCallback", "=== KTPlay Login Success!");
    // Stored before the SDK confirms, so checks made while the update is pending do not send the
    // same name again.
    s_ktplayUserName = playerName();
    if (KTPlaySdk* kt = sdk()) {
        kt->updateProfile(s_ktplayUserName, std::string(), 0, [](bool ok) {
            engine::runOnMainThread([ok] { ktplayUpdateProfileCallback(ok); });
        });
    }
}

void KTPlayDelegate::ktplayUpdateProfileCallback(bool success) {
    if (success) return;
    logLine("ktplayUpdateProfileCallback", "==== KTPlay update user profile failed.");
    // An empty stored name differs from any non-empty player name, so the next check while logged
    // in retries the update.
    s_ktplayUserName.clear();
}
