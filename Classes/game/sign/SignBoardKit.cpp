/*
 * Gives sign-in boards their shared tools: reading the clock, filling reward cells, stamping and
 * pulsing marks, and handling custom events. The cell functions find the icon and amount by fixed
 * child names and skip whatever is absent, so callers can pass a null or incomplete cell.
 * Listeners keeps its registrations in _held, and each add must be matched by a later clear, which
 * unregisters and releases them.
 */
#include "game/sign/SignBoardKit.h"

#include "config/GoodsTables.h"
#include "data/GameData.h"
#include "data/ItemModel.h"
#include "data/Singleton.h"
#include "data/SystemData.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/utils/GameLog.h"
#include "game/manager/ScheduleManager.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/data/JsonTree.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/nodes/Label.h"

#include <algorithm>
#include <cstdio>

namespace sign_board {

int distanceTime() {
    const ScheduleManager* clock = morvaxen::Singleton<GameData>::getInstance()->getSystemData().getScheduleManager();
    // Without a clock the time is 0, so a positive deadline counts as still ahead.
    return clock ? clock->distanceTime() : 0;
}

std::string clockText(int seconds) {
    seconds = std::max(0, seconds);
    char text[32];
    // Hours are not wrapped into days: 3725 gives "01:02:05" and 90000 gives "25:00:00". Negative
    // input was raised to 0 above, so no minus sign can appear, and 32 characters hold even the
    // largest int.
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600, (seconds / 60) % 60, seconds % 60);
    return text;
}

namespace {

// The cast gives null both for a missing child and for one of another type, so callers need only
// one test.
ZQSprite* iconOf(engine::Node* cell) { return cell ? dynamic_cast<ZQSprite*>(cell->getChildByName("award_icon")) : nullptr; }
engine::Label* amountOf(engine::Node* cell) {
    return cell ? dynamic_cast<engine::Label*>(cell->getChildByName("text_num")) : nullptr;
}

}  // namespace

void loadGoodsIcon(engine::Node* sprite, const std::string& goodsId) {
    auto* icon = dynamic_cast<ZQSprite*>(sprite);
    if (!icon) return;
    const Item* item = morvaxen::Singleton<ItemModel>::getInstance()->getItemConfById(goodsId);
    // When the goods have no item or no icon name the sprite keeps the texture it had, and only a
    // warning is logged.
    if (item && !item->icon.empty()) {
        icon->loadSpriteTexture(item->icon.c_str(), false, true);
    } else {
        game_log::warn("sign_board::loadGoodsIcon", "no Item icon for the goods " + goodsId);
    }
}

void showReward(engine::Node* cell, const std::string& goodsId, const std::string& amount) {
    if (ZQSprite* icon = iconOf(cell)) {
        icon->setVisible(true);
        loadGoodsIcon(icon, goodsId);
    }
    if (engine::Label* label = amountOf(cell)) {
        label->setVisible(true);
        label->setString(amount);
    }
}

void showPicture(engine::Node* cell, const char* picture, const char* amount) {
    if (ZQSprite* icon = iconOf(cell)) {
        icon->setVisible(true);
        icon->loadSpriteTexture(picture, false, true);
    }
    if (engine::Label* label = amountOf(cell)) {
        // Null and "" differ here: null hides the label, while "" keeps it visible with no text.
        label->setVisible(amount != nullptr);
        if (amount) label->setString(amount);
    }
}

void hideReward(engine::Node* cell) {
    if (ZQSprite* icon = iconOf(cell)) icon->setVisible(false);
    if (engine::Label* label = amountOf(cell)) label->setVisible(false);
}

engine::Node* stampCopy(ZQSprite* mark, engine::Node* cell, const char* name) {
    if (!mark || !cell) return nullptr;
    ZQBase* copy = mark->clone(false, true);
    engine::Node* node = copy ? copy->nodeInstance() : nullptr;
    if (!node) return nullptr;
    const engine::Size size = cell->getContentSize();
    // The copy becomes a child of the cell, so its position is in the cell's own space, and half
    // the content size is the middle.
    node->setPosition(engine::Vec2(size.width / 2, size.height / 2));
    node->setName(name);
    // The template may be hidden, as the seven-day board's are, so the copy is shown explicitly.
    node->setVisible(true);
    cell->addChild(node, mark->getLocalZOrder());
    return node;
}

void pulse(engine::Node* cell, const char* childName) {
    if (!cell) return;
    // Removes the glow of an earlier call first, so repeated refreshes do not stack several on one
    // cell.
    cell->removeChildByName("ani");
    auto* source = dynamic_cast<ZQBase*>(cell->getChildByName(childName));
    ZQBase* copy = source ? source->clone(false, true) : nullptr;
    engine::Node* glow = copy ? copy->nodeInstance() : nullptr;
    if (!glow) return;
    glow->setName("ani");
    glow->setVisible(true);
    glow->setOpacity(150);
    // Placed one below its source, so the glow spreads out from behind it.
    cell->addChild(glow, source->nodeInstance()->getLocalZOrder() - 1);
    // Each round lasts 0.8 s, growing to 1.3 while fading to nothing; the callback then resets
    // both values. Without that reset later rounds would start at the end values and show no
    // movement. The glow runs this action itself, so the raw pointer in the callback is used only
    // while the node exists.
    glow->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::Spawn::create(engine::ScaleTo::create(0.8f, 1.3f), engine::FadeOut::create(0.8f)),
        engine::CallFunc::create([glow] {
            glow->setOpacity(150);
            glow->setScale(1.0f);
        }))));
}

void Listeners::add(const char* event, const std::function<void(engine::EventCustom*)>& handler) {
    engine::EventListenerCustom* listener = engine::EventListenerCustom::create(event, handler);
    // This reference belongs to _held and is given back in clear, so the pointer stays valid until
    // then.
    listener->retain();
    // A fixed-priority listener is tied to no node, so leaving a scene does not remove it; the
    // owner has to call clear.
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, -1);
    _held.push_back(listener);
}

void Listeners::clear() {
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    for (engine::EventListenerCustom* listener : _held) {
        // Unregistering comes before the release, while the listener is certain to exist. With
        // nothing held the loop does nothing, so clear may be called again or before the first
        // add.
        dispatcher->removeEventListener(listener);
        listener->release();
    }
    _held.clear();
}

engine::JsonNode rewardsOf(engine::EventCustom* event) {
    const auto* node = event ? static_cast<const engine::JsonNode*>(event->getUserData()) : nullptr;
    // Returns a node by value, or a default one when there is no event or payload. The cast checks
    // nothing: use it only for events whose user data points to a JsonNode.
    return node ? *node : engine::JsonNode();
}

int intOf(engine::EventCustom* event) {
    // A missing payload reads as 0, and the user data must otherwise point to an int.
    return event && event->getUserData() ? *static_cast<const int*>(event->getUserData()) : 0;
}

}  // namespace sign_board
