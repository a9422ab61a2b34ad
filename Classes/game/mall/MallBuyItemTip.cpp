/*
 * Confirms a mall purchase paid with in-game goods and applies it once the server accepts it. Both
 * show() forms build the dialog on first use, let refreshView() fill the widgets and _purchase
 * together, and open the dialog if the row can be bought. onConfirm() sends the row key and gives
 * the reply handler its own copy of _purchase. The static buySuccessCall() then books goods, cost
 * and tracking from that copy, so the tip may show another row or be destroyed before the reply.
 */
#include "game/mall/MallBuyItemTip.h"

#include "config/GoodsTables.h"
#include "config/StoreTables.h"
#include "data/GameData.h"
#include "data/ItemModel.h"
#include "data/Singleton.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/utils/GameLog.h"
#include "game/achievement/TaskModel.h"
#include "game/common/AwardLayer.h"
#include "game/common/DialogLayout.h"
#include "game/competition/ContestViewKit.h"
#include "kit/KXModalDialogEx.h"
#include "network/ChatByNet.h"
#include "sdks/quillmere/QuillmereHelper.h"
#include "utils/Utils4Me.h"

#include "engine/data/JsonTree.h"
#include "engine/nodes/Label.h"

#include <climits>

namespace {

GameData& gameData() { return *morvaxen::Singleton<GameData>::getInstance(); }

const IAP* iapRow(const std::string& key) {
    IAP::InitData();
    const IAP* row = ConfigDataTemplateXml<IAP>::find(key);
    if (!row) game_log::warn("MallBuyItemTip", "no IAP row " + key);
    return row;
}

// The options of the mall's commands: no reconnect dialog for a lost answer.
NetworkData mallOptions() {
    NetworkData options;
    options.optionA = true;
    options.optionB = false;
    options.addTranid = true;
    options.showErrorTip = true;
    options.zeroTime = false;
    return options;
}

}  // namespace

namespace mall_goods {

// An empty id skips the table lookup and is logged as a pair of quotes, which keeps the warning
// readable.
std::string iconOf(const std::string& goodsId) {
    const Item* item = goodsId.empty() ? nullptr : morvaxen::Singleton<ItemModel>::getInstance()->getItemConfById(goodsId);
    if (!item) {
        game_log::warn("mall", "no Item row for goods " + (goodsId.empty() ? std::string("\"\"") : goodsId));
        return std::string();
    }
    return item->icon;
}

void loadIcon(ZQSprite* sprite, const std::string& path) { contest_view::loadPicture(sprite, path); }

// Keyed by the goods received, not by the goods paid with: buying "1004" gives 2 whatever it cost.
int spendWayOf(const std::string& boughtGoodsId) {
    if (boughtGoodsId == "1004") return 2;
    if (boughtGoodsId == "1006") return 7;
    return 1;
}

}  // namespace mall_goods

// _self is a shared cell holding this tip's address. Replies keep a weak pointer to the cell,
// never the bare address.
MallBuyItemTip::MallBuyItemTip(engine::Node* parent)
    : _parent(parent), _self(std::make_shared<MallBuyItemTip*>(this)) {}

// Clears the cell before dropping it, so a reply that has already locked it reads null instead of
// the address of a destroyed tip.
MallBuyItemTip::~MallBuyItemTip() {
    *_self = nullptr;
    _self.reset();
}

// Leaves _dialog null on failure, which is how ensureDialog() notices it. The layout is anchored
// at its middle and placed at the window's middle, converted to the dialog's coordinates because
// it is the dialog's content.
void MallBuyItemTip::initDialog() {
    _layout = ZQLayerJsonEx::create(kLayout);
    if (!_layout) {
        game_log::error("MallBuyItemTip", std::string("layout does not load: ") + kLayout);
        return;
    }
    _layout->setIgnoreAnchorPointForPosition(false);
    _layout->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    KXModalDialogEx* dialog = KXModalDialogEx::create(_layout, false);
    if (!dialog) return;
    _layout->setPosition(dialog->convertToNodeSpace(Utils4Me::getWinMiddle()));
    _dialog.reset(dialog);
    bindNodes();
    dialog_layout::bindClick(_layout, "button_no", [this](engine::Node*, ZQTouchEvent*) {
        if (_dialog) _dialog->close(2);
    });
    dialog_layout::bindClick(_layout, "button_yes", [this](engine::Node*, ZQTouchEvent*) { onConfirm(); });
}

// These pointers are borrowed from the layout, and a node that is absent or of another type gives
// null. The labels are therefore tested before each use.
void MallBuyItemTip::bindNodes() {
    _boughtIcon = dynamic_cast<ZQSprite*>(dialog_layout::node(_layout, "icon_buy"));
    _boughtText = _layout->getSubLabel("num_buy");
    _costIcon = dynamic_cast<ZQSprite*>(dialog_layout::node(_layout, "icon_need"));
    _costText = _layout->getSubLabel("num_need");
}

// Builds the dialog once and reuses it for later rows. After a failed load _dialog is still null,
// so the next show() tries again.
bool MallBuyItemTip::ensureDialog() {
    if (_dialog) return true;
    initDialog();
    if (!_dialog || !_parent) return false;
    _parent->addChild(_dialog.get(), 2);
    return true;
}

bool MallBuyItemTip::show(const std::string& rowKey) {
    // The order matters: refreshView() writes to widgets that ensureDialog() has to bind first. A
    // refused row returns before the dialog is opened.
    if (!ensureDialog() || !refreshView(rowKey)) return false;
    _dialog->show(2, true);
    return true;
}

bool MallBuyItemTip::show(engine::Node* rowNode) {
    auto* data = rowNode ? dynamic_cast<MallSceneItemData*>(rowNode->getUserObject()) : nullptr;
    if (!data) {
        game_log::warn("MallBuyItemTip", "the row carries no purchase record");
        return false;
    }
    if (!ensureDialog() || !refreshView(data)) return false;
    _dialog->show(2, true);
    return true;
}

// Resets _purchase first, so a refused row cannot leave the previous one ready to buy. An unknown
// key leaves all fields empty; a row without currency keeps its goods but has an empty
// costGoodsId, and valid() rejects both.
bool MallBuyItemTip::refreshView(const std::string& rowKey) {
    _purchase = MallPurchase{};
    const IAP* row = iapRow(rowKey);
    if (!row) return false;
    _purchase.rowKey = rowKey;
    _purchase.goodsId = std::to_string(row->ItemId);
    _purchase.goodsCount = row->ItemNum;
    _purchase.costGoodsId = row->currencyId();
    _purchase.price = row->Price;
    mall_goods::loadIcon(_boughtIcon, mall_goods::iconOf(_purchase.goodsId));
    if (_boughtText) _boughtText->setString(row->ItemName);
    if (_costText) _costText->setString(std::to_string(row->Price));
    if (_purchase.costGoodsId.empty()) {
        game_log::warn("MallBuyItemTip", "IAP row " + rowKey + " has no currency (PriceType " +
                                             std::to_string(row->PriceType) + "): not buyable");
        return false;
    }
    mall_goods::loadIcon(_costIcon, mall_goods::iconOf(_purchase.costGoodsId));
    return true;
}

bool MallBuyItemTip::refreshView(const MallSceneItemData* rowData) {
    if (!rowData) return false;
    // The result is ignored on purpose. A row without a currency of its own returns false there,
    // yet can still be sold at the record's price and cost goods. An empty rowKey is what shows
    // that the IAP row itself is missing.
    refreshView(rowData->rowKey);  // the goods bought come from the IAP row
    if (_purchase.rowKey.empty()) return false;
    // Parsed as a wider type and range-checked before the cast to int: "3000000000" is refused
    // here instead of wrapping to another price.
    const long long price = std::atoll(rowData->price.c_str());
    if (rowData->costGoodsId.empty() || price < 0 || price > INT_MAX) {
        game_log::warn("MallBuyItemTip", "row " + rowData->rowKey + " has no price: not buyable");
        // The first pass may have filled in the IAP row's own currency. Clearing it makes valid()
        // fail, so a confirm cannot buy at that price.
        _purchase.costGoodsId.clear();
        return false;
    }
    if (_costText) _costText->setString(rowData->price);
    mall_goods::loadIcon(_costIcon, mall_goods::iconOf(rowData->costGoodsId));
    _purchase.costGoodsId = rowData->costGoodsId;
    _purchase.price = static_cast<int>(price);
    return true;
}

// Owns the reply callback until the answer comes and hands it the untyped data as a JSON node.
// That pointer may be null, so the callback has to test it.
void MallBuyItemTip::sendMallBuy(const std::string& rowKey, std::function<void(int, const engine::JsonNode*)> reply) {
    engine::ValueMap params{{"channel", engine::Value("IOS")},
                            {"bid", engine::Value(std::atoi(rowKey.c_str()))},
                            {"stamina", engine::Value(gameData().getEnergy())}};
    morvaxen::Singleton<ChatByNet>::getInstance()->sendMessage(
        kCommand, params,
        [reply = std::move(reply)](int code, void* data) { reply(code, static_cast<const engine::JsonNode*>(data)); },
        true, mallOptions(), true);
}

// Closes the dialog first, even when there is nothing valid to send. The lambda captures the
// copied purchase and the weak cell but not this; once the tip is gone the lock fails and null is
// passed on.
void MallBuyItemTip::onConfirm() {
    if (_dialog) _dialog->close(2);
    if (!_purchase.valid()) {
        game_log::warn("MallBuyItemTip", "nothing to buy");
        return;
    }
    const MallPurchase purchase = _purchase;
    std::weak_ptr<MallBuyItemTip*> self = _self;
    sendMallBuy(purchase.rowKey, [purchase, self](int code, const engine::JsonNode* data) {
        const std::shared_ptr<MallBuyItemTip*> alive = self.lock();
        buySuccessCall(code, data, purchase, alive ? *alive : nullptr);
    });
}

// A missing "rt" counts as -1 and so as a refusal, and nothing changes. Otherwise the amounts come
// from the purchase, not from the reply: 60 of "1004" for 50 of "1002" adds 60, takes 50 and
// raises the energy purchase count by one. A null tip skips the award pop-up alone.
void MallBuyItemTip::buySuccessCall(int resultCode, const engine::JsonNode* data, const MallPurchase& purchase,
                                    MallBuyItemTip* tip) {
    if (resultCode == -1 || !data || data->getInt("rt", -1) != 0) return;
    morvaxen::Singleton<TaskModel>::getInstance()->updateProgress(TASK_MALL_BOUGHT, 1, purchase.rowKey);
    gameData().changeOwnGoods(purchase.goodsId, purchase.goodsCount);
    QuillmereHelper::sendGoodsGet(purchase.goodsId, purchase.goodsCount, GET_WAY_BUY);
    if (tip) AwardLayer::showView(purchase.goodsId, purchase.goodsCount);
    gameData().changeOwnGoods(purchase.costGoodsId, -purchase.price);
    QuillmereHelper::sendGoodsCost(purchase.costGoodsId, purchase.price, mall_goods::spendWayOf(purchase.goodsId),
                                   purchase.goodsId);
    if (purchase.goodsId == "1004") {
        const int ordinal = gameData().getSystemData().buyEnergyCount;
        // Stays at INT_MAX once there, as adding one more would overflow a signed int.
        gameData().setBuyEnergyCount(ordinal < INT_MAX ? ordinal + 1 : ordinal);
    }
}
