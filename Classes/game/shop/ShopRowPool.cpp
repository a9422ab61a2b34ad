#include "game/shop/ShopRowPool.h"

#include "framework/touch/ZQBase.h"
#include "framework/utils/GameLog.h"
#include "framework/widgets/ZQScrollLayer.h"

#include "engine/events/Touch.h"
#include "engine/scene/Node.h"

#include <cstdio>

bool ShopRowPool::takeTemplate(ZQScrollLayer* list, const char* file) {
    _list = list;
    if (!list || list->getItemCount() == 0) {
        game_log::error("ShopRowPool::takeTemplate", std::string(file) + ": the list or its template row is missing");
        return false;
    }
    _template = engine::RefPtr<ZQScrollItem>(list->getItem(0));
    _templateContent = engine::RefPtr<engine::Node>(_template->getContentNode());
    list->resetScrollRectWithBoundingBox();
    list->removeItem(0, 0, true, nullptr);
    return true;
}

ZQScrollItem* ShopRowPool::getItem() {
    if (_used < static_cast<int>(_pool.size())) return _pool[static_cast<size_t>(_used++)].get();
    ZQBase* base = _template ? _template->getContentBase() : nullptr;
    ZQBase* copy = base ? base->clone(false, true) : nullptr;
    if (!copy) return nullptr;
    ZQScrollItem* row = ZQScrollItem::create(copy, _template->getWidth(), _template->getHeight());
    _pool.emplace_back(row);
    _poolContents.emplace_back(copy->nodeInstance());
    _used = static_cast<int>(_pool.size());
    if (_onClone) _onClone(_templateContent.get(), copy->nodeInstance());
    return row;
}

void ShopRowPool::fit(int rows) {
    if (!_list) return;
    if (rows < 0) rows = 0;
    while (_list->getItemCount() > rows) {
        _list->removeItem(_list->getItemCount() - 1, 0, true, nullptr);
        if (_used > 0) --_used;
    }
    while (_list->getItemCount() < rows) {
        ZQScrollItem* row = getItem();
        if (!row) return;
        _list->addItem(row, 0, nullptr, 0);
    }
}

engine::Node* ShopRowPool::cell(int row, int i) const {
    ZQScrollItem* item = _list ? _list->getItem(row) : nullptr;
    engine::Node* content = item ? item->getContentNode() : nullptr;
    if (!content) return nullptr;
    char name[16];
    std::snprintf(name, sizeof name, "icon_bg_%d", i);
    return content->getChildByName(name);
}

void ShopRowPool::retire(engine::Node* cell) {
    if (!cell) return;
    cell->setVisible(false);
    if (ZQBase* base = ZQBase::convertToZQBase(cell)) {
        base->setUserString("");
        base->setOnClick(nullptr);
    }
}

ZQBase* ShopRowPool::findCell(const std::string& id) const {
    if (!_list || id.empty()) return nullptr;
    for (int r = 0; r < _list->getItemCount(); ++r) {
        for (int i = 1; i <= kCellsPerRow; ++i) {
            engine::Node* node = cell(r, i);
            ZQBase* base = node && node->isVisible() ? ZQBase::convertToZQBase(node) : nullptr;
            if (base && base->getUserString() == id) return base;
        }
    }
    return nullptr;
}

bool ShopRowPool::inListArea(engine::Touch* touch) const {
    if (!_list || !touch) return false;
    engine::Node* parent = _list->getParent();
    const engine::Vec2 point = parent ? parent->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
    return _list->getScrollRect().containsPoint(point);
}
