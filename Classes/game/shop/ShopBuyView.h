#pragma once
// The shop's buy-count dialog ("game/json/NailBuynum.json") of one goods with an ItemBuy row:
// its icon, the owned count ("num1"), the currency's icon ("pay_icon"), the count ("num",
// between "button_minus" and "button_add") and the total ("num2", (194, 0, 110) while the
// player owns enough of the currency, grey (126, 126, 126) while not), and the goods property
// panel. Pay ("button_pay") sends "buy" through ItemModel::sendBuyItem with the count, or, short
// of the currency, shows the not-enough tip instead; on "EVENT_BUYTEMSUCC" the award pop-up
// shows the goods bought and the dialog closes (animation 2). A drawing (type 80) is bought
// one at a time: no minus and plus.
//
//   ShopBuyView::showView("20101001");
//
// The count stays between 1 and shop_view::countCap (what the currency owned buys, at most the
// settings' maxCount), so count x price, counted in 64 bits, never wraps. Once shown, a tap
// outside the panel "bg" closes it. Registered with the tutorial as "ShopBuyView" (paused while
// it opens, resumed once shown). No button is debounced. Main thread only.
#include "kit/KXModalDialogEx.h"

#include <string>

namespace engine {
class EventListenerCustom;
class Label;
}  // namespace engine
class ZQLayerJsonEx;
class ZQSpriteImageView;

class ShopBuyView : public KXModalDialogEx {
public:
    static constexpr const char* kLayout = "game/json/NailBuynum.json";
    static constexpr const char* kGuideName = "ShopBuyView";

    // Made, added to the current scene at z 1 and shown (animation 2, mask); null when there
    // is no current scene, no ItemBuy row of the key or the layout does not load.
    static ShopBuyView* showView(const std::string& itemId);
    static ShopBuyView* create(const std::string& itemId);

    ShopBuyView() = default;
    ~ShopBuyView() override;
    using KXModalDialogEx::init;
    bool init(const std::string& itemId);
    void onEnter() override;
    void onExit() override;

    // Shows the count (held to 1 .. the cap) and its total.
    void refreshView(int count);
    void onMinus();
    void onPlus();
    void onPay();
    // The pay button, for the tutorial's shop-buy step.
    ZQBase* getBuyBtn() const;

    const std::string& getKey() const { return _key; }
    int getCount() const;
    int getCountCap() const;
    long long getUnitPrice() const { return _unitPrice; }
    ZQLayerJsonEx* getLayout() const { return _layout; }

private:
    void initEvent();
    void initView();
    std::string moneyType() const;

    std::string _key;
    ZQLayerJsonEx* _layout = nullptr;
    engine::Label* _count = nullptr;
    engine::Label* _total = nullptr;
    long long _unitPrice = 0;
    ZQSpriteImageView* _minus = nullptr;
    ZQSpriteImageView* _plus = nullptr;
    engine::EventListenerCustom* _buyListener = nullptr;
    bool _guidePaused = false;
};
