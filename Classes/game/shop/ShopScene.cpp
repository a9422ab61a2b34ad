/*
 * Builds and runs the shop screen, where showPage is the route by which page buttons, polish-kind
 * buttons and filter changes refill the list. init loads the layout, binds its nodes, wires the
 * handlers and shows the first page; onEnter then opens the dialog of the requested goods and
 * starts listening for filter and purchase events, which onExit undoes. showPage turns page,
 * polish kind, filter and shop type into a list from ItemModel, and fillCell writes one entry into
 * a pooled cell. The goods id stored on a cell links it to its later tap. The cell last opened is
 * kept in _remembered so that a purchase can mark it without rebuilding the list.
 */
#include "game/shop/ShopScene.h"

#include "config/GoodsTables.h"
#include "data/GameData.h"
#include "data/ItemModel.h"
#include "data/Singleton.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/layout/ZQLayerJsonPreload.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/sprite/ZQSpriteImageView.h"
#include "framework/touch/ZQTouchEvent.h"
#include "framework/utils/GameLog.h"
#include "framework/widgets/ZQScrollLayer.h"
#include "game/common/FilterLayer.h"
#include "game/common/TopAndBottomLayer.h"
#include "game/common/VoiceController.h"
#include "game/guide/GuideModel.h"
#include "game/shop/ShopBuyView.h"
#include "game/shop/ShopUnlockView.h"
#include "game/shop/ShopViewKit.h"
#include "utils/Utils4Me.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Director.h"

namespace {

// Constructed for its effect at static initialisation: it gives PLoader the shop's number with the
// factory and the preload function, and no code below refers to it by name.
const PLoader s_loader(GameNumber::Shop, &ShopScene::createSceneNode, &ShopScene::asyncLoadSceneResource);

ItemModel& items() { return *morvaxen::Singleton<ItemModel>::getInstance(); }
GuideModel& guide() { return *morvaxen::Singleton<GuideModel>::getInstance(); }
engine::EventDispatcher* dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }
void playClick() { morvaxen::Singleton<VoiceController>::getInstance()->playCommonBtnClickedSound(); }

// The order is the page order: slot i belongs to page i + 1, so "button_chartlet" in slot 2 is
// page 3. Reordering the names would make a button open another page.
constexpr const char* kPageButtons[] = {"button_nail", "button_pattern", "button_chartlet", "button_jewelry"};
// Slot i stands for polish kind i + 1, the value kept in _nailSubType.
constexpr const char* kNailButtons[] = {"button_nail01", "button_nail02", "button_nail03"};

// The page and polish kind of a goods type.
std::pair<int, int> pageOfType(int type) {
    // The default takes plain polish and also type 0, which initView passes for goods without an
    // Item row. Pages other than nails report kind 1, so _nailSubType holds a valid kind when the
    // player goes to the nail page later.
    switch (type) {
        case ITEM_GRADIENT_POLISH: return {ShopScene::kNail, 2};
        case ITEM_TEXTURE_POLISH: return {ShopScene::kNail, 3};
        case ITEM_PATTERN: return {ShopScene::kPattern, 1};
        case ITEM_STICKER: return {ShopScene::kChartlet, 1};
        case ITEM_JEWEL: return {ShopScene::kJewelry, 1};
        default: return {ShopScene::kNail, 1};
    }
}

// The two marks are opposites and are set together, so a button does not end up showing both. A
// null button is fine, since setShown tests its parent.
void setMarks(ZQSprite* button, bool on) {
    shop_view::setShown(button, "yes", on);
    shop_view::setShown(button, "no", !on);
}

}  // namespace

engine::Node* ShopScene::createSceneNode(void* entry) {
    auto* scene = new ShopScene();
    // The scene takes the entry before init, because init reads its shop type and initView its
    // goods id. The void pointer carries no type, so the caller must pass a ShopEnterData or null.
    scene->_focus.reset(static_cast<ShopEnterData*>(entry));
    scene->autorelease();
    if (!scene->init()) game_log::error("ShopScene::createSceneNode", "the shop cannot be made");
    return scene;
}

void ShopScene::asyncLoadSceneResource() { ZQLayerJsonPreload::getInstance()->asyncPreload(kLayout, nullptr, nullptr); }

ShopScene::ShopScene() = default;
ShopScene::~ShopScene() = default;

bool ShopScene::init() {
    if (!PBase::init()) return false;
    // Must come before initView, whose first showPage already asks ItemModel for the goods of this
    // shop type. Without an entry the member's default of 1 stands.
    if (_focus) _shopType = _focus->shopType;
    initSceneJson(kLayout);
    bindNodes();
    initView();
    return true;
}

// Looks the nodes up once and keeps plain pointers to them. A button the layout lacks stays null,
// which is why the code that wires or marks the buttons tests them first.
void ShopScene::bindNodes() {
    ZQLayerJsonEx* layout = getSceneLayout();
    if (!layout) return;
    _list = layout->getSubScrollLayer("center_layer");
    _filterButton = layout->getSubImageView("filter");
    for (int i = 0; i < 4; ++i) _pageButtons[i] = layout->getSubImageView(kPageButtons[i]);
    for (int i = 0; i < 3; ++i) _nailButtons[i] = layout->getSubSprite(kNailButtons[i]);
}

void ShopScene::initView() {
    _bar = showTopAndBottomLayer(false);
    if (_bar) {
        ZQLayerJsonEx* layout = getSceneLayout();
        if (ZQScrollLayer* content = layout ? layout->getSubScrollLayer("content_layer") : nullptr) {
            _bar->autoAdaptation(content, true, nullptr, 0);
        }
        _bar->showBackBtn(nullptr);
        _bar->setBottomIndex(BottomMenuShop);
        _bar->showTheme(TopAndBottomLayer::Theme(1));
    }
    // The template and the clone hook are both in place before the first showPage at the end of
    // this method, since that call asks the pool for rows.
    _pool.takeTemplate(_list, kLayout);
    // A clone has no labels: each cell gets a copy of the template cell's price label.
    _pool.setOnClone([](engine::Node* original, engine::Node* copy) {
        char name[16];
        // Cells are numbered from 1 in the layout names, the same numbering showPage uses when it
        // asks the pool for cellParts.
        for (int i = 1; i <= ShopRowPool::kCellsPerRow; ++i) {
            std::snprintf(name, sizeof name, "icon_bg_%d", i);
            engine::Node* from = original->getChildByName(name);
            engine::Node* to = copy->getChildByName(name);
            engine::Node* priceFrom = from ? from->getChildByName("money_bg") : nullptr;
            engine::Node* priceTo = to ? to->getChildByName("money_bg") : nullptr;
            // The cast gives null for a missing node as well as for one that is not a label, so a
            // cell without a price label is passed over.
            auto* label = priceFrom ? dynamic_cast<engine::Label*>(priceFrom->getChildByName("num_money")) : nullptr;
            if (label && priceTo) Utils4Me::cloneLabel(label, label->getString(), priceTo);
            // A cell lets a drag through to the list and does not move when tapped.
            if (ZQBase* cell = ZQBase::convertToZQBase(to)) {
                cell->setTouchSwallowsTouches(false);
                cell->noClickMoveEffect();
            }
        }
    });
    if (_filterButton) _filterButton->setOnClick([this](engine::Node*, ZQTouchEvent*) { onFilterTapped(); });
    for (int i = 0; i < 4; ++i) {
        // Turns the slot into a page number and gives each handler its own copy; slot 0 opens page
        // 1.
        const int page = i + 1;
        if (_pageButtons[i]) _pageButtons[i]->setOnClick([this, page](engine::Node*, ZQTouchEvent*) { onPageTapped(page); });
    }
    for (int i = 0; i < 3; ++i) {
        const int kind = i + 1;
        if (!_nailButtons[i]) continue;
        // Unlike a page button, a tap on the kind already shown is not filtered out and fills the
        // page again.
        _nailButtons[i]->setOnClick([this, kind](engine::Node*, ZQTouchEvent*) {
            playClick();
            _nailSubType = kind;
            showPage(kNail);
        });
    }
    _nailSubType = 1;
    int first = kNail;
    // The goods must have an ItemBuy row to choose the page. A texture polish, for example, gives
    // the pair {1, 3}: the nail page opens with kind 3 and the third button marked. Goods with no
    // such row leave page 1 and kind 1 as set above.
    if (_focus && !_focus->goodsId.empty() && ConfigDataTemplateXml<ItemBuy>::find(_focus->goodsId)) {
        const Item* item = items().getItemConfById(_focus->goodsId);
        const std::pair<int, int> place = pageOfType(item ? item->type : 0);
        first = place.first;
        _nailSubType = place.second;
    }
    showPage(first);
}

void ShopScene::onPageTapped(int page) {
    playClick();
    // A tap on the page already open ends here after its sound, so on the nail page it also keeps
    // the chosen polish kind.
    if (_selected && _selected == _pageButtons[page - 1]) return;
    // Coming from another page, the nail page starts at plain polish whatever kind was shown last.
    if (page == kNail) _nailSubType = 1;
    showPage(page);
    // A tutorial step waiting on this page looks for its target again.
    if (page == kPattern) {
        scheduleOnce(
            [](float) {
                guide().pause();
                guide().resume();
            },
            0, "GUIDE");
    }
}

void ShopScene::onFilterTapped() {
    // True means a filter was set and has just been emptied, so the page is filled again without
    // it. False means the pop-up was opened; the list then stays as it is until the submitted
    // choice reaches setFilter.
    if (shop_view::clearFilterOrOpen(_filter)) showPage(_page);
}

// Replaces both halves of the filter before refilling, as showPage reads them for the list and for
// the filter button's mark. Page and polish kind stay as they are.
void ShopScene::setFilter(const std::vector<std::string>& styles, const std::vector<std::string>& tags) {
    _filter.first = styles;
    _filter.second = tags;
    showPage(_page);
}

// Toggles the first and third kind buttons; the second keeps the visibility it already has.
void ShopScene::setNailBtnVisible(bool visible) {
    if (_nailButtons[0]) _nailButtons[0]->setVisible(visible);
    if (_nailButtons[2]) _nailButtons[2]->setVisible(visible);
}

void ShopScene::markSelected(ZQSpriteImageView* button) {
    if (_selected) shop_view::setShown(_selected, "yes", false);
    _selected = button;
    if (_selected) shop_view::setShown(_selected, "yes", true);
}

// Refills the list from the current members, so callers set _nailSubType or _filter first. The
// steps run in order: button marks, goods type, entries from ItemModel, the page's own copy of the
// keys, then the rows.
void ShopScene::showPage(int page) {
    // Either half of the filter is enough to light the mark: one style with no tags counts as a
    // filter.
    if (_filterButton) shop_view::setShown(_filterButton, "yes", !_filter.first.empty() || !_filter.second.empty());
    // The old button is unlit before _selected moves on, because that pointer is the one record of
    // which button is lit.
    if (_selected) shop_view::setShown(_selected, "yes", false);
    _page = page;
    int type = 0;
    switch (page) {
        case kNail:
            // The kind picks the goods type. A value outside 1..3 leaves type at 0, which gives an
            // empty list.
            if (_nailSubType == 1) {
                type = ITEM_PLAIN_POLISH;
                setMarks(_nailButtons[0], true);
                setMarks(_nailButtons[2], false);
            } else if (_nailSubType == 2) {
                type = ITEM_GRADIENT_POLISH;
            } else if (_nailSubType == 3) {
                type = ITEM_TEXTURE_POLISH;
                setMarks(_nailButtons[0], false);
                setMarks(_nailButtons[2], true);
            }
            setNailBtnVisible(true);
            break;
        case kPattern: type = ITEM_PATTERN; break;
        case kChartlet: type = ITEM_STICKER; break;
        case kJewelry: type = ITEM_JEWEL; break;
        default: break;
    }
    // The polish-kind buttons belong to the nail page, so the other three pages hide them.
    if (page >= kPattern && page <= kJewelry) setNailBtnVisible(false);
    if (page >= kNail && page <= kJewelry) _selected = _pageButtons[page - 1];
    if (_selected) shop_view::setShown(_selected, "yes", true);

    static const ShopEntries kNone;
    // Type 0 is not sent to ItemModel; the empty list takes its place, so the code below runs the
    // same way with nothing to show.
    const ShopEntries& shown = type != 0 ? items().getShopEntries(static_cast<ItemType>(type), _filter, _shopType) : kNone;
    const std::vector<ShopListEntry>& offers = shown.list;
    // The same list as the last fill's (its stamp) has the same keys.
    if (shown.stamp == 0 || shown.stamp != _shownStamp) {
        // Stamp 0 counts as no stamp, so such a list has its keys copied on each call. As
        // _shownStamp starts at 0, the first fill cannot be mistaken for a repeat.
        _shown.clear();
        _shown.reserve(offers.size());
        for (const ShopListEntry& entry : offers) _shown.push_back(entry.offer->Key);
        _shownStamp = shown.stamp;
    }
    const int n = static_cast<int>(_shown.size());
    // Rounds up to whole rows: with four cells to a row, 10 goods give (10 + 3) / 4 = 3 rows, and
    // no goods give 0.
    _pool.fit((n + ShopRowPool::kCellsPerRow - 1) / ShopRowPool::kCellsPerRow);
    for (int r = 0; r * ShopRowPool::kCellsPerRow < n; ++r) {
        for (int i = 1; i <= ShopRowPool::kCellsPerRow; ++i) {
            // Rows count from 0 and cells from 1: row 2, cell 3 is entry 2 * 4 + 3 - 1 = 10. With
            // 10 goods that is past the end, so cells 3 and 4 of the last row are retired.
            const int k = r * ShopRowPool::kCellsPerRow + i - 1;
            const ShopRowPool::Cell* cell = _pool.cellParts(r, i);
            if (!cell) continue;
            if (k >= n) {
                // Forgotten before the cell is retired; otherwise a later purchase event would
                // light "owned" on a cell that no longer holds goods.
                if (_remembered == cell->base) _remembered = nullptr;
                ShopRowPool::retire(cell->node);
            } else {
                fillCell(*cell, offers[static_cast<size_t>(k)], shown, _shown[static_cast<size_t>(k)]);
            }
        }
    }
}

// Writes one entry over whatever the pooled cell held before. Because cells are reused, the marks
// are set both ways, on or off, instead of just being switched on.
void ShopScene::fillCell(const ShopRowPool::Cell& cell, const ShopListEntry& entry, const ShopEntries& list,
                         const std::string& id) {
    ZQBase* base = cell.base;
    if (!base) return;
    cell.node->setVisible(true);
    const bool locked = !entry.unlocked;
    cell.show(ShopRowPool::kUnlock, locked);
    cell.show(ShopRowPool::kButtonUnlock, locked);
    cell.show(ShopRowPool::kNew, entry.isNew);
    cell.show(ShopRowPool::kOwned, entry.owned >= 1);
    // onCellTapped reads the goods id back from here, so the string has to change together with
    // the cell's pictures and price.
    base->setUserString(id);
    // A list of the same stamp holds the same entries, with the same texts, in the same places.
    shop_view::loadPicture(cell.icon, cell.iconMemo, &entry, list.stamp, list.icon(entry), true);
    if (entry.currency) {
        shop_view::loadPicture(cell.moneyIcon, cell.moneyMemo, entry.currency, list.stamp, entry.currency->icon, false);
    } else {
        game_log::warn("ShopScene::fillCell", "the goods " + id + " has no currency row");
    }
    if (cell.price) cell.price->setString(std::to_string(entry.price));
    // While the entry is still held, the requested goods are treated as if tapped: remembered and
    // no longer new. A purchase in the dialog that onEnter opens can then mark this cell. Locked
    // goods are left out, as their note leads to no purchase. This must follow the marks above,
    // which may have just lit "new".
    if (!locked && _focus && _focus->goodsId == id) {
        _remembered = base;
        items().setItemNewState(id, false);
        cell.show(ShopRowPool::kNew, false);
    }
    // The handler reads the cell's goods when tapped; a retired cell lost it.
    if (!base->hasOnClick()) {
        base->setOnClick([this](engine::Node* node, ZQTouchEvent* event) { onCellTapped(node, event); });
    }
}

void ShopScene::onCellTapped(engine::Node* node, ZQTouchEvent* event) {
    // A cell can be partly scrolled out of the list, so a touch outside the list's area is dropped
    // even though it hit the cell. An event without a touch is let through.
    if (event && event->touch && !_pool.inListArea(event->touch)) return;
    ZQBase* base = ZQBase::convertToZQBase(node);
    if (!base || base->getUserString().empty()) return;
    const std::string id = base->getUserString();
    // The lock is asked of the model at tap time instead of taken from the cell's marks, so goods
    // unlocked since the page was filled open the buy dialog.
    if (!items().isUnLock(id)) {
        ShopUnlockView::showView(id);
        return;
    }
    // The model and the visible mark are changed together, because the page is not refilled after
    // a tap.
    items().setItemNewState(id, false);
    shop_view::setShown(node, "new", false);
    ShopBuyView::showView(id);
    // Tells the purchase listener which cell to mark. A tap on locked goods has returned above and
    // leaves the earlier choice in place.
    _remembered = base;
}

void ShopScene::onEnter() {
    PBase::onEnter();
    // The dialog waits for onEnter because it is added to the current scene, which this one cannot
    // be while createSceneNode is still running init.
    if (_focus && !_focus->goodsId.empty()) {
        const std::string id = _focus->goodsId;
        if (ConfigDataTemplateXml<ItemBuy>::find(id)) {
            if (items().isUnLock(id)) {
                ShopBuyView::showView(id);
            } else {
                ShopUnlockView::showView(id);
            }
        }
    }
    // Dropping the entry stops the dialog from opening again on a later onEnter, and stops
    // fillCell from treating those goods as just opened on later fills.
    _focus.reset();
    // Both listeners capture this scene, so they must not outlast it; their pointers are kept for
    // onExit. A submit event without user data changes nothing, while one with data must carry a
    // FilterChoice.
    _filterListener = dispatcher()->addCustomEventListener("EVENT_FILTERSUBMIT", [this](engine::EventCustom* event) {
        const auto* choice = static_cast<const FilterChoice*>(event->getUserData());
        if (choice) setFilter(choice->first, choice->second);
    });
    // The event's own data is not read: the cell to mark is the remembered one, and without one
    // the event has no effect here.
    _buyListener = dispatcher()->addCustomEventListener("EVENT_BUYTEMSUCC", [this](engine::EventCustom*) {
        if (_remembered) shop_view::setShown(_remembered->nodeInstance(), "owned", true);
    });
    scheduleOnce(
        [this](float) {
            guide().insertView(kGuideName, this);
            guide().find();
        },
        0, "GUIDE");
}

void ShopScene::onExit() {
    PBase::onExit();
    // Removing the listeners keeps events from reaching a scene that has left. The pointers are
    // then cleared, so that a repeated exit does not remove them twice and a new onEnter can
    // register fresh ones.
    if (_filterListener) dispatcher()->removeEventListener(_filterListener);
    if (_buyListener) dispatcher()->removeEventListener(_buyListener);
    _filterListener = nullptr;
    _buyListener = nullptr;
    guide().removeView(kGuideName);
}

// The range is tested before indexing, so page 0 or 5 gives null instead of reading outside the
// four slots.
ZQBase* ShopScene::getPageBtn(int page) const { return page >= 1 && page <= 4 ? _pageButtons[page - 1] : nullptr; }

ZQBase* ShopScene::getBackBtn() const { return shop_view::shownBackBtn(_bar); }

ZQBase* ShopScene::getGoodsItem(const std::string& goodsId) const { return _pool.findCell(goodsId); }

ZQBase* ShopScene::getBottomBtn(int index) const { return _bar ? _bar->getMenuBtn(index) : nullptr; }
