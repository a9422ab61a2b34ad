#pragma once
// The mall's buy confirm dialog for an energy or other-goods row ("game/json/Nailmallbuy.json"):
// the goods bought (its Item icon and the row's "ItemName") and what it costs (the cost
// goods' icon and the price). Confirm closes it and sends "mallbuy":
//
//   {"channel": "IOS", "bid": <row key as int>, "stamina": <energy now>}
//
// with the busy layer, the player code and the options 1, 0, 1, 1, 0 (no retry). On "rt" 0
// the purchase is applied from the row's own figures, in this order: the daily task 10005
// with the row key, the goods added (and tracked, way 1), the award pop-up, the price taken
// (and tracked by the goods' spend way), and for energy ("1004") the buy-energy ordinal + 1.
// A failing or lost reply changes nothing.
//
// The mall scene owns one tip (a plain object, not reference-counted) with itself as parent:
//
//   _tip.reset(new MallBuyItemTip(this));
//   _tip->show(rowKey);      // other goods: the IAP row's price and "PriceType"
//   _tip->show(rowNode);     // energy: the row's MallSceneItemData price and cost goods
//
// The purchase fields are copied into the request when it is sent, so a later show cannot
// change what an earlier reply grants; a reply that arrives after the tip is gone still
// applies its purchase (the server has made it) but shows no award pop-up and touches no
// part of the tip. A row key without an IAP row, or a row whose "PriceType" is neither 1
// nor 2 (no cost goods), is refused with one warning and nothing is sent. Main thread only.
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {
class JsonNode;
class Label;
class Node;
}  // namespace engine
class KXModalDialogEx;
class ZQLayerJsonEx;
class ZQSprite;

// The record each gem, energy and other-goods row of the mall carries as its node's user
// object: the IAP row key, the cost goods id ("1001", "1002" or "" for none) and the price as
// a decimal text. The energy row's record follows the buy-energy ordinal's tier.
class MallSceneItemData : public engine::Ref {
public:
    MallSceneItemData(std::string rowKey, std::string costGoodsId, std::string price)
        : rowKey(std::move(rowKey)), costGoodsId(std::move(costGoodsId)), price(std::move(price)) {}
    ~MallSceneItemData() override = default;

    std::string rowKey;
    std::string costGoodsId;
    std::string price;
};

// One mall purchase as it was sent.
struct MallPurchase {
    std::string rowKey;
    std::string goodsId;
    int goodsCount = 0;
    std::string costGoodsId;
    int price = 0;
    bool valid() const { return !rowKey.empty() && !goodsId.empty() && !costGoodsId.empty() && price >= 0; }
};

class MallBuyItemTip {
public:
    static constexpr const char* kLayout = "game/json/Nailmallbuy.json";
    static constexpr const char* kCommand = "mallbuy";

    explicit MallBuyItemTip(engine::Node* parent);
    ~MallBuyItemTip();
    MallBuyItemTip(const MallBuyItemTip&) = delete;
    MallBuyItemTip& operator=(const MallBuyItemTip&) = delete;

    // False (nothing shown) when the row cannot be bought.
    bool show(const std::string& rowKey);
    bool show(engine::Node* rowNode);

    bool refreshView(const std::string& rowKey);
    bool refreshView(const MallSceneItemData* rowData);

    // Confirm: closes the dialog and sends the purchase as it stands now.
    void onConfirm();
    // The reply of a purchase sent earlier; `tip` is null once the tip is gone.
    static void buySuccessCall(int resultCode, const engine::JsonNode* data, const MallPurchase& purchase,
                               MallBuyItemTip* tip);
    // The "mallbuy" parameters of an IAP row key ("bid" as an int, "stamina" the energy now).
    static void sendMallBuy(const std::string& rowKey, std::function<void(int, const engine::JsonNode*)> reply);

    KXModalDialogEx* getDialog() const { return _dialog.get(); }
    const MallPurchase& getPurchase() const { return _purchase; }

private:
    // Makes the dialog at the first show and adds it to the parent; false when it cannot.
    bool ensureDialog();
    void initDialog();
    void bindNodes();

    engine::RefPtr<KXModalDialogEx> _dialog;
    ZQLayerJsonEx* _layout = nullptr;
    engine::Node* _parent = nullptr;
    ZQSprite* _boughtIcon = nullptr;
    engine::Label* _boughtText = nullptr;
    ZQSprite* _costIcon = nullptr;
    engine::Label* _costText = nullptr;
    MallPurchase _purchase;
    // Read by replies through a weak pointer: a reply after the tip is gone finds it expired.
    std::shared_ptr<MallBuyItemTip*> _self;
};

namespace mall_goods {
// The Item "icon" of a goods id; "" (one warning) when the Item table lacks it.
std::string iconOf(const std::string& goodsId);
// Loads the picture into the sprite (synchronous, premultiplied) when both are there.
void loadIcon(ZQSprite* sprite, const std::string& path);
// The spend way of a purchase by the goods it buys: 1 gold coins, 2 energy, 7 tickets, 1 else.
int spendWayOf(const std::string& boughtGoodsId);
}  // namespace mall_goods
