#pragma once
// The nail-item shop (game number 7, "game/json/Nailshop.json"): one page at a time of the
// goods of one ItemBuy "shopType" (1 unless the entry says another): 1 nail polish (its three
// kinds by the sub-buttons "button_nail01" .. "button_nail03": plain 10, gradient 11, texture
// 12), 2 patterns, 3 stickers, 4 jewels, in ItemModel::getShopListByType's order, four cells to
// a row from the row pool. A cell shows the goods' icon (loaded in the background), its price
// with the currency's icon and the marks "new", "owned" and the lock; a tap inside the list's
// area on an unlocked cell opens ShopBuyView (and clears its new mark), on a locked one
// ShopUnlockView. The filter button opens FilterLayer, or with a filter set clears it; its
// submit ("EVENT_FILTERSUBMIT") narrows the page. A purchase ("EVENT_BUYTEMSUCC") marks the
// cell last opened owned; the list keeps its order until the page is built again.
//
//   auto entry = std::make_unique<ShopEnterData>(ShopEnterData{"20301002", 1});
//   scene_entry::make(GameNumber::Shop, std::move(entry));   // its page, then its dialog
//
// The entry record (ShopEnterData*, game/common/SceneEntry.h) is owned by the scene from
// createSceneNode on, freed on the first onEnter or with the scene when it never enters. A
// focus goods of ItemBuy opens its page (the polish kind of its type) and, on that onEnter, its
// buy dialog when unlocked or else its note; an unknown id opens page 1 and nothing. No button
// is debounced. Registered with the tutorial as "ShopScene" (the next frame after entering).
// Main thread only.
#include "PBase.h"
#include "game/common/SceneEntry.h"
#include "game/shop/ShopRowPool.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class EventListenerCustom;
}  // namespace engine
class Item;
class ItemBuy;
struct ShopEntries;
struct ShopListEntry;
class TopAndBottomLayer;
class ZQBase;
class ZQScrollLayer;
class ZQSprite;
class ZQSpriteImageView;

class ShopScene : public PBase {
public:
    static constexpr const char* kLayout = "game/json/Nailshop.json";
    static constexpr const char* kGuideName = "ShopScene";

    // The pages (ShopSubType).
    enum Page : int { kNail = 1, kPattern = 2, kChartlet = 3, kJewelry = 4 };

    // Takes ownership of the entry (a ShopEnterData*, may be null).
    static engine::Node* createSceneNode(void* entry);
    static void asyncLoadSceneResource();

    ShopScene();
    ~ShopScene() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    void initSceneJson(const char* name) override { PBase::initSceneJson(name); }
    GameNumber getGameNumber() const override { return GameNumber::Shop; }

    // Builds the page: 1..4; any other value shows an empty list.
    void showPage(int page);
    void setNailBtnVisible(bool visible);
    void setNailSubType(int subType) { _nailSubType = subType; }
    void setFilter(const std::vector<std::string>& styles, const std::vector<std::string>& tags);

    // Tutorial getters: the page button 1..4 (null for others), the bar's back button while it
    // is shown, and the first shown cell of the goods.
    ZQBase* getPageBtn(int page) const;
    ZQBase* getBackBtn() const;
    ZQBase* getGoodsItem(const std::string& goodsId) const;
    // The bar's bottom menu entry i (1 home ... 5 studio), for the tutorial.
    ZQBase* getBottomBtn(int index) const;

    int getCurrentPage() const { return _page; }
    int getNailSubType() const { return _nailSubType; }
    int getShopType() const { return _shopType; }
    const ShopEnterData* getEnterData() const { return _focus.get(); }
    const ShopRowPool& getRowPool() const { return _pool; }
    // The keys the page shows, in order.
    const std::vector<std::string>& getShownIds() const { return _shown; }
    ZQBase* getRememberedCell() const { return _remembered; }
    ZQScrollLayer* getList() const { return _list; }

private:
    void bindNodes();
    void initView();
    // Fills the cell with the list's entry, whose goods id is given (the page's own copy).
    void fillCell(const ShopRowPool::Cell& cell, const ShopListEntry& entry, const ShopEntries& list,
                  const std::string& id);
    void onCellTapped(engine::Node* cell, ZQTouchEvent* event);
    void onPageTapped(int page);
    void onFilterTapped();
    void markSelected(ZQSpriteImageView* button);

    std::unique_ptr<ShopEnterData> _focus;
    ZQScrollLayer* _list = nullptr;
    ZQSpriteImageView* _filterButton = nullptr;
    ZQSpriteImageView* _pageButtons[4] = {};
    ZQSpriteImageView* _selected = nullptr;
    ZQSprite* _nailButtons[3] = {};
    int _page = 0;
    int _nailSubType = 1;
    ShopRowPool _pool;
    engine::EventListenerCustom* _filterListener = nullptr;
    engine::EventListenerCustom* _buyListener = nullptr;
    std::pair<std::vector<std::string>, std::vector<std::string>> _filter;
    TopAndBottomLayer* _bar = nullptr;
    ZQBase* _remembered = nullptr;  // a cell of a pooled row
    int _shopType = 1;
    std::vector<std::string> _shown;
    uint64_t _shownStamp = 0;  // the stamp of the list _shown was made from
};
