#pragma once
// The row pool of the shop's and the studio's goods lists: the list's first item, taken out as
// the template row, is cloned once per row ever needed; the clones stay in the pool for the
// owner's lifetime and are refilled in place, so a page switch builds no rows it already had.
// Rows 0 .. used() - 1 of the pool are the rows now in the list, in order.
//
//   ShopRowPool pool;
//   pool.takeTemplate(list, "game/json/Nailshop.json");
//   pool.fit(rows);                               // surplus rows leave, missing ones come in
//   engine::Node* cell = pool.cell(0, 1);         // row 0's "icon_bg_1"
//
// A clone carries no labels (the framework's clone copies plain children only): the hook set
// with setOnClone makes them again. Main thread only.
#include "game/shop/ShopViewKit.h"

#include "engine/base/RefPtr.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Label;
class Node;
class Touch;
}  // namespace engine
class ZQBase;
class ZQScrollItem;
class ZQScrollLayer;
class ZQSprite;

class ShopRowPool {
public:
    static constexpr int kCellsPerRow = 4;
    // A cell's marks, found once per row (a missing one stays null).
    enum Mark : int { kNew, kOwned, kUnlock, kButtonUnlock, kButtonBuy, kMarkCount };
    // The parts of one cell, bound when its row is made, so that a refill looks nothing up.
    struct Cell {
        engine::Node* node = nullptr;
        ZQBase* base = nullptr;
        ZQSprite* icon = nullptr;            // null when not a framework sprite
        ZQSprite* moneyIcon = nullptr;       // "money_bg"/"icon_money"
        engine::Label* price = nullptr;      // "money_bg"/"num_money"
        engine::Node* marks[kMarkCount] = {};
        // What the owner's last fill gave the icon and the currency icon.
        mutable shop_view::PictureMemo iconMemo;
        mutable shop_view::PictureMemo moneyMemo;
        void show(Mark mark, bool shown) const;
    };
    using CloneHook = std::function<void(engine::Node* templateContent, engine::Node* copy)>;

    // Item 0 of the list becomes the template (kept with its content node) and leaves the
    // list; false (logged with the file) without a list or an item.
    bool takeTemplate(ZQScrollLayer* list, const char* file);
    void setOnClone(CloneHook hook) { _onClone = std::move(hook); }

    // The next free pool row (used() goes up by one), or a new clone appended to the pool;
    // null without a template.
    ZQScrollItem* getItem();
    // The list shows exactly `rows` rows: the last ones leave it at once (kept in the pool),
    // missing ones are taken with getItem and appended.
    void fit(int rows);

    // Cell i (1..4, "icon_bg_<i>") of list row r; null when missing.
    engine::Node* cell(int row, int i) const;
    // Its parts; null when the row or the cell is missing.
    const Cell* cellParts(int row, int i) const;
    // Hides the cell and takes away what a tap or a tutorial search could find on it: its
    // user string and its click handler.
    static void retire(engine::Node* cell);
    // Whether the touch lies inside the list's visible area (its scroll rectangle in the
    // parent), where a cell may act; a cell scrolled under the bars lies outside.
    bool inListArea(engine::Touch* touch) const;
    // The first shown cell of the list's rows whose user string is the id, as its ZQBase.
    ZQBase* findCell(const std::string& id) const;

    int used() const { return _used; }
    size_t poolSize() const { return _pool.size(); }
    ZQScrollLayer* getList() const { return _list; }
    ZQScrollItem* getTemplate() const { return _template.get(); }

private:
    ZQScrollLayer* _list = nullptr;  // a node of the owner's layout
    engine::RefPtr<ZQScrollItem> _template;
    engine::RefPtr<engine::Node> _templateContent;
    std::vector<engine::RefPtr<ZQScrollItem>> _pool;
    std::vector<engine::RefPtr<engine::Node>> _poolContents;
    std::vector<std::array<Cell, kCellsPerRow>> _cells;  // per pool row
    int _used = 0;
    CloneHook _onClone;
};
