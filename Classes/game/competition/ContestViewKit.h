#pragma once
// What the contest screens share: the frame of a full-window contest view (its layout centred,
// its "bg" taking every touch that nothing above takes, its own top bar whose back button
// removes the view 0.01 s after the click, "content_layer" fitted between the bars, the
// competition title and the ticket counter), lookups by child path ("a/b/c", each step a
// direct child found by name), list templates taken out of their list and kept, rows cloned
// with their labels made again, and the score, star and rank badge rules.
//
//   ZQLayerJsonEx* layout = contest_view::loadLayout(this, kLayout);
//   contest_view::buildFrame(this, layout, {.hideBottom = true});
//   contest_view::showStars(cell, 3.5f);
//
// Missing nodes are logged once per lookup (naming the file) and skipped. Main thread only.
#include <functional>
#include <string>
#include <vector>

#include "config/ConfigLists.h"
#include "game/common/ListRows.h"

#include "engine/base/RefPtr.h"

namespace engine {
class Label;
class Node;
}  // namespace engine
class TopAndBottomLayer;
class ZQBase;
class ZQLayer;
class ZQLayerJsonEx;
class ZQScrollItem;
class ZQScrollLayer;
class ZQSprite;
class ZQTouchEvent;

namespace contest_view {

constexpr float kCloseDelay = 0.01f;
constexpr int kBannerFlipTag = 10000;
constexpr float kBannerFlipSeconds = 5.0f;
constexpr int kContestTheme = 6;

// The layout of the file as the view's child, anchored at its centre (counted for its
// position) and placed at the window's centre; null (logged) when it does not load.
ZQLayerJsonEx* loadLayout(engine::Node* view, const char* file);

struct Frame {
    bool hideBottom = false;
    bool markBottom = false;  // the bottom menu's competition entry marked
};
// The layout's "bg" swallows touches; a new bar of the view's own at the view's top with the
// back button (removing the view 0.01 s later, or `onBack` when given), "content_layer"
// fitted, the competition title and the ticket counter. Null (logged) when the bar fails.
TopAndBottomLayer* buildFrame(ZQLayer* view, ZQLayerJsonEx* layout, const Frame& frame,
                              std::function<void()> onBack = nullptr);
// Removes the node from its parent after 0.01 s (an action of the node).
void removeSoon(engine::Node* node);

// Child lookups, pictures and list rows: the shared list helpers (game/common/ListRows.h).
using list_rows::base;
using list_rows::child;
using list_rows::cloneItem;
using list_rows::cloneRow;
using list_rows::inList;
using list_rows::itemOf;
using list_rows::label;
using list_rows::loadPicture;
using list_rows::setShown;
using list_rows::setText;
using list_rows::sprite;
using list_rows::takeTemplate;
using list_rows::Template;
// A FontsTemplate text used as a format with one string argument.
std::string formatText(const char* textId, const std::string& argument);

// A "VoteBg" picture name: its first "%s" replaced by the side ("1" or "2"); the table's text
// is never used as a printf format.
std::string voteBackground(const std::string& pattern, const std::string& side);
// Reward tiles of one tier: the laid-out tile shows the first goods that has an Item row, each
// further one a copy of the tile (with its own count label) `step` to the left of the one
// before; goods without an Item row are left out.
void fillRewardTiles(ZQSprite* tile, const std::vector<GoodsCount>& rewards, float step);
// Paged banners: the dot of the old page unmarked and the new one marked (both 0 or more),
// the 5 s turn of the holder (tag 10000) restarted; `turn` runs when it fires.
void changeBannerPage(engine::Node* holder, const std::vector<ZQSprite*>& dots, int newPage, int oldPage,
                      std::function<void()> turn);
// The automatic turn: one page on in the direction, which reverses at either end; nothing with
// one page or fewer.
void turnBanner(ZQScrollLayer* banner, int& direction);
// "%.2f" of score / 100.
std::string scoreText(int score);
// Stars "star01" to "star05" under parent: full when s >= j, half when j - s <= 0.5.
void showStars(engine::Node* parent, float s);
// Rankings 1 to 3 load "game/ui/UI_rank/icon_num%d.png" and hide the number; others load
// icon_num4.png and show the ranking in the number label.
void showRankBadge(ZQSprite* badge, engine::Label* number, int ranking);
// The five finger sprites "hand001" to "hand005" of a hand layer, finger 1 first (null where
// one is missing: the drawing skips it).
std::vector<ZQSprite*> fingers(engine::Node* handLayer);

}  // namespace contest_view
