/*
 * Shows one mall package in a modal dialog, with its price, limit, time and contents, and starts
 * its purchase. init() refuses a key without a package row, which lets initView() use the row
 * unchecked; the contents are laid out once and not updated afterwards. onBuyClicked() hands the
 * row to mall_package::buy() and does not wait for a result. Success comes back as an event, heard
 * between onEnter() and onExit(), on which the dialog shows the rewards and closes.
 */
#include "game/mall/MallPackageBuyView.h"

#include "config/GoodsTables.h"
#include "config/StoreTables.h"
#include "data/ItemModel.h"
#include "data/Singleton.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/utils/GameLog.h"
#include "framework/utils/ZQUtils.h"
#include "game/common/AwardLayer.h"
#include "game/common/DialogLayout.h"
#include "game/competition/ContestViewKit.h"
#include "game/mall/MallBuyItemTip.h"
#include "game/mall/MallPackages.h"
#include "game/manager/IapManager.h"
#include "utils/Utils4Me.h"

#include "engine/data/JsonTree.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Director.h"

MallPackageBuyView::~MallPackageBuyView() = default;

// A view that fails init() has not been autoreleased yet, so it is deleted directly and the caller
// gets null. On success the caller must add or retain the view to keep it.
MallPackageBuyView* MallPackageBuyView::create(const std::string& packageKey) {
    auto* view = new MallPackageBuyView(packageKey);
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

MallPackageBuyView* MallPackageBuyView::showView(const std::string& packageKey) {
    return dialog_layout::showOnScene<MallPackageBuyView>(LOCAL_ZORDER_POPUP, packageKey);
}

void MallPackageBuyView::initJson(const char* path) {
    // Keeps a layout that is already loaded, so a second call cannot replace it.
    if (_layout) return;
    _layout = dialog_layout::loadCentred(path);
}

bool MallPackageBuyView::init() {
    // Has to come before initView(), which dereferences the same lookup without a test.
    if (!mall_package::row(_packageKey)) return false;
    initJson(kLayout);
    if (!_layout || !KXModalDialogEx::init(_layout, true)) return false;
    initView();
    return true;
}

void MallPackageBuyView::initView() {
    using namespace contest_view;
    const PackageTemplate& row = *mall_package::row(_packageKey);
    ZQLayerJsonEx* layout = _layout;
    mall_goods::loadIcon(layout->getSubSprite("pack_bg"), row.Icon);
    if (engine::Label* theme = layout->getSubLabel("theme")) theme->setString(row.PackageName);
    // The panel takes its own taps: only a tap outside it closes the dialog.
    dialog_layout::bindClick(layout, "bg", [](engine::Node*, ZQTouchEvent*) {});
    dialog_layout::bindClick(layout, "button_buy", [this](engine::Node*, ZQTouchEvent*) { onBuyClicked(); });
    engine::Node* button = layout->getSubNode("button_buy");
    IapManager* iap = IapManager::getInstance();
    engine::Label* oldPrice = layout->getSubLabel("num_old");
    // The two kinds of price use different parts of the button. Real money shows the store's price
    // text in "num2" and hides the currency icon and "num"; in-game currency fills those two and
    // hides "num2". An empty old price also hides "num_old_up".
    if (row.isRealMoney()) {
        const std::string old = iap->getIapItemOldPrice(std::atoi(_packageKey.c_str()));
        if (oldPrice) oldPrice->setString(old);
        if (old.empty()) setShown(layout, "num_old_up", false);
        setText(button, "num2", iap->getIapItemStringPriceByIapKey(row.IapId1));
        setShown(button, "icon", false);
        setShown(button, "num", false);
    } else {
        if (oldPrice) oldPrice->setString(std::to_string(row.Original));
        setText(button, "num", std::to_string(row.Price));
        mall_goods::loadIcon(sprite(button, "icon"), mall_goods::iconOf(row.currencyId()));
        setShown(button, "num2", false);
    }
    if (!row.TopLeftText.empty()) {
        if (engine::Label* badge = layout->getSubLabel("last_num")) badge->setString(row.TopLeftText);
    } else if (engine::Node* last = layout->getSubNode("last")) {
        last->setVisible(false);
    }
    // One reading of the clock serves both the end test and the time text, so the two cannot
    // disagree. _buyable is settled here for the life of the dialog.
    const long long now = mall_package::now();
    _buyable = !mall_package::soldOut(row) && !mall_package::hasEnded(row, now);
    // A LimitType of 0 means there is no count to show, so both "avi" nodes are hidden. Otherwise
    // the remaining count is filled in, and "claimed" appears once the package is sold out.
    if (row.LimitType != 0) {
        if (engine::Label* left = layout->getSubLabel("avi_num")) left->setString(mall_package::leftText(row));
        if (engine::Node* claimed = layout->getSubNode("claimed")) claimed->setVisible(mall_package::soldOut(row));
    } else {
        for (const char* name : {"avi", "avi_num"}) {
            if (engine::Node* node = layout->getSubNode(name)) node->setVisible(false);
        }
    }
    if (auto* buy = dynamic_cast<ZQBase*>(button)) {
        buy->setGrayEnabled(!_buyable, true);
        if (!_buyable) buy->setClickAble(false);
    }
    // An OpenTime of 0 hides the time strip, as there is no period to show.
    if (row.OpenTime == 0) {
        if (engine::Node* down = layout->getSubNode("dowm_bg")) down->setVisible(false);
    } else if (engine::Label* time = layout->getSubLabel("time")) {
        time->setString(mall_package::timeText(row, now));
    }
    // The contents, six to a line from the template cell's place.
    ZQSprite* cell = layout->getSubSprite("item_bg");
    if (!cell || !cell->getParent()) return;
    engine::Label* amount = label(cell, "num");
    const engine::Vec2 origin = cell->getPosition();
    ItemModel& items = *morvaxen::Singleton<ItemModel>::getInstance();
    // Counts the cells placed, not the slots read, so an empty or unknown slot leaves no gap in
    // the grid.
    int n = 0;
    for (const GoodsCount& slot : row.slots()) {
        const Item* item = slot.goodsId.empty() ? nullptr : items.getItemConfById(slot.goodsId);
        if (!item) {
            if (!slot.goodsId.empty()) game_log::warn("MallPackageBuyView", "no Item row " + slot.goodsId + ": skipped");
            continue;
        }
        ZQBase* copy = cell->clone(false, true);
        engine::Node* node = copy ? copy->nodeInstance() : nullptr;
        if (!node) continue;
        mall_goods::loadIcon(sprite(node, "icon"), item->icon);
        if (amount) Utils4Me::cloneLabel(amount, std::to_string(slot.count), node);
        node->setPosition(engine::Vec2(origin.x + (n % kCellsPerLine) * kCellStep, origin.y - (n / kCellsPerLine) * kCellStep));
        node->setVisible(true);
        cell->getParent()->addChild(node, cell->getLocalZOrder());
        ++n;
    }
    // The template served just as a pattern and a position. It is hidden last, and the copies were
    // made visible one by one.
    cell->setVisible(false);
}

// Tests _buyable again besides the button's disabled state, and looks the row up anew, so nothing
// is bought if the row can no longer be found.
void MallPackageBuyView::onBuyClicked() {
    if (!_buyable || !ZQUtils::canClick("PackageBuy", 500)) return;
    if (const PackageTemplate* row = mall_package::row(_packageKey)) mall_package::buy(*row);
}

void MallPackageBuyView::onEnter() {
    KXModalDialogEx::onEnter();
    _buyListener = engine::EventListenerCustom::create("EVENT_BUYPACKAGESUCC", [this](engine::EventCustom* event) {
        // The user data is cast without a check, so whoever sends this event must pass a JsonNode
        // or null. Null skips the award pop-up, but the dialog still closes.
        if (const auto* rewards = static_cast<const engine::JsonNode*>(event->getUserData())) AwardLayer::showView(*rewards);
        close(2);
    });
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(_buyListener, -1);
    dialog_layout::closeOnTapOnceShown(this, 2);
}

// Takes back the listener, whose callback holds a bare this. Clearing the pointer keeps a second
// exit from removing it again, and the next onEnter() makes a new one.
void MallPackageBuyView::onExit() {
    KXModalDialogEx::onExit();
    if (_buyListener) engine::Director::getInstance()->getEventDispatcher()->removeEventListener(_buyListener);
    _buyListener = nullptr;
}
