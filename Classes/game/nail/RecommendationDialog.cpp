/*
 * Builds a scrolling list of goods rows from one template of the layout and keeps their buttons
 * and marks in step with what the player owns. init binds the template and the list, which must be
 * there before refreshData can add rows. Every row's get button is recorded in _getButtons with
 * its goods id as user string, and refreshOwned needs nothing else to update the rows later. The
 * goods listener is registered in onEnter and dropped in onExit.
 */
#include "game/nail/RecommendationDialog.h"

#include "config/GoodsTables.h"
#include "data/GameData.h"
#include "data/ItemModel.h"
#include "data/Singleton.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/sprite/ZQSpriteImageView.h"
#include "framework/utils/GameLog.h"
#include "framework/widgets/ZQScrollLayer.h"
#include "game/common/DialogLayout.h"
#include "game/common/ItemAddressLayer.h"
#include "utils/Utils4Me.h"

#include "engine/events/EventDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Director.h"

namespace {

constexpr int kCloseType = 2;
constexpr const char* kGoodsEvent = "GoodsNumIncrease";

// A null parent gives null, so lookups can be nested and checked once at the end.
engine::Node* childOf(engine::Node* parent, const char* name) {
    return parent ? Utils4Me::getChildByName(parent, name) : nullptr;
}

engine::EventDispatcher* dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }

}  // namespace

// Types 10, 11 and 12 share one picture. A null result tells refreshDialogTip to leave the badge
// as cloned.
const char* RecommendationDialog::badgeFile(int goodsType) {
    switch (goodsType) {
        case 10:
        case 11:
        case 12:
            return "icon_nail2.png";
        case 20:
            return "icon_pattern2.png";
        case 30:
            return "icon_sticker2.png";
        case 40:
            return "icon_jewelry2.png";
        default:
            return nullptr;
    }
}

RecommendationDialog* RecommendationDialog::create(bool removeOnClose) {
    auto* dialog = new RecommendationDialog();
    if (!dialog->init(removeOnClose)) {
        delete dialog;
        return nullptr;
    }
    // Comes only after init has succeeded: an object deleted after autorelease would be released
    // again when the pool drains.
    dialog->autorelease();
    return dialog;
}

RecommendationDialog::~RecommendationDialog() {
    // Covers a dialog destroyed while still registered, since the listener captures this; after
    // onExit the pointer is already null.
    if (_goodsListener) dispatcher()->removeEventListener(_goodsListener.get());
}

bool RecommendationDialog::init(bool removeOnClose) {
    _layout = ZQLayerJsonEx::create(kLayout);
    if (!_layout) {
        game_log::error("RecommendationDialog::init", std::string("the layout does not load: ") + kLayout);
        return false;
    }
    if (!KXModalDialogEx::init(_layout, removeOnClose)) return false;
    bindNode(_layout);
    // With the anchor at the middle and not ignored, the position set below names the layout's
    // centre rather than its corner.
    _layout->setIgnoreAnchorPointForPosition(false);
    _layout->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // Read after the base init, which receives the layout and may have given it a parent. A
    // position is relative to the parent, so the window's middle is converted into the parent's
    // space; without a parent it is used unchanged.
    engine::Node* holder = _layout->getParent();
    _layout->setPosition(holder ? holder->convertToNodeSpace(Utils4Me::getWinMiddle()) : Utils4Me::getWinMiddle());
    return true;
}

// A missing template or list is only logged and init still succeeds; refreshDialogTip then returns
// before making any row.
void RecommendationDialog::bindNode(ZQLayerJsonEx* layout) {
    _rowTemplate = layout->getSubImageView("tips_bg1");
    if (_rowTemplate) {
        _rowTemplate->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    } else {
        game_log::error("RecommendationDialog::bindNode", std::string(kLayout) + " has no row template tips_bg1");
    }
    _list = layout->getSubScrollLayer("tips_layer");
    if (!_list) game_log::error("RecommendationDialog::bindNode", std::string(kLayout) + " has no list tips_layer");
    dialog_layout::closeOnTapOnceShown(this, kCloseType);
}

void RecommendationDialog::refreshData(const std::vector<std::string>& goodsIds) {
    ++_refreshCount;
    const std::vector<std::string> copy = goodsIds;
    refreshDialogTip(copy);
}

// The ids are walked from the last to the first and every row goes in at index 0, so the list
// ends in the order given.
void RecommendationDialog::refreshDialogTip(const std::vector<std::string>& goodsIds) {
    if (!_rowTemplate || !_list) return;
    const ItemModel& items = *morvaxen::Singleton<ItemModel>::getInstance();
    const GameData& player = *morvaxen::Singleton<GameData>::getInstance();
    auto* caption = dynamic_cast<engine::Label*>(childOf(childOf(_rowTemplate, "button_get"), "get"));
    const float centre = _list->getContentSize().width / 2;
    // For the ids A, B, C the row of C goes in first, then B before it, then A, while _getButtons
    // ends up as C, B, A. A later call puts its rows before those already there.
    for (auto id = goodsIds.rbegin(); id != goodsIds.rend(); ++id) {
        const Item* row = items.getItemConfById(*id);
        if (!row) {
            game_log::warn("RecommendationDialog::refreshDialogTip", "no Item row: no row for the goods " + *id);
            continue;
        }
        auto* copy = dynamic_cast<ZQSpriteImageView*>(_rowTemplate->clone(false, true));
        if (!copy) continue;
        auto* get = dynamic_cast<ZQSprite*>(childOf(copy, "button_get"));
        if (get) {
            // A fresh caption made like the template's; the plain copy goes.
            if (engine::Node* plain = get->getChildByName("get")) plain->removeFromParent();
            if (caption) Utils4Me::cloneLabel(caption, caption->getString(), get);
        }
        if (const char* badge = badgeFile(row->type)) {
            if (auto* kind = dynamic_cast<ZQSprite*>(childOf(copy, "theme_icon"))) {
                kind->loadSpriteTexture((std::string(kBadgeFolder) + badge).c_str(), false, true);
            }
        } else {
            game_log::warn("RecommendationDialog::refreshDialogTip",
                           "the goods " + *id + " of type " + std::to_string(row->type) + " keeps the template's badge");
        }
        if (auto* picture = dynamic_cast<ZQSprite*>(childOf(copy, "tips_icon"))) {
            picture->loadSpriteTexture(row->icon.c_str(), false, true);
        }
        const bool owned = player.ownGoods(*id);
        if (engine::Node* mark = childOf(copy, "owned")) mark->setVisible(owned);
        if (get) {
            get->setVisible(!owned);
            // Only rows with a button are recorded. A row without one has its mark set once, just
            // above, and refreshOwned does not reach it.
            _getButtons.push_back(get);
            get->noClickMoveEffect();
            get->setEnabled(true, true);
            // Lets a touch that starts on the button travel on to listeners behind it, so the
            // button does not keep a drag from the list.
            get->setTouchSwallowsTouches(false);
            // refreshOwned and getItemBtn recognise the button's goods by this string.
            get->setUserString(*id);
            // The click comes long after this loop, when the iterator and the vector copied in
            // refreshData are gone, so the lambda captures a string of its own.
            const std::string goodsId = *id;
            get->setOnClick([this, goodsId](engine::Node*, ZQTouchEvent*) {
                close(kCloseType);
                ItemAddressLayer::showView(goodsId);
            });
        }
        const engine::Size size = copy->getContentSize();
        copy->setPositionX(centre);
        if (ZQScrollItem* item = ZQScrollItem::create(copy, size.width, size.height)) {
            _list->insertItem(0, item, 0, nullptr, 0);
        }
    }
}

void RecommendationDialog::refreshOwned(bool marks) {
    const GameData& player = *morvaxen::Singleton<GameData>::getInstance();
    for (ZQSprite* get : _getButtons) {
        const bool owned = player.ownGoods(get->getUserString());
        get->setVisible(!owned);
        if (!marks) continue;
        // The mark is looked for among the button's siblings; a button without a parent, or a row
        // without a mark, is passed over.
        if (engine::Node* mark = get->getParent() ? get->getParent()->getChildByName("owned") : nullptr) {
            mark->setVisible(owned);
        }
    }
}

void RecommendationDialog::showshow() {
    // Only the buttons are updated here; the marks keep what the row's creation, the last onEnter
    // or the last goods event gave them.
    refreshOwned(false);
    KXModalDialogEx::show(2, true);
}

ZQBase* RecommendationDialog::getItemBtn(const std::string& goodsId) const {
    // The vector starts with the last id of the first fill, so after one fill with A, B, A the
    // button found for A is that of the lower row. A button hidden because its goods are owned is
    // found as well.
    for (ZQSprite* get : _getButtons) {
        if (get->getUserString() == goodsId) return get;
    }
    return nullptr;
}

void RecommendationDialog::onEnter() {
    KXModalDialogEx::onEnter();
    // Catches up on goods gained while the dialog was outside the scene and had no listener.
    refreshOwned(true);
    if (!_goodsListener) {
        // The event's data are not read: every row is refreshed.
        _goodsListener = engine::EventListenerCustom::create(kGoodsEvent, [this](engine::EventCustom*) { refreshOwned(true); });
        dispatcher()->addEventListenerWithFixedPriority(_goodsListener.get(), -1);
    }
}

void RecommendationDialog::onExit() {
    KXModalDialogEx::onExit();
    if (_goodsListener) {
        dispatcher()->removeEventListener(_goodsListener.get());
        // Nulling the pointer lets the next onEnter register a new listener and leaves the
        // destructor nothing to remove.
        _goodsListener = nullptr;
    }
}
