#pragma once
// The base of every game scene. A scene object is a layer that sits as the only child of an
// engine scene:
//
//   engine::Scene* scene = SceneManager::createSceneWith(MainScene::createSceneNode(nullptr));
//   morvaxen::Singleton<SceneManager>::getInstance()->enterScene(scene, false);
//
// It gives every scene the same frame: its layout in the middle of the window
// (initSceneJson), the top and bottom bar on request, addView() that puts pop-ups at agreed
// depths, the busy overlay driven by the custom event "SmallLoading" (user data: a bool*),
// the only-OK and reconnect dialogs, the device back key (bridge action 16, then back(),
// except on the login and home scenes), a full-screen layer that notes every tap and plays
// a small tap effect without taking the touch, the return to the login scene when the server
// logs the player out ("kxServerLogout"), the store and reward-video hooks, and the purge
// of cached data that nothing holds 0.1 s after each entry. On entry it becomes the current
// scene of the player state, where pop-ups find it (GameData::getPBase()).
//
// The maker's template extras for small one-screen games (PBaseTemplate.cpp; no scene of
// this game calls them): the corner popup menu (initPopupMenu) on edge layer A, a grey
// placeholder that follows the ads banner and pushes edge layer A down (banner at the top)
// or B up (at the bottom) (initAdsBanner), the screenshot dialog from the menu's camera
// button (showSnapshot), the info dialog from its rate button, and a queue of alert tips
// shown one at a time, the last added first (addAlertTip, showTipsOneByOne).
//
// Depths of the scene's children: 0 the layout, 1 the bar and most pop-ups, 2 the only-OK
// dialog and pop-ups above those, 3 alert tips, 4 the tutorial overlay, 6 the busy overlay,
// 8 the tap layer, 1000 the two edge layers, 8000 the banner placeholder, 9000 the pictures
// of a screenshot. Main thread only.
#include "AlertTipBase.h"
#include "PLoader.h"
#include "framework/widgets/ZQLayer.h"
#include "framework/utils/GameLog.h"

#include "engine/base/RefPtr.h"
#include "engine/math/Geometry.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class EventCustom;
class EventListenerCustom;
class LayerColor;
class Sprite;
}  // namespace engine

class KXModalDialog;
class KXPopupMenu;
class OnlyOkBtnDialog;
class SmallLoading;
class TopAndBottomLayer;
class ZQLayerJsonEx;

// The depths callers pass to PBase::addView.
enum LOCAL_ZORDER : int {
    LOCAL_ZORDER_POPUP = 1,      // the bar and ordinary pop-ups
    LOCAL_ZORDER_TOP_POPUP = 2,  // the only-OK dialog and pop-ups above ordinary ones
    LOCAL_ZORDER_GUIDE = 4,      // the tutorial overlay
};

class PBase : public ZQLayer {
public:
    // The depths the scene base uses itself.
    static constexpr int kLayoutZOrder = 0;
    static constexpr int kAlertZOrder = 3;
    static constexpr int kLoadingZOrder = 6;
    static constexpr int kClickLayerZOrder = 8;
    static constexpr int kEdgeZOrder = 1000;
    static constexpr int kAdsBannerZOrder = 8000;
    static constexpr int kSnapshotPictureZOrder = 9000;
    // Popup menu buttons.
    static constexpr int kTagMenuMain = 3101;
    static constexpr int kTagMenuCamera = 109;
    static constexpr int kTagMenuRate = 111;
    static constexpr int kTagMenuMoreGame = 125;
    // The banner placeholder's repeating check and its moves.
    static constexpr int kTagAdsBannerRefresh = 2547;
    static constexpr int kTagAdsBannerMove = 2548;
    static constexpr const char* kSnapshotLayout = "game/json/snapshotNormal_portrait.json";
    static constexpr const char* kInfoLayout = "game/json/infoDialog.json";
    static constexpr int kBackKeyAction = 16;
    static constexpr const char* kTapEffect = "particles/showClick.plist";

    PBase();
    ~PBase() override;

    // The layer, the edge layers, the back key and the tap layer.
    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // Shows the bar when a or b is set; the name is not used.
    virtual void initSceneJson(const char* name, bool a, bool b, bool showSetting);
    // Loads the scene's layout once, centred in the window at depth 0.
    virtual void initSceneJson(const char* name);
    // Once per scene: the corner menu (home, music, camera, rate, more games) on edge layer A.
    virtual void initPopupMenu();
    // Once per scene: the banner placeholder above the screen, checked every 0.2 s.
    virtual void initAdsBanner();
    virtual void startGame() {}
    virtual void pauseGame() {}
    virtual void resumeGame() {}
    virtual void showGameAds() {}
    // The popup menu's buttons by tag: camera, rate (the info dialog), more games (the test
    // menu in debug builds), the main button's sound.
    virtual void onPopupMenuClick(engine::Node* node, ZQTouchEvent* event);
    // The screenshot dialog's buttons by name: "button1" share, "button2" mail, "button3"
    // photo album, "close".
    virtual void onSnapshotClick(engine::Node* node, ZQTouchEvent* event);
    virtual void onSnapshotBefore();
    virtual void onSnapshotAfter();
    virtual void onSnapshotClosed();
    virtual void showInfoDialog();
    virtual void onStoreClosedAndPurchased() {}
    virtual void onGetFreeVideoClosed(const char* key, bool rewarded);
    virtual void onGetFreeVideoUnlocked(const char* key);
    virtual void onGetFreeVideoClosedBeforeUnlocked(const char* key);
    virtual void playGameBgMusic() {}
    virtual GameNumber getGameNumber() const = 0;
    // Captures the scene (with the picture of imageFile under it, when given, and the app
    // icon) into the screenshot dialog.
    virtual void showSnapshot(const char* imageFile);
    // The back key's default: logs "back btn clicked..".
    virtual void back();

    void addView(engine::Node* view, LOCAL_ZORDER depth);
    // A view whose sprite may fill the window opaque (a full-screen dialogue's background):
    // each frame, before the scene is drawn, what the sprite then hides of the scene is left
    // undrawn (zq_cover::collectHidden; the same pictures, the nodes otherwise untouched). The
    // view removes its cover when it goes; the scene's exit uncovers everything.
    void addWindowCover(engine::Sprite* cover);
    void removeWindowCover(engine::Sprite* cover);
    void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) override;
    // Told of every view shown over a scene: each addView (the pop-ups, boards and dialogs) and
    // the bar's settings panel, which announces itself with noteViewShown. The host's replay
    // log records them. An empty observer removes it. Main thread.
    static void setViewObserver(std::function<void(engine::Node* view)> observer);
    static void noteViewShown(engine::Node* view);
    // The scene's layout, or null before initSceneJson (or when it did not load).
    ZQLayerJsonEx* getSceneLayout() const { return _sceneLayout; }

    // A new top and bottom bar at depth 1, with the setting button shown or hidden; null
    // (logged) when the bar cannot be built.
    TopAndBottomLayer* showTopAndBottomLayer(bool showSetting);
    TopAndBottomLayer* getTopAndBottomLayer() const { return _bar; }
    // The height left between the bars and the y where content may start; without a bar the
    // visible height and the visible origin's y.
    float getRemainingHeight() const;
    float getOriginY() const;

    // The busy overlay, made on first use.
    void showLoadingLayer();
    void hideLoadingLayer();
    SmallLoading* getLoadingLayer() const { return _smallLoading; }

    // The scene's one-button dialog, made on first use; each call does nothing when the
    // dialog cannot be made (logged).
    void showOnlyOkBtnDialog();
    void setTitle4OnlyOkBtnDialog(const std::string& text);
    void setContent4OnlyOkBtnDialog(const std::string& text);
    void setBtnLabel4OnlyOkBtnDialog(const std::string& text);
    void setOkBtnClickedCall4OnlyOkBtnDialog(const std::function<void()>& onOk);
    // The dialog with the text "fid_reconnect_theme" and onOk as its button's function.
    void showReconnectDialog(const std::function<void()>& onOk);
    OnlyOkBtnDialog* getOnlyOkBtnDialog() const { return _onlyOkDialog; }

    long long getLastClickTime() const { return _lastClickTime; }
    long long refreshLastClickTime();
    std::string getGameName() const;

    void initAllListeners();
    void releaseAllListeners();

    // Moves the banner placeholder and the edge layer it pushes in or out, over duration,
    // when the banner's visibility changed.
    void refreshAdBanner(float duration);
    // The tip joins the queue and the scene at depth 3.
    void addAlertTip(AlertTipBase* tip);
    // Shows the last queued tip, and the one before it when that one is done, and so on.
    void showTipsOneByOne();
    KXPopupMenu* getPopupMenu() const { return _popupMenu; }
    engine::LayerColor* getAdsBanner() const { return _adsBanner; }
    bool isAdsBannerShown() const { return _bannerShown; }
    size_t getAlertTipCount() const { return _alertTips.size(); }
    ZQLayer* getEdgeLayerA() const { return _edgeLayerA; }
    ZQLayer* getEdgeLayerB() const { return _edgeLayerB; }

    // The entry data the scene was made with.
    void* getSceneUserData() const { return _sceneUserData; }
    ZQLayer* getClickEveryWhereLayer() const { return _clickLayer; }

    // A scene class's createSceneNode: a new object with the entry data, autoreleased and
    // initialised.
    template <class T>
    static T* createSceneObject(void* userData) {
        T* scene = new T();
        scene->_sceneUserData = userData;
        scene->autorelease();
        if (!scene->init()) game_log::error(__func__, "scene init failed: " + scene->getGameName());
        return scene;
    }

protected:
    engine::Size _winSize;
    engine::Size _visibleSize;
    engine::Rect _visibleRect;
    engine::Vec2 _visibleOrigin;
    ZQLayer* _edgeLayerA = nullptr;
    ZQLayer* _edgeLayerB = nullptr;

private:
    ZQLayer* createEdgeLayer();
    // A new child made with new, init() and autorelease at that depth; null (logged) when its
    // init() fails.
    template <class T>
    T* addNewChild(int depth, const char* what) {
        T* child = engine::createWith<T>();
        if (!child) {
            game_log::error("PBase", std::string(what) + " cannot be made");
            return nullptr;
        }
        addChild(child, depth);
        return child;
    }
    OnlyOkBtnDialog* onlyOkDialog();
    void AfterClickedEveryWhere();
    void onBackKey();
    void onSmallLoading(engine::EventCustom* event);
    void onServerLogout();
    void onGetFreeClosed();
    void onInfoDialogClick(engine::Node* node, KXModalDialog* dialog);
    // The banner placeholder's height.
    float adsBannerHeight() const;

    void* _sceneUserData = nullptr;
    ZQLayerJsonEx* _sceneLayout = nullptr;
    TopAndBottomLayer* _bar = nullptr;
    KXPopupMenu* _popupMenu = nullptr;         // a child of edge layer A
    engine::LayerColor* _adsBanner = nullptr;  // a child
    bool _bannerShown = false;
    // Held until shown, so that a tip taken from the scene meanwhile stays valid.
    std::vector<engine::RefPtr<AlertTipBase>> _alertTips;
    engine::EventListenerCustom* _storeListener = nullptr;
    engine::EventListenerCustom* _getFreeListener = nullptr;
    ZQLayer* _clickLayer = nullptr;
    std::vector<engine::RefPtr<engine::Sprite>> _windowCovers;
    std::vector<engine::RefPtr<engine::Node>> _coveredByViews;  // covered for the frame drawn last
    void coverWhatViewsHide();
    SmallLoading* _smallLoading = nullptr;
    OnlyOkBtnDialog* _onlyOkDialog = nullptr;
    engine::EventListenerCustom* _loadingListener = nullptr;
    engine::EventListenerCustom* _logoutListener = nullptr;
    long long _lastClickTime = 0;
};
