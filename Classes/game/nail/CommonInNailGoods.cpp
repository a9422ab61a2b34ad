// The goods cells of the nail menus: filling a scroller from the scene's pool, the marks by
// game kind, the touch handling with its long press, the new-goods bookkeeping and the unworn
// pop-up of contests.
#include "game/nail/CommonInNail.h"

#include "game/chapter/ChapterModel.h"
#include "game/common/VoiceController.h"
#include "game/competition/CompetitionModel.h"
#include "game/login/LoginScreen.h"
#include "game/nail/NailGoodsTip.h"
#include "game/nail/NailMainScene.h"
#include "game/nail/NailSceneModel.h"
#include "game/nail/NailSceneNodes.h"
#include "game/nail/ObjManager.h"

#include "config/ChapterTables.h"
#include "config/GoodsTables.h"
#include "config/NailDesignTables.h"
#include "data/GameData.h"
#include "data/ItemModel.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/touch/ZQTouchEvent.h"
#include "framework/utils/GameLog.h"
#include "framework/widgets/ZQScrollLayer.h"
#include "utils/Utils4Me.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"
#include "engine/base/WeakRef.h"
#include "engine/events/EventDispatcher.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/nodes/Label.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

// Every path that builds a lock, unworn mark or new mark passes the created node to addMark, which
// skips a null one, so a picture that fails to load costs a cell its mark and nothing else.
constexpr const char* kLockFile = "game/ui/new_icon/icon_lock.png";
constexpr const char* kNewFolder = "game/ui/new_icon/";
constexpr const char* kNewFile = "icon_new.png";
constexpr const char* kUnwornFile = "game/ui/UI_fight/bg_unworm.png";
constexpr const char* kCellSound = "Common:04";
constexpr float kCellScale = 0.7f;
// The lock is a child of the cell, so both scales multiply: 0.7 times 0.7 draws it at 0.49 of its
// picture size.
constexpr float kLockScale = 0.7f;

// Null for an id without a row; callers test the result before reading a field.
const Item* itemRow(const std::string& id) {
    return morvaxen::Singleton<ItemModel>::getInstance()->getItemConfById(id);
}

// A missing row reads as type 0, which is not the whole-hand type, so redPointKey passes it on to
// the general slot lookup.
int itemType(const std::string& id) {
    const Item* row = itemRow(id);
    return row ? row->type : 0;
}

GameData& gameData() { return *morvaxen::Singleton<GameData>::getInstance(); }

ZQSprite* cellOf(engine::Node* node) { return dynamic_cast<ZQSprite*>(node); }

// The id is the user string that refreshCell stored on the cell. The empty string is static
// because a reference is returned and must outlive the call when the node is no ZQBase.
const std::string& goodsIdOf(engine::Node* cell) {
    static const std::string kNone;
    ZQBase* base = ZQBase::convertToZQBase(cell);
    return base ? base->getUserString() : kNone;
}

// A null name leaves the mark unnamed, as for the theme badge; a name is needed only for marks
// that are later looked up and removed. The position is in the cell's own unscaled space, so
// callers compute it from the content size.
void addMark(ZQSprite* cell, engine::Node* mark, const char* name, const engine::Vec2& at) {
    if (mark == nullptr) return;
    if (name) mark->setName(name);
    mark->setPosition(at);
    cell->addChild(mark);
}

// The goods id as the int the contest command carries; false for anything but a decimal id.
bool goodsIdAsInt(const std::string& id, int* out) {
    // strtol would accept leading spaces, a sign or trailing text, so anything but digits is
    // refused first. The value is then never negative and only the upper bound needs a test.
    if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos) return false;
    // strtol sets errno on overflow but does not clear it on success, so an old value would make a
    // good id fail.
    errno = 0;
    const long value = std::strtol(id.c_str(), nullptr, 10);
    // Where long has 64 bits, "3000000000" parses without an error and only the INT_MAX test stops
    // it; where it has 32 bits, errno does. "204010000" passes either way. On failure the output
    // is left untouched.
    if (errno != 0 || value > INT_MAX) return false;
    *out = static_cast<int>(value);
    return true;
}

// The cell gets a fresh unworn mark (an old one removed first).
void putUnwornMark(ZQSprite* cell) {
    // The button can be pressed more than once and each answer lands here, so removing the old
    // mark first keeps a single one on the cell.
    if (engine::Node* old = cell->getChildByName(CommonInNail::kUnwornMark)) old->removeFromParent();
    const engine::Size size = cell->getContentSize();
    addMark(cell, ZQSprite::create(kUnwornFile, true), CommonInNail::kUnwornMark, engine::Vec2(size.width / 2, 0));
}

}  // namespace

// The result indexes the red-point counts, so a caller must rule out a negative value first, as
// refreshRedPointNew does.
int CommonInNail::redPointKey(int type) {
    // Whole-hand designs have a slot of their own here, which the gains do not count.
    return type == Item::kWholeHand ? 6 : Item::newGoodsSlot(type);
}

// Only the difference in length adds or removes cells; the pass at the end then rewrites every
// shown cell by index. With 3 cells and 5 ids, two new cells go in at 0 and 1, the old ones move
// to 2 to 4, and all five take their ids afresh, so it does not matter what a cell showed before.
void CommonInNail::refreshMenu2Scroller(ZQHScrollLayer* scroller, const std::vector<std::string>& goodsIds,
                                        const CellClicked& onClick) {
    if (scroller == nullptr) {
        game_log::warn("CommonInNail::refreshMenu2Scroller", "no scroller");
        return;
    }
    const int n = static_cast<int>(goodsIds.size());
    const int m = scroller->getItemCount();
    if (m < n) {
        ObjManager<ZQSprite>* pool = _scene ? &_scene->getObjManager() : nullptr;
        const float y = scroller->getParent() ? scroller->getParent()->getContentSize().height / 2 : 0;
        for (int k = m; k < n; ++k) {
            ZQSprite* cell = pool ? pool->get() : nullptr;
            if (cell == nullptr) {
                game_log::error("CommonInNail::refreshMenu2Scroller", "the goods-icon pool gave no cell");
                // Cells added so far stay in the scroller; the ids left without a cell are cut off
                // by the minimum taken before the refresh.
                break;
            }
            // A node hangs under one parent at a time, so a pooled cell is detached before the
            // scroller takes it.
            if (cell->getParent() != nullptr) cell->removeFromParent();
            // A reused cell still has the 0.7 that refreshCell gave it. Back at 1, its full size
            // sets the slot: a cell 100 wide gets a slot of 110 and is later drawn 70 wide inside
            // it.
            cell->setScale(1);
            cell->setPositionY(y);
            const engine::Size size = cell->getContentSize() * cell->getScale();
            // The new cells go to the front, in the order they come: the k-th at index k. (Each
            // at index 0 would make the earlier new cells, which join the scroller only on the
            // next tick, followers whose slides are lost, so they would pile up in one place.)
            scroller->insertItem(k - m, ZQScrollItem::create(cell, size.width + 10, size.height), 0, nullptr, 0);
            // A pooled sprite may have served as a colour cell: its click handler goes.
            cell->setOnClick({});
            // The touch must also reach the scroller beneath, otherwise a drag that starts on a
            // cell could not scroll the list.
            cell->setTouchSwallowsTouches(false);
            // The handlers hold this object by plain pointer, so it has to outlive any touch on
            // the cells.
            cell->setOnTouchAble([this](engine::Node* node, ZQTouchEvent* touch) { return itemTouchBegin(node, touch); });
            cell->setOnWillMoveTo([this](engine::Node* node, ZQTouchEvent* touch) { return itemTouching(node, touch); });
            // The handler keeps its own copy of onClick, set when the cell is inserted. Cells that
            // are already in the scroller keep the action they got then, even if a later call
            // passes another.
            cell->setOnTouchEnded(
                [this, onClick](engine::Node* node, ZQTouchEvent* touch) { itemTouchEnded(onClick, node, touch); });
        }
    } else if (m > n) {
        ObjManager<ZQSprite>* pool = _scene ? &_scene->getObjManager() : nullptr;
        // Going down from the end keeps the index valid after each removal: with 5 cells and 3
        // ids, index 4 goes and then index 3.
        for (int k = m; k > n; --k) {
            ZQScrollItem* last = scroller->getItem(k - 1);
            // The cell is read from its item and returned to the pool before the item is removed,
            // since afterwards the item can no longer be asked for it.
            if (ZQSprite* cell = last ? cellOf(last->getContentNode()) : nullptr) {
                if (pool) pool->remove(cell);
            }
            scroller->removeItem(k - 1, 0, true, nullptr);
        }
    }
    // Bounded both ways: by the ids, so goodsIds is not read past its end, and by the items, in
    // case the pool ran out above.
    const int shown = std::min(n, scroller->getItemCount());
    for (int i = 0; i < shown; ++i) {
        ZQScrollItem* item = scroller->getItem(i);
        if (ZQSprite* cell = item ? cellOf(item->getContentNode()) : nullptr) refreshCell(cell, goodsIds[i]);
    }
}

void CommonInNail::refreshCell(ZQSprite* cell, const std::string& goodsId) {
    const Item* row = itemRow(goodsId);
    if (row != nullptr) {
        cell->loadSpriteTexture(row->icon.c_str(), false, true);
    } else {
        // A goods without an Item row has no picture: the cell shows the empty placeholder
        // rather than the icon of the goods it showed before.
        game_log::warn("CommonInNail::refreshMenu2Scroller", "goods " + goodsId + " has no Item row");
        cell->loadSpriteTexture(ZQSprite::kPlaceholderFile, false, true);
    }
    // This drops the marks of the goods shown before, along with any other child of the cell, so
    // whatever a menu hangs on a cell has to be added after the refresh.
    cell->removeAllChildren();
    cell->setUserString(goodsId);
    cell->setScale(kCellScale);
    if (goodsId == kNoPatternId) return;

    GameData& data = gameData();
    const int type = row ? row->type : 0;
    // Read after the new picture is loaded, because the mark positions follow the size of the
    // current icon.
    const engine::Size size = cell->getContentSize();
    morvaxen_Nail::NailSceneModel* design = model();
    const int kind = design ? design->getGameKind() : morvaxen_Nail::kGameOther;
    const bool owned = data.ownGoods(goodsId);
    if (kind == morvaxen_Nail::kGameContest) {
        if (!owned) {
            if (type != Item::kWholeHand) {
                engine::Sprite* lock = engine::Sprite::create(kLockFile);
                if (lock) lock->setScale(kLockScale);
                addMark(cell, lock, kLockMark, engine::Vec2(size.width / 2, size.height / 2));
            }
        } else if (!data.isUsed(goodsId)) {
            putUnwornMark(cell);
        }
        return;
    }
    // This branch does not return, so a badge can appear together with a lock or a new mark. They
    // sit apart: badge at the bottom centre, lock in the middle, new mark at the top right corner.
    if (kind == morvaxen_Nail::kGameThemeChapter) {
        const Property* property = morvaxen::Singleton<ItemModel>::getInstance()->getItemProp(goodsId);
        const ChapterNode* stage =
            design ? morvaxen::Singleton<ChapterModel>::getInstance()->getChapterNodeConf(
                         design->getEnterData().idAt(NailEnterData::kStageKey))
                   : nullptr;
        // A stage without tags has no theme to match: no goods gets the badge then.
        if (property && stage && !stage->tags.empty() && property->tags == stage->tags) addThemeMark(cell);
    }
    if (!owned && type != Item::kWholeHand) {
        engine::Sprite* lock = engine::Sprite::create(kLockFile);
        if (lock) lock->setScale(kLockScale);
        addMark(cell, lock, kLockMark, engine::Vec2(size.width / 2, size.height / 2));
    }
    if (data.isNewGoods(goodsId)) {
        const std::string file = std::string(kNewFolder) + kNewFile;
        addMark(cell, engine::Sprite::create(file), kNewMark, engine::Vec2(size.width, size.height));
    }
}

// The badge is copied from the theme panel at the moment of the refresh, so it carries the text
// shown there now. If the panel, its row or the badge is not found, the cell simply goes without.
void CommonInNail::addThemeMark(ZQSprite* cell) {
    engine::Node* panel = _scene ? _scene->getPropertyLayer() : nullptr;
    engine::Node* row = panel ? nail_nodes::find(panel, "theme1_bg", "CommonInNail") : nullptr;
    ZQSprite* badge = row ? nail_nodes::findSprite(row, "tag_bg", "CommonInNail") : nullptr;
    if (badge == nullptr) return;
    ZQBase* copy = badge->clone(false, true);
    engine::Node* mark = copy ? copy->nodeInstance() : nullptr;
    if (mark == nullptr) return;
    if (engine::Label* text = Utils4Me::getLabel("text", badge)) Utils4Me::cloneLabel(text, text->getString(), mark);
    // With a centred anchor at height 0, the badge straddles the cell's bottom edge, half above
    // and half below.
    mark->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    addMark(cell, mark, nullptr, engine::Vec2(cell->getContentSize().width / 2, 0));
}

bool CommonInNail::itemTouchBegin(engine::Node* cell, ZQTouchEvent*) {
    morvaxen::Singleton<VoiceController>::getInstance()->playSound(kCellSound);
    // A finished long press leaves the flag set, so each new touch has to clear it or its release
    // would be taken for the end of a long press.
    _longPressed = false;
    if (cell != nullptr && goodsIdOf(cell) != kNoPatternId) {
        cell->scheduleOnce([this, cell](float elapsed) { longClickedTest(cell, elapsed); }, kLongPressSeconds,
                           kLongPressKey);
    }
    return true;
}

bool CommonInNail::itemTouching(engine::Node*, ZQTouchEvent*) { return false; }

void CommonInNail::itemTouchEnded(const CellClicked& onClick, engine::Node* cell, ZQTouchEvent* touch) {
    // The flag means the timer has already fired during this touch, so the release only closes the
    // tip and the menu's action is not run.
    if (_longPressed) {
        hideNailGoodsTip();
        return;
    }
    if (cell == nullptr) return;
    engine::RefPtr<engine::Node> hold(cell);  // the menu's action may refill the list
    // Stopped before the click test so that drags are covered too. Without it, a touch released
    // after 0.1 s would still open the tip 0.2 s later with no finger down.
    cell->unschedule(kLongPressKey);
    if (touch == nullptr || !touch->isClick()) return;
    if (onClick) onClick(cell, touch);
    if (model() && model()->getGameKind() == morvaxen_Nail::kGameContest) {
        showBuyUnwron(cell);
    } else {
        refreshRedPointNew(cell);
    }
}

// The flag is set first, so the coming release is recognised as the end of a long press. The new
// mark is consumed here for every game kind, whereas a click in a contest leaves it alone.
void CommonInNail::longClickedTest(engine::Node* cell, float) {
    _longPressed = true;
    if (model()) model()->addGoodsTipShowCount();
    const std::string id = goodsIdOf(cell);
    if (_goodsTip != nullptr) _goodsTip->show(id);
    refreshRedPointNew(cell);
}

void CommonInNail::refreshRedPointNew(engine::Node* cell) {
    if (cell == nullptr) return;
    const std::string id = goodsIdOf(cell);
    GameData& data = gameData();
    // The entry set to false below makes a second look at the same goods end here, so the count
    // drops once per goods: 3 becomes 2 and stays 2.
    if (!data.isNewGoods(id)) return;
    if (engine::Node* mark = cell->getChildByName(kNewMark)) mark->removeFromParent();
    data.getPlayer().newOrOldGoods[id] = false;
    HadNewContent = true;
    const int key = redPointKey(itemType(id));
    if (key >= 0) {
        // A count of new goods: one goods seen is one fewer, and never fewer than none (a
        // goods can be seen that the count at login did not include).
        int& count = LoginScreen::FightingMenuOneRedPointShow[key];
        count = std::max(0, count - 1);
    }
    // Sent after the count is lowered, so listeners that read it see the new number. It is also
    // sent for a type without a slot.
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("RefreshRedPointMenuOne", nullptr);
}

void CommonInNail::showBuyUnwron(engine::Node* node) {
    ZQSprite* cell = cellOf(node);
    if (cell == nullptr) return;
    const std::string id = cell->getUserString();
    // Only a used goods has something to reset; for any other the click ends here and the pop-up
    // stays as it was.
    if (!gameData().isUsed(id)) return;
    engine::Node* pop = _scene ? _scene->getUnwromItem() : nullptr;
    if (pop == nullptr) {
        nail_nodes::reportMissing("unwrom_item", "CommonInNail");
        return;
    }
    // One pop-up serves all cells. If it is still running for an earlier cell, that sequence would
    // fade and hide it too soon for this one.
    pop->stopAllActions();
    pop->setVisible(true);
    const engine::Size size = cell->getContentSize();
    // Cell and pop-up have different parents, so the point goes through world space. The
    // conversion includes the cell's 0.7 scale, which is why the unscaled content size is right
    // here.
    const engine::Vec2 world = cell->convertToWorldSpace(engine::Vec2(size.width / 2, size.height));
    pop->setPosition(pop->getParent() ? pop->getParent()->convertToNodeSpace(world) : world);
    // The sequence lasts 3 s and ends invisible, which is why the pop-up is made visible again on
    // each show.
    pop->runAction(engine::Sequence::create(engine::FadeIn::create(0.5f), engine::DelayTime::create(2.0f),
                                            engine::FadeOut::create(0.5f), engine::Hide::create()));

    engine::Node* card = nail_nodes::find(pop, "bg_unwrom", "CommonInNail");
    ZQBase* button = card ? nail_nodes::findBase(card, "button", "CommonInNail") : nullptr;
    if (button != nullptr) {
        // Weak on both: the button lives inside the pop-up (a strong hold would be a cycle),
        // and the answer may come after the player has left the scene.
        engine::WeakRef<ZQSprite> weakCell(cell);
        engine::WeakRef<engine::Node> weakPop(pop);
        // Set again on every show, so the button acts for the cell clicked last. The id is
        // captured as a copy and stays the goods the pop-up was opened for.
        button->setOnClick([id, weakCell, weakPop](engine::Node*, ZQTouchEvent*) {
            int item = 0;
            if (!goodsIdAsInt(id, &item)) {
                game_log::error("CommonInNail::showBuyUnwron", "goods id " + id + " is not a number: not sent");
                return;
            }
            morvaxen::Singleton<CompetitionModel>::getInstance()->sendComresetunworn(item, [weakCell, weakPop] {
                // Cell and pop-up are checked separately, so the pop-up still closes when the cell
                // is gone.
                if (ZQSprite* answered = weakCell.get()) putUnwornMark(answered);
                if (engine::Node* shown = weakPop.get()) {
                    // The fade may still be running when the answer comes; stopping it lets the
                    // pop-up disappear at once.
                    shown->stopAllActions();
                    shown->setVisible(false);
                }
            });
        });
    }
    if (const Item* row = itemRow(id)) {
        if (engine::Label* num = card ? Utils4Me::getLabel("num", card) : nullptr) num->setString(std::to_string(row->price));
        // The currency is itself an Item row: its number is turned into an id, so a moneyType of 2
        // looks up "2" and shows that row's icon. Without a row the previous icon stays.
        if (const Item* money = itemRow(std::to_string(row->moneyType))) {
            if (ZQSprite* icon = card ? nail_nodes::findSprite(card, "icon", "CommonInNail") : nullptr) {
                icon->loadSpriteTexture(money->icon.c_str(), false, true);
            }
        }
    }
}
