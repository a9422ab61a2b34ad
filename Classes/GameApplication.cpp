/*
 * Brings the game up and carries it through pauses and returns. Launch prepares the view and the
 * scale factors, then the language and ad settings, and only then runs the first scene and starts
 * the framework services. Going to the background stores a time stamp, and the return compares it
 * with the clock to choose between continuing the session and starting a new one. The session
 * timer is a member of the application and does its work through the engine's scheduler.
 */
#include "GameApplication.h"

#include "Common.h"
#include "CommonTemplate.h"
#include "Splash.h"
#include "config/ConfigLanguageSetting.h"
#include "data/GameData.h"
#include "framework/utils/GameLog.h"
#include "framework/utils/ZQUtils.h"
#include "game/manager/ScheduleManager.h"
#include "kit/KXDecryptFileUtils.h"
#include "kit/KXLocalNotification.h"

#include "engine/base/Clock.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/View.h"

#include <cstring>

// Both factors stay at 1 until launch has fixed the design resolution; code that reads them
// earlier gets unscaled sizes.
float TO_SCALE_WIDTH = 1.0f;
float TO_SCALE_HEIGHT = 1.0f;

namespace {

constexpr const char* kHuaweiStore = "Huawei_InTouch";
constexpr const char* kYunOSStore = "YunOS";
constexpr int kEnglish = 0;

bool isStore(const char* name) { return ZQUtils::getPlatformStoreName() == name; }

int64_t nowMs() { return engine::Clock::instance().monotonicMs(); }

// The Java side's more-games dialog sounds: "show", "close" and "selected".
void onMoreGameEvent(engine::EventCustom* event) {
    const char* what = static_cast<const char*>(event->getUserData());
    // An event without a text is ignored, and a text other than the three below plays nothing.
    if (!what) return;
    if (std::strcmp(what, "show") == 0) {
        Common::sound.play("Common:popup");
    } else if (std::strcmp(what, "close") == 0) {
        Common::sound.play("Common:close");
    } else if (std::strcmp(what, "selected") == 0) {
        Common::sound.play("Common:button");
    }
}

ScheduleManager* scheduleManager() {
    return morvaxen::Singleton<GameData>::getInstance()->getSystemData().getScheduleManager();
}

}  // namespace

// ---------------------------------------------------------------- session timer

GameApplicationTimer::~GameApplicationTimer() {
    // The scheduled callbacks are bound to this object, so they are taken off the scheduler before
    // it goes.
    engine::Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
}

void GameApplicationTimer::sessionStart() {
    // Interval 0 and repeat 0 make this a single call after kDelay, not a repeating timer.
    engine::Director::getInstance()->getScheduler()->schedule(&GameApplicationTimer::onSessionStartTimer, this, 0.0f, 0,
                                                              kDelay, false);
}

void GameApplicationTimer::sessionResume() {
    engine::Director::getInstance()->getScheduler()->schedule(&GameApplicationTimer::onSessionResumeTimer, this, 0.0f,
                                                              0, kDelay, false);
}

void GameApplicationTimer::onSessionStartTimer(float) { refreshMoreGameData(); }

void GameApplicationTimer::onSessionResumeTimer(float) { refreshMoreGameData(); }

void GameApplicationTimer::refreshMoreGameData() {
    if (isStore(kHuaweiStore)) return;
    const std::string appId = CommonTemplate::valueOf("Google:THIS_APP_ID");
    ZQUtils::updateMoreGameData("", true, appId.c_str());
}

// ---------------------------------------------------------------- application

GameApplication::GameApplication() { KXDecryptFileUtils::getInstance()->loadSettings(); }

GameApplication::~GameApplication() = default;

void GameApplication::initGLContextAttrs() {
    engine::GLContextAttrs attrs;
    attrs.redBits = attrs.greenBits = attrs.blueBits = attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    engine::View::setGLContextAttrs(attrs);
}

bool GameApplication::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    engine::View* view = director->getOpenGLView();
    // A view that the host has already set is kept; the projection and resolution below are
    // applied in either case.
    if (!view) {
        view = engine::View::create("Ostrel Game");
        director->setOpenGLView(view);
    }
    director->setProjection(engine::Director::Projection::_2D);
    view->setDesignResolutionSize(kDesignWidth, kDesignHeight, engine::ResolutionPolicy::FIXED_WIDTH);
    const engine::Size visible = director->getVisibleSize();
    // Has to follow setDesignResolutionSize(), because the visible size depends on it. With a
    // fixed width, a 1080 x 2400 screen shows 720 x 1600 design units, giving factors of 1 and
    // 1.25.
    TO_SCALE_WIDTH = visible.width / kDesignWidth;
    TO_SCALE_HEIGHT = visible.height / kDesignHeight;

    // Set before the splash is created, so that the first scene already finds the language chosen.
    ConfigLanguageSetting::instance()->setCurLanguage(kEnglish);
    // Also ahead of the first scene, so ads are off on this store before any scene can ask for
    // one.
    if (isStore(kHuaweiStore)) ZQUtils::setAdsDisabled(true);
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60.0);
    director->runWithScene(Splash::createScene());

    ZQUtils::start();
    ZQUtils::randomize();
    _sessionTimer.sessionStart();
    Common::loadCommonEffect();
    ZQUtils::setMoreGameEventCallbackEnabled();
    director->getEventDispatcher()->addCustomEventListener("kxMoreGameEvent", onMoreGameEvent);
    KXLocalNotification::clearLocalNotification();
    game_log::debug(__func__, "-- APP TARGET Google --");
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
    ZQUtils::pauseSound3x();
    // The start of the absence that applicationWillEnterForeground() measures.
    _backgroundTime = nowMs();
    scheduleManager()->appDidEnterBackground();
    // Notifications are set on leaving and cleared at launch and on return, so they are meant only
    // for the time the player is away.
    KXLocalNotification::setLocalNotification();
}

void GameApplication::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
    ZQUtils::resumeSound();
    scheduleManager()->appWillEnterForeground();
    const int64_t away = nowMs() - _backgroundTime;
    bool newSession = false;
    // An app left at 500000 ms continues its session at 589999 (89999 away) and starts a new one
    // at 590000 (exactly 90000 away).
    if (away < kNewSessionMs) {
        game_log::debug(__func__, "session resume less than:", static_cast<int>(kNewSessionMs));
    } else {
        // The store check holds back the interstitial alone; the delayed refresh and the
        // new-session flag follow on every store.
        if (!isStore(kYunOSStore)) ZQUtils::showChartboostOnAppResume(true, false, 1);
        _sessionTimer.sessionResume();
        newSession = true;
    }
    KXLocalNotification::clearLocalNotification();
    ZQUtils::onAppResume(newSession);
}
