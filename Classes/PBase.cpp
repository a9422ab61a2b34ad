/*
 * Runs the part of a scene's life that all game scenes share. init() builds the fixed children,
 * onEnter() registers the scene with the player state and starts listening for events, and
 * onEnterTransitionDidFinish() calls the hooks for ads, music and game start that subclasses fill
 * in. Overlay, dialog and layout are made on demand and kept as children, so the raw pointers to
 * them serve as "already made" marks. Before each draw, visit() works out which nodes the
 * registered covers hide. onExit() undoes the listeners and the covering.
 */
#include "PBase.h"

#include "Common.h"
#include "SceneManager.h"
#include "config/TextTables.h"
#include "data/GameData.h"
#include "framework/utils/GameLog.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/skeleton/ZQSkeletonDataCache.h"
#include "framework/sprite/ZQOpaqueCover.h"
#include "framework/utils/ZQUtils.h"
#include "game/common/OnlyOkBtnDialog.h"
#include "game/common/SmallLoading.h"
#include "game/common/TopAndBottomLayer.h"
#include "kit/KXToolbar.h"
#include "utils/Utils4Me.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"

#include <algorithm>

namespace {

engine::EventDispatcher* dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }

GameData& gameData() { return *morvaxen::Singleton<GameData>::getInstance(); }

constexpr float kPurgeDelay = 0.1f;
constexpr float kUnlockDelay = 0.1f;
constexpr int kListenerPriority = -1;

engine::EventListenerCustom* addFixedListener(const char* name, const std::function<void(engine::EventCustom*)>& fn) {
    engine::EventListenerCustom* listener = engine::EventListenerCustom::create(name, fn);
    dispatcher()->addEventListenerWithFixedPriority(listener, kListenerPriority);
    return listener;
}

// Takes the pointer by reference and clears it, so releasing the same listener twice does nothing
// the second time.
void removeListener(engine::EventListenerCustom*& listener) {
    if (!listener) return;
    dispatcher()->removeEventListener(listener);
    listener = nullptr;
}

// One observer for all scenes, created on first use, so it can be set before any scene exists.
std::function<void(engine::Node*)>& viewObserver() {
    static std::function<void(engine::Node*)> observer;
    return observer;
}
}  // namespace

PBase::PBase() : _lastClickTime(ZQUtils::millisecond()) {}

PBase::~PBase() {
    GameData& data = gameData();
    // The next scene may have registered itself before this one is destroyed. If A is deleted
    // after B has entered, the stored scene is B and has to stay; only a scene's own entry is
    // cleared.
    if (data.getPBase() == this) data.setPBase(nullptr);
}

bool PBase::init() {
    if (!ZQLayer::init()) return false;
    engine::Director* director = engine::Director::getInstance();
    _winSize = director->getWinSize();
    _visibleSize = director->getVisibleSize();
    _visibleOrigin = director->getVisibleOrigin();
    _visibleRect = engine::Rect(_visibleOrigin, _visibleSize);
    _edgeLayerA = createEdgeLayer();
    _edgeLayerB = createEdgeLayer();
    addChild(KXToolbar::createBackKey([this] { onBackKey(); }));
    AfterClickedEveryWhere();
    return true;
}

ZQLayer* PBase::createEdgeLayer() {
    ZQLayer* layer = ZQLayer::create();
    layer->saveCurrentPosition();
    addChild(layer, kEdgeZOrder);
    return layer;
}

// Notes every tap and plays the tap effect where it landed; the touch goes on to the nodes
// below, since the layer does not swallow it.
void PBase::AfterClickedEveryWhere() {
    _clickLayer = ZQLayer::create();
    // The layer is moved to the visible origin, which is why its touch rectangle below starts at
    // 0, 0 in its own coordinates.
    _clickLayer->setPosition(Utils4Me::getLeftAndBottom());
    const engine::Size size = Utils4Me::getVisibleSize();
    _clickLayer->setContentSize(size);
    _clickLayer->setCustomizeTouchRect(engine::Rect(0, 0, size.width, size.height), true);
    _clickLayer->setTouchSwallowsTouches(false);
    _clickLayer->noClickMoveEffect();
    ZQLayer* layer = _clickLayer;
    _clickLayer->setOnTouchAble([this, layer](engine::Node*, ZQTouchEvent* event) {
        refreshLastClickTime();
        if (event && event->touch) {
            // The effect becomes a child of the layer, so the touch's world position is converted
            // into the layer's space first.
            const engine::Vec2 at = layer->convertToNodeSpace(event->touch->getLocation());
            if (engine::Node* effect = ZQUtils::playParticle(kTapEffect, layer, 0, true, true, at, 1.0f, 0.0f)) {
                effect->setPosition(at);
            }
        }
        return true;
    });
    _clickLayer->setOnWillMoveTo([](engine::Node*, ZQTouchEvent*) { return false; });
    _clickLayer->setOnTouchEnded([](engine::Node*, ZQTouchEvent*) {});
    addChild(_clickLayer, kClickLayerZOrder);
}

void PBase::onBackKey() {
    // The bridge action goes out on every scene; the check below only decides whether back()
    // follows.
    ZQUtils::callaction_void(kBackKeyAction, "");
    const GameNumber number = getGameNumber();
    if (number != GameNumber::Login && number != GameNumber::Home) back();
}

void PBase::back() { engine::log::debug("back btn clicked.."); }

void PBase::initSceneJson(const char*, bool a, bool b, bool showSetting) {
    if (a || b) showTopAndBottomLayer(showSetting);
}

void PBase::initSceneJson(const char* name) {
    // A second call changes nothing, even with another name. A failed load leaves the pointer
    // null, so a later call tries again.
    if (_sceneLayout) return;
    _sceneLayout = ZQLayerJsonEx::create(name);
    if (!_sceneLayout) {
        game_log::error(__func__, std::string("the scene's layout does not load: ") + (name ? name : ""));
        return;
    }
    Utils4Me::placeCentred(_sceneLayout, engine::Vec2(_winSize.width / 2, _winSize.height / 2));
    addChild(_sceneLayout, kLayoutZOrder);
}

TopAndBottomLayer* PBase::showTopAndBottomLayer(bool showSetting) {
    TopAndBottomLayer* bar = addNewChild<TopAndBottomLayer>(LOCAL_ZORDER_POPUP, "the top and bottom bar");
    if (!bar) return nullptr;
    // Stored only once the bar exists: a failed build leaves any earlier bar in place for
    // getRemainingHeight() and getOriginY().
    _bar = bar;
    if (showSetting) {
        bar->showSettingBtn();
    } else {
        bar->hideSettingBtn();
    }
    return bar;
}

void PBase::addView(engine::Node* view, LOCAL_ZORDER depth) {
    if (!view) {
        game_log::error(__func__, "no view to add");
        return;
    }
    addChild(view, depth);
    // Comes after addChild(), so the observer sees a view that already has its parent.
    noteViewShown(view);
}

void PBase::setViewObserver(std::function<void(engine::Node* view)> observer) { viewObserver() = std::move(observer); }

void PBase::noteViewShown(engine::Node* view) {
    // Calling an empty std::function throws, so an unset observer is tested for first.
    if (view && viewObserver()) viewObserver()(view);
}

float PBase::getRemainingHeight() const {
    return _bar ? _bar->getRemainingHeight() : Utils4Me::getVisibleSize().height;
}

float PBase::getOriginY() const { return _bar ? _bar->getOriginY() : Utils4Me::getLeftAndBottom().y; }

void PBase::showLoadingLayer() {
    // The overlay is created once and then only shown and hidden; when creation fails, the next
    // request tries again.
    if (!_smallLoading) {
        _smallLoading = SmallLoading::create();
        if (!_smallLoading) return;
        addChild(_smallLoading, kLoadingZOrder);
    }
    _smallLoading->show();
}

void PBase::hideLoadingLayer() {
    // A hide that arrives before the first show does nothing and does not create the overlay.
    if (_smallLoading) _smallLoading->hide();
}

OnlyOkBtnDialog* PBase::onlyOkDialog() {
    // Every dialog setter goes through here, so texts can be set before the dialog is first shown.
    // After a failed creation the pointer is still null and the next call tries again.
    if (!_onlyOkDialog) _onlyOkDialog = addNewChild<OnlyOkBtnDialog>(LOCAL_ZORDER_TOP_POPUP, "the one-button dialog");
    return _onlyOkDialog;
}

void PBase::showOnlyOkBtnDialog() {
    if (OnlyOkBtnDialog* dialog = onlyOkDialog()) dialog->show();
}

void PBase::setTitle4OnlyOkBtnDialog(const std::string& text) {
    if (OnlyOkBtnDialog* dialog = onlyOkDialog()) dialog->setTitle(text);
}

void PBase::setContent4OnlyOkBtnDialog(const std::string& text) {
    if (OnlyOkBtnDialog* dialog = onlyOkDialog()) dialog->setContent(text);
}

void PBase::setBtnLabel4OnlyOkBtnDialog(const std::string& text) {
    if (OnlyOkBtnDialog* dialog = onlyOkDialog()) dialog->setBtnLabel(text);
}

void PBase::setOkBtnClickedCall4OnlyOkBtnDialog(const std::function<void()>& onOk) {
    if (OnlyOkBtnDialog* dialog = onlyOkDialog()) dialog->setOkBtnClickedCall(onOk);
}

void PBase::showReconnectDialog(const std::function<void()>& onOk) {
    // Text and button function are set before the dialog is shown. The title and button label are
    // not touched, so values set earlier for another message remain.
    setContent4OnlyOkBtnDialog(FontsTemplate::text("fid_reconnect_theme"));
    setOkBtnClickedCall4OnlyOkBtnDialog(onOk);
    showOnlyOkBtnDialog();
}

long long PBase::refreshLastClickTime() {
    _lastClickTime = ZQUtils::millisecond();
    return _lastClickTime;
}

std::string PBase::getGameName() const { return Common::getGameName(getGameNumber()); }

void PBase::onGetFreeVideoClosed(const char*, bool) {}

void PBase::onGetFreeVideoUnlocked(const char*) {}

void PBase::onGetFreeVideoClosedBeforeUnlocked(const char*) {}

// ---------------------------------------------------------------- lifecycle and listeners

void PBase::onEnter() {
    ZQLayer::onEnter();
    gameData().setPBase(this);
    initAllListeners();
    // These two listeners are kept out of initAllListeners(), so a call to releaseAllListeners()
    // leaves them working; onExit() removes them on its own.
    _storeListener = dispatcher()->addCustomEventListener(
        "kxStoreIapPurchasedNotif", [this](engine::EventCustom*) { onStoreClosedAndPurchased(); });
    _getFreeListener = dispatcher()->addCustomEventListener("kxGetFreeClosedNotif",
                                                            [this](engine::EventCustom*) { onGetFreeClosed(); });
}

void PBase::initAllListeners() {
    // Releasing first lets this be called repeatedly. Without it the old listeners would stay
    // registered with no pointer left to remove them, and each event would be handled twice.
    releaseAllListeners();
    _loadingListener = addFixedListener("SmallLoading", [this](engine::EventCustom* event) { onSmallLoading(event); });
    _logoutListener = addFixedListener("kxServerLogout", [this](engine::EventCustom*) { onServerLogout(); });
}

void PBase::releaseAllListeners() {
    removeListener(_loadingListener);
    removeListener(_logoutListener);
}

void PBase::onSmallLoading(engine::EventCustom* event) {
    const bool* show = static_cast<const bool*>(event->getUserData());
    // The event carries a pointer to the flag, not the flag itself; without one there is nothing
    // to show or hide.
    if (!show) return;
    if (*show) {
        showLoadingLayer();
    } else {
        hideLoadingLayer();
    }
}

// The whole stack goes with the session: the login scene is entered with a reset, so no
// way back leads into a scene of the logged-out player.
void PBase::onServerLogout() {
    // On the login scene there is no session to leave, and entering it again would restart it.
    if (getGameNumber() == GameNumber::Login) return;
    engine::Node* login = PLoader::createSceneNode(GameNumber::Login, nullptr);
    if (!login) return;  // logged; the player stays where they are rather than on no scene
    morvaxen::Singleton<SceneManager>::getInstance()->enterScene(SceneManager::createSceneWith(login), true);
}

void PBase::onGetFreeClosed() {
    const std::string key = ZQUtils::getLastRewardVideoLockKey();
    const bool rewarded = ZQUtils::isGetFreeUnlocked(key.c_str());
    // This hook runs first in both cases. With a reward, onGetFreeVideoUnlocked() follows 0.1 s
    // later; without one, onGetFreeVideoClosedBeforeUnlocked() follows at once.
    onGetFreeVideoClosed(key.c_str(), rewarded);
    if (rewarded) {
        // The key is asked for again when the delay ends, so the hook gets the last key as it
        // stands then, not the copy taken above.
        runActionDelay(kUnlockDelay, [this] { onGetFreeVideoUnlocked(ZQUtils::getLastRewardVideoLockKey().c_str()); });
    } else {
        onGetFreeVideoClosedBeforeUnlocked(ZQUtils::getLastRewardVideoLockKey().c_str());
    }
}

void PBase::onEnterTransitionDidFinish() {
    ZQLayer::onEnterTransitionDidFinish();
    // Ads and music are started before startGame(), so a subclass can rely on both hooks having
    // run when its game begins.
    showGameAds();
    playGameBgMusic();
    startGame();
    runActionDelay(kPurgeDelay, [] {
        // Skeleton data goes first, so that whatever only it was holding is already free when the
        // engine's caches are purged.
        ZQSkeletonDataCache::getInstance()->removeUnusedSkeletonData();
        engine::Director::getInstance()->purgeCachedData();
    });
}

void PBase::addWindowCover(engine::Sprite* cover) {
    if (!cover) return;
    for (const auto& known : _windowCovers)
        if (known.get() == cover) return;
    // The list holds a reference, so a cover stays valid until removeWindowCover() or the end of
    // the scene, even if its view has dropped it.
    _windowCovers.emplace_back(cover);
}

void PBase::removeWindowCover(engine::Sprite* cover) {
    // A cover that is null or was not registered matches nothing and leaves the list as it is.
    _windowCovers.erase(std::remove_if(_windowCovers.begin(), _windowCovers.end(),
                                       [cover](const engine::RefPtr<engine::Sprite>& known) { return known.get() == cover; }),
                        _windowCovers.end());
}

// Decided afresh each frame before anything is drawn: a cover that moved, faded or went
// gives back what it hid in the same frame.
void PBase::coverWhatViewsHide() {
    // Last frame's marks are lifted before the new search, so a node that is no longer hidden is
    // drawn again without a separate check.
    for (const auto& node : _coveredByViews) node->setCovered(false);
    _coveredByViews.clear();
    std::vector<engine::Node*> hidden;
    for (const auto& cover : _windowCovers) zq_cover::collectHidden(*cover, this, hidden);
    for (engine::Node* node : hidden) {
        node->setCovered(true);
        // Kept by reference until the next pass: a node taken out of the scene in between can
        // still be reached to lift its mark.
        _coveredByViews.emplace_back(node);
    }
}

void PBase::visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) {
    // The second test matters after the last cover has gone. With no covers but 12 nodes still
    // marked, one more pass uncovers those 12 and empties the list; from the next frame on the
    // work is skipped.
    if (!_windowCovers.empty() || !_coveredByViews.empty()) coverWhatViewsHide();
    ZQLayer::visit(renderer, parentTransform, parentFlags);
}

void PBase::onExit() {
    // No further visit() can be counted on after the exit, so the marks are lifted here. The
    // covers themselves stay registered and take effect again if the scene is entered once more.
    for (const auto& node : _coveredByViews) node->setCovered(false);
    _coveredByViews.clear();
    releaseAllListeners();
    // The listeners' functions use this scene, so they have to be gone before it can be destroyed.
    removeListener(_storeListener);
    removeListener(_getFreeListener);
    ZQLayer::onExit();
    // Ends whatever banner showGameAds() put up, so a scene that wants one has to show it after
    // its own entry.
    ZQUtils::hideAds();
}
