/*
 * Runs the mall page: it gathers table keys for three tabs, turns them into rows when a tab is
 * first shown, and routes buy taps to a store purchase, a dialog or a not-enough tip. The
 * constructor fixes the key lists, init() loads the layout, binds its nodes and picks the tab, and
 * setSelectedIndex() has refreshScroller() fill a list that is still empty. The buy handlers here
 * pass acceptTap() and then read the key or price that the row node carries. Between onEnter() and
 * onExit(), dispatcher events change the tab, the ad rows, the energy price and the package
 * counters.
 */
#include "game/mall/MallScene.h"

#include "config/GoodsTables.h"
#include "config/StoreTables.h"
#include "data/GameData.h"
#include "data/Singleton.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/layout/ZQLayerJsonPreload.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/sprite/ZQSpriteImageView.h"
#include "framework/utils/GameLog.h"
#include "framework/utils/ZQUtils.h"
#include "framework/widgets/ZQLayer.h"
#include "framework/widgets/ZQScrollLayer.h"
#include "game/chapter/ChapterModel.h"
#include "game/common/AwardLayer.h"
#include "game/common/CommonCreateTipPop.h"
#include "game/common/TipPops.h"
#include "game/common/TopAndBottomLayer.h"
#include "game/mall/MallBuyItemTip.h"
#include "game/mall/MallPackageBuyView.h"
#include "game/manager/IapManager.h"
#include "game/manager/ScheduleManager.h"

#include "engine/data/JsonTree.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Director.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The object is there for its constructor, which runs during static initialisation and receives
// the function that makes the scene and the one that preloads its layout.
const PLoader s_loader(GameNumber::Mall, &MallScene::createSceneNode, &MallScene::asyncLoadSceneResource);

// The order must follow SelectedIndex, because the position in this array becomes the button's tag
// and the index of its list.
const char* const kTabButtons[MallScene::kTabCount] = {"button_package", "button_gems", "button_others"};

GameData& gameData() { return *morvaxen::Singleton<GameData>::getInstance(); }

// Without a clock the time is 0, and buildLists() then judges the packages as of second 0.
long long serverNow() {
    const ScheduleManager* clock = gameData().getSystemData().getScheduleManager();
    return clock ? clock->getCurTime() : 0;
}

}  // namespace

engine::Node* MallScene::createSceneNode(void* pageData) { return createSceneObject<MallScene>(pageData); }

void MallScene::asyncLoadSceneResource() { ZQLayerJsonPreload::getInstance()->asyncPreload(kLayout, nullptr, nullptr); }

// The keys must exist before init(), which selects a tab and so already builds rows from them.
MallScene::MallScene() { buildLists(); }

MallScene::~MallScene() = default;

// The row itself decides; this only hands it the three things it cannot know: the time, which
// stages are passed, and the activation time of this package. A key without a row is simply not
// shown.
bool MallScene::isPackageShown(const std::string& key, long long now) {
    const PackageTemplate* row = ConfigDataTemplateXml<PackageTemplate>::find(key);
    if (!row) return false;
    const ChapterModel& chapters = *morvaxen::Singleton<ChapterModel>::getInstance();
    const long long activation = IapManager::getInstance()->getPackageActiviteTime(key);
    return row->isOnSale(now, [&chapters](const std::string& stage) { return chapters.isPass(stage); }, activation);
}

void MallScene::buildLists() {
    IAP::InitData();
    for (const IAP* row : IAP::othersTab()) _othersKeys.push_back(row->Key);
    for (const IAP* row : IAP::gemPacks()) _gemKeys.push_back(row->Key);
    PackageTemplate::InitData();
    // One time is taken for the whole loop, so all packages are judged at the same second. The
    // result is a snapshot: a package that starts or ends later does not change the list of this
    // scene.
    const long long now = serverNow();
    for (const auto& entry : ConfigDataTemplateXml<PackageTemplate>::all()) {
        if (isPackageShown(entry.first, now)) _packageKeys.push_back(entry.first);
    }
    Energy::InitData();
    for (const auto& entry : ConfigDataTemplateXml<Energy>::all()) _energyKeys.push_back(entry.first);
    // The keys are numbers held as text, so they are compared by value; as text "10" would come
    // before "2". onEnergyBuyCountChanged() relies on back() being the highest tier.
    std::sort(_energyKeys.begin(), _energyKeys.end(), [](const std::string& a, const std::string& b) {
        return std::atoll(a.c_str()) < std::atoll(b.c_str());
    });
}

bool MallScene::init() {
    if (!PBase::init()) return false;
    initSceneJson(kLayout);
    // Must follow initSceneJson(), which loads the layout and sets the bar that bindNodes() uses,
    // and must precede the tab selection, which needs the lists made there.
    bindNodes();
    const int* tab = static_cast<const int*>(getSceneUserData());
    // The page data may be null or out of range: 1 opens the gems tab, while 3, -1 or no data open
    // tab 2.
    setSelectedIndex(tab && *tab >= 0 && *tab < kTabCount ? *tab : kDefaultTab);
    return true;
}

void MallScene::initSceneJson(const char* path) {
    PBase::initSceneJson(path);
    _bar = showTopAndBottomLayer(false);
    if (_bar) {
        _bar->showBackBtn(nullptr);
        _bar->showTheme(TopAndBottomLayer::Theme(2));
    }
}

void MallScene::bindNodes() {
    ZQLayerJsonEx* layout = getSceneLayout();
    if (!layout) return;
    _contentLayer = layout->getSubLayer("contentLayer");
    _packageContentLayer = layout->getSubLayer("contentLayer_2");
    if (!_contentLayer || !_packageContentLayer) game_log::error("MallScene", "the layout lacks its row containers");
    if (_bar) _bar->autoAdaptation(layout->getSubScrollLayer("content_layer"), true, nullptr, 0);
    initBindBtnAndScrollers();
    initMallBuyItemTip();
}

void MallScene::initBindBtnAndScrollers() {
    ZQLayerJsonEx* layout = getSceneLayout();
    for (int i = 0; i < kTabCount; ++i) {
        _tabButtons[i] = layout ? layout->getSubSprite(kTabButtons[i]) : nullptr;
        ZQVScrollLayer* list = ZQVScrollLayer::create();
        _tabLists[i] = list;
        // refreshScroller() picks the container by the same rule, and the two must agree, since
        // the list is measured against the node it hangs in.
        engine::Node* container = i == kPackages ? static_cast<engine::Node*>(_packageContentLayer) : _contentLayer;
        if (container) container->addChild(list);
        // Each list starts hidden, and so does each button's mark; setSelectedIndex() then shows
        // one pair. A missing button costs only its own tab the tap, as the list is made either
        // way.
        list->setVisible(false);
        if (ZQSprite* button = _tabButtons[i]) {
            // selectedBtnClicked() reads the tab index back from this tag.
            button->setTag(i);
            button->setOnClick([this](engine::Node* node, ZQTouchEvent* event) { selectedBtnClicked(node, event); });
            if (engine::Node* mark = button->getChildByName("select")) mark->setVisible(false);
        } else {
            game_log::warn("MallScene", std::string("no tab button ") + kTabButtons[i]);
        }
    }
}

void MallScene::initMallBuyItemTip() { _buyTip.reset(new MallBuyItemTip(this)); }

ZQVScrollLayer* MallScene::getTabList(int index) const {
    return index >= 0 && index < kTabCount ? _tabLists[index] : nullptr;
}

ZQSprite* MallScene::getTabButton(int index) const {
    return index >= 0 && index < kTabCount ? _tabButtons[index] : nullptr;
}

std::vector<engine::Node*> MallScene::getRows(int index) const {
    // Returns a copy, so a caller can keep it while refreshScroller() clears and refills the
    // stored vector.
    return index >= 0 && index < kTabCount ? _rows[index] : std::vector<engine::Node*>();
}

void MallScene::setSelectedIndex(int index) {
    if (index < 0 || index >= kTabCount) return;
    // An empty list is the sign that the tab has not been built. A tab whose keys gave no rows
    // stays empty and is therefore tried again here.
    if (_tabLists[index] && _tabLists[index]->getItemCount() == 0) refreshScroller(index);
    auto mark = [this](int tab, bool shown) {
        if (_tabLists[tab]) _tabLists[tab]->setVisible(shown);
        if (_tabButtons[tab]) {
            if (engine::Node* select = _tabButtons[tab]->getChildByName("select")) select->setVisible(shown);
        }
    };
    // Hiding comes before showing, so selecting the current tab again, as init() does for tab 0,
    // still ends with it visible.
    mark(_current, false);
    _current = index;
    mark(_current, true);
}

void MallScene::selectedBtnClicked(engine::Node* node, ZQTouchEvent*) {
    // A tap on the tab already shown is dropped here, whereas "MallScenePageChanged" goes straight
    // to setSelectedIndex().
    if (node && node->getTag() != _current) setSelectedIndex(node->getTag());
}

void MallScene::refreshScroller(int index) {
    ZQVScrollLayer* list = getTabList(index);
    if (!list) return;
    std::vector<engine::Node*>& rows = _rows[index];
    rows.clear();
    const std::vector<std::string>& keys = index == kPackages ? _packageKeys : index == kGems ? _gemKeys : _othersKeys;
    for (const std::string& key : keys) {
        engine::Node* row = index == kPackages ? buildPackageRow(key)
                            : index == kGems   ? buildGemRow(key)
                                               : buildOthersRow(key);
        // A builder returns null for a key it cannot turn into a row; leaving it out keeps the
        // lines free of gaps.
        if (row) rows.push_back(row);
    }
    engine::Node* container = index == kPackages ? static_cast<engine::Node*>(_packageContentLayer) : _contentLayer;
    layoutRows(list, rows, index == kPackages ? 1 : 2, container);
    // The stored count is set again with its own value once the energy row exists, because
    // onEnergyBuyCountChanged() does nothing before that. During init() its listener is not
    // registered yet, so onEnter() repeats the call.
    if (index == kOthers && _energyItem) gameData().setBuyEnergyCount(gameData().getSystemData().buyEnergyCount);
}

// Lines of `columns` rows: n = rows / c (one more for an odd count in two columns), each as
// high as the first row; a list taller than its container scrolls over the whole container,
// a shorter one sits at its top and does not scroll.
bool MallScene::layoutRows(ZQVScrollLayer* list, const std::vector<engine::Node*>& rows, int columns,
                           engine::Node* container) {
    if (!list || !container || rows.empty() || columns < 1) return false;
    const int count = static_cast<int>(rows.size());
    // Integer division drops the half line, so 5 rows in two columns give 2 + 1 = 3 lines, and 4
    // rows give 2.
    const int lines = count / columns + (columns == 2 && count % 2 == 1 ? 1 : 0);
    const engine::Size rowSize = rows.front()->getContentSize();
    const float h = rowSize.height, w = rowSize.width;
    const engine::Size box = container->getContentSize();
    const float total = lines * h;
    engine::Rect rect(0, 0, box.width, box.height);
    const bool fits = total <= box.height;
    // The lines run down from the rectangle's top in the list's own space, so the list stays
    // at the container's origin and a short list's rectangle is the container's top part.
    if (fits) rect = engine::Rect(0, box.height - total, box.width, total);
    // The list starts without items and gets its rectangle first; the lines are added one by one
    // below.
    list->initWithItems({}, rect, nullptr, false, 180, engine::Color3B::GRAY, false, false, true, 0, 0);
    list->setClipArea(rect, true);
    if (fits) {
        list->refreshScrollContent();
        list->pauseScroll();
    }
    // The outer columns touch both edges and the spare width goes between them: a box of 640 with
    // rows of 300 gives (640 - 600) / 1 + 300 = 340. One column is handled apart, as columns - 1
    // would divide by zero.
    const float step = columns == 1 ? 0 : (box.width - columns * w) / (columns - 1) + w;
    for (int line = 0; line < lines; ++line) {
        ZQLayer* holder = ZQLayer::create();
        // The holder has to honour its anchor point, or the left-middle anchor set next would not
        // count when it is placed.
        holder->setIgnoreAnchorPointForPosition(false);
        holder->setAnchorPoint(engine::Vec2(0, 0.5f));
        holder->setContentSize(engine::Size(box.width, h));
        for (int k = line * columns; k < std::min(count, (line + 1) * columns); ++k) {
            engine::Node* row = rows[static_cast<size_t>(k)];
            row->setAnchorPoint(engine::Vec2::ZERO);
            row->setPosition(engine::Vec2((k % columns) * step, 0));
            holder->addChild(row);
        }
        list->addItem(ZQScrollItem::create(holder, box.width, h), 0, nullptr, 0);
    }
    return true;
}

bool MallScene::acceptTap(const char* key, int tab, ZQTouchEvent* event) const {
    ZQVScrollLayer* list = getTabList(tab);
    // The tutorial's tap carries no touch; a real one must lie inside the visible list.
    if (event && event->touch && list && !list->containsTouchLocation(event->touch)) return false;
    // The debounce is asked last, so a tap outside the list returns before it and does not use up
    // the 500 ms of this key.
    return ZQUtils::canClick(key, 500);
}

void MallScene::packageBuyClicked(engine::Node* node, ZQTouchEvent* event) {
    auto* base = dynamic_cast<ZQBase*>(node);
    if (!base || !acceptTap("packageBuyClicked", kPackages, event)) return;
    // The row's user string is the package key; the dialog, not this scene, carries out the
    // purchase.
    MallPackageBuyView::showView(base->getUserString());
}

void MallScene::moneyBuyClicked(engine::Node* node, ZQTouchEvent* event) {
    auto* base = dynamic_cast<ZQBase*>(node);
    if (!base || !acceptTap("moneyBuyClicked", kGems, event)) return;
    const IAP* row = ConfigDataTemplateXml<IAP>::find(base->getUserString());
    if (!row || !row->hasProduct()) {
        game_log::warn("MallScene", "gem row " + base->getUserString() + " has no store product");
        return;
    }
    IapManager* iap = IapManager::getInstance();
    // The id is set before the purchase starts, as in mall_package::buy(), so that the purchase
    // manager already holds the right one for this product.
    iap->setCurrentPurchaseId(std::atoi(row->Key.c_str()));
    iap->purchaseIap(row->IapId);
}

void MallScene::energyBuyItemClciked(engine::Node* node, ZQTouchEvent* event) {
    if (!node || !acceptTap("energyBuyItemClicked", kOthers, event)) return;
    // The price comes from the data on the node, not from the table, because
    // onEnergyBuyCountChanged() rewrites it as the tier moves.
    auto* data = dynamic_cast<MallSceneItemData*>(node->getUserObject());
    if (!data || data->costGoodsId.empty()) {
        game_log::warn("MallScene", "the energy row has no price: not buyable");
        return;
    }
    // Owning exactly the price is enough: with a price of 20, a balance of 19 gets the tip and 20
    // goes on to the confirm dialog.
    if (gameData().getGoodsNumById(data->costGoodsId) < std::atoll(data->price.c_str())) {
        showDoubleBtnsDialog(data->costGoodsId);
        return;
    }
    if (_buyTip) _buyTip->show(node);
}

void MallScene::otherBuyItemClicked(engine::Node* node, ZQTouchEvent* event) {
    auto* base = dynamic_cast<ZQBase*>(node);
    if (!base || !acceptTap("otherBuyItemClicked", kOthers, event)) return;
    auto* data = dynamic_cast<MallSceneItemData*>(node->getUserObject());
    if (!data || data->costGoodsId.empty()) {
        game_log::warn("MallScene", "row " + base->getUserString() + " has no currency: not buyable");
        return;
    }
    if (gameData().getGoodsNumById(data->costGoodsId) < std::atoll(data->price.c_str())) {
        showDoubleBtnsDialog(data->costGoodsId);
        return;
    }
    // The dialog is given the row's key here, while the energy row passes its node, which carries
    // the current tier's price.
    if (_buyTip) _buyTip->show(base->getUserString());
}

void MallScene::showDoubleBtnsDialog(const std::string& goodsId) {
    // The tip is made on first need, added to the scene as a child and reused afterwards. If
    // creation fails the pointer stays null, so the next call tries again.
    if (!_notEnoughTip) {
        _notEnoughTip = DoubleBtnsTipPop::create(false);
        if (!_notEnoughTip) return;
        addChild(_notEnoughTip);
    }
    CommonCreateTipPop::showNotEnoughResorece(goodsId, _notEnoughTip);
}

void MallScene::listen(const char* event, std::function<void(engine::EventCustom*)> handler) {
    engine::EventListenerCustom* listener = engine::EventListenerCustom::create(event, std::move(handler));
    // A listener with a fixed priority is not bound to a node and does not go away with the scene.
    // Most handlers capture this, so each listener is kept in _listeners for onExit() to remove.
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, -1);
    _listeners.push_back(listener);
}

void MallScene::onEnter() {
    PBase::onEnter();
    refreshAdBtn();
    listen("MallScenePageChanged", [this](engine::EventCustom* event) {
        // The payload is a pointer that may be null, so it is checked before it is read; the
        // handlers below do the same.
        if (const int* tab = static_cast<const int*>(event->getUserData())) setSelectedIndex(*tab);
    });
    listen("EnergyAdChanged", [this](engine::EventCustom* event) { refreshAdItemData(event, GameData::kEnergyAd); });
    listen("CoinsAdChanged", [this](engine::EventCustom* event) { refreshAdItemData(event, GameData::kCoinsAd); });
    listen("GemsAdChanged", [this](engine::EventCustom* event) { refreshAdItemData(event, GameData::kGemsAd); });
    listen("EVENT_PAYSUCC", [](engine::EventCustom* event) {
        if (const auto* rewards = static_cast<const engine::JsonNode*>(event->getUserData())) AwardLayer::showView(*rewards);
    });
    listen("EnergyBuyCountChanged", [this](engine::EventCustom* event) {
        if (const int* ordinal = static_cast<const int*>(event->getUserData())) onEnergyBuyCountChanged(*ordinal);
    });
    // Placed after the "EnergyBuyCountChanged" listener, so that a count set from here on finds
    // the scene listening and the energy row can take its price.
    gameData().setBuyEnergyCount(gameData().getSystemData().buyEnergyCount);
    listen("EVENT_REFRESHPACKAGE", [this](engine::EventCustom* event) {
        if (const int* id = static_cast<const int*>(event->getUserData())) onRefreshPackage(*id);
    });
}

void MallScene::onExit() {
    PBase::onExit();
    unschedule(kAdLoadingKey);
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    for (engine::EventListenerCustom* listener : _listeners) dispatcher->removeEventListener(listener);
    // Emptied so that a later onEnter() starts afresh and the next onExit() does not remove old
    // listeners again.
    _listeners.clear();
}

// The energy row's price: the Energy tier of the ordinal, capped at the last tier.
void MallScene::onEnergyBuyCountChanged(int ordinal) {
    if (!_energyItem) return;
    if (_energyKeys.empty()) {
        game_log::warn("MallScene", "no Energy tiers: the energy row keeps its price");
        return;
    }
    const long long last = std::atoll(_energyKeys.back().c_str());
    // With tiers "1" to "5", ordinal 3 uses "3" and ordinal 7 uses "5". An ordinal up to the last
    // tier but without a row of its own leaves the price as it was.
    const std::string key = ordinal > last ? _energyKeys.back() : std::to_string(ordinal);
    const Energy* tier = ConfigDataTemplateXml<Energy>::find(key);
    if (!tier) {
        game_log::warn("MallScene", "no Energy tier " + key);
        return;
    }
    _energyItem->setMoneyNum(std::to_string(tier->num));
    if (engine::Node* node = _energyItem->getBase() ? _energyItem->getBase()->nodeInstance() : nullptr) {
        // The label and this data must change together: the player sees the label, but
        // energyBuyItemClciked() checks the balance against the data.
        if (auto* data = dynamic_cast<MallSceneItemData*>(node->getUserObject())) {
            data->costGoodsId = tier->currencyId();
            data->price = std::to_string(tier->num);
        }
    }
    _energyItem->setMoneyType(mall_goods::iconOf(tier->currencyId()));
}

void MallScene::onRefreshPackage(int packageId) {
    // The match is by text, so id 12 finds only a row whose user string is exactly "12". Just the
    // counter is refilled; the row keeps its place in the list.
    const std::string key = std::to_string(packageId);
    for (engine::Node* row : _packageRows) {
        auto* base = dynamic_cast<ZQBase*>(row);
        if (base && base->getUserString() == key) fillPackageCounter(row, key);
    }
}
