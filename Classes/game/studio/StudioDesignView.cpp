/*
 * Lists the drawings of one kind in a scrolling grid and sends a tap on one to the recipe, buy or
 * unlock view. Every refresh goes through showPage, which reads _page and _filter, refills _shown
 * and lays those keys into pooled cells. A cell carries its drawing key as its user string, and
 * ownership is looked up afresh at the tap, not taken from the marks. The event listeners live
 * from onEnter to onExit. A drawing key passed in picks the page during init but opens its dialog
 * only on entering.
 */
#include "game/studio/StudioDesignView.h"

#include "PBase.h"
#include "SceneManager.h"
#include "config/GoodsTables.h"
#include "data/GameData.h"
#include "data/ItemModel.h"
#include "data/Singleton.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/sprite/ZQSpriteImageView.h"
#include "framework/touch/ZQTouchEvent.h"
#include "framework/utils/GameLog.h"
#include "framework/widgets/ZQScrollLayer.h"
#include "game/common/DialogLayout.h"
#include "game/common/FilterLayer.h"
#include "game/common/TopAndBottomLayer.h"
#include "game/common/VoiceController.h"
#include "game/guide/GuideModel.h"
#include "game/shop/ShopBuyView.h"
#include "game/shop/ShopUnlockView.h"
#include "game/shop/ShopViewKit.h"
#include "game/studio/StudioDesignReadyView.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Director.h"

namespace {

ItemModel& items() { return *morvaxen::Singleton<ItemModel>::getInstance(); }
GameData& gameData() { return *morvaxen::Singleton<GameData>::getInstance(); }
GuideModel& guide() { return *morvaxen::Singleton<GuideModel>::getInstance(); }
engine::EventDispatcher* dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }
void playClick() { morvaxen::Singleton<VoiceController>::getInstance()->playCommonBtnClickedSound(); }

constexpr const char* kTabs[] = {"button_pattern", "button_chartlet", "button_jewelry"};

// The drawing key names a drawing (not "" nor the leave-scene marker).
bool namesDrawing(const std::string& key) { return !key.empty() && key != StudioDesignView::kLeaveSceneKey; }

}  // namespace

StudioDesignView* StudioDesignView::create(const std::string& key) { return engine::createWith<StudioDesignView>(key); }

StudioDesignView* StudioDesignView::showView(const std::string& key) {
    PBase* scene = gameData().getPBase();
    if (!scene) return nullptr;
    StudioDesignView* view = create(key);
    if (view) scene->addView(view, LOCAL_ZORDER_POPUP);
    return view;
}

StudioDesignView::~StudioDesignView() = default;

bool StudioDesignView::init(const std::string& key) {
    if (!ZQLayer::init()) return false;
    _key = key;
    initSceneJson(kLayout);
    if (!_layout) return false;
    initView();
    return true;
}

void StudioDesignView::initSceneJson(const char* file) {
    if (_layout) return;
    _layout = dialog_layout::loadCentred(file);
    if (_layout) addChild(_layout);
}

void StudioDesignView::initView() {
    _bar = shop_view::addStudioBar(this, _layout, [this] { onBack(); }, true);
    shop_view::swallowTaps(_layout);
    _list = _layout->getSubScrollLayer("center_layer");
    _filterButton = _layout->getSubSprite("filter");
    for (int i = 0; i < 3; ++i) _tabs[i] = _layout->getSubImageView(kTabs[i]);
    _pool.takeTemplate(_list, kLayout);
    if (_filterButton) _filterButton->setOnClick([this](engine::Node*, ZQTouchEvent*) { onFilterTapped(); });
    for (int i = 0; i < 3; ++i) {
        if (!_tabs[i]) continue;
        shop_view::setShown(_tabs[i], "yes", false);
        const int page = i + 1;
        _tabs[i]->setOnClick([this, page](engine::Node*, ZQTouchEvent*) { onTabTapped(page); });
    }
    _page = 2;
    if (namesDrawing(_key)) {
        if (const ItemMake* recipe = ConfigDataTemplateXml<ItemMake>::find(_key)) {
            // The page number is the DrawingType value, and showPage casts it back, so the enum's
            // values must match the tab order 1 to 3.
            _page = static_cast<int>(items().getDrawingType(*recipe));
        } else {
            game_log::warn("StudioDesignView::initView", "no drawing " + _key + ": page 2, nothing opened");
        }
    }
    showPage();
}

void StudioDesignView::showPage() {
    ++_builds;
    if (_filterButton) shop_view::setShown(_filterButton, "yes", !_filter.first.empty() || !_filter.second.empty());
    // The old tab's mark goes off before _selected moves; a page outside 1 to 3 or a tab missing
    // from the layout leaves _selected null.
    if (_selected) shop_view::setShown(_selected, "yes", false);
    _selected = _page >= 1 && _page <= 3 ? _tabs[_page - 1] : nullptr;
    if (_selected) shop_view::setShown(_selected, "yes", true);
    _shown.clear();
    for (const ItemMake* recipe : items().getDrawingListByType(static_cast<DrawingType>(_page), _filter)) {
        _shown.push_back(recipe->Key);
    }
    const int n = static_cast<int>(_shown.size());
    // Rounds up to whole rows: with four cells to a row, 9 drawings give (9 + 3) / 4 = 3 rows, and
    // an empty page gives (0 + 3) / 4 = 0.
    _pool.fit((n + ShopRowPool::kCellsPerRow - 1) / ShopRowPool::kCellsPerRow);
    for (int r = 0; r * ShopRowPool::kCellsPerRow < n; ++r) {
        for (int j = 1; j <= ShopRowPool::kCellsPerRow; ++j) {
            // r counts from 0 and j from 1: the first cell of the third row is 2 * 4 + 1 - 1 = 8,
            // the last of 9 drawings; the other cells of that row give 9 to 11 and are retired.
            const int i = r * ShopRowPool::kCellsPerRow + j - 1;
            const ShopRowPool::Cell* cell = _pool.cellParts(r, j);
            if (!cell || !cell->base) continue;
            // Lets a touch that starts on a cell go on to the list behind it, so the page can
            // still be dragged from there.
            cell->base->setTouchSwallowsTouches(false);
            if (i < n) {
                fillCell(*cell, _shown[static_cast<size_t>(i)]);
            } else {
                ShopRowPool::retire(cell->node);
            }
        }
    }
}

// Cells are reused between builds, so each mark is set both ways and the cell is made visible
// again, whatever drawing it held before.
void StudioDesignView::fillCell(const ShopRowPool::Cell& cell, const std::string& id) {
    ZQBase* base = cell.base;
    cell.node->setVisible(true);
    base->setUserString(id);
    if (const Item* item = items().getItemConfById(id)) {
        shop_view::loadPicture(cell.icon, item->icon, false);
    } else {
        game_log::warn("StudioDesignView::fillCell", "the drawing " + id + " has no Item row");
    }
    base->noClickMoveEffect();
    const bool owned = gameData().ownGoods(id);
    const bool buyable = !owned && items().isUnLock(id);
    cell.show(ShopRowPool::kUnlock, !owned);
    cell.show(ShopRowPool::kButtonUnlock, !owned && !buyable);
    cell.show(ShopRowPool::kButtonBuy, buyable);
    cell.show(ShopRowPool::kNew, items().isNew(id));
    base->setOnClick([this](engine::Node* node, ZQTouchEvent* event) { onCellTapped(node, event); });
}

void StudioDesignView::onCellTapped(engine::Node* node, ZQTouchEvent* event) {
    // A cell scrolled out of the visible area can still lie under a touch, so the point is checked
    // against the list; a call without an event or a touch skips the check.
    if (event && event->touch && !_pool.inListArea(event->touch)) return;
    ZQBase* base = ZQBase::convertToZQBase(node);
    if (!base || base->getUserString().empty()) return;
    const std::string id = base->getUserString();
    playClick();
    if (gameData().ownGoods(id)) {
        shop_view::setShown(node, "new", false);
        items().setItemNewState(id, false);
        StudioDesignReadyView::showView(id);
    } else if (items().isUnLock(id)) {
        items().setItemNewState(id, false);
        shop_view::setShown(node, "new", false);
        ShopBuyView::showView(id);
    } else {
        ShopUnlockView::showView(id);
    }
}

void StudioDesignView::onFilterTapped() {
    if (shop_view::clearFilterOrOpen(_filter)) showPage();
}

void StudioDesignView::onTabTapped(int page) {
    playClick();
    // Tapping the tab already shown costs only the click sound, with no rebuild. page indexes the
    // array unchecked, so callers must pass 1 to 3.
    if (_selected && _selected == _tabs[page - 1]) return;
    _page = page;
    showPage();
}

void StudioDesignView::onBack() {
    // When backScene reports false, control falls through and the list is removed instead. A
    // drawing key was cleared in onEnter, so such a list takes the removal path too.
    if (_key == kLeaveSceneKey && morvaxen::Singleton<SceneManager>::getInstance()->backScene()) return;
    // The short delay lets the back button's own callback finish before the layer is removed.
    runActionDelay(0.01f, [this] { removeFromParent(); });
}

void StudioDesignView::onEnter() {
    ZQLayer::onEnter();
    _goodsListener = dispatcher()->addCustomEventListener("GoodsNumIncrease", [this](engine::EventCustom* event) {
        // The event carries a pointer to the goods id; a null pointer, an id without a row or
        // goods of another type leave the page as it is.
        const auto* id = static_cast<const std::string*>(event->getUserData());
        const Item* item = id ? items().getItemConfById(*id) : nullptr;
        if (item && item->type == ITEM_DRAWING) showPage();
    });
    _filterListener = dispatcher()->addCustomEventListener("EVENT_FILTERSUBMIT", [this](engine::EventCustom* event) {
        const auto* choice = static_cast<const FilterChoice*>(event->getUserData());
        if (!choice) return;
        _filter.first = choice->first;
        _filter.second = choice->second;
        showPage();
    });
    scheduleOnce(
        [this](float) {
            guide().insertView(kGuideName, this);
            guide().find();
        },
        0, "GUIDE");
    if (namesDrawing(_key)) {
        // Copied before clearing, since the dialogs below still need it; the clearing makes a
        // second onEnter open nothing.
        const std::string key = _key;
        _key.clear();
        if (ConfigDataTemplateXml<ItemMake>::find(key) && !gameData().ownGoods(key)) {
            if (items().isUnLock(key)) {
                ShopBuyView::showView(key);
            } else {
                ShopUnlockView::showView(key);
            }
        }
    }
}

void StudioDesignView::onExit() {
    ZQLayer::onExit();
    // Both handlers capture this, so they must go before the view can be destroyed; the pointers
    // are nulled because onEnter registers new listeners.
    if (_goodsListener) dispatcher()->removeEventListener(_goodsListener);
    if (_filterListener) dispatcher()->removeEventListener(_filterListener);
    _goodsListener = nullptr;
    _filterListener = nullptr;
    guide().removeView(kGuideName);
}

ZQBase* StudioDesignView::getPageBtn(int page) const { return page >= 1 && page <= 3 ? _tabs[page - 1] : nullptr; }

ZQBase* StudioDesignView::getItemBtn(const std::string& drawingId) const { return _pool.findCell(drawingId); }

ZQBase* StudioDesignView::getCloseBtn() const { return shop_view::shownBackBtn(_bar); }
