// Scroll layers: animated insertion and removal of items. The following items slide by the
// item's extent plus the spacing; a one-shot timer under a key of its own ends each change.
#include "framework/widgets/ZQScrollLayer.h"

#include "framework/utils/ZQUtils.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/Log.h"

#include <algorithm>

using engine::Node;
using engine::Vec2;

namespace {

// Slides the node by shift after delay, then saves its position as its own.
void slide(ZQBase* base, float delay, float duration, const Vec2& shift) {
    // The steps run strictly in turn, so the position is saved only after the move has ended.
    // Saving earlier would record the place the node is leaving. MoveBy is relative, so the caller
    // passes a distance and not a target.
    base->nodeInstance()->runAction(engine::Sequence::create(
        engine::DelayTime::create(delay), engine::MoveBy::create(duration, shift),
        engine::CallFunc::create([base] { base->saveCurrentPosition(); })));
}

}  // namespace

// Works in two phases: the list, the tags and the followers' slides change inside the call, while
// the item's own node is placed by the timer after delay + duration. Until then getItemCount()
// already includes the item. A null item returns zero and does not run done.
Vec2 ZQScrollLayer::insertItem(int index, ZQScrollItem* item, float duration,
                               const std::function<void(ZQScrollLayer*)>& done, float delay) {
    if (!item) {
        engine::log::print(engine::LogPriority::Error, "ZQUtils", "%s: %s", "insertItem", "no item");
        return Vec2::ZERO;
    }
    // With 3 items, index 9 becomes 3 (append) and -2 becomes 0. The clamp has to come before the
    // insert, which raises the count.
    index = std::min(std::max(index, 0), getItemCount());
    _items.insert(static_cast<size_t>(index), item);
    // The timer's closure copies this RefPtr, which holds the node alive until the timer has run.
    engine::RefPtr<Node> node = item->getContentNode();
    ZQBase* base = item->getContentBase();

    // Where the item's slot begins: the scroll rectangle's left or top edge (the layer's own
    // origin or top when it was laid out from sub-nodes), then the items before it.
    const bool horizontal = isHScrollbox();
    const float origin = horizontal ? (_builtFromSubNodes ? 0 : _scrollRect.origin.x)
                                    : (_builtFromSubNodes ? getContentSize().height : _scrollRect.getMaxY());
    // Extents 100 and 80 with spacing 10 put the slot at index 2 at 110 + 90 = 200.
    float before = 0;
    for (int i = 0; i < index; ++i) before += extentOf(_items.at(static_cast<size_t>(i))) + _spacing;
    const float extent = extentOf(item);
    const engine::Size size = base->getContentScaleSize();
    const float half = (horizontal ? size.width : size.height) / 2;
    // The first item sits flush with the start of its slot, the last flush with the end, the
    // others centred. With before 200, extent 100 and a scaled size of 60, the last gets 200 + 100
    // - 30 = 270 and a middle one 250. A sole item counts as the first.
    float offset;  // from the origin to the node, along the axis
    if (index == 0)
        offset = half;
    else if (index == getItemCount() - 1)
        offset = before + extent - half;
    else
        offset = before + extent / 2;
    // Offsets grow downwards in a vertical box while y grows upwards, hence the subtraction. The
    // other coordinate stays the node's own.
    const Vec2 position = horizontal ? Vec2(origin + offset, node->getPositionY())
                                     : Vec2(node->getPositionX(), origin - offset);
    node->setTag(index);

    const Vec2 shift = horizontal ? Vec2(extent + _spacing, 0) : Vec2(0, -(extent + _spacing));
    // The item is already in the list, so its followers start at index + 1. Their tags change at
    // once, ahead of the movement, to stay equal to their list indexes.
    for (int i = index + 1; i < getItemCount(); ++i) {
        ZQBase* follower = _items.at(static_cast<size_t>(i))->getContentBase();
        Node* followerNode = follower->nodeInstance();
        followerNode->setTag(followerNode->getTag() + 1);
        slide(follower, delay, duration, shift);
    }

    // Raising the counter first gives an insertion started during another's slide a different key,
    // so both endings run.
    const std::string key = ZQUtils::stringAddInt("scrollInsertItemKey", ++s_scheduleNo, 1);
    scheduleOnce(
        [this, node, base, position, horizontal, done](float) {
            // A node may have only one parent, so it leaves a foreign one first. Passing false
            // keeps its actions and timers, and the RefPtr keeps the node itself alive in between.
            if (node->getParent() != this) {
                if (node->getParent()) node->removeFromParentAndCleanup(false);
                addChild(node.get());
            }
            // The cross coordinate is read again here, so a change made to it during the delay
            // survives.
            node->setPosition(horizontal ? Vec2(position.x, node->getPositionY())
                                         : Vec2(node->getPositionX(), position.y));
            base->saveCurrentPosition();
            refreshScrollContent();
            if (done) done(this);
        },
        delay + duration, key);
    // This is the target position; the node is not there yet.
    return position;
}

Vec2 ZQScrollLayer::addItem(ZQScrollItem* item, float duration, const std::function<void(ZQScrollLayer*)>& done,
                            float delay) {
    return insertItem(getItemCount(), item, duration, done, delay);
}

bool ZQScrollLayer::removeItem(int index, float duration, bool removeNow,
                               const std::function<void(ZQScrollLayer*)>& done) {
    ZQScrollItem* item = getItem(index);
    // Without an item, done still runs, immediately and inside this call, and not from a timer.
    if (!item) {
        engine::log::print(engine::LogPriority::Error, "ZQUtils", "%s: %s %d", "removeItem", "no item at", index);
        if (done) done(this);
        return false;
    }
    // Measured before the erase, while the item is still in the list. The followers close the gap
    // by moving against the insertion's direction: left, or up.
    const float extent = extentOf(item) + _spacing;
    const Vec2 shift = isHScrollbox() ? Vec2(-extent, 0) : Vec2(0, extent);
    for (int i = index + 1; i < getItemCount(); ++i) {
        ZQBase* follower = _items.at(static_cast<size_t>(i))->getContentBase();
        Node* followerNode = follower->nodeInstance();
        followerNode->setTag(followerNode->getTag() - 1);
        slide(follower, 0, duration, shift);
    }
    // With removeNow false the node stays with its parent, though the layer no longer lists the
    // item. The node is reached through item before the erase, after which item is not used.
    if (removeNow) item->getContentNode()->removeFromParent();
    _items.erase(static_cast<size_t>(index));

    const std::string key = ZQUtils::stringAddInt("scrollRemoveItemKey", ++s_scheduleNo, 1);
    scheduleOnce(
        [this, done](float) {
            refreshScrollContent();
            if (done) done(this);
        },
        duration, key);
    // True means the removal has begun; the content is refreshed later, by the timer.
    return true;
}

bool ZQScrollLayer::removeItem(ZQScrollItem* item, float duration, bool removeNow,
                               const std::function<void(ZQScrollLayer*)>& done) {
    return removeItem(static_cast<int>(_items.getIndex(item)), duration, removeNow, done);
}

bool ZQScrollLayer::removeItem(Node* node, float duration, bool removeNow,
                               const std::function<void(ZQScrollLayer*)>& done) {
    return removeItem(getItemIndex(node), duration, removeNow, done);
}
