#pragma once
// The whole-hand page's top strip (the layout layer "nail_up_layer"): home, reset, submit,
// shop, studio, filter, the recommendation button with its bubble, the last design, the
// contest button and the contest hint.
//
// Small form: the layer is placed at the top middle of the visible screen; the buttons are
// bound for the scene's tutorial anchors and for the snapshot hooks (hide, show); the
// recommendation button asks the scene for the recommendation dialog
// ("RECOMMENDATIONDIALOGSHOW", debounced 500 ms); the other buttons' actions, the feature
// gates and the bubble come with the whole-hand issue.
//
// Not a node: the nail scene owns it (NailMainScene::initAllHandTopMenu), forwards onEnter
// and onExit, and deletes it. A missing layout child is logged once and answers null. Main
// thread only.
#include <memory>

class NailMainScene;
class ZQBase;
class ZQLayer;
namespace engine {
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
    // (Re)starts the recommendation button's periodic hint while it is visible; nothing yet.
    void addRecommendationBtnAni();

    // "button_OK", "button_boutique", "button_design", "button_theme"; null when missing.
    ZQBase* getCompleteBtn() const { return _completeBtn; }
    ZQBase* getShopBtn() const { return _shopBtn; }
    ZQBase* getStudioBtn() const { return _studioBtn; }
    ZQBase* getRecommendationBtn() const { return _recommendationBtn; }
    ZQLayer* getLayer() const { return _layer; }

private:
    void initPos();
    void bindNode();
    void recommendationBtnClicked();

    NailMainScene* _scene;
    ZQLayer* _layer;
    std::shared_ptr<morvaxen_Nail::NailSceneModel> _model;
    ZQBase* _completeBtn = nullptr;
    ZQBase* _shopBtn = nullptr;
    ZQBase* _studioBtn = nullptr;
    ZQBase* _recommendationBtn = nullptr;
};
