#pragma once
// The whole-hand page's top strip (the layout layer "nail_up_layer"): home, reset, submit,
// shop, studio, filter, the recommendation button with its bubble, the last design, the
// contest button and the contest hint.
//
// Visibility is set once by init() from the entry kind, the game kind, the tutorial's guide
// ("10030") and step ("10010") and the feature gate (10000 shop, 10002 studio, 10008 reset,
// 10014 recommendation, 10015 filter: greyed, still answering through tryOpen); only
// "button_last" is recomputed, on every onEnter, from the stage's design file. The bubble
// runs every 5 s ("BTN_ANI" on the recommendation button) while that button is visible.
// Debounced 500 ms: home ("BACKHOME", also armed by onEnter), reset, submit, filter,
// recommendation, last design. The submit button's checks and records live in
// AllHandTopMenuSubmit.cpp.
//
// Not a node: the nail scene owns it (NailMainScene::initAllHandTopMenu), forwards onEnter
// and onExit, and deletes it. A missing layout child is logged once and answers null. Main
// thread only.
#include <memory>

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

class AllHandTopMenu {
public:
    AllHandTopMenu(NailMainScene* scene, ZQLayer* layer);
    ~AllHandTopMenu();
    AllHandTopMenu(const AllHandTopMenu&) = delete;
    AllHandTopMenu& operator=(const AllHandTopMenu&) = delete;

    void onEnter();
    void onExit();
    void show();
    void hide();
    // "button_last" shown only in a chapter stage whose design file holds a design.
    void refreshBtnShow();
    // (Re)starts the recommendation bubble every 5 s while the button is visible.
    void addRecommendationBtnAni();

    // "button_OK", "button_boutique", "button_design", "button_theme"; null when missing.
    ZQBase* getCompleteBtn() const { return _completeBtn; }
    ZQBase* getShopBtn() const { return _shopBtn; }
    ZQBase* getStudioBtn() const { return _studioBtn; }
    ZQBase* getRecommendationBtn() const { return _recommendationBtn; }
    ZQLayer* getLayer() const { return _layer; }

    // "button_OK": debounced 500 ms ("completeBtnClicked"), the click sound, then for a
    // chapter stage the energy ("eng"), a theme stage's conditions, the statistics and the
    // stage clear; for a contest the tutorial contest, the tickets of a first entry, the
    // contest's conditions and the entry. A missing stage row or unknown contest does
    // nothing after the sound; every refused check sends nothing.
    void completeBtnClicked(engine::Node* node, ZQTouchEvent* event);
    void resetBtnClicked(engine::Node* node, ZQTouchEvent* event);
    void filterBtnClicked(engine::Node* node, ZQTouchEvent* event);
    void recommendationBtnClicked(engine::Node* node, ZQTouchEvent* event);
    // Loads the stage's last submitted design into the model.
    void onSaveLastDataBtnClicked(engine::Node* node, ZQTouchEvent* event);
    // Loads the stage's best design: the kept one, else asked once of the server
    // ("getbestsuit"); a reply without a design changes nothing.
    void onSaveBestDataBtnClicked(engine::Node* node, ZQTouchEvent* event);
    void listenOpenOrCloseFilter(engine::EventCustom* event);

private:
    void init();
    void initPos();
    void initGoOtherPlaceBtn();
    void bindNode();
    void homeClicked();
    bool onWholeHandPage() const;
    void showBubble();
    void chapterComplete();
    void matchComplete();

    NailMainScene* _scene;
    ZQLayer* _layer;
    std::shared_ptr<morvaxen_Nail::NailSceneModel> _model;
    ZQBase* _completeBtn = nullptr;
    ZQBase* _shopBtn = nullptr;
    ZQBase* _studioBtn = nullptr;
    ZQBase* _recommendationBtn = nullptr;
    ZQSprite* _lastBtn = nullptr;
    ZQBase* _filterBtn = nullptr;
    engine::EventListenerCustom* _filterListener = nullptr;
    // Cleared when the menu goes, so a late "getbestsuit" reply touches nothing.
    std::shared_ptr<AllHandTopMenu*> _alive;
};
