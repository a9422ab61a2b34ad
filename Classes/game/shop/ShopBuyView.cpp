/*
 * Lets the player choose how many of one goods to buy and sends the purchase. init turns down
 * goods that are not sold, then loads the layout, binds the buttons and fills in the first
 * numbers. The count label itself holds the chosen count: minus and plus read it with getCount and
 * write it back through refreshView, which applies the limits. onPay sends the request and leaves
 * the dialog open until the success event, heard from onEnter to onExit, closes it. _guidePaused
 * remembers a paused tutorial so that one resume follows, on showing or on exit.
 */
#include "game/shop/ShopBuyView.h"

#include "config/GoodsTables.h"
#include "data/GameData.h"
#include "data/ItemModel.h"
#include "data/Singleton.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/sprite/ZQSpriteImageView.h"
#include "framework/utils/GameLog.h"
#include "game/common/AwardLayer.h"
#include "game/common/CommonCreateTipPop.h"
#include "game/common/DialogLayout.h"
#include "game/common/VoiceController.h"
#include "game/guide/GuideModel.h"
#include "game/shop/ShopViewKit.h"
#include "utils/AnyValue.h"

#include "engine/data/JsonTree.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Director.h"

namespace {

GameData& gameData() { return *morvaxen::Singleton<GameData>::getInstance(); }
ItemModel& items() { return *morvaxen::Singleton<ItemModel>::getInstance(); }
GuideModel& guide() { return *morvaxen::Singleton<GuideModel>::getInstance(); }
engine::EventDispatcher* dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }
void playClick() { morvaxen::Singleton<VoiceController>::getInstance()->playCommonBtnClickedSound(); }

}  // namespace

ShopBuyView* ShopBuyView::create(const std::string& itemId) { return engine::createWith<ShopBuyView>(itemId); }

ShopBuyView* ShopBuyView::showView(const std::string& itemId) {
    return dialog_layout::showOnScene<ShopBuyView>(LOCAL_ZORDER_POPUP, itemId);
}

ShopBuyView::~ShopBuyView() = default;

bool ShopBuyView::init(const std::string& itemId) {
    // Tested before the layout is loaded, so a refused key costs nothing and create yields no
    // half-built dialog.
    if (!ConfigDataTemplateXml<ItemBuy>::find(itemId)) {
        game_log::warn("ShopBuyView::init", "the goods " + itemId + " is not sold: no dialog");
        return false;
    }
    _key = itemId;
    if (!_layout) _layout = dialog_layout::loadCentred(kLayout);
    if (!_layout || !KXModalDialogEx::init(_layout, true)) return false;
    // initEvent has to run first: it finds the minus and plus buttons that initView hides for a
    // drawing.
    initEvent();
    initView();
    return true;
}

void ShopBuyView::initEvent() {
    _minus = _layout->getSubImageView("button_minus");
    _plus = _layout->getSubImageView("button_add");
    shop_view::swallowTaps(_layout);
    dialog_layout::bindClick(_layout, "button_pay", [this](engine::Node*, ZQTouchEvent*) { onPay(); });
    if (_minus) _minus->setOnClick([this](engine::Node*, ZQTouchEvent*) { onMinus(); });
    if (_plus) _plus->setOnClick([this](engine::Node*, ZQTouchEvent*) { onPlus(); });
}

// Looked up afresh on each call, so the cap, the total's colour and the payment test all use the
// same row. The result is empty when the key has no ItemBuy row.
std::string ShopBuyView::moneyType() const {
    const ItemBuy* offer = ConfigDataTemplateXml<ItemBuy>::find(_key);
    return offer ? offer->moneyType : std::string();
}

void ShopBuyView::initView() {
    _count = _layout->getSubLabel("num");
    _total = _layout->getSubLabel("num2");
    const Item* item = items().getItemConfById(_key);
    if (!item) {
        game_log::warn("ShopBuyView::initView", "the goods " + _key + " has no Item row: the dialog stays as laid out");
        return;
    }
    if (item->type == ITEM_DRAWING) {
        if (_minus) _minus->setVisible(false);
        if (_plus) _plus->setVisible(false);
    }
    shop_view::loadPicture(_layout->getSubNode("icon"), item->icon, false);
    // The price must be known before refreshView, because both the cap and the total are worked
    // out from it.
    _unitPrice = items().getItemPrice(_key);
    refreshView(1);
    if (const Item* money = items().getItemConfById(moneyType())) {
        shop_view::loadPicture(_layout->getSubNode("pay_icon"), money->icon, false);
    } else {
        game_log::warn("ShopBuyView::initView", "the currency of " + _key + " has no Item row");
    }
    shop_view::setText(_layout, "num1", std::to_string(gameData().getGoodsNumById(_key)));
    shop_view::fillProperty(_layout, _key, true);
}

// The label's text is the only record of the count. A missing label or a number below 1 reads as
// 1, so a purchase is never sent for zero or fewer.
int ShopBuyView::getCount() const { return _count ? std::max(1, AnyValue(_count->getString()).asInt()) : 1; }

// With a price of 30 and 100 of the currency owned the cap is 3, unless the settings' maxCount is
// lower. The owned amount is read on each call, so the cap follows the player's balance.
int ShopBuyView::getCountCap() const {
    const Item* item = items().getItemConfById(_key);
    if (item && item->type == ITEM_DRAWING) return 1;
    return shop_view::countCap(_unitPrice, gameData().getGoodsNumById(moneyType()));
}

void ShopBuyView::refreshView(int count) {
    // The lower limit is applied last and wins over the cap. With a cap of 3 a request for 4 shows
    // 3; with a cap of 0 the dialog still shows 1, and its total is then marked as short.
    count = std::max(1, std::min(count, getCountCap()));
    const long long total = shop_view::total(count, _unitPrice);
    if (_count) _count->setString(std::to_string(count));
    if (_total) {
        _total->setString(std::to_string(total));
        const bool enough = gameData().getGoodsNumById(moneyType()) >= total;
        _total->setTextColor(enough ? shop_view::kAffordable : shop_view::kShort);
    }
}

void ShopBuyView::onMinus() {
    playClick();
    const int count = getCount();
    // At 1 the tap only makes its sound; the label and total are left alone.
    if (count <= 1) return;
    refreshView(count - 1);
}

void ShopBuyView::onPlus() {
    playClick();
    // No limit is tested here, since refreshView holds the count to the cap: at the cap a tap
    // shows the same number again.
    refreshView(getCount() + 1);
}

void ShopBuyView::onPay() {
    playClick();
    const int count = getCount();
    const std::string money = moneyType();
    // The balance is read again at the tap, since it may have changed after the total was last
    // coloured. Owning exactly the total is enough: 90 pays for 3 at 30.
    if (gameData().getGoodsNumById(money) < shop_view::total(count, _unitPrice)) {
        CommonCreateTipPop::showNotEnoughResorece(money, nullptr);
        return;
    }
    items().sendBuyItem(_key, count);
}

void ShopBuyView::onEnter() {
    KXModalDialogEx::onEnter();
    // The event may come without data; then no award is shown, but the dialog still closes.
    _buyListener = dispatcher()->addCustomEventListener("EVENT_BUYTEMSUCC", [this](engine::EventCustom* event) {
        if (const auto* bought = static_cast<const engine::JsonNode*>(event->getUserData())) AwardLayer::showView(*bought);
        close(2);
    });
    // Deferred to a scheduler tick, so the tutorial learns of this view after onEnter has
    // returned, not in the middle of it.
    scheduleOnce(
        [this](float) {
            guide().insertView(kGuideName, this);
            guide().pause();
            _guidePaused = true;
        },
        0, "GUIDE");
    // The closing tap is bound only once the dialog is shown, so a tap during the opening does not
    // reach this handler. The touch rectangle is widened to the window's size so that taps beside
    // the panel count too.
    setOnDialogShown([this](KXModalDialog* shown) {
        if (ZQBase* content = shown->getContent()) {
            content->setOnClick([shown](engine::Node*, ZQTouchEvent*) { shown->close(2); });
            const engine::Size win = engine::Director::getInstance()->getWinSize();
            content->setCustomizeTouchRect(engine::Rect(0, 0, win.width, win.height), false);
        }
        if (_guidePaused) {
            _guidePaused = false;
            guide().resume();
        }
    });
}

void ShopBuyView::onExit() {
    KXModalDialogEx::onExit();
    // The listener's lambda holds this dialog's pointer, so it must go before the dialog can be
    // destroyed. Clearing the field keeps a second exit from removing it twice.
    if (_buyListener) dispatcher()->removeEventListener(_buyListener);
    _buyListener = nullptr;
    guide().removeView(kGuideName);
    // A dialog closed before it stood still leaves no paused tutorial behind.
    if (_guidePaused) {
        _guidePaused = false;
        guide().resume();
    }
}

ZQBase* ShopBuyView::getBuyBtn() const { return _layout ? _layout->getSubBase("button_pay") : nullptr; }
