/*
 * Shows what a drawing needs to be made into goods, lets the player choose how many, and sends the
 * make request. The recipe is read once when the view is built; the chosen number lives only in
 * the count label, from which getCount reads it back. Plus and minus go through setCount, which
 * limits the number and has refreshRes redraw price and materials from the goods now owned. The
 * view spends nothing itself: the event of a finished make refreshes the numbers and opens the
 * success view.
 */
#include "game/studio/StudioDesignReadyView.h"

#include "PBase.h"
#include "config/GoodsTables.h"
#include "data/GameData.h"
#include "data/ItemModel.h"
#include "data/Singleton.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/utils/GameLog.h"
#include "game/common/CommonCreateTipPop.h"
#include "game/common/DialogLayout.h"
#include "game/common/ItemAddressLayer.h"
#include "game/common/TopAndBottomLayer.h"
#include "game/common/VoiceController.h"
#include "game/guide/GuideModel.h"
#include "game/shop/ShopViewKit.h"
#include "game/studio/StudioDesignSuccess.h"
#include "utils/AnyValue.h"
#include "utils/Utils4Me.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Director.h"

#include <algorithm>
#include <cstdio>

namespace {

ItemModel& items() { return *morvaxen::Singleton<ItemModel>::getInstance(); }
GameData& gameData() { return *morvaxen::Singleton<GameData>::getInstance(); }
GuideModel& guide() { return *morvaxen::Singleton<GuideModel>::getInstance(); }
engine::EventDispatcher* dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }
void playClick() { morvaxen::Singleton<VoiceController>::getInstance()->playCommonBtnClickedSound(); }

// buildMaterials gives each row this name and refreshRes finds the row by it, so the index must
// keep following the order of _materials.
std::string rowName(size_t i) {
    char name[24];
    std::snprintf(name, sizeof name, "needLayer_%zu", i);
    return name;
}

}  // namespace

StudioDesignReadyView* StudioDesignReadyView::create(const std::string& drawingId) {
    return engine::createWith<StudioDesignReadyView>(drawingId);
}

// Returns null when there is no scene or the view could not be created; otherwise the view has
// been added to the scene, above its normal content.
StudioDesignReadyView* StudioDesignReadyView::showView(const std::string& drawingId) {
    PBase* scene = gameData().getPBase();
    if (!scene) return nullptr;
    StudioDesignReadyView* view = create(drawingId);
    if (view) scene->addView(view, LOCAL_ZORDER_POPUP);
    return view;
}

// A nail component needs one piece beyond what the making uses up: if the total is 6, the player
// must own 7. getCountCap takes off the same one piece from the other side, so the two must be
// changed together.
long long StudioDesignReadyView::neededOf(const std::string& materialId, int amount, int count) {
    return shop_view::total(count, amount) + (items().isNailComponent(materialId) ? 1 : 0);
}

StudioDesignReadyView::~StudioDesignReadyView() = default;

bool StudioDesignReadyView::init(const std::string& drawingId) {
    if (!ZQLayer::init()) return false;
    _key = drawingId;
    initSceneJson(kLayout);
    if (!_layout) return false;
    initView();
    return true;
}

void StudioDesignReadyView::initSceneJson(const char* file) {
    // A layout that is already loaded is kept, so a second call neither replaces it nor adds it
    // twice.
    if (_layout) return;
    _layout = dialog_layout::loadCentred(file);
    if (_layout) addChild(_layout);
}

// Reads the recipe before buildMaterials, which makes one row per entry of _materials. Owned
// amounts and the price are not filled in here; the refreshRes call in onEnter does that once the
// count label holds its first "1".
void StudioDesignReadyView::initView() {
    _bar = shop_view::addStudioBar(this, _layout, [this] { onBack(); }, false);
    shop_view::swallowTaps(_layout);
    _cost = _layout->getSubLabel("cost_num");
    _count = _layout->getSubLabel("num");
    _designLayer = _layout->getSubLayer("design_layer");
    _make = _layout->getSubSprite("button_design");
    const ItemMake* recipe = ConfigDataTemplateXml<ItemMake>::find(_key);
    if (!recipe) {
        game_log::warn("StudioDesignReadyView::initView", "no drawing " + _key + ": the view stays as laid out");
    } else {
        _itemId = recipe->itemId;
        _moneyId = recipe->moneyId;
        // A negative price in the table counts as 0, so making can never appear to earn money.
        _moneyNum = std::max(0, recipe->moneyNum);
        _materials = items().getDrawingMaterial(_key);
        if (const Item* made = items().getItemConfById(_itemId)) {
            shop_view::loadPicture(_layout->getSubNode("item_icon"), made->icon, false);
        } else {
            game_log::warn("StudioDesignReadyView::initView", "the made goods " + _itemId + " has no Item row");
        }
        shop_view::fillProperty(_layout, _itemId, false);
    }
    if (_make) {
        _make->noClickMoveEffect();
        _make->setOnClick([this](engine::Node*, ZQTouchEvent*) { onMake(); });
    }
    dialog_layout::bindClick(_layout, "add", [this](engine::Node*, ZQTouchEvent*) { onPlus(); });
    dialog_layout::bindClick(_layout, "red_on", [this](engine::Node*, ZQTouchEvent*) { onMinus(); });
    buildMaterials();
    if (_count) _count->setString("1");
}

// The laid-out "need_layer" is a pattern: each material gets a copy of it, placed kMaterialStep
// further along x than the one before, and the pattern is hidden at the end. A missing pattern is
// worth a warning only when there are materials to show.
void StudioDesignReadyView::buildMaterials() {
    auto* row = _designLayer ? dynamic_cast<ZQLayer*>(_designLayer->getChildByName("need_layer")) : nullptr;
    if (!row) {
        if (!_materials.empty()) game_log::warn("StudioDesignReadyView::buildMaterials", std::string(kLayout) + ": no \"need_layer\"");
        return;
    }
    engine::Node* numbers = row->getChildByName("num_leyer");
    auto* label = numbers ? dynamic_cast<engine::Label*>(numbers->getChildByName("res_num")) : nullptr;
    for (size_t i = 0; i < _materials.size(); ++i) {
        const std::pair<std::string, int>& material = _materials[i];
        ZQBase* copy = row->clone(false, true);
        engine::Node* node = copy ? copy->nodeInstance() : nullptr;
        if (!node) continue;
        engine::Node* copyNumbers = node->getChildByName("num_leyer");
        // Puts an amount label into the copy with the bare amount for one piece; refreshRes later
        // looks it up as "res_num" and writes the owned and needed numbers over it.
        if (label && copyNumbers) Utils4Me::cloneLabel(label, std::to_string(material.second), copyNumbers);
        node->setName(rowName(i));
        node->setPosition(row->getPositionX() + kMaterialStep * static_cast<float>(i), row->getPositionY());
        node->setVisible(true);
        _designLayer->addChild(node, row->getLocalZOrder());
        engine::Node* iconBg = node->getChildByName("icon_bg");
        if (const Item* item = items().getItemConfById(material.first)) {
            shop_view::loadPicture(iconBg ? iconBg->getChildByName("icon") : nullptr, item->icon, false);
        } else {
            game_log::warn("StudioDesignReadyView::buildMaterials", "the material " + material.first + " has no Item row");
        }
        ZQBase* add = copyNumbers ? ZQBase::convertToZQBase(copyNumbers->getChildByName("res_add")) : nullptr;
        // The id is copied into the handler, because the reference to the list entry should not
        // have to outlive this loop.
        const std::string id = material.first;
        if (add) add->setOnClick([id](engine::Node*, ZQTouchEvent*) { ItemAddressLayer::showView(id); });
    }
    // Hidden only after the loop, since the copies are taken from it; each copy is shown
    // explicitly.
    row->setVisible(false);
}

// The label is the only store of the count. A missing label, or a text that reads below 1, counts
// as 1.
int StudioDesignReadyView::getCount() const { return _count ? std::max(1, AnyValue(_count->getString()).asInt()) : 1; }

// The smallest of the limits set by the money and by each material: if the money allows 5, one
// material 3 and another 8, the cap is 3.
int StudioDesignReadyView::getCountCap() const {
    int cap = shop_view::countCap(_moneyNum, gameData().getGoodsNumById(_moneyId));
    for (const auto& material : _materials) {
        // One piece of a nail component is held back, so of 7 owned only 6 may be used up, in step
        // with neededOf.
        const long long spare = gameData().getGoodsNumById(material.first) - (items().isNailComponent(material.first) ? 1 : 0);
        cap = std::min(cap, shop_view::countCap(material.second, spare));
    }
    return cap;
}

void StudioDesignReadyView::setCount(int count) {
    // The lower limit is applied last and wins: with a cap of 0 the label still shows 1, and it is
    // checkEnough that then stops the making.
    if (_count) _count->setString(std::to_string(std::max(1, std::min(count, getCountCap()))));
    refreshRes();
}

// Recomputes everything from the current goods and the count label, so it can be called after a
// change of either without passing anything in.
void StudioDesignReadyView::refreshRes() {
    const int count = getCount();
    const long long cost = shop_view::total(count, _moneyNum);
    if (_cost) {
        _cost->setString(std::to_string(cost));
        _cost->setTextColor(gameData().getGoodsNumById(_moneyId) >= cost ? shop_view::kAffordable : shop_view::kShort);
    }
    shop_view::setText(_layout, "owned_num", std::to_string(gameData().getGoodsNumById(_itemId)));
    for (size_t i = 0; i < _materials.size(); ++i) {
        auto* row = _designLayer ? dynamic_cast<ZQLayer*>(_designLayer->getChildByName(rowName(i))) : nullptr;
        if (!row) continue;
        const long long needed = neededOf(_materials[i].first, _materials[i].second, count);
        const long long owned = gameData().getGoodsNumById(_materials[i].first);
        // The needed number includes the extra piece of a nail component, so owning 6 with 7
        // needed shows the mark and the text "6/7".
        shop_view::setShown(row->getChildByName("icon_bg"), "lose", needed > owned);
        shop_view::setText(row->getChildByName("num_leyer"), "res_num", std::to_string(owned) + "/" + std::to_string(needed));
    }
}

// Repeats the limits behind the cap at the moment of making, because a count of 1 is allowed even
// when the goods do not cover it, and the goods may have changed since the count was set. Money is
// tested first, and only the first shortage opens a pop-up.
bool StudioDesignReadyView::checkEnough(int count) {
    if (gameData().getGoodsNumById(_moneyId) < shop_view::total(count, _moneyNum)) {
        CommonCreateTipPop::showNotEnoughResorece(_moneyId, nullptr);
        return false;
    }
    for (const auto& material : _materials) {
        if (gameData().getGoodsNumById(material.first) < neededOf(material.first, material.second, count)) {
            CommonCreateTipPop::showNotEnoughResorece(material.first, nullptr);
            return false;
        }
    }
    return true;
}

void StudioDesignReadyView::onMake() {
    const int count = getCount();
    if (!checkEnough(count)) return;
    playClick();
    // Only the request goes out here; the numbers on the view change when "EVENT_MAKEITEMSUCC"
    // arrives.
    items().sendMakeItem(AnyValue(_key).asInt(), count);
}

void StudioDesignReadyView::onPlus() {
    playClick();
    // At the cap, setCount brings the number back down, so the tap changes nothing but still plays
    // its sound and refreshes the view.
    setCount(getCount() + 1);
}

void StudioDesignReadyView::onMinus() {
    playClick();
    const int count = getCount();
    if (count <= 1) return;
    // This can drop by more than one: if the label says 5 but the goods now allow only 2, the
    // request for 4 is cut to 2.
    setCount(count - 1);
}

// The short delay lets the tap handler of the bar return before the view that holds the bar is
// removed.
void StudioDesignReadyView::onBack() { runActionDelay(0.01f, [this] { removeFromParent(); }); }

void StudioDesignReadyView::onEnter() {
    ZQLayer::onEnter();
    _madeListener = dispatcher()->addCustomEventListener("EVENT_MAKEITEMSUCC", [this](engine::EventCustom* event) {
        // The numbers are refreshed after any finished make, since it may have used shared goods,
        // but the success view opens only when the event names this drawing.
        refreshRes();
        const int* made = static_cast<const int*>(event->getUserData());
        if (made && *made == AnyValue(_key).asInt()) StudioDesignSuccess::showView(_key);
    });
    _goodsListener = dispatcher()->addCustomEventListener("GoodsNumIncrease", [this](engine::EventCustom* event) {
        const auto* id = static_cast<const std::string*>(event->getUserData());
        if (!id) return;
        // The event carries a goods id; one that is not among the materials is ignored, and the
        // first match is enough because refreshRes redraws all the rows.
        for (const auto& material : _materials) {
            if (material.first == *id) {
                refreshRes();
                return;
            }
        }
    });
    refreshRes();
    // Registration with the tutorial waits for a later scheduler tick, so onEnter has finished by
    // the time find() runs.
    scheduleOnce(
        [this](float) {
            guide().insertView(kGuideName, this);
            guide().find();
        },
        0, "GUIDE");
}

void StudioDesignReadyView::onExit() {
    ZQLayer::onExit();
    // The handlers hold a pointer to this view, so they must be removed when it leaves the scene;
    // the fields are then set to null so that a listener is not removed twice.
    if (_madeListener) dispatcher()->removeEventListener(_madeListener);
    if (_goodsListener) dispatcher()->removeEventListener(_goodsListener);
    _madeListener = nullptr;
    _goodsListener = nullptr;
    guide().removeView(kGuideName);
}

ZQBase* StudioDesignReadyView::getDesignBtn() const { return _make; }

ZQBase* StudioDesignReadyView::getCloseBtn() const { return shop_view::shownBackBtn(_bar); }
