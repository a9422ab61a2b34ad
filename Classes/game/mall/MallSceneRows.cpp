// The mall's rows: the row objects, the clones of the layout's templates and the filling of
// package, gem, energy and other-goods rows.
#include "game/mall/MallScene.h"

#include "config/StoreTables.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/sprite/ZQSpriteImageView.h"
#include "framework/utils/GameLog.h"
#include "game/competition/ContestViewKit.h"
#include "game/mall/MallBuyItemTip.h"
#include "game/mall/MallPackages.h"
#include "game/manager/IapManager.h"

#include "engine/nodes/Label.h"

namespace {

using contest_view::child;
using contest_view::label;
using contest_view::setShown;
using contest_view::setText;
using contest_view::sprite;

// Every IAP lookup that builds a gem or other-goods row goes through here, so a key without a
// config row leaves one warning and a null. The builders return that null to their caller and
// create no clone.
const IAP* iapRow(const std::string& key) {
    const IAP* row = ConfigDataTemplateXml<IAP>::find(key);
    if (!row) game_log::warn("MallScene", "no IAP row " + key);
    return row;
}

// A buy row's touch set-up: no feedback, the list under it still scrolls, its key on it.
void prepareRow(ZQBase* base, const std::string& key, const ZQBase::TouchCallback& onClick) {
    base->noClickMoveEffect();
    base->setTouchSwallowsTouches(false);
    // The click callback is handed just the touched node and the event, so the key has to travel
    // on the node itself for the IAP or package row to be found again from it.
    base->setUserString(key);
    base->setOnClick(onClick);
}

}  // namespace

// --- row objects -----------------------------------------------------------------------------

void MallScene::ItemBase::setTitle(const std::string& path) {
    if (!title) return;
    if (path.empty()) {
        // The factories pass the sprite at "more_bg/more" for the badge, so hiding its parent
        // takes the whole "more_bg" away. Hiding the sprite alone would leave the empty badge
        // background on the row.
        if (engine::Node* parent = title->getParent()) parent->setVisible(false);
        return;
    }
    mall_goods::loadIcon(title, path);
}

void MallScene::ItemBase::setIcon(const std::string& path) { mall_goods::loadIcon(icon, path); }

void MallScene::ItemBase::setMoneyType(const std::string& path) {
    // Not each row type has a currency sprite: createMoneyBuyItem hands none to MoneyItem, since
    // gems are priced with the store's own price text.
    if (moneyType) mall_goods::loadIcon(moneyType, path);
}

void MallScene::ItemBase::setMoneyNum(const std::string& text) {
    if (moneyNum) moneyNum->setString(text);
}

void MallScene::ItemBase::setGoods(const std::string& text) {
    if (goods) goods->setString(text);
}

// --- templates and factories -----------------------------------------------------------------

ZQSpriteImageView* MallScene::rowTemplate(const char* name) {
    // Looks the template up once per name and serves later rows from _templates. A null result is
    // stored too, so a missing template is logged once and not for each row. For the same reason
    // this must not run before the scene layout is loaded: the null would stay in the map and the
    // name would keep failing afterwards.
    auto it = _templates.find(name);
    if (it != _templates.end()) return it->second;
    ZQSpriteImageView* found = getSceneLayout() ? getSceneLayout()->getSubImageView(name) : nullptr;
    if (!found) game_log::error("MallScene", std::string("no row template ") + name + " in " + kLayout);
    _templates[name] = found;
    return found;
}

// Null when the template is missing; each factory hands that null on, and the row is left out.
ZQBase* MallScene::cloneRow(const char* templateName, const std::vector<std::string>& labels) {
    ZQSpriteImageView* source = rowTemplate(templateName);
    return source ? contest_view::cloneRow(source, labels) : nullptr;
}

// Gives back the bare node and no row object: buildPackageRow and fillPackageCounter reach the
// parts by their paths in the layout, so renaming a part there means changing those paths too.
engine::Node* MallScene::createPackageItem() {
    ZQBase* row = cloneRow("item_layer", {"num_old", "bg/theme_bg/theme", "bg/dowm_bg/time", "last/last_num",
                                          "button_buy/num", "button_buy/num2", "avi", "avi_num"});
    return row ? row->nodeInstance() : nullptr;
}

std::shared_ptr<MallScene::MoneyItem> MallScene::createMoneyBuyItem() {
    ZQBase* row = cloneRow("money_bg", {"button_num/num", "icon_bg/num"});
    if (!row) return nullptr;
    engine::Node* node = row->nodeInstance();
    // The constructors of the three row types take their parts in different orders, here the price
    // label before the icon. Sprites share one pointer type and labels another, so two swapped
    // arguments would still compile and show up as text or pictures in the wrong place.
    return std::make_shared<MoneyItem>(row, sprite(node, "more_bg/more"), label(node, "button_num/num"),
                                       sprite(node, "icon_bg/icon"), label(node, "icon_bg/num"));
}

std::shared_ptr<MallScene::EnergyItem> MallScene::createEnergyItem() {
    ZQBase* row = cloneRow("gems_bg_time", {"icon_bg/num", "button_num/num"});
    if (!row) return nullptr;
    engine::Node* node = row->nodeInstance();
    return std::make_shared<EnergyItem>(row, sprite(node, "more_bg/more"), sprite(node, "icon_bg/icon"),
                                        label(node, "icon_bg/num"), label(node, "button_num/num"),
                                        sprite(node, "button_num/money"));
}

std::shared_ptr<MallScene::OtherItem> MallScene::createOtherBuyItem() {
    ZQBase* row = cloneRow("gems_bg", {"button_num/num", "icon_bg/num"});
    if (!row) return nullptr;
    engine::Node* node = row->nodeInstance();
    return std::make_shared<OtherItem>(row, sprite(node, "more_bg/more"), label(node, "button_num/num"),
                                       sprite(node, "button_num/money"), sprite(node, "icon_bg/icon"),
                                       label(node, "icon_bg/num"));
}

// --- rows ---------------------------------------------------------------------------------------

engine::Node* MallScene::buildPackageRow(const std::string& key) {
    const PackageTemplate* row = mall_package::row(key);
    if (!row) return nullptr;
    engine::Node* node = createPackageItem();
    auto* base = dynamic_cast<ZQBase*>(node);
    if (!base) return nullptr;
    // Kept so that the row can be found again after it is built; the failed cases above have
    // already returned, so no null gets into the list.
    _packageRows.push_back(node);
    mall_goods::loadIcon(sprite(node, "bg/pack_bg"), row->Icon);
    setText(node, "bg/theme_bg/theme", row->PackageName);
    prepareRow(base, key, [this](engine::Node* n, ZQTouchEvent* e) { packageBuyClicked(n, e); });
    IapManager* iap = IapManager::getInstance();
    // The button has two price labels. Real money uses "num2" with the store's formatted price and
    // hides the icon and "num"; a currency price uses "num" with its icon and hides "num2". One of
    // the two must be hidden in each branch, or both prices would show.
    if (row->isRealMoney()) {
        // The old price is looked up by number, so a real-money package needs a numeric key: "12"
        // asks for 12, while a key that does not start with a number would ask for 0.
        const std::string oldPrice = iap->getIapItemOldPrice(std::atoi(key.c_str()));
        setText(node, "num_old", oldPrice);
        if (oldPrice.empty()) setShown(node, "num_old_up", false);
        setText(node, "button_buy/num2", iap->getIapItemStringPriceByIapKey(row->IapId1));
        setShown(node, "button_buy/icon", false);
        setShown(node, "button_buy/num", false);
    } else {
        setText(node, "num_old", std::to_string(row->Original));
        setText(node, "button_buy/num", std::to_string(row->Price));
        mall_goods::loadIcon(sprite(node, "button_buy/icon"), mall_goods::iconOf(row->currencyId()));
        setShown(node, "button_buy/num2", false);
    }
    if (!row->TopLeftText.empty()) {
        setText(node, "last/last_num", row->TopLeftText);
    } else {
        setShown(node, "last", false);
    }
    // A LimitType of 0 means the package has no purchase limit, so there is no count to show and
    // both counter parts are hidden.
    if (row->LimitType != 0) {
        fillPackageCounter(node, key);
    } else {
        setShown(node, "avi", false);
        setShown(node, "avi_num", false);
    }
    if (row->OpenTime != 0) {
        // The text is worked out from the time at this moment, and nothing in this method renews
        // it.
        setText(node, "bg/dowm_bg/time", mall_package::timeText(*row, mall_package::now()));
    } else {
        setShown(node, "bg/dowm_bg", false);
    }
    return node;
}

// Sets the sold-out mark and the button's grey state in both directions, and reads the package row
// afresh, so it can be run again on a row that is already shown. Packages without a limit are left
// untouched.
void MallScene::fillPackageCounter(engine::Node* node, const std::string& key) {
    const PackageTemplate* row = mall_package::row(key);
    if (!row || row->LimitType == 0) return;
    const bool soldOut = mall_package::soldOut(*row);
    setShown(node, "claimed", soldOut);
    if (ZQBase* button = contest_view::base(node, "button_buy")) button->setGrayEnabled(soldOut, true);
    setText(node, "avi_num", mall_package::leftText(*row));
}

engine::Node* MallScene::buildGemRow(const std::string& key) {
    const IAP* row = iapRow(key);
    if (!row) return nullptr;
    std::shared_ptr<MoneyItem> item = createMoneyBuyItem();
    if (!item) return nullptr;
    item->setIcon(row->Icon);
    item->setMoneyNum(IapManager::getInstance()->getIapItemStringPriceByIapKey(row->IapId));
    item->setTitle(row->BonusName);
    item->setGoods(row->ItemName);
    prepareRow(item->getBase(), key, [this](engine::Node* n, ZQTouchEvent* e) { moneyBuyClicked(n, e); });
    engine::Node* node = item->getBase()->nodeInstance();
    // The currency is left empty because this row is paid through the store; the key and the price
    // still travel with the node.
    auto* data = new MallSceneItemData(key, "", std::to_string(row->Price));
    node->setUserObject(data);
    // Drops the reference that came with new, which leaves the node as the owner of the data.
    // Without it the object would outlive its row.
    data->release();
    return node;
}

// Picks the row type by the IAP "Kind". Rewarded ads leave at once for buildAdRow, which does its
// own set-up; energy and the remaining kinds share the filling below through ItemBase and differ
// in factory, click handler and price.
engine::Node* MallScene::buildOthersRow(const std::string& key) {
    const IAP* row = iapRow(key);
    if (!row) return nullptr;
    if (row->Kind == IAP::kRewardedAd) return buildAdRow(key);
    std::shared_ptr<ItemBase> item;
    ZQBase::TouchCallback onClick;
    if (row->Kind == IAP::kEnergy) {
        // The member is replaced with each energy row built, so it refers to the latest one, or is
        // null when that clone failed.
        _energyItem = createEnergyItem();
        item = _energyItem;
        onClick = [this](engine::Node* n, ZQTouchEvent* e) { energyBuyItemClciked(n, e); };
    } else {
        item = createOtherBuyItem();
        onClick = [this](engine::Node* n, ZQTouchEvent* e) { otherBuyItemClicked(n, e); };
    }
    if (!item) return nullptr;
    const std::string cost = row->currencyId();
    item->setIcon(row->Icon);
    item->setGoods(row->ItemName);
    item->setTitle(row->BonusName);
    // An energy row gets neither currency icon nor price here, though its factory did hand over
    // both parts.
    if (row->Kind != IAP::kEnergy) {
        item->setMoneyType(mall_goods::iconOf(cost));
        item->setMoneyNum(std::to_string(row->Price));
    }
    // A row whose currency is unknown is still listed, with a warning in the log. It is greyed out
    // unless it is an energy row, and its item data then carries an empty currency.
    if (cost.empty()) {
        game_log::warn("MallScene", "IAP row " + key + " has no currency (PriceType " + std::to_string(row->PriceType) +
                                        "): shown, not buyable");
        if (row->Kind != IAP::kEnergy) item->getBase()->setGrayEnabled(true, true);
    }
    prepareRow(item->getBase(), key, onClick);
    engine::Node* node = item->getBase()->nodeInstance();
    auto* data = new MallSceneItemData(key, cost, std::to_string(row->Price));
    node->setUserObject(data);
    data->release();
    return node;
}
