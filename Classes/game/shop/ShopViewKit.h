#pragma once
// What the shop's and the studio's screens share: the goods property panel (stars, theme
// styles with their levels, the first tag), the shop's settings, the count cap of a purchase or
// a crafting, the total's colours and small node steps that log a missing node instead of
// stopping.
//
//   shop_view::fillProperty(layout, goodsId, true);   // the panel of the goods' Property row
//   const int most = shop_view::countCap(unitPrice, owned);
//
// Main thread only.
#include "engine/base/Types.h"

#include <cstdint>
#include <string>
#include <string_view>

#include <functional>
#include <utility>
#include <vector>

namespace engine {
class Label;
class Node;
}  // namespace engine
class TopAndBottomLayer;
class ZQBase;
class ZQLayer;
class ZQLayerJson;
class ZQLayerJsonEx;
class ZQSprite;

// The shop's settings of the resource pack, "config/shop.json": {"maxCount": 99}. maxCount is
// the most pieces one purchase or one crafting asks for (1..999, the game server's own limit);
// a missing file or member, or one out of range, keeps the default (logged).
struct ShopSettings {
    static constexpr const char* kFile = "config/shop.json";
    static constexpr int kServerMost = 999;

    int maxCount = 99;

    static ShopSettings parse(const std::string& text);
    // The pack file read once, kept until the reset registry runs.
    static const ShopSettings& current();
};

namespace shop_view {

// The total's colour while the player owns enough of the currency, and while not.
constexpr engine::Color4B kAffordable(194, 0, 110, 255);
constexpr engine::Color4B kShort(126, 126, 126, 255);

// The most pieces the player can ask for at the unit price with what is owned: the settings'
// most, no more than owned / price (a free or mispriced unit is limited by the settings only),
// and never below 1 (one piece always stays on offer so the not-enough tip can tell why).
int countCap(long long unitPrice, long long owned);
// count x price in 64 bits.
inline long long total(int count, long long price) { return static_cast<long long>(count) * price; }

// A direct or deeper child found by name; null when missing.
engine::Node* find(engine::Node* root, const char* name);
void setShown(engine::Node* parent, const char* name, bool shown);
// The node of that name under the root as a text label; its text set when found.
void setText(engine::Node* root, const char* name, const std::string& text);
// Loads the picture into the node when it is a framework sprite (a missing file is logged by
// the sprite's loader), unless it shows or is loading that picture already; false when the
// node is no sprite.
bool loadPicture(engine::Node* node, std::string_view file, bool async);
// The same for a sprite already known (null: false).
bool loadPicture(ZQSprite* sprite, std::string_view file, bool async);
// What loadPicture last gave a sprite through this memo: where the text came from (a place
// and a version that its caller guarantees hold the same text while both are unchanged) and
// the sprite's file-name revision after.
struct PictureMemo {
    const void* from = nullptr;
    uint64_t version = 0;
    uint64_t nameRevision = 0;
};
// loadPicture for a text given again from the same place and version: a sprite still
// loaded whose name nobody set since holds it, found without comparing the names.
bool loadPicture(ZQSprite* sprite, PictureMemo& memo, const void* from, uint64_t version, std::string_view file,
                 bool async);

// The goods property panel under the root: "star01".."star05" each with "yes" lit up to the
// row's "starLevel"; "theme_style_1".."theme_style_4" with the i-th "style" entry's picture
// "game/ui/UI_filter/bg_<style>.png" and "lvl1".."lvl4" lit up to its "styleName" level (no
// marks for a style without a level entry), the badges past the styles hidden; "tag_bg" with
// its label "tag" showing the first "tags" entry, hidden without a tag, when "theme_bg" also
// rises by 40 if raiseThemeWithoutTag. Without a Property row the panel stays as laid out.
void fillProperty(engine::Node* root, const std::string& goodsId, bool raiseThemeWithoutTag);

// The panel "bg" of the layout takes the taps that land on it (clickable, no feedback,
// swallowing), so they never reach what lies under it or close a dialog.
void swallowTaps(ZQLayerJson* layout);
// The studio views' own bar, a child of the view: back runs onBack (after the bar's sound and
// "BACKBTN" debounce), "content_layer" fitted between the bars, the studio entry and title,
// and, with moneyA, the counter of goods "1005"; null (logged) when it cannot be made.
TopAndBottomLayer* addStudioBar(ZQLayer* view, ZQLayerJsonEx* layout, std::function<void()> onBack, bool moneyA);
// The bar's back button while it is shown, else null (for the tutorial).
ZQBase* shownBackBtn(const TopAndBottomLayer* bar);

// A style-and-tag filter as the shop's and the studio's lists hold it.
using Filter = std::pair<std::vector<std::string>, std::vector<std::string>>;
// The filter button's tap: with a filter set, the click sound, the filter emptied and true (the
// caller shows its page again); with none, the filter pop-up and false.
bool clearFilterOrOpen(Filter& filter);

}  // namespace shop_view
