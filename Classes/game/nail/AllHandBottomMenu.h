#pragma once
// The whole-hand page's bottom menu (the layout layer "nail_down_layer", placed at the bottom
// middle of the visible screen). Menu 1 "menu01": the tabs 0 polish "button_nailpolish",
// 1 nail shape "button_nailfrom", 2 skin "button_skin", 3 whole-hand designs
// "button_nailall". Menu 2 "menu02": the goods scroller (cells of CommonInNail), the skin cells
// "1" to "3" of "skin_layer" and the nail-shape cells "1" to "6" of "nail_layer". The polish
// groups 5 "button_nailpolish" and 7 "button_texture" of "button_layer" (shown on the polish
// tab only). Every tab and group button has a "yes" mark, the groups also "no".
//
// The menu keeps no selection: the tab and polish group are the model's (previous, current)
// pairs; a tap on another tab or group sets them (the click sound first), a tap on the
// selected one does nothing. On "AllHandMenu1Changed" the tab marks follow and menu 2 slides
// out of sight and back at 1000 points a second, its content changed while hidden (menu 2
// starts out of sight at -(menu 2 height) - (group layer height)). Shape and skin cells set
// the model's shape or skin ("Common:04", no debounce). The scroller lists the model's goods
// of the tab and group (CommonInNail::refreshMenu2Scroller); a cell's tap applies the goods to
// the whole hand (AllHandBottomMenuGoods.cpp).
//
// Red points follow the new-goods counts (nail_menu::redPointCount): 0 plain and 2 texture
// polish on the polish tab and their group buttons, 6 whole-hand designs on tab 3; nothing
// changes in a contest.
//
// Heard from onEnter to onExit (fixed priority -1): "AllHandMenu1Changed",
// "AllHandNailPolishSelectedChanged", "RefreshMenu2Scroller", "RefreshRedPointMenuOne",
// "EVENT_FILTERSUBMIT" (the filter dialog's FilterChoice: stored in the model, the filter on
// exactly when a list is not empty) and "GoodsNumIncrease".
//
// Not a node: the nail scene owns it, forwards onEnter and onExit and deletes it. A layout node
// it lacks is logged once and the menu goes on without it. Main thread only.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"

class NailMainScene;
class PictureSingle;
class ZQBase;
class ZQHScrollLayer;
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

class AllHandBottomMenu {
public:
    static constexpr int kTabPolish = 0;
    static constexpr int kTabShape = 1;
    static constexpr int kTabSkin = 2;
    static constexpr int kTabDesigns = 3;

    AllHandBottomMenu(NailMainScene* scene, ZQLayer* layer);
    ~AllHandBottomMenu();
    AllHandBottomMenu(const AllHandBottomMenu&) = delete;
    AllHandBottomMenu& operator=(const AllHandBottomMenu&) = delete;

    void init();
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
    // The goods cell of the id, scrolled into view; null when the list has none.
    ZQBase* get2ScrollerItem(const std::string& goodsId) const;
    ZQHScrollLayer* getScroller() const { return _scroller; }
    ZQSprite* getMenu2() const { return _menu2; }
    float getHiddenY() const { return _hiddenY; }

    void refreshMenu2Scroller();
    void refreshRedPoint();
    void menuOneNailPolishAddRedPoint();
    void menu1SelectedChangedCall();
    void nailPolishChangedCall();
    void menu2changedCall();
    // The "EVENT_FILTERSUBMIT" handler.
    void onFilterSubmit(engine::EventCustom* event);

    // A tap on a goods cell: the polish on all five nails (within the theme stage's goods
    // limit) or the whole-hand design in place of the design (AllHandBottomMenuGoods.cpp).
    void onScrollerMenu2ItemClicked(engine::Node* node, ZQTouchEvent* touch = nullptr);
    // One stored finger design onto finger 0-4 through the model.
    void refreshNailByNailAll(const PictureSingle& row, int finger);

private:
    void initPos();
    void bindNodes();
    void initMenuOneItems();
    void initMenu3NailPolishItems();
    void initMenuScroller();
    void bindNailShapesEvents();
    void bindSkinItemsEvent();
    void initListeners();
    void releaseListeners();
    ZQSprite* tab(int key) const;
    ZQSprite* group(int key) const;
    // The whole-hand design goods in place of the design.
    void applyWholeDesign(const std::string& goodsId);

    NailMainScene* _scene;
    ZQLayer* _layer;
    std::shared_ptr<morvaxen_Nail::NailSceneModel> _model;
    ZQSprite* _menu1 = nullptr;
    ZQSprite* _menu2 = nullptr;
    engine::Node* _groupLayer = nullptr;
    float _hiddenY = 0;
    engine::Node* _skinLayer = nullptr;
    engine::Node* _shapeLayer = nullptr;
    std::map<int, ZQSprite*> _tabs;
    ZQHScrollLayer* _scroller = nullptr;
    std::map<int, ZQSprite*> _groups;
    std::vector<engine::RefPtr<engine::EventListenerCustom>> _listeners;
};
