/*
 * Switches from one game scene to another behind a loading screen, shown either as a scene of its
 * own or as an overlay on the running scene. gotoScene checks the request and picks the way,
 * gotoPhase puts up or advances the screen, and doLoading carries out the current phase. The load
 * phase frees caches, starts the target's preloads, counts them down and then builds the next
 * scene. A static busy flag, set in gotoPhase together with the back-key lock and cleared by
 * endSwitch, keeps a second switch from starting meanwhile.
 */
#include "kit/Loading.h"

#include "Common.h"
#include "SceneManager.h"
#include "framework/utils/GameLog.h"
#include "framework/layout/ZQLayerJson.h"
#include "framework/layout/ZQLayerJsonPreload.h"
#include "framework/skeleton/ZQSkeletonDataCache.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/utils/ZQUtils.h"
#include "kit/KXToolbar.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Clock.h"
#include "engine/base/Vector.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <cstdio>

int Loading::s_loadingType = 2;
bool Loading::s_isLoading = false;
bool Loading::s_videoAdsPlaying = false;
// Static, so the dots of a new loading screen carry on from the step where the last one stopped.
int Loading::s_dotsStep = 1;

namespace {

// The node's centre at the point.
void placeCentred(engine::Node* node, const engine::Vec2& point) {
    node->setIgnoreAnchorPointForPosition(false);
    node->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    node->setPosition(point);
}

// kDirect shows the next scene with no loading screen, kScene puts a loading scene in between, and
// kOverlay keeps the running scene and swaps its children under an overlay.
enum LoadingType : int { kDirect = 1, kScene = 2, kOverlay = 3 };

constexpr float kDotsSeconds = 0.5f;
constexpr float kWatchdogSeconds = 1.0f;
constexpr int kBackgrounds = 6;

engine::Director* director() { return engine::Director::getInstance(); }

int64_t nowMs() { return engine::Clock::instance().monotonicMs(); }

std::string numberText(GameNumber number) { return std::to_string(static_cast<int>(number)); }

// Ends every timed or delayed effect of the sound-table player, then every effect.
void stopShellSounds() {
    for (const auto& slot : Common::sound.getConParams()) {
        ConParam* param = Common::sound.findConParam(slot.first);
        param->paused = false;
        param->state = ConParam::Started;
    }
    ZQUtils::stopAllEffect();
}

}  // namespace

// ---------------------------------------------------------------- switching

Loading* Loading::gotoScene(GameNumber number, void* data) {
    // Tested first, so that an unknown number leaves the current scene and its music untouched.
    if (!PLoader::getLoader(number)) {
        game_log::error(__func__, "no scene is registered for game number " + numberText(number));
        return nullptr;
    }
    ZQUtils::stopBackgroundMusic();
    stopShellSounds();
    if (s_isLoading) {
        game_log::warn(__func__, "a scene switch is under way; refused game number " + numberText(number));
        return nullptr;
    }
    const bool overlay = static_cast<int>(number) == kOverlayGameNumber;
    s_loadingType = overlay ? kOverlay : kScene;
    // A flag left set by an earlier advertisement would make createAndShowNextScene hold the new
    // scene back.
    s_videoAdsPlaying = false;
    // The overlay has to slide in before it may load; a loading scene is faded in by its
    // transition and starts with the load phase.
    return gotoPhase(number, data, overlay ? PhaseSlideIn : PhaseLoad);
}

Loading* Loading::gotoPhase(GameNumber number, void* data, Phase phase) {
    // Just the first overlay phase is refused while busy. The overlay's own later calls arrive
    // with the flag set and must pass.
    if (phase == PhaseSlideIn && s_isLoading) return nullptr;
    // From here on, a path that gives up has to call endSwitch, or the back key stays off and
    // later switches are refused.
    s_isLoading = true;
    KXToolbar::setBackKeyEnabled(false);
    engine::Scene* running = director()->getRunningScene();
    if (s_loadingType == kDirect) {
        ZQUtils::showScene(createNextScene(number, data), kFadeSeconds);
        endSwitch();
        return nullptr;
    }
    if (s_loadingType == kScene) {
        Loading* loading = create(number, data, phase);
        if (!loading) {
            endSwitch();
            return nullptr;
        }
        // Loading does not start here: the layer's onEnterTransitionDidFinish calls doLoading once
        // the fade is over.
        ZQUtils::showScene(SceneManager::createSceneWith(loading), kFadeSeconds);
        askVideoAds(number);
        return loading;
    }
    if (s_loadingType != kOverlay || !running) {
        endSwitch();
        return nullptr;
    }
    if (phase == PhaseSlideIn) {
        Loading* loading = create(number, data, phase);
        running->addChild(loading, kOverlayZOrder, kOverlayTag);
        askVideoAds(number);
        return loading;
    }
    // The later phases find the overlay by its tag, because this function is called without a
    // layer pointer.
    auto* overlay = dynamic_cast<Loading*>(running->getChildByTag(kOverlayTag));
    if (!overlay) {
        game_log::error(__func__, "the loading overlay is gone");
        endSwitch();
        return nullptr;
    }
    if (phase == PhaseLoad) {
        // The old content goes; the vector keeps every child alive until the load started.
        engine::Vector<engine::Node*> old;
        // The children are collected first, since removing one while walking the scene's own list
        // would change that list under the loop.
        for (engine::Node* child : running->getChildren()) {
            if (child != overlay) old.pushBack(child);
        }
        for (engine::Node* child : old) child->removeFromParentAndCleanup(true);
    }
    overlay->setPhase(phase);
    // The overlay entered the scene long ago, so no enter event will start this phase; it is
    // started by hand.
    overlay->doLoading();
    return overlay;
}

void Loading::askVideoAds(GameNumber number) {
    if (shouldDisplayVideoAds(number)) playVideoAds(isVideoAdsBlockLoading(number));
}

void Loading::endSwitch() {
    s_isLoading = false;
    KXToolbar::setBackKeyEnabled(true);
}

engine::Node* Loading::createNextSceneNode(GameNumber number, void* data) {
    const PLoader* loader = PLoader::getLoader(number);
    if (!loader || !loader->getCreateSceneSelector()) {
        game_log::error(__func__, "no scene is registered for game number " + numberText(number));
        return nullptr;
    }
    return loader->getCreateSceneSelector()(data);
}

engine::Scene* Loading::createNextScene(GameNumber number, void* data) {
    return SceneManager::createSceneWith(createNextSceneNode(number, data));
}

// ---------------------------------------------------------------- the loading layer

Loading* Loading::create(GameNumber number, void* data, Phase phase) {
    return engine::createWith<Loading>(number, data, phase);
}

bool Loading::init(GameNumber number, void* data, Phase phase) {
    if (!ZQLayer::init()) return false;
    _number = number;
    _data = data;
    _phase = phase;
    // Nothing below the loading screen takes a touch while it is shown.
    const engine::Size win = director()->getWinSize();
    setClickAble(true);
    noClickMoveEffect();
    setTouchSwallowsTouches(true);
    setCustomizeTouchRect(engine::Rect(0, 0, win.width, win.height), false);
    initLayout();
    return true;
}

void Loading::initLayout() {
    _layout = ZQLayerJson::create(kLayout);
    if (!_layout) {
        game_log::error("Loading::init", std::string("the loading layout does not load: ") + kLayout);
        // A missing layout is not fatal: init still succeeds, and doLoading replaces the slides
        // with delays of the same length.
        return;
    }
    if (ZQSprite* background = _layout->getSubSprite("Sprite")) {
        char file[40];
        // A draw of 3 gives game/scene/loading04.png. The buffer of 40 holds the name for whatever
        // int is drawn.
        std::snprintf(file, sizeof file, "game/scene/loading%02d.png", ZQUtils::randomInt(kBackgrounds) + 1);
        background->loadSpriteTexture(file, false, true);
    }
    const engine::Size win = director()->getWinSize();
    // For the slide-in the layout's centre starts on the window's top edge, and doLoading moves it
    // down to the middle: from 640 to 320 in a window 640 high.
    placeCentred(_layout, engine::Vec2(win.width / 2, _phase == PhaseSlideIn ? win.height : win.height / 2));
    startDots();
    addChild(_layout);
}

void Loading::startDots() {
    // The repeating action runs on the first dot itself, so a layout without that node shows no
    // dot animation.
    engine::Node* first = _layout->getSubNode("item_loading_1");
    if (!first) return;
    auto* dots = engine::RepeatForever::create(engine::Sequence::create(
        engine::DelayTime::create(kDotsSeconds), engine::CallFunc::create([this] { showDots(); })));
    dots->setTag(kDotsTag);
    first->runAction(dots);
}

// Dot 1 for the steps 1 to 3, dot 2 for 2 and 3, dot 3 for 3, none for 4.
void Loading::showDots() {
    const char* const names[] = {"item_loading_1", "item_loading_2", "item_loading_3"};
    for (int i = 0; i < 3; ++i) {
        if (engine::Node* dot = _layout->getSubNode(names[i])) dot->setVisible(s_dotsStep >= i + 1 && s_dotsStep <= 3);
    }
    // The step runs 1, 2, 3, 4 and back to 1, as 4 % 4 + 1 is 1; at half a second a step, one
    // round takes two seconds.
    s_dotsStep = s_dotsStep % 4 + 1;
}

void Loading::onEnterTransitionDidFinish() {
    ZQLayer::onEnterTransitionDidFinish();
    doLoading();
}

void Loading::onExit() {
    // The preload listeners capture this layer but belong to the director's dispatcher, so they
    // must be gone before the layer can be destroyed.
    removePreloadListeners();
    ZQLayer::onExit();
}

void Loading::doLoading() {
    const engine::Size win = director()->getWinSize();
    switch (_phase) {
        case PhaseSlideIn: {
            const GameNumber number = _number;
            void* data = _data;
            // The callback captures copies of the number and data instead of the layer, which is
            // enough for the static gotoPhase.
            auto next = [number, data] { gotoPhase(number, data, PhaseLoad); };
            if (!_layout) {
                runActionDelay(kSlideSeconds, next);
                return;
            }
            _layout->runAction(
                engine::Sequence::create(engine::EaseBackOut::create(engine::MoveTo::create(
                                             kSlideSeconds, engine::Vec2(_layout->getPositionX(), win.height / 2))),
                                         engine::CallFunc::create(next)));
            return;
        }
        case PhaseLoad:
            // Taken before the release delay, so that this delay counts towards the minimum
            // loading time.
            _startTime = nowMs();
            // gotoPhase holds the old children until doLoading returns. Waiting lets them go
            // first, so their resources can count as unused when the caches are cleared.
            runActionDelay(kReleaseDelay, [this] {
                releaseResources();
                loadNextSceneResources();
                loadNextSceneSound();
            });
            return;
        case PhaseSlideOut:
            if (!_layout) {
                runActionDelay(kSlideSeconds, [this] { onLoadScene3StepCompleted(); });
                return;
            }
            _layout->runAction(
                engine::Sequence::create(engine::EaseSineOut::create(engine::MoveTo::create(
                                             kSlideSeconds, engine::Vec2(_layout->getPositionX(), win.height))),
                                         engine::CallFunc::create([this] { onLoadScene3StepCompleted(); })));
            return;
    }
}

void Loading::releaseResources() {
    ZQSkeletonDataCache::getInstance()->removeUnusedSkeletonData();
    ZQUtils::releaseLastScreenShot();
    director()->purgeCachedData();
    // The empty list keeps no sound, the common effects included; loadNextSceneSound brings those
    // back and therefore has to run after this.
    Common::sound.clearAllExcept(std::vector<std::string>());
}

void Loading::loadNextSceneResources() {
    const PLoader* loader = PLoader::getLoader(_number);
    const PLoader::AsyncLoad asyncLoad = loader ? loader->getAsyncLoadSceneSelector() : nullptr;
    if (!asyncLoad) {
        // Without an asynchronous loader there is nothing to count, and the next scene is built at
        // once.
        createAndShowNextScene();
        return;
    }
    _pending = 0;
    removePreloadListeners();
    engine::EventDispatcher* events = director()->getEventDispatcher();
    // Both listeners must be in place, and the count at zero, before asyncLoad runs, because the
    // preloads announce themselves during that call.
    _startListener = events->addCustomEventListener(ZQLayerJsonPreload::kStartNotification,
                                                    [this](engine::EventCustom*) { ++_pending; });
    _completeListener =
        events->addCustomEventListener(ZQLayerJsonPreload::kCompleteNotification, [this](engine::EventCustom*) {
            // A completion restarts the timeout, so a long load is not cut off as long as preloads
            // keep finishing.
            _watchdogTicks = 0;
            // Three announced preloads count 3, 2, 1, 0, and the last one builds the scene.
            if (--_pending == 0) createAndShowNextScene();
        });
    asyncLoad();
    // Every queued preload announced itself at once; nothing announced, nothing to wait for.
    if (_pending > 0) {
        startWatchdog();
    } else {
        // If the preloads already finished inside asyncLoad, the scene has been made and this call
        // does nothing.
        createAndShowNextScene();
    }
}

void Loading::startWatchdog() {
    _watchdogTicks = 0;
    auto* watchdog = engine::RepeatForever::create(engine::Sequence::create(
        engine::DelayTime::create(kWatchdogSeconds), engine::CallFunc::create([this] {
            // The wait ends at the first one-second tick beyond kWatchdogTicks since the last
            // completion; the scene is then built with whatever has loaded.
            if (++_watchdogTicks <= kWatchdogTicks) return;
            game_log::debug("Loading::loadNextSceneResources", "loading error, wait async callback timeout.");
            createAndShowNextScene();
        })));
    watchdog->setTag(kWatchdogTag);
    runAction(watchdog);
}

void Loading::removePreloadListeners() {
    engine::EventDispatcher* events = director()->getEventDispatcher();
    if (_startListener) events->removeEventListener(_startListener);
    if (_completeListener) events->removeEventListener(_completeListener);
    // Clearing the pointers makes a second call harmless: loading, building the scene and onExit
    // may each come here.
    _startListener = _completeListener = nullptr;
}

void Loading::loadNextSceneSound() { Common::loadCommonEffect(); }

void Loading::createAndShowNextScene() {
    // The last completion, the watchdog and the path with nothing to wait for can all arrive here;
    // the first one wins.
    if (_nextSceneMade) return;
    _nextSceneMade = true;
    stopActionByTag(kWatchdogTag);
    removePreloadListeners();
    engine::Node* node = createNextSceneNode(_number, _data);
    if (!node) {
        endSwitch();
        return;
    }
    // The node has no parent yet, so this member holds it through a delay or an advertisement.
    _nextNode = node;
    const int64_t waited = nowMs() - _startTime;
    // While an advertisement plays, the finished node stays in _nextNode and is not shown from
    // here.
    if (s_videoAdsPlaying) return;
    if (waited >= kMinimumLoadMs) {
        showNextScene(node);
    } else {
        // The rest of the minimum time is turned into seconds: with 300 ms left, the scene appears
        // after 0.3 s. The node is read again when the delay ends.
        runActionDelay(static_cast<float>(kMinimumLoadMs - waited) / 1000.0f,
                       [this] { showNextScene(_nextNode.get()); });
    }
}

void Loading::showNextScene(engine::Node* node) {
    // _nextNode is cleared after showing, so a late second call with it ends here.
    if (!node) return;
    if (s_loadingType == kOverlay) {
        // The new content joins the running scene before the overlay slides away, so that it is
        // there to be uncovered. The busy flag stays set until that slide ends.
        if (engine::Scene* running = director()->getRunningScene()) running->addChild(node, 0);
        gotoPhase(_number, _data, PhaseSlideOut);
    } else {
        endSwitch();
        ZQUtils::showScene(SceneManager::createSceneWith(node), kFadeSeconds);
    }
    // Cleared last, after the node has been handed to a scene; dropping it earlier could free the
    // node while it is still needed.
    _nextNode = nullptr;
}

void Loading::onLoadScene3StepCompleted() {
    // The lock is released before the removal, which may destroy this layer.
    endSwitch();
    removeFromParentAndCleanup(true);
}
