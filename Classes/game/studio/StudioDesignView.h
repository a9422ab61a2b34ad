#pragma once
// The studio's drawing list ("game/json/NailDesign.json"), a layer over the current scene with
// its own bar (the studio title and entry, the counter of goods "1005"): the drawings of one
// kind per page (1 pattern, 2 sticker "chartlet", 3 jewel, by the made goods' type), in
// ItemModel::getDrawingListByType's order (owned, then unlocked, then by key), four cells to a
// row from the row pool, narrowed by the filter. A cell is owned (a tap opens the recipe view),
// buyable (cover and "button_buy"; a tap opens ShopBuyView and clears the new mark) or locked
// (cover and "button_unlock"; a tap opens ShopUnlockView), "new" by ItemModel::isNew; a tap acts
// only inside the list's area. The list is built again on a page change, a filter set or
// cleared, and a drawing gained ("GoodsNumIncrease" of a type-80 goods).
//
//   StudioDesignView::showView("");          // page 2; back closes the list
//   StudioDesignView::showView("-1");        // page 2; back leaves the scene (the hub)
//   StudioDesignView::showView("20801003");  // that drawing's page, and its buy dialog or note
//
// A drawing key opens, on entering, the buy dialog or the note of a drawing not owned, and is
// then forgotten; a key that names no ItemMake row opens page 2 and nothing. No tap is
// debounced (the bar's back is, "BACKBTN"). Registered with the tutorial as "StudioDesignView"
// (the next frame after entering). Main thread only.
#include "framework/widgets/ZQLayer.h"
#include "game/shop/ShopRowPool.h"

#include <string>
#include <utility>
#include <vector>

namespace engine {
class EventListenerCustom;
}  // namespace engine
class TopAndBottomLayer;
class ZQLayerJsonEx;
class ZQScrollLayer;
class ZQSprite;
class ZQSpriteImageView;

class StudioDesignView : public ZQLayer {
public:
    static constexpr const char* kLayout = "game/json/NailDesign.json";
    static constexpr const char* kGuideName = "StudioDesignView";
    // The key of a list the studio hub was entered for: back leaves the scene.
    static constexpr const char* kLeaveSceneKey = "-1";

    // Made and added to the current scene at z 1; null when there is no current scene or the
    // layout does not load.
    static StudioDesignView* showView(const std::string& key);
    static StudioDesignView* create(const std::string& key);

    StudioDesignView() = default;
    ~StudioDesignView() override;
    using ZQLayer::init;
    bool init(const std::string& key);
    void onEnter() override;
    void onExit() override;

    void showPage();
    void onTabTapped(int page);
    void onFilterTapped();
    void onBack();

    // Tutorial getters: the tab of page 1..3 (null for others), the first shown cell of the
    // drawing, the bar's back button while it is shown.
    ZQBase* getPageBtn(int page) const;
    ZQBase* getItemBtn(const std::string& drawingId) const;
    ZQBase* getCloseBtn() const;

    const std::string& getKey() const { return _key; }
    int getPage() const { return _page; }
    const ShopRowPool& getRowPool() const { return _pool; }
    // The drawings the page shows, in order.
    const std::vector<std::string>& getShownIds() const { return _shown; }
    int getBuildCount() const { return _builds; }
    ZQLayerJsonEx* getLayout() const { return _layout; }
    ZQScrollLayer* getList() const { return _list; }

private:
    void initSceneJson(const char* file);
    void initView();
    void fillCell(const ShopRowPool::Cell& cell, const std::string& id);
    void onCellTapped(engine::Node* cell, ZQTouchEvent* event);

    ShopRowPool _pool;
    ZQLayerJsonEx* _layout = nullptr;
    ZQScrollLayer* _list = nullptr;
    ZQSprite* _filterButton = nullptr;
    int _page = 2;
    engine::EventListenerCustom* _goodsListener = nullptr;
    engine::EventListenerCustom* _filterListener = nullptr;
    std::pair<std::vector<std::string>, std::vector<std::string>> _filter;
    ZQSpriteImageView* _tabs[3] = {};
    ZQSpriteImageView* _selected = nullptr;
    TopAndBottomLayer* _bar = nullptr;
    std::string _key;
    std::vector<std::string> _shown;
    int _builds = 0;
};
