/*
 * Supplies rows of goods cells to a scroll list and reuses them instead of building new ones.
 * takeTemplate must succeed first, as getItem clones its row from the template it keeps; a clone
 * hook has to be set before the first fit to reach every clone. fit then grows or shrinks the list
 * at its end, which keeps list row r equal to pool row r. The cell lookups rest on that match, and
 * _pool, _poolContents and _cells share one index per row.
 */
#include "game/shop/ShopRowPool.h"

#include "framework/sprite/ZQSprite.h"
#include "framework/touch/ZQBase.h"
#include "framework/utils/GameLog.h"
#include "framework/widgets/ZQScrollLayer.h"

#include "engine/events/Touch.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Node.h"

#include <cstdio>

namespace {

// Indexed by Mark, so the names must stay in the enum's order.
constexpr const char* kMarkNames[ShopRowPool::kMarkCount] = {"new", "owned", "unlock", "button_unlock", "button_buy"};

std::array<ShopRowPool::Cell, ShopRowPool::kCellsPerRow> bindCells(engine::Node* content) {
    std::array<ShopRowPool::Cell, ShopRowPool::kCellsPerRow> cells{};
    char name[16];
    for (int i = 0; i < ShopRowPool::kCellsPerRow; ++i) {
        // Node names count from 1 while the array counts from 0: "icon_bg_1" fills cells[0]. The
        // longest name has 9 characters and fits the buffer with its terminator.
        std::snprintf(name, sizeof name, "icon_bg_%d", i + 1);
        ShopRowPool::Cell& cell = cells[static_cast<size_t>(i)];
        cell.node = content ? content->getChildByName(name) : nullptr;
        if (!cell.node) continue;
        cell.base = ZQBase::convertToZQBase(cell.node);
        cell.icon = dynamic_cast<ZQSprite*>(cell.node->getChildByName("icon"));
        if (engine::Node* money = cell.node->getChildByName("money_bg")) {
            cell.moneyIcon = dynamic_cast<ZQSprite*>(money->getChildByName("icon_money"));
            cell.price = dynamic_cast<engine::Label*>(money->getChildByName("num_money"));
        }
        for (int m = 0; m < ShopRowPool::kMarkCount; ++m) cell.marks[m] = cell.node->getChildByName(kMarkNames[m]);
    }
    return cells;
}

}  // namespace

void ShopRowPool::Cell::show(Mark mark, bool shown) const {
    if (marks[mark]) marks[mark]->setVisible(shown);
}

bool ShopRowPool::takeTemplate(ZQScrollLayer* list, const char* file) {
    _list = list;
    if (!list || list->getItemCount() == 0) {
        game_log::error("ShopRowPool::takeTemplate", std::string(file) + ": the list or its template row is missing");
        return false;
    }
    // Both references are taken before removeItem below, so the row and its content outlive their
    // removal from the list. The scroll rectangle is likewise reset while the row is still in
    // place.
    _template = engine::RefPtr<ZQScrollItem>(list->getItem(0));
    _templateContent = engine::RefPtr<engine::Node>(_template->getContentNode());
    list->resetScrollRectWithBoundingBox();
    list->removeItem(0, 0, true, nullptr);
    return true;
}

ZQScrollItem* ShopRowPool::getItem() {
    // Rows that left the list are handed out again before anything is cloned. With 5 rows pooled
    // and 3 used, this returns _pool[3] and used becomes 4.
    if (_used < static_cast<int>(_pool.size())) return _pool[static_cast<size_t>(_used++)].get();
    ZQBase* base = _template ? _template->getContentBase() : nullptr;
    ZQBase* copy = base ? base->clone(false, true) : nullptr;
    if (!copy) return nullptr;
    ZQScrollItem* row = ZQScrollItem::create(copy, _template->getWidth(), _template->getHeight());
    _pool.emplace_back(row);
    _poolContents.emplace_back(copy->nodeInstance());
    _used = static_cast<int>(_pool.size());
    // The hook has to run before bindCells: the labels it makes again, such as the price, would
    // otherwise be bound as null for the life of the row.
    if (_onClone) _onClone(_templateContent.get(), copy->nodeInstance());
    _cells.push_back(bindCells(copy->nodeInstance()));
    return row;
}

void ShopRowPool::fit(int rows) {
    if (!_list) return;
    if (rows < 0) rows = 0;
    while (_list->getItemCount() > rows) {
        _list->removeItem(_list->getItemCount() - 1, 0, true, nullptr);
        // Giving back the last row makes it the next one getItem returns, so the order of list and
        // pool stays the same. Taking rows from the front would break it.
        if (_used > 0) --_used;
    }
    while (_list->getItemCount() < rows) {
        ZQScrollItem* row = getItem();
        // When no row can be made the list stays shorter than asked, so callers must expect null
        // from cell for the rest.
        if (!row) return;
        _list->addItem(row, 0, nullptr, 0);
    }
}

const ShopRowPool::Cell* ShopRowPool::cellParts(int row, int i) const {
    // The list's rows are the pool's first rows, in order.
    if (row < 0 || row >= _used || i < 1 || i > kCellsPerRow || !_list || row >= _list->getItemCount()) return nullptr;
    // Rows count from 0 but cells from 1: cellParts(2, 4) reads _cells[2][3].
    const Cell& cell = _cells[static_cast<size_t>(row)][static_cast<size_t>(i - 1)];
    return cell.node ? &cell : nullptr;
}

engine::Node* ShopRowPool::cell(int row, int i) const {
    const Cell* parts = cellParts(row, i);
    return parts ? parts->node : nullptr;
}

// The node stays bound in its row, so a later fill can show it again but must set its user string
// and click handler anew.
void ShopRowPool::retire(engine::Node* cell) {
    if (!cell) return;
    cell->setVisible(false);
    if (ZQBase* base = ZQBase::convertToZQBase(cell)) {
        base->setUserString("");
        base->setOnClick(nullptr);
    }
}

// Searches row by row, cells 1 to 4, so the first of several cells with the same id wins. An empty
// id is refused because retired cells carry an empty string.
ZQBase* ShopRowPool::findCell(const std::string& id) const {
    if (!_list || id.empty()) return nullptr;
    for (int r = 0; r < _list->getItemCount(); ++r) {
        for (int i = 1; i <= kCellsPerRow; ++i) {
            const Cell* parts = cellParts(r, i);
            if (parts && parts->base && parts->node->isVisible() && parts->base->getUserString() == id) return parts->base;
        }
    }
    return nullptr;
}

bool ShopRowPool::inListArea(engine::Touch* touch) const {
    if (!_list || !touch) return false;
    engine::Node* parent = _list->getParent();
    // The scroll rectangle is in the parent's coordinates, so the touch is converted there before
    // the test; without a parent the location is used as it is.
    const engine::Vec2 point = parent ? parent->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
    return _list->getScrollRect().containsPoint(point);
}
