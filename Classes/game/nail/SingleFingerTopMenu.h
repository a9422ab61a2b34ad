#pragma once
// The upper bar of the single-finger editor, on the layout's "single_up_layer" (which it
// places at the top middle of the screen). Its buttons and their feature gates (FunctionOpen;
// a closed feature hides its button, the filter's greys it):
//   "button_back"      back to the whole hand (also a double click on the background layer
//                      "DoubleClickBackAllHand" the menu adds under the bar's parent at z -99)
//   "home"             leave the scene after a confirmation: the chapter map for a stage, the
//                      contest hub for a contest, the scene before for any other entry
//   "revoke" 10009     undo          "reset" 10008   clear the nail (cannot be undone)
//   "copy" 10010       copy dialog   "button_theme" 10014   recommended goods (stages only)
//   "button_comp"      the contest's requirements (contests only)
//   "button_filter" 10015 the goods filter ("yes"/"no" show whether it is on)
//   "tips1"            the contest's summary (contest entries only)
//   "button_design" 10002 studio     "button_boutique" 10000 shop (pushed over the editor)
//
// Heard (onEnter to onExit, fixed priority -1): "UndoBtnCanClickedListen" (bool: the undo
// button usable or grey) and "OpenOrCloseFilter" (bool: the filter marks, then
// "RefreshMenu2Scroller"). Dispatched: "RotateHandBack" (int: the finger),
// "HideNailControllerBar" (bool true), "SynchronousDataListener", "ShowCopyLayer",
// "NailSelectedBoxHide", "RECOMMENDATIONDIALOGSHOW", "RefreshMenu2Scroller".
//
// A plain object owned by the painting scene; the nodes belong to the scene graph.
// Main thread only.
#include <memory>
#include <vector>

class NailMainScene;
class ZQBase;
class ZQLayer;
class ZQSprite;
class ZQTouchEvent;

namespace engine {
class EventCustom;
class EventListenerCustom;
class Node;
}  // namespace engine

namespace morvaxen_Nail {
class NailSceneModel;
}  // namespace morvaxen_Nail

class SingleFingerTopMenu {
public:
    static constexpr const char* kDoubleClickLayerName = "DoubleClickBackAllHand";
    // The contest tutorial, during which home is closed in a contest.
    static constexpr const char* kContestGuideId = "10030";

    SingleFingerTopMenu(NailMainScene* scene, ZQLayer* layer);
    ~SingleFingerTopMenu();
    SingleFingerTopMenu(const SingleFingerTopMenu&) = delete;
    SingleFingerTopMenu& operator=(const SingleFingerTopMenu&) = delete;

    void init();
    void initPos();
    void initBackBtn();
    void initCopyBtn();
    void initBackStepBtn();
    void initGoOtherPlaceBtn();
    void initResetBtn();

    void onEnter();
    void onExit();
    void show();
    void hide();

    void listenOpenOrCloseFilter(engine::EventCustom* event);
    void filterBtnClicked(engine::Node* node, ZQTouchEvent* event);
    void recommendationBtnClicked(engine::Node* node, ZQTouchEvent* event);
    // For the tutorial: the background's double click no longer leaves the editor.
    void disableDoubleClickBackAllHand();

    // Tutorial getters: the node's ZQBase, or null when the node is missing.
    ZQBase* getBackToAllHandBtn() const;
    ZQBase* getZoomOutBtn() const { return getBackToAllHandBtn(); }
    ZQBase* getCopyBtn() const;
    ZQBase* getFilterBtn() const;
    ZQBase* getRecommendationBtn() const;

    ZQLayer* getLayer() const { return m_layer; }
    ZQSprite* getUndoBtn() const { return m_undoBtn; }

private:
    engine::Node* node(const char* name) const;
    ZQBase* button(const char* name) const;
    void backToAllHand();
    void homeClicked();
    void leaveScene();
    void undoClicked();
    void resetClicked();
    void copyClicked();
    void listenUndoState(engine::EventCustom* event);

    NailMainScene* m_scene;
    ZQLayer* m_layer;
    std::shared_ptr<morvaxen_Nail::NailSceneModel> m_model;
    ZQSprite* m_undoBtn = nullptr;
    ZQSprite* m_recommendationBtn = nullptr;
    ZQLayer* m_filterBtn = nullptr;
    engine::EventListenerCustom* m_undoListener = nullptr;
    engine::EventListenerCustom* m_filterListener = nullptr;
};
