/*
 * Shared building blocks for the contest views: loading and centring a layout, adding the common
 * bar, and filling reward tiles, stars, rank badges and banner dots. The functions keep no state
 * of their own; what must last between calls lives in the caller's nodes or in a reference it
 * passes, such as the banner's direction. changeBannerPage and turnBanner form a pair: the first
 * arms a delayed turn, and the second picks the page to turn to.
 */
#include "game/competition/ContestViewKit.h"

#include "config/GoodsTables.h"
#include "config/TextTables.h"
#include "data/ItemModel.h"
#include "data/Singleton.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/touch/ZQBase.h"
#include "framework/touch/ZQTouchEvent.h"
#include "framework/utils/GameLog.h"
#include "framework/widgets/ZQLayer.h"
#include "framework/widgets/ZQScrollLayer.h"
#include "game/common/TopAndBottomLayer.h"
#include "utils/Utils4Me.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Director.h"

#include <cstdio>

namespace contest_view {

// Returns null after logging when the layout does not load. On success the view holds the layout
// as its child, so callers keep only a plain pointer.
ZQLayerJsonEx* loadLayout(engine::Node* view, const char* file) {
    ZQLayerJsonEx* layout = ZQLayerJsonEx::create(file);
    if (!layout) {
        game_log::error("contest_view::loadLayout", std::string("layout does not load: ") + file);
        return nullptr;
    }
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    layout->setIgnoreAnchorPointForPosition(false);
    layout->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    layout->setPosition(engine::Vec2(win.width / 2, win.height / 2));
    view->addChild(layout);
    return layout;
}

// Removal waits for kCloseDelay, so a button's handler can finish before its view is taken away.
// The wait is an action of the node itself: calling stopAllActions on the node before it ends
// cancels the removal.
void removeSoon(engine::Node* node) {
    if (!node) return;
    node->runAction(engine::Sequence::create(engine::DelayTime::create(kCloseDelay),
                                             engine::CallFuncN::create([](engine::Node* n) { n->removeFromParent(); })));
}

TopAndBottomLayer* buildFrame(ZQLayer* view, ZQLayerJsonEx* layout, const Frame& frame, std::function<void()> onBack) {
    if (layout) {
        // The background takes the touches that nothing above it uses, so they do not reach what
        // lies behind the view.
        if (ZQBase* bg = layout->getSubBase("bg")) {
            bg->setClickAble(true);
            bg->noClickMoveEffect();
            bg->setTouchSwallowsTouches(true);
        }
    }
    TopAndBottomLayer* bar = engine::createWith<TopAndBottomLayer>();
    if (!bar) {
        game_log::error("contest_view::buildFrame", "the bar cannot be made");
        return nullptr;
    }
    view->addChild(bar, 1);
    // The handler can hold a raw view pointer because the bar is a child of that view. Without an
    // onBack the back button removes the view.
    bar->showBackBtn([view, onBack](engine::Node*, ZQTouchEvent*) {
        if (onBack) {
            onBack();
        } else {
            removeSoon(view);
        }
    });
    if (frame.hideBottom) bar->hideDownLayer();
    if (layout) {
        if (ZQScrollLayer* content = layout->getSubScrollLayer("content_layer")) bar->autoAdaptation(content, true, nullptr, 0);
    }
    if (frame.markBottom) bar->setBottomIndex(BottomMenuCompetition);
    bar->showTheme(TopAndBottomLayer::Theme(kContestTheme));
    bar->showTicketLayer();
    return bar;
}

std::string formatText(const char* textId, const std::string& argument) {
    return FontsTemplate::format(textId, {argument});
}

// The first usable reward fills the given tile and each further one a clone placed to its left:
// with the tile at x 500 and a step of 100, three rewards stand at 500, 400 and 300. Only placed
// rewards advance the position, so a skipped one leaves no gap. Earlier clones are not removed, so
// call it once per tile.
void fillRewardTiles(ZQSprite* tile, const std::vector<GoodsCount>& rewards, float step) {
    engine::Label* number = label(tile, "reward_num");
    if (!tile || !tile->getParent()) return;
    ItemModel& items = *morvaxen::Singleton<ItemModel>::getInstance();
    int placed = 0;
    for (const GoodsCount& reward : rewards) {
        const Item* item = items.getItemConfById(reward.goodsId);
        if (!item) continue;  // a goods without an Item row is left out
        ZQSprite* target = tile;
        engine::Label* count = number;
        if (placed > 0) {
            ZQBase* copy = tile->clone(false, true);
            target = copy ? dynamic_cast<ZQSprite*>(copy->nodeInstance()) : nullptr;
            if (!target) continue;
            tile->getParent()->addChild(target, tile->getLocalZOrder());
            target->setPosition(engine::Vec2(tile->getPositionX() - step * placed, tile->getPositionY()));
            count = number ? Utils4Me::cloneLabel(number, "", target) : nullptr;
        }
        loadPicture(sprite(target, "icon"), item->icon);
        if (count) count->setString(std::to_string(reward.count));
        ++placed;
    }
}

void changeBannerPage(engine::Node* holder, const std::vector<ZQSprite*>& dots, int newPage, int oldPage,
                      std::function<void()> turn) {
    // A negative page leaves the dots alone but still restarts the timer. The old dot goes off
    // before the new one goes on, so the dot stays lit when both are the same page.
    if (newPage >= 0 && oldPage >= 0) {
        if (oldPage < static_cast<int>(dots.size())) setShown(dots[static_cast<size_t>(oldPage)], "yes", false);
        if (newPage < static_cast<int>(dots.size())) setShown(dots[static_cast<size_t>(newPage)], "yes", true);
    }
    // Every page change starts the wait afresh, and the tag limits the holder to one pending turn;
    // without the stop, a page turned by hand would leave the earlier timer running too.
    holder->stopActionByTag(kBannerFlipTag);
    engine::Action* flip = engine::Sequence::create(engine::DelayTime::create(kBannerFlipSeconds),
                                                    engine::CallFunc::create(std::move(turn)));
    flip->setTag(kBannerFlipTag);
    holder->runAction(flip);
}

// Moves one page and reverses at the ends. With three pages and direction 1 on page 2, next would
// be 3, so direction becomes -1 and page 1 is shown. The caller keeps direction between calls. A
// single page returns early, as neither direction has a neighbour.
void turnBanner(ZQScrollLayer* banner, int& direction) {
    if (!banner) return;
    const float count = banner->getPageCount();
    if (count <= 1) return;
    const float current = banner->getCurrentPage();
    float next = current + static_cast<float>(direction);
    if (next >= count || next < 0) {
        direction = -direction;
        next = current + static_cast<float>(direction);
    }
    banner->showPage(next, true, true);
}

// Replaces the first "%s" by plain text search; a pattern without one is returned unchanged.
std::string voteBackground(const std::string& pattern, const std::string& side) {
    std::string name = pattern;
    const size_t at = name.find("%s");
    if (at != std::string::npos) name.replace(at, 2, side);
    return name;
}

// The score is held in hundredths: 1234 becomes "12.34".
std::string scoreText(int score) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(score / 100.0f));
    return text;
}

// A star is full when s reaches its number and half when at most 0.5 is missing: 3.5 gives three
// full, one half and one empty, while 3.4 leaves the fourth empty.
void showStars(engine::Node* parent, float s) {
    for (int j = 1; j <= 5; ++j) {
        char name[16];
        std::snprintf(name, sizeof name, "star0%d", j);
        engine::Node* star = child(parent, name);
        if (!star) continue;
        const bool full = s >= static_cast<float>(j);
        const bool half = !full && static_cast<float>(j) - s <= 0.5f;
        setShown(star, "yes", full);
        setShown(star, "half", half);
    }
}

// Ranks 0 to 3 have their own picture and hide the number. Other ranks, including negative ones,
// share picture 4 and show the number on it.
void showRankBadge(ZQSprite* badge, engine::Label* number, int ranking) {
    char file[64];
    std::snprintf(file, sizeof file, "game/ui/UI_rank/icon_num%d.png", ranking >= 0 && ranking <= 3 ? ranking : 4);
    loadPicture(badge, file);
    if (number) {
        number->setVisible(ranking > 3 || ranking < 0);
        number->setString(std::to_string(ranking));
    }
}

// The result has five entries in the order hand001 to hand005, so an index means the same finger
// for every hand; callers test each entry for null.
std::vector<ZQSprite*> fingers(engine::Node* handLayer) {
    std::vector<ZQSprite*> out;
    for (int i = 1; i <= 5; ++i) {
        out.push_back(sprite(handLayer, "hand00" + std::to_string(i)));
    }
    return out;
}

}  // namespace contest_view
