#pragma once
// The whole-hand page's bottom menu (the layout layer "nail_down_layer"): the tabs of
// "menu01" (polish, nail shape, hand skin, whole designs), the panel "menu02" with the goods
// list, the skin cells and the nail-shape cells, and the polish-group buttons of
// "button_layer".
//
// Small form: the layer is placed at the bottom middle of the visible screen; the tabs, the
// group buttons and the shape cells are bound for the tutorial anchors; the filter dialog's
// answer ("EVENT_FILTERSUBMIT", user data: the FilterChoice of styles and tags) is stored in
// the model and switches the filter on exactly when a list is not empty. The slides, the
// goods list and the cell taps come with the whole-hand issue.
//
// Not a node: the nail scene owns it, forwards onEnter and onExit (the listener lives in
// between) and deletes it. Main thread only.
#include <map>
#include <memory>
#include <string>

class NailMainScene;
class ZQBase;
class ZQLayer;
namespace engine {
class EventCustom;
class EventListenerCustom;
class Node;
}  // namespace engine
namespace morvaxen_Nail {
class NailSceneModel;
}  // namespace morvaxen_Nail

class AllHandBottomMenu {
public:
    AllHandBottomMenu(NailMainScene* scene, ZQLayer* layer);
    ~AllHandBottomMenu();
    AllHandBottomMenu(const AllHandBottomMenu&) = delete;
    AllHandBottomMenu& operator=(const AllHandBottomMenu&) = delete;

    void onEnter();
    void onExit();
    void show();
    void hide();

    // Tab i (0 polish, 1 nail shape, 2 skin, 3 whole designs), or null.
    ZQBase* getMenu1Item(int i) const;
    // The texture-polish group button.
    ZQBase* getSpecialNailpolishBtn() const;
    // The nail-shape cell of shape i (named "1" to "6"), or null.
    ZQBase* getNailShap(int i) const;
    // The goods cell of the id; null: the list comes with the whole-hand issue.
    ZQBase* get2ScrollerItem(const std::string& goodsId) const;
    // A tap on a goods cell; nothing yet.
    void onScrollerMenu2ItemClicked(engine::Node* node);

    // The "EVENT_FILTERSUBMIT" handler.
    void onFilterSubmit(engine::EventCustom* event);

private:
    void initPos();
    void bindNodes();

    NailMainScene* _scene;
    ZQLayer* _layer;
    std::shared_ptr<morvaxen_Nail::NailSceneModel> _model;
    std::map<int, ZQBase*> _tabs;
    std::map<int, ZQBase*> _groups;
    engine::Node* _shapeLayer = nullptr;
    engine::EventListenerCustom* _filterListener = nullptr;
};
