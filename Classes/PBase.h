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
// Depths of the scene's children: 0 the layout, 1 the bar and most pop-ups, 2 the only-OK
// dialog and pop-ups above those, 3 alert tips, 4 the tutorial overlay, 6 the busy overlay,
// 8 the tap layer, 1000 the two edge layers. Main thread only.
#include "PLoader.h"
#include "framework/ZQLayer.h"
#include "utils/GameLog.h"

#include "engine/math/Geometry.h"

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class EventCustom;
class EventListenerCustom;
}  // namespace engine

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
    virtual void startGame() {}
    virtual void pauseGame() {}
    virtual void resumeGame() {}
    virtual void showGameAds() {}
    virtual void onStoreClosedAndPurchased() {}
    virtual void onGetFreeVideoClosed(const char* key, bool rewarded);
    virtual void onGetFreeVideoUnlocked(const char* key);
    virtual void onGetFreeVideoClosedBeforeUnlocked(const char* key);
    virtual void playGameBgMusic() {}
    virtual GameNumber getGameNumber() const = 0;
    // The back key's default: logs "back btn clicked..".
    virtual void back();

    void addView(engine::Node* view, LOCAL_ZORDER depth);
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

    void* _sceneUserData = nullptr;
    ZQLayerJsonEx* _sceneLayout = nullptr;
    TopAndBottomLayer* _bar = nullptr;
    engine::EventListenerCustom* _storeListener = nullptr;
    engine::EventListenerCustom* _getFreeListener = nullptr;
    ZQLayer* _clickLayer = nullptr;
    SmallLoading* _smallLoading = nullptr;
    OnlyOkBtnDialog* _onlyOkDialog = nullptr;
    engine::EventListenerCustom* _loadingListener = nullptr;
    engine::EventListenerCustom* _logoutListener = nullptr;
    long long _lastClickTime = 0;
};
