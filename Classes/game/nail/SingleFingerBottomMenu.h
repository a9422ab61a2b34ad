#pragma once
// The lower half of the single-finger editor, on the layout's "single_down_layer" (which it
// places at the bottom middle of the screen). Three levels:
//   menu 1 "menu01_single"  the tabs: 0 polish "button_nailpolish", 10 patterns
//                           "button_pattern", 8 stickers "button_chartlet", 9 jewels
//                           "button_jewelry" (each with "yes" and "unlock" marks); patterns,
//                           stickers and jewels are gated by features 10007, 10011, 10012
//   menu 2 "menu02_single"  the goods scroller (cells of CommonInNail), the polish-group
//                           buttons 5 "button_nailpolish" and 7 "button_texture" and the pen
//                           buttons 11 "button_allpen" and 12 "button_pen" (always hidden)
//   menu 3 "menu03_single"  the pattern-colour strip, shown while patterns are chosen
// A tab change slides menu 2 out of view and back at 1000 points a second, refilling its list
// while hidden. In limit mode menu 2 lists the goods meeting one requirement (a Condition id)
// of a theme stage or contest; the panels' requirement buttons ask for it, any tab or
// polish-group change leaves it.
//
// The menu changes the design only through the model (morvaxen_Nail::NailSceneModel) and
// hears its events (registered in onEnter, removed in onExit, fixed priority -1):
//   "SingleFingerMenuOneSelectedChanged", "SingleFingerNailPolishSelectedChanged",
//   "PatternDefault", "NailPolishDrawStateChanged", "RefreshMenu2Scroller",
//   "ShowAndHidePatternColorMenu" (bool), "RefreshRedPointMenuOne", "GoodsNumIncrease".
// It dispatches "HideNailControllerBar" (a non-pattern goods applied in limit mode),
// "PatternDefault" (a pattern chosen) and "ShowNailControllerBar" (float: the pattern's scale,
// once the colour strip has slid in).
//
// Red points ("game/ui/new_icon/icon_new.png" named "redPoint") follow the new-goods counts of
// LoginScreen::FightingMenuOneRedPointShow: 0 plain polish, 2 texture polish (polish tab and
// its group buttons), 3 patterns, 4 stickers, 5 jewels (their tabs, when the feature is open);
// nothing changes in a contest.
//
// A plain object owned by the painting scene; the nodes belong to the scene graph.
// Main thread only.
#include "engine/math/Vec.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class NailMainScene;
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

class SingleFingerBottomMenu {
public:
    // Points a second of menu 2's slides.
    static constexpr float kSlideSpeed = 1000.0f;
    // The pattern colour a pattern without one gets when the colour strip slides in.
    static constexpr const char* kDefaultPatternColor = "666";
    static constexpr const char* kRedPointName = "redPoint";

    SingleFingerBottomMenu(NailMainScene* scene, ZQLayer* layer);
    ~SingleFingerBottomMenu();
    SingleFingerBottomMenu(const SingleFingerBottomMenu&) = delete;
    SingleFingerBottomMenu& operator=(const SingleFingerBottomMenu&) = delete;

    void init();
    void initPos();
    void initMenu1Items();
    void initMenu2Scroller();
    void initMenu3Items();

    void onEnter();
    // On the single-finger page: refills menu 2 (the limit's list when a limit is set).
    void onEnterTransitionDidFinish();
    void onExit();
    void show();
    void hide();

    // Leaves limit mode and lists the goods of the current tab and polish group.
    void refreshMenu2Scroller();
    // Enters limit mode for a condition id: at once (re-entry, goods gained) or with the slide
    // (a requirement button); the same limit again without immediate does nothing.
    void refreshMenu2ScrollerByLimit(const std::string& limit, bool immediate);
    // Builds the colour strip on the first call; refills it with every polish.
    void refreshMenu3PatternLayer();
    void refreshRedPoint();
    void menuOneNailPolishAddRedPoint();

    // A tap on a goods cell (the cell's user string is its goods id); the scene forwards the
    // tutorial's taps to it.
    void onMenu2ScrollerItemClicked(engine::Node* cell, ZQTouchEvent* event);
    // A tap on a colour cell; event null for a tap from code.
    void patternColorSelected(engine::Node* cell, ZQTouchEvent* event);

    // Event handlers.
    void menu1SelectedChanged(engine::EventCustom* event);
    void menu3NailPolishItemClickedCall(engine::EventCustom* event);
    void drawStateChangedCall(engine::EventCustom* event);
    void patternDefaultCall(engine::EventCustom* event);
    void menu2changedCall();

    // For the tutorial: the tab of a key, and the goods or colour cell of a goods id (scrolled
    // into view); null when there is none.
    ZQBase* getMenu1Item(int key) const;
    ZQBase* get2ScrollerItem(const std::string& goodsId);
    ZQBase* get3ScrollerItem(const std::string& goodsId);

    ZQLayer* getLayer() const { return m_layer; }
    ZQSprite* getMenu1() const { return m_menu1; }
    ZQSprite* getMenu2() const { return m_menu2; }
    ZQLayer* getMenu3() const { return m_menu3; }
    ZQHScrollLayer* getMenu2Scroller() const { return m_menu2Scroller; }
    ZQHScrollLayer* getPatternColorScroller() const { return m_patternColorScroller; }
    float getMenu2HiddenY() const { return m_menu2HiddenY; }
    ZQSprite* getNailPolishBtn(int group) const { return find(m_nailPolishBtns, group); }
    ZQSprite* getPenBtn(int state) const { return find(m_penBtns, state); }
    ZQSprite* getMenu1Btn(int key) const { return find(m_menu1Btns, key); }

private:
    static ZQSprite* find(const std::map<int, ZQSprite*>& buttons, int key);
    void initListeners();
    void releaseListeners();
    void listen(const char* name, void (SingleFingerBottomMenu::*handler)(engine::EventCustom*));
    void onTabClicked(engine::Node* tab);
    void slideMenu2(const std::function<void()>& whileHidden);
    void swapToLimitList();
    void fillMenu2(const std::vector<std::string>& goodsIds);
    void hidePatternColorMenu();
    void onShowAndHidePatternColorMenu(engine::EventCustom* event);
    void onRefreshMenu2Scroller(engine::EventCustom* event);
    void onRefreshRedPointMenuOne(engine::EventCustom* event);
    void onGoodsNumIncrease(engine::EventCustom* event);
    ZQBase* scrollToCell(ZQHScrollLayer* scroller, const std::string& goodsId);
    void setMark(engine::Node* button, const char* name, bool visible);

    NailMainScene* m_scene;
    ZQLayer* m_layer;
    std::shared_ptr<morvaxen_Nail::NailSceneModel> m_model;
    ZQSprite* m_menu1 = nullptr;
    ZQSprite* m_menu2 = nullptr;
    ZQLayer* m_menu3 = nullptr;
    ZQHScrollLayer* m_menu2Scroller = nullptr;
    std::map<int, ZQSprite*> m_nailPolishBtns;
    std::map<int, ZQSprite*> m_penBtns;
    std::map<int, ZQSprite*> m_menu1Btns;
    ZQHScrollLayer* m_patternColorScroller = nullptr;
    ZQSprite* m_patternColorTemplate = nullptr;
    float m_menu2HiddenY = 0;
    std::vector<engine::EventListenerCustom*> m_listeners;
};
