#pragma once
// The mall (game number 13, "game/json/Nailshoppingmall.json"): three tabs, each a list built
// the first time it is shown and never rebuilt (a tab without rows is tried again on each
// selection):
//   0 packages   one row per PackageTemplate row on sale when the scene was made; a tap
//                opens the package offer (MallPackageBuyView)
//   1 gems       the IAP rows of "Kind" 1 in key order; a tap starts the store purchase of
//                "IapId" through the purchase manager; "EVENT_PAYSUCC" shows the award
//   2 others     the IAP rows of "Kind" 2 (rewarded videos, MallSceneAds.cpp), 3 (energy,
//                priced by the Energy tier of the buy-energy ordinal) and 4 (other goods) by
//                "arrange"; a currency row opens the buy confirm dialog (MallBuyItemTip), or
//                the not-enough tip when the player owns less than its price
// The entry parameter, when set, points to an int tab (0-2; others open tab 2), read once by
// init(). While it is on stage it follows "MallScenePageChanged" (int* tab), the ad events,
// "EVENT_PAYSUCC", "EnergyBuyCountChanged" and "EVENT_REFRESHPACKAGE" (int* package id).
//
// Rows are clones of the layout's hidden templates laid out two to a line (packages one) in
// "contentLayer" / "contentLayer_2"; a row's IAP or package key rides on its user string and
// a currency row's MallSceneItemData on its user object. A buy tap acts only inside the
// visible list and is debounced per kind of row for 500 ms. Table rows that are missing
// (IAP, PackageTemplate, Energy, Item, an ad kind) are skipped with one warning. Main thread
// only.
#include "PBase.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class EventCustom;
class EventListenerCustom;
class JsonNode;
class Label;
}  // namespace engine
class DoubleBtnsTipPop;
class MallBuyItemTip;
class TopAndBottomLayer;
class ZQBase;
class ZQLayer;
class ZQSprite;
class ZQSpriteImageView;
class ZQTouchEvent;
class ZQVScrollLayer;
struct BuyDataLimit;

class MallScene : public PBase {
public:
    static constexpr const char* kLayout = "game/json/Nailshoppingmall.json";
    static constexpr int kTabCount = 3;
    static constexpr int kDefaultTab = 2;
    static constexpr int kAdViews = 3;
    static constexpr const char* kAdLoadingKey = "adLoading";

    enum SelectedIndex { kPackages = 0, kGems = 1, kOthers = 2 };

    // The parts of one buy row; the row node itself belongs to the scene graph.
    struct ItemBase {
        ItemBase(ZQBase* base, ZQSprite* title, engine::Label* moneyNum, ZQSprite* moneyType, ZQSprite* icon,
                 engine::Label* goods)
            : base(base), title(title), moneyNum(moneyNum), icon(icon), goods(goods), moneyType(moneyType) {}
        ZQBase* getBase() const { return base; }
        void setTitle(const std::string& path);
        void setIcon(const std::string& path);
        void setMoneyType(const std::string& path);
        void setMoneyNum(const std::string& text);
        void setGoods(const std::string& text);

        ZQBase* base;
        ZQSprite* title;
        engine::Label* moneyNum;
        ZQSprite* icon;
        engine::Label* goods;
        ZQSprite* moneyType;
    };
    struct EnergyItem : ItemBase {
        EnergyItem(ZQBase* base, ZQSprite* title, ZQSprite* icon, engine::Label* goods, engine::Label* moneyNum,
                   ZQSprite* moneyType)
            : ItemBase(base, title, moneyNum, moneyType, icon, goods) {}
    };
    struct OtherItem : ItemBase {
        using ItemBase::ItemBase;
    };
    struct MoneyItem : ItemBase {
        MoneyItem(ZQBase* base, ZQSprite* title, engine::Label* moneyNum, ZQSprite* icon, engine::Label* goods)
            : ItemBase(base, title, moneyNum, nullptr, icon, goods) {}
    };
    struct AdItem : ItemBase {
        AdItem(ZQBase* base, ZQSprite* title, engine::Label* num, ZQSprite* icon, engine::Label* goods,
               engine::Label* time, ZQSpriteImageView* button)
            : ItemBase(base, title, nullptr, nullptr, icon, goods), numLabel(num), timeLabel(time), button(button) {}
        void setNumLabel(const std::string& text);
        void setTime(const std::string& text);
        void setEnabled(bool enabled);
        void showOrHideTime(bool show);

        engine::Label* numLabel;
        engine::Label* timeLabel;
        ZQSpriteImageView* button;
    };

    static engine::Node* createSceneNode(void* pageData);
    static void asyncLoadSceneResource();

    MallScene();
    ~MallScene() override;

    void onEnter() override;
    void onExit() override;
    bool init() override;
    void initSceneJson(const char* path) override;
    void onGetFreeVideoUnlocked(const char* key) override;
    void onGetFreeVideoClosedBeforeUnlocked(const char* key) override;
    GameNumber getGameNumber() const override { return GameNumber::Mall; }

    void setSelectedIndex(int index);
    void selectedBtnClicked(engine::Node* node, ZQTouchEvent* event);
    void refreshScroller(int index);
    int getCurPage() const { return _current; }

    // Click handlers (node: the row; a null event is the tutorial's tap, taken as inside).
    void packageBuyClicked(engine::Node* node, ZQTouchEvent* event);
    void moneyBuyClicked(engine::Node* node, ZQTouchEvent* event);
    void energyBuyItemClciked(engine::Node* node, ZQTouchEvent* event);
    void otherBuyItemClicked(engine::Node* node, ZQTouchEvent* event);
    void adItemClicked(engine::Node* node, ZQTouchEvent* event);
    void showDoubleBtnsDialog(const std::string& goodsId);

    // Rewarded videos (MallSceneAds.cpp).
    void refreshAdBtn();
    void refreshAdItemData(engine::EventCustom* event, const std::string& adKind);
    void setAdId(const std::string& kind) { _adId = kind; }
    const std::string& getAdId() const { return _adId; }
    // The reply of the ad purchase of `kind` (the kind captured when it was sent).
    static void getAdRewardSuccess(int resultCode, const engine::JsonNode* data, const std::string& kind,
                                   bool sceneAlive);
    // Seconds until the next of 05:00, 13:00 and 21:00 UTC.
    static int secondsToNextAdReset();

    // The key lists made at construction.
    const std::vector<std::string>& getOthersKeys() const { return _othersKeys; }
    const std::vector<std::string>& getGemKeys() const { return _gemKeys; }
    const std::vector<std::string>& getPackageKeys() const { return _packageKeys; }
    const std::vector<std::string>& getEnergyKeys() const { return _energyKeys; }
    // Whether a package row is on sale at `now` (server seconds), by the rules of the list.
    static bool isPackageShown(const std::string& key, long long now);

    ZQVScrollLayer* getTabList(int index) const;
    ZQSprite* getTabButton(int index) const;
    const std::vector<engine::Node*>& getPackageRows() const { return _packageRows; }
    const std::map<std::string, std::shared_ptr<AdItem>>& getAdItems() const { return _adItems; }
    const std::shared_ptr<EnergyItem>& getEnergyItem() const { return _energyItem; }
    MallBuyItemTip* getBuyTip() const { return _buyTip.get(); }
    // The row nodes of a tab in list order.
    std::vector<engine::Node*> getRows(int index) const;

    // Lays the rows out in lines of `columns` inside the container (see the .cpp); false
    // when there are no rows. The list is given its scroll rectangle and clip area; a list
    // whose lines fit does not scroll.
    static bool layoutRows(ZQVScrollLayer* list, const std::vector<engine::Node*>& rows, int columns,
                           engine::Node* container);

private:
    void bindNodes();
    void initBindBtnAndScrollers();
    void initMallBuyItemTip();
    void buildLists();

    ZQSpriteImageView* rowTemplate(const char* name);
    ZQBase* cloneRow(const char* templateName, const std::vector<std::string>& labels);
    engine::Node* createPackageItem();
    std::shared_ptr<MoneyItem> createMoneyBuyItem();
    std::shared_ptr<EnergyItem> createEnergyItem();
    std::shared_ptr<OtherItem> createOtherBuyItem();
    std::shared_ptr<AdItem> createAdItems();

    engine::Node* buildPackageRow(const std::string& key);
    engine::Node* buildGemRow(const std::string& key);
    engine::Node* buildOthersRow(const std::string& key);
    engine::Node* buildAdRow(const std::string& key);
    void fillPackageCounter(engine::Node* row, const std::string& key);
    void onEnergyBuyCountChanged(int ordinal);
    void onRefreshPackage(int packageId);
    // Whether a buy tap passes its debounce key and lies inside the tab's list.
    bool acceptTap(const char* key, int tab, ZQTouchEvent* event) const;
    void listen(const char* event, std::function<void(engine::EventCustom*)> handler);

    TopAndBottomLayer* _bar = nullptr;
    ZQLayer* _contentLayer = nullptr;
    ZQLayer* _packageContentLayer = nullptr;
    ZQSprite* _tabButtons[kTabCount] = {};
    ZQVScrollLayer* _tabLists[kTabCount] = {};
    std::map<std::string, ZQSpriteImageView*> _templates;
    std::vector<engine::Node*> _packageRows;
    std::vector<engine::Node*> _rows[kTabCount];
    std::map<std::string, std::shared_ptr<AdItem>> _adItems;
    std::shared_ptr<EnergyItem> _energyItem;
    std::unique_ptr<MallBuyItemTip> _buyTip;
    DoubleBtnsTipPop* _notEnoughTip = nullptr;
    int _current = 0;
    std::vector<std::string> _othersKeys;
    std::vector<std::string> _gemKeys;
    std::vector<std::string> _packageKeys;
    std::string _adId;
    std::vector<std::string> _energyKeys;
    std::vector<engine::EventListenerCustom*> _listeners;
};
