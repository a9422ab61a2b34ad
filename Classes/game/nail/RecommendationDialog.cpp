#include "game/nail/RecommendationDialog.h"

#include "data/GameData.h"
#include "data/ItemModel.h"
#include "config/GoodsTables.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/utils/GameLog.h"
#include "utils/Utils4Me.h"

RecommendationDialog* RecommendationDialog::create(bool removeOnClose) {
    auto* dialog = new RecommendationDialog();
    if (!dialog->initCard(removeOnClose)) {
        delete dialog;
        return nullptr;
    }
    dialog->autorelease();
    return dialog;
}

bool RecommendationDialog::initCard(bool removeOnClose) {
    _card = ZQSprite::create(kCardPicture, true);
    if (!_card) {
        game_log::error("RecommendationDialog::initCard", std::string("the card does not load: ") + kCardPicture);
        return false;
    }
    const engine::Size size = _card->getContentSize();
    if (size.width > 0 && size.height > 0) {
        _card->setScaleX(kCardWidth / size.width);
        _card->setScaleY(kCardHeight / size.height);
    }
    const engine::Size win = Utils4Me::getWinSize();
    _card->setPosition(engine::Vec2(win.width / 2, win.height / 2));
    if (!KXModalDialogEx::init(_card, removeOnClose)) return false;
    setClickOutsideClose(true);
    return true;
}

void RecommendationDialog::refreshData(const std::vector<std::string>& goodsIds) {
    ++_refreshCount;
    for (ZQSprite* item : _items) item->removeFromParent();
    _items.clear();
    const ItemModel& items = *morvaxen::Singleton<ItemModel>::getInstance();
    // The buttons sit in the card's own space, which the card's scale stretches; undo it so
    // they keep their pictures' shape.
    const engine::Size card = _card->getContentSize();
    const float sx = _card->getScaleX() != 0 ? 1 / _card->getScaleX() : 1;
    const float sy = _card->getScaleY() != 0 ? 1 / _card->getScaleY() : 1;
    const float left = card.width / 2 - (static_cast<float>(goodsIds.size()) - 1) * kItemStep * sx / 2;
    for (const std::string& id : goodsIds) {
        const Item* row = items.getItemConfById(id);
        ZQSprite* button = row ? ZQSprite::create(row->icon.c_str(), true) : nullptr;
        if (!button) {
            game_log::warn("RecommendationDialog::refreshData", "no button for the goods " + id);
            continue;
        }
        button->setUserString(id);
        button->setScaleX(sx);
        button->setScaleY(sy);
        button->setPosition(engine::Vec2(left + static_cast<float>(_items.size()) * kItemStep * sx, card.height / 2));
        _card->addChild(button);
        _items.push_back(button);
    }
}

void RecommendationDialog::showshow() {
    const GameData& data = *morvaxen::Singleton<GameData>::getInstance();
    for (ZQSprite* item : _items) item->setGrayEnabled(!data.ownGoods(item->getUserString()), true);
    show(KXModalDialogAnimationBackOut, true);
}

ZQBase* RecommendationDialog::getItemBtn(const std::string& goodsId) const {
    for (ZQSprite* item : _items) {
        if (item->getUserString() == goodsId) return item;
    }
    return nullptr;
}
