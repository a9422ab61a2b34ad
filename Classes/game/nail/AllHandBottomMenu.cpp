// The whole-hand bottom menu: layout, tabs, polish groups, shape and skin cells, the slides of
// menu 2, the goods list, the red points and the filter. The goods-cell tap is in
// AllHandBottomMenuGoods.cpp.
#include "game/nail/AllHandBottomMenu.h"

#include "framework/sprite/ZQSprite.h"
#include "framework/utils/GameLog.h"
#include "framework/widgets/ZQLayer.h"
#include "framework/widgets/ZQScrollLayer.h"
#include "game/common/FilterLayer.h"
#include "game/common/VoiceController.h"
#include "game/nail/CommonInNail.h"
#include "game/nail/NailListeners.h"
#include "game/nail/NailMainScene.h"
#include "game/nail/NailMenuMarks.h"
#include "game/nail/NailSceneModel.h"
#include "game/nail/NailSceneNodes.h"
#include "utils/Utils4Me.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/events/Event.h"

#include <cstdlib>
#include <functional>

namespace {

constexpr const char* kWho = "AllHandBottomMenu";
constexpr const char* kCellSound = "Common:04";

void playClick() { morvaxen::Singleton<VoiceController>::getInstance()->playCommonBtnClickedSound(); }

// Red points on the tabs sit inside the top-right corner, on the group buttons on it.
void addTabRedPoint(engine::Node* button) {
    // tab() gives null for a button the layout lacks, so a missing tab is passed over here.
    if (!button) return;
    const engine::Size size = button->getContentSize();
    nail_menu::addRedPoint(button, engine::Vec2(size.width - 20, size.height - 20));
}

void addGroupRedPoint(engine::Node* button) {
    if (!button) return;
    const engine::Size size = button->getContentSize();
    nail_menu::addRedPoint(button, engine::Vec2(size.width, size.height));
}

}  // namespace

// The menu can be built without a scene: the model then stays null, which the tap handlers and
// event callbacks test for before they use it.
AllHandBottomMenu::AllHandBottomMenu(NailMainScene* scene, ZQLayer* layer)
    : _scene(scene), _layer(layer), _model(scene ? scene->getModel() : nullptr) {
    init();
}

AllHandBottomMenu::~AllHandBottomMenu() {
    // Listeners go first, so no event can reach the menu while its maps and model are being taken
    // down.
    releaseListeners();
    if (_menu2) _menu2->stopAllActions();  // the slide calls back into this menu
    _tabs.clear();
    _groups.clear();
    _model.reset();
}

void AllHandBottomMenu::init() {
    initPos();
    // Only finds and prepares the nodes. The shape and skin taps and the event listeners wait for
    // onEnter.
    bindNodes();
}

void AllHandBottomMenu::initPos() {
    if (!_layer) {
        nail_nodes::reportMissing("nail_down_layer", kWho);
        return;
    }
    // The position must refer to the anchor, set next to the bottom middle, for the layer to sit
    // centred on the screen's lower edge.
    _layer->setIgnoreAnchorPointForPosition(false);
    _layer->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    if (engine::Node* parent = _layer->getParent()) {
        // setPosition works in the parent's space, so the screen point is converted first; without
        // a parent the layer stays where it is.
        _layer->setPosition(parent->convertToNodeSpace(Utils4Me::getdownAndMiddle()));
    }
}

void AllHandBottomMenu::bindNodes() {
    if (!_layer) return;
    _menu2 = nail_nodes::findSprite(_layer, "menu02", kWho);
    // Saved before the menu is moved down below: this is the resting place
    // menu1SelectedChangedCall slides it back to.
    if (_menu2) _menu2->saveCurrentPosition();
    _groupLayer = nail_nodes::find(_layer, "button_layer", kWho);
    // Far enough down to hide the menu together with the button layer: heights of 300 and 80 give
    // -380. A missing node counts as 0.
    _hiddenY = -(_menu2 ? _menu2->getContentSize().height : 0) -
               (_groupLayer ? _groupLayer->getContentSize().height : 0);
    // The menu starts hidden and rises with the first tab change.
    if (_menu2) _menu2->setPositionY(_hiddenY);
    _menu1 = nail_nodes::findSprite(_layer, "menu01", kWho);
    _skinLayer = _menu2 ? nail_nodes::find(_menu2, "skin_layer", kWho) : nullptr;
    _shapeLayer = _menu2 ? nail_nodes::find(_menu2, "nail_layer", kWho) : nullptr;
    // These three need the nodes found above; each returns at once when its own parent node is
    // missing.
    initMenuOneItems();
    initMenu3NailPolishItems();
    initMenuScroller();
}

void AllHandBottomMenu::initMenuOneItems() {
    if (!_menu1) return;
    // Indexed by tab key, so the order must match the values from kTabPolish to kTabDesigns, which
    // have to stay within 0..3.
    const char* names[] = {"button_nailpolish", "button_nailfrom", "button_skin", "button_nailall"};
    for (int key = kTabPolish; key <= kTabDesigns; ++key) {
        ZQSprite* button = nail_nodes::findSprite(_menu1, names[key], kWho);
        // A missing button gets no map entry, so the loops over the map never meet a null.
        if (!button) continue;
        _tabs[key] = button;
        button->setTag(key);
        button->setOnClick([this](engine::Node* node, ZQTouchEvent*) {
            // A tap on the tab already selected does nothing, not even a sound, so the menu does
            // not slide down and up for no change.
            if (!_model || node->getTag() == _model->getAllHandMenuOneSelected().second) return;
            playClick();
            // The tap only tells the model. Marks and slide follow in menu1SelectedChangedCall, on
            // the "AllHandMenu1Changed" event, so a selection made elsewhere in the game can look
            // the same as a tap.
            _model->setAllHandSelectedMenu1Item(node->getTag());
        });
    }
}

void AllHandBottomMenu::initMenu3NailPolishItems() {
    if (!_groupLayer) return;
    for (const auto& [key, name] : {std::pair<int, const char*>{morvaxen_Nail::kPolishGroupPlain, "button_nailpolish"},
                                    {morvaxen_Nail::kPolishGroupTexture, "button_texture"}}) {
        ZQSprite* button = nail_nodes::findSprite(_groupLayer, name, kWho);
        if (!button) continue;
        _groups[key] = button;
        button->setTag(key);
        button->setOnClick([this](engine::Node* node, ZQTouchEvent*) {
            if (!_model || node->getTag() == _model->getAllHandNailPolishSelected().second) return;
            playClick();
            // As with the tabs, the marks are left to the event callback, here
            // nailPolishChangedCall.
            _model->setAllHandSelectedNailPolish(node->getTag());
        });
    }
    // Set by hand because no change event has come yet; from then on nailPolishChangedCall moves
    // the mark.
    nail_menu::setMark(group(morvaxen_Nail::kPolishGroupPlain), "yes", true);
}

void AllHandBottomMenu::initMenuScroller() {
    if (!_menu2) return;
    _scroller = ZQHScrollLayer::create();
    if (!_scroller) return;
    _menu2->addChild(_scroller);
    engine::Rect area(0, 0, _menu2->getContentSize().width, _menu2->getContentSize().height);
    // Starts with no items; refreshMenu2Scroller puts the goods in. The list covers the whole of
    // menu 2, the space the skin and shape layers share with it, which is why menu2changedCall
    // shows only one of them at a time.
    _scroller->initWithItems({}, area, &area, false, 180, ZQBase::kEffectGrey, true, false, true, 0, 0);
}

namespace {

// Each cell of the layer named "1", "2", ... gets its number as its tag and a tap that plays the
// cell sound and hands the number on (no debounce, no same-value test).
void bindNumberedCells(engine::Node* layer, const std::function<void(int)>& chosen) {
    if (!layer) return;
    for (engine::Node* child : layer->getChildren()) {
        auto* cell = dynamic_cast<ZQSprite*>(child);
        // atoi gives 0 for a name that does not start with a number, and such children, like those
        // that are no ZQSprite, stay without a tap.
        const int number = cell ? std::atoi(cell->getName().c_str()) : 0;
        if (number < 1) continue;
        cell->setTag(number);
        // Captured by copy: the caller's function object is a temporary that is gone by the time
        // of a tap.
        cell->setOnClick([chosen](engine::Node* node, ZQTouchEvent*) {
            morvaxen::Singleton<VoiceController>::getInstance()->playSound(kCellSound);
            chosen(node->getTag());
        });
    }
}

}  // namespace

void AllHandBottomMenu::bindNailShapesEvents() {
    // The cell's number is used directly as the shape value, so renaming a cell in the layout
    // changes what it selects.
    bindNumberedCells(_shapeLayer, [this](int shape) {
        if (_model) _model->setNailShape(shape);
    });
}

void AllHandBottomMenu::bindSkinItemsEvent() {
    bindNumberedCells(_skinLayer, [this](int skin) {
        if (_model) _model->setSkin(skin);
    });
}

// ------------------------------------------------------------------ lifecycle

void AllHandBottomMenu::onEnter() {
    bindNailShapesEvents();
    bindSkinItemsEvent();
    // Listeners are dropped on exit, so changes made while the menu was off the stage went
    // unheard. The two refreshes that follow bring the goods list and the red points up to date.
    initListeners();
    refreshMenu2Scroller();
    refreshRedPoint();
}

void AllHandBottomMenu::onExit() { releaseListeners(); }

void AllHandBottomMenu::initListeners() {
    // Entering twice without an exit must not register each callback a second time, which would
    // run every refresh double.
    if (!_listeners.empty()) return;
    using nail_listeners::listen;
    listen(_listeners, "AllHandMenu1Changed", [this](engine::EventCustom*) { menu1SelectedChangedCall(); });
    listen(_listeners, "AllHandNailPolishSelectedChanged", [this](engine::EventCustom*) { nailPolishChangedCall(); });
    listen(_listeners, "RefreshMenu2Scroller", [this](engine::EventCustom*) { refreshMenu2Scroller(); });
    listen(_listeners, "RefreshRedPointMenuOne", [this](engine::EventCustom*) { refreshRedPoint(); });
    listen(_listeners, "EVENT_FILTERSUBMIT", [this](engine::EventCustom* event) { onFilterSubmit(event); });
    listen(_listeners, "GoodsNumIncrease", [this](engine::EventCustom*) { refreshMenu2Scroller(); });
}

void AllHandBottomMenu::releaseListeners() { nail_listeners::releaseAll(_listeners); }

void AllHandBottomMenu::show() {
    if (_layer) _layer->setVisible(true);
}

void AllHandBottomMenu::hide() {
    if (_layer) _layer->setVisible(false);
}

// ------------------------------------------------------------------ tabs and groups

void AllHandBottomMenu::menu1SelectedChangedCall() {
    if (!_model) return;
    const auto& selected = _model->getAllHandMenuOneSelected();
    // The pair holds the previous and the current key, with -1 for none: without a current tab
    // there is nothing to show, and on the first selection there is no old mark to take off.
    if (selected.second == -1) return;
    if (selected.first != -1) nail_menu::setMark(tab(selected.first), "yes", false);
    nail_menu::setMark(tab(selected.second), "yes", true);
    if (!_menu2) {
        // With no menu to slide, the content is switched at once.
        menu2changedCall();
        return;
    }
    // A quick second tap can come in mid-slide. Stopping the old sequence also drops its callback,
    // but the new one makes the switch and reads the selection as it is by then.
    _menu2->stopAllActions();
    // The saved position, not the current one, which may be anywhere along an interrupted slide.
    const engine::Vec2 home = _menu2->getSavedPosition();
    // Down, switch, up: the content changes while the menu is out of sight. On the first selection
    // the menu is already at _hiddenY, so the first move covers no distance and the menu just
    // rises.
    _menu2->runAction(engine::Sequence::create(
        engine::MoveTo::create(nail_menu::slideSeconds(_menu2->getPositionY(), _hiddenY),
                               engine::Vec2(_menu2->getPositionX(), _hiddenY)),
        engine::CallFunc::create([this] { menu2changedCall(); }),
        engine::MoveTo::create(nail_menu::slideSeconds(home.y, _hiddenY), home)));
}

void AllHandBottomMenu::menu2changedCall() {
    // Without a model the key is -1, which shows the list and hides the group buttons.
    const int current = _model ? _model->getAllHandMenuOneSelected().second : -1;
    for (const auto& entry : _groups) entry.second->setVisible(current == kTabPolish);
    // The polish and designs tabs share the goods list; skin and shape have layers of their own.
    const bool list = current != kTabSkin && current != kTabShape;
    if (_scroller) _scroller->setVisible(list);
    if (_skinLayer) _skinLayer->setVisible(current == kTabSkin);
    if (_shapeLayer) _shapeLayer->setVisible(current == kTabShape);
    // A hidden list is not filled, as it is refreshed when one of its tabs comes up.
    if (list) refreshMenu2Scroller();
}

void AllHandBottomMenu::nailPolishChangedCall() {
    if (!_model) return;
    const auto& selected = _model->getAllHandNailPolishSelected();
    // Group 6 has no button here: it is skipped, and the map never grows for it.
    if (ZQSprite* previous = group(selected.first)) {
        nail_menu::setMark(previous, "no", true);
        nail_menu::setMark(previous, "yes", false);
    }
    if (ZQSprite* current = group(selected.second)) {
        nail_menu::setMark(current, "yes", true);
        nail_menu::setMark(current, "no", false);
    }
    // A group change stays within the same tab, so the content is switched in place without a
    // slide.
    menu2changedCall();
}

void AllHandBottomMenu::refreshMenu2Scroller() {
    CommonInNail* common = _scene ? _scene->getCommonInNail() : nullptr;
    if (!_model || !common || !_scroller) return;
    // The model decides which goods are listed, by tab and group; this menu supplies only the list
    // and the tap handler. Since the handler captures this, the cells must not be tapped once the
    // menu is deleted.
    common->refreshMenu2Scroller(_scroller, _model->getCurItemsPath(), [this](engine::Node* cell, ZQTouchEvent* touch) {
        onScrollerMenu2ItemClicked(cell, touch);
    });
}

// ------------------------------------------------------------------ red points and filter

void AllHandBottomMenu::menuOneNailPolishAddRedPoint() { addTabRedPoint(tab(kTabPolish)); }

void AllHandBottomMenu::refreshRedPoint() {
    // In a contest the red points are left untouched, neither added nor removed.
    if (!_model || _model->getGameKind() == morvaxen_Nail::kGameContest) return;
    const bool plain = nail_menu::redPointCount(0) > 0;
    const bool texture = nail_menu::redPointCount(2) > 0;
    if (plain) {
        menuOneNailPolishAddRedPoint();
        addGroupRedPoint(group(morvaxen_Nail::kPolishGroupPlain));
    } else {
        nail_menu::removeRedPoint(group(morvaxen_Nail::kPolishGroupPlain));
    }
    if (texture) {
        menuOneNailPolishAddRedPoint();
        addGroupRedPoint(group(morvaxen_Nail::kPolishGroupTexture));
    } else {
        nail_menu::removeRedPoint(group(morvaxen_Nail::kPolishGroupTexture));
    }
    // The polish tab stands for both groups, so its point goes only when neither has anything new:
    // with plain at 0 and texture at 3, the plain button loses its point and the tab keeps it.
    if (!plain && !texture) nail_menu::removeRedPoint(tab(kTabPolish));
    if (nail_menu::redPointCount(6) > 0) {
        addTabRedPoint(tab(kTabDesigns));
    } else {
        nail_menu::removeRedPoint(tab(kTabDesigns));
    }
}

void AllHandBottomMenu::onFilterSubmit(engine::EventCustom* event) {
    // The filter dialog dispatches its FilterChoice untyped, living for the dispatch.
    const auto* choice = static_cast<const FilterChoice*>(event ? event->getUserData() : nullptr);
    // The cast is unchecked, so whoever dispatches "EVENT_FILTERSUBMIT" must pass a FilterChoice
    // or nothing.
    if (!choice || !_model) {
        game_log::warn("AllHandBottomMenu::onFilterSubmit", "no filter lists: nothing changes");
        return;
    }
    // The choice is handed over before the filter is switched, so whatever the switch sets off
    // already finds the new lists.
    _model->refreshFilterData(*choice);
    // Submitting two empty lists closes the filter; one entry in either opens it.
    _model->setOpenOrCloseFilter(!choice->first.empty() || !choice->second.empty());
}

// ------------------------------------------------------------------ tutorial anchors

ZQSprite* AllHandBottomMenu::tab(int key) const {
    // Looked up with find because operator[] would add a null entry for an unknown key, and
    // menu2changedCall dereferences each entry of the group map.
    const auto found = _tabs.find(key);
    return found == _tabs.end() ? nullptr : found->second;
}

ZQSprite* AllHandBottomMenu::group(int key) const {
    const auto found = _groups.find(key);
    return found == _groups.end() ? nullptr : found->second;
}

// Null when the layout has no such tab, so callers must test the result.
ZQBase* AllHandBottomMenu::getMenu1Item(int i) const { return tab(i); }

ZQBase* AllHandBottomMenu::getSpecialNailpolishBtn() const { return group(morvaxen_Nail::kPolishGroupTexture); }

ZQBase* AllHandBottomMenu::getNailShap(int i) const {
    // Shape cells are found by their number as a name, the same naming bindNumberedCells relies
    // on.
    engine::Node* cell = _shapeLayer ? Utils4Me::getChildByName(_shapeLayer, std::to_string(i)) : nullptr;
    return cell ? ZQBase::convertToZQBase(cell) : nullptr;
}

ZQBase* AllHandBottomMenu::get2ScrollerItem(const std::string& goodsId) const {
    return nail_menu::scrollToCell(_scroller, goodsId);
}
