// Scroll layers: items and their layout, positions and pages, touches, fling and bounce.
// Animated insertion and removal are in ZQScrollLayerItems.cpp.
#include "framework/widgets/ZQScrollLayer.h"

#include "framework/sprite/ZQSprite.h"
#include "framework/widgets/ZQTrackBar.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/events/Touch.h"
#include "engine/platform/Log.h"

#include <algorithm>
#include <cmath>

using engine::Node;
using engine::Rect;
using engine::Vec2;

namespace {

constexpr int kBackgroundZ = -1000;
constexpr float kPageTurnDistance = 100.0f;
constexpr float kFlingDistance = 30.0f;
constexpr float kOvershoot = 50.0f;
// The distance past an end at which a drag moves the content half as far as the finger.
constexpr float kRubberBand = 50.0f;
const char* const kResumeKey = "scrollResumeKey";

// The touch in the space of node's parent.
Vec2 touchInParent(const Node* node, engine::Touch* touch) {
    // The parent's space is used because it stays still while the layer scrolls. Without a parent
    // the world location serves in its place.
    const Node* parent = node->getParent();
    return parent ? parent->convertTouchToNodeSpace(touch) : touch->getLocation();
}

engine::ActionInterval* sineOutMove(float duration, const Vec2& target) {
    return engine::EaseSineOut::create(engine::MoveTo::create(duration, target));
}

}  // namespace

int ZQScrollLayer::s_scheduleNo = 0;

// ---------------------------------------------------------------- items

ZQScrollItem* ZQScrollItem::create(ZQBase* content, float width, float height) {
    if (!content) return nullptr;
    auto* item = new ZQScrollItem();
    item->_content = content;
    item->_width = width;
    item->_height = height;
    return engine::autoreleased(item);
}

// The tag is the index in files, not in the result: if the second of three files fails, the tags
// are 0 and 2. initWithItems later replaces them with list indices.
engine::Vector<ZQScrollItem*> ZQScrollItem::create(const std::vector<std::string>& files, float x, float y,
                                                   float scale) {
    engine::Vector<ZQScrollItem*> items;
    for (size_t i = 0; i < files.size(); ++i) {
        ZQSprite* sprite = ZQSprite::create(files[i].c_str(), true);
        if (!sprite) {
            engine::log::print(engine::LogPriority::Error, "ZQUtils", "%s: %s %s", "ZQScrollItem::create",
                               "cannot load", files[i].c_str());
            continue;
        }
        sprite->setTag(static_cast<int>(i));
        sprite->setPosition(Vec2(x, y));
        sprite->setScale(scale);
        // Read after setScale, so that the item's extent includes the scale.
        const engine::Size size = sprite->getContentScaleSize();
        items.pushBack(create(sprite, size.width, size.height));
    }
    return items;
}

Node* ZQScrollItem::getContentNode() const { return _content ? _content->nodeInstance() : nullptr; }

// ---------------------------------------------------------------- construction

ZQScrollLayer::ZQScrollLayer() {
    // The axis cannot be asked for here: isHScrollbox is pure virtual, and the derived object does
    // not exist yet while this constructor runs. Horizontal is therefore the default, and the
    // vertical subclass switches both flags in its own constructor.
    setMoveAble(true);
    setClickAble(false);
    setHorizontalMove(true);
    setVerticalMove(false);
    setMoveEffect(false);
    setTouchSwallowsTouches(true);
}

ZQHScrollLayer* ZQHScrollLayer::create() { return engine::createWith<ZQHScrollLayer>(); }

ZQVScrollLayer* ZQVScrollLayer::create() { return engine::createWith<ZQVScrollLayer>(); }

ZQVScrollLayer::ZQVScrollLayer() {
    setHorizontalMove(false);
    setVerticalMove(true);
}

// ---------------------------------------------------------------- axis helpers

Vec2 ZQScrollLayer::withAlong(const Vec2& point, float value) const {
    return isHScrollbox() ? Vec2(value, point.y) : Vec2(point.x, value);
}

float ZQScrollLayer::extentOf(const ZQScrollItem* item) const {
    return isHScrollbox() ? item->getWidth() : item->getHeight();
}

// Item extents are in the layer's space, while the scroll rectangle and the layer's position are
// in its parent's. This factor converts the first into the second.
float ZQScrollLayer::axisScale() const { return isHScrollbox() ? getScaleX() : getScaleY(); }

float ZQScrollLayer::scrollLength() const {
    return isHScrollbox() ? _scrollRect.size.width : _scrollRect.size.height;
}

// Content 1000 long in a rectangle of 400 is 2.5 pages and counts as 3; 810 is 2.025 pages and
// counts as 2, so a sliver gets no page of its own. A rectangle without length gives one page and
// avoids the division by zero.
void ZQScrollLayer::countPages() {
    const float length = scrollLength();
    if (length <= 0) {
        _pageCount = 1;
        return;
    }
    const float pages = (isHScrollbox() ? _contentWidth : _contentHeight) / length;
    _pageCount = std::floor(pages) + (pages - std::floor(pages) > 0.05f ? 1.0f : 0.0f);
}

// ---------------------------------------------------------------- set-up

void ZQScrollLayer::replaceItems(const engine::Vector<ZQScrollItem*>& items) {
    _items = items;
    removeAllChildrenWithCleanup(true);
    _background = nullptr;  // it was a child
}

// Items do not swallow touches, so a drag that begins on an item can still reach the layer. The
// selected suffixes are read at this point, which means setSpriteItemSelectedSuffix must be called
// before initWithItems to have an effect on its items.
void ZQScrollLayer::prepareItemTouch(ZQBase* base, bool clickable, bool feedback, uint8_t effectOpacity,
                                     const engine::Color3B& effectColor) {
    base->saveCurrentProperties();
    base->setTouchSwallowsTouches(false);
    if (getTouchPriority() != 0) base->setTouchPriority(getTouchPriority() - 1);
    base->setClickAble(clickable);
    if (feedback) {
        base->setEffectOpacity(effectOpacity);
        base->setEffectColor(effectColor);
    } else {
        base->noClickMoveEffect();
    }
    if (_selectedSuffix)
        base->setSelectedSpriteSuffix(_selectedSuffix->c_str(), _unselectedSuffix ? _unselectedSuffix->c_str() : nullptr,
                                      false);
    if (clickable) base->setOnClick([this](Node* node, ZQTouchEvent* event) { onItemClick(node, event); });
}

// Lays the items out from the leading edge of the scroll rectangle: rightwards from its left edge,
// or downwards from its top because y grows upwards. An empty list returns early, before the clip
// area, content size and page count are touched. The first page position is not set here.
bool ZQScrollLayer::initWithItems(const engine::Vector<ZQScrollItem*>& items, const Rect& scrollRect, Rect* touchRect,
                                  bool lazyPages, uint8_t effectOpacity, const engine::Color3B& effectColor,
                                  bool clickable, bool itemTouchRects, bool clip, float spacing, float offset) {
    _builtFromSubNodes = false;
    _scrollRect = scrollRect;
    _touchRect = touchRect ? *touchRect : scrollRect;
    _preSelectedItem = -2;
    _lazyPageMode = lazyPages;
    _selectedItem = -1;
    setCustomizeTouchRect(_touchRect, true);
    _spacing = std::max(0.0f, spacing);
    const bool feedback = !(effectOpacity == 255 && effectColor == engine::Color3B::WHITE);
    replaceItems(items);
    if (_items.empty()) return true;
    if (clip) setClipArea(_scrollRect, true);

    const bool horizontal = isHScrollbox();
    // The running edge where the next item starts.
    float running = horizontal ? scrollRect.origin.x + offset : scrollRect.getMaxY() - offset;
    _contentWidth = horizontal ? 0 : scrollRect.size.width;
    _contentHeight = horizontal ? scrollRect.size.height : 0;
    for (size_t i = 0; i < _items.size(); ++i) {
        ZQScrollItem* item = _items.at(i);
        Node* node = item->getContentNode();
        node->setTag(static_cast<int>(i));
        // With spacing, the anchor moves to the item's leading edge and the position is that edge.
        // Without it, the anchor stays and a is the distance from the edge to the anchor: an 80
        // wide item with anchor 0.5 at running edge 100 has a = 40, stands at x = 140 and covers
        // 100 to 180.
        const Vec2 anchor = node->getAnchorPoint();
        float a = 0;
        Rect slot;
        if (horizontal) {
            if (_spacing > 0)
                node->setAnchorPoint(Vec2(0, anchor.y));
            else
                a = item->getWidth() * anchor.x;
            node->setPosition(Vec2(running + a, node->getPositionY()));
            _contentWidth += item->getWidth() + _spacing;
            running += item->getWidth() + _spacing;
            // The slot is relative to the node's position, hence the minus a along the axis and
            // the subtracted node position across it.
            slot = Rect(-a, _touchRect.origin.y - node->getPositionY(), item->getWidth(), _touchRect.size.height);
        } else {
            if (_spacing > 0)
                node->setAnchorPoint(Vec2(anchor.x, 1));
            else
                a = item->getHeight() * (1 - anchor.y);
            node->setPosition(Vec2(node->getPositionX(), running - a));
            _contentHeight += item->getHeight() + _spacing;
            running -= item->getHeight() + _spacing;
            slot = Rect(_touchRect.origin.x - node->getPositionX(), -a, _touchRect.size.width, item->getHeight());
        }
        ZQBase* base = item->getContentBase();
        prepareItemTouch(base, clickable, feedback, effectOpacity, effectColor);
        if (itemTouchRects && dynamic_cast<ZQLayer*>(base)) base->setCustomizeTouchRect(slot, true);
        addChild(node);
    }
    // The sums so far are in the layer's space; scaling brings them into that of the scroll
    // rectangle. This has to come before countPages, which divides one by the other. The spacing
    // after the last item is included.
    _contentWidth *= getScaleX();
    _contentHeight *= getScaleY();
    countPages();
    // Makes the next onEnter show the first page again, even if an earlier set of items was
    // already shown.
    _firstPageLoaded = false;
    _currentPage = _previousPage = 0;
    return true;
}

bool ZQScrollLayer::compareNodeByPositionX(Node* a, Node* b) { return a->getPositionX() < b->getPositionX(); }

bool ZQScrollLayer::compareNodeByPositionY(Node* a, Node* b) { return a->getPositionY() < b->getPositionY(); }

// Takes over children that are already placed, so nothing is moved here. The layer's present
// position becomes the first page position, from which the scroll range is measured.
bool ZQScrollLayer::initWithSubNodes(bool clip) {
    _builtFromSubNodes = true;
    _scrollRect = getBoundingBox();
    if (clip) setClipArea(_scrollRect, true);
    _touchRect = _scrollRect;
    setCustomizeTouchRect(_touchRect, true);
    _selectedItem = -1;
    _preSelectedItem = -2;
    _items.clear();
    // A copy is sorted, which leaves the layer's own child list as it was.
    std::vector<Node*> children(getChildren().begin(), getChildren().end());
    if (isHScrollbox()) {
        std::stable_sort(children.begin(), children.end(), compareNodeByPositionX);
    } else {
        // Ascending y puts the lowest child first, so the order is reversed to start at the top.
        // Children with equal y therefore come out in the reverse of their child order.
        std::stable_sort(children.begin(), children.end(), compareNodeByPositionY);
        std::reverse(children.begin(), children.end());
    }
    layOutSubNodeItems(children);
    _firstPagePosition = getPosition();
    countPages();
    _firstPageLoaded = false;
    _currentPage = _previousPage = 0;
    return true;
}

// Each framework child becomes an item whose extent reaches the middle of the gaps to its
// neighbours (from 0, or the top, for the first; to its own edge for the last child).
void ZQScrollLayer::layOutSubNodeItems(std::vector<Node*>& children) {
    // The extents join without gaps, so that adding them up in getPageItems gives real positions.
    // Two children spanning 10 to 110 and 130 to 230 become items of 120 (0 to 120) and 110 (120
    // to 230).
    const bool horizontal = isHScrollbox();
    const engine::Size& size = getContentSize();
    float farEdge = 0;  // the largest right edge, or the smallest bottom edge
    const Node* previous = nullptr;
    for (size_t j = 0; j < children.size(); ++j) {
        Node* child = children[j];
        ZQBase* base = convertToZQBase(child);
        // Children outside the framework get no item, and do not count as the previous neighbour
        // either.
        if (!base) continue;
        base->setTouchSwallowsTouches(false);
        if (getTouchPriority() != 0) base->setTouchPriority(getTouchPriority() - 1);
        const Rect box = child->getBoundingBox();
        const Node* next = j + 1 < children.size() ? children[j + 1] : nullptr;
        ZQScrollItem* item;
        if (horizontal) {
            const float start = previous ? (previous->getBoundingBox().getMaxX() + box.getMinX()) / 2 : 0;
            const float end = next ? (box.getMaxX() + next->getBoundingBox().getMinX()) / 2 : box.getMaxX();
            item = ZQScrollItem::create(base, end - start, size.height);
            // The children are sorted by position, not by edge, so an earlier wide child may reach
            // further than a later one.
            farEdge = previous ? std::max(farEdge, box.getMaxX()) : box.getMaxX();
        } else {
            const float start = previous ? (previous->getBoundingBox().getMinY() + box.getMaxY()) / 2 : size.height;
            const float end = next ? (box.getMinY() + next->getBoundingBox().getMaxY()) / 2 : box.getMinY();
            item = ZQScrollItem::create(base, size.width, start - end);
            farEdge = previous ? std::min(farEdge, box.getMinY()) : box.getMinY();
        }
        // The index in the item list, which differs from j once a child has been skipped.
        child->setTag(static_cast<int>(_items.size()));
        _items.pushBack(item);
        previous = child;
    }
    // Vertically the content hangs down from the top and may go below 0: with a rectangle 400
    // high, scale 1 and a lowest edge at -200, the height is 400 + 200 = 600.
    if (horizontal) {
        _contentWidth = getScaleX() * farEdge;
        _contentHeight = _scrollRect.size.height;
    } else {
        _contentWidth = _scrollRect.size.width;
        _contentHeight = _scrollRect.size.height - getScaleY() * farEdge;
    }
}

// The closing call with no distance acts like the end of a motionless drag: it brings the layer
// back if the new rectangle left it out of range.
void ZQScrollLayer::setScrollRect(const Rect& rect) {
    _scrollRect = _touchRect = rect;
    if (isClipAreaEnabled()) setClipArea(rect, true);
    setCustomizeTouchRect(_touchRect, true);
    updateScrollPosition(0, 0);
}

void ZQScrollLayer::resetScrollRectWithBoundingBox() {
    // Must come first, since setScrollRect ends with a range check that depends on this position.
    _firstPagePosition = getPosition();
    setScrollRect(getBoundingBox());
}

void ZQScrollLayer::setScrollFirstLastSpace(float first, float last) {
    _firstSpace = first;
    _lastSpace = last;
    updateScrollPosition(0, 0);
}

void ZQScrollLayer::setScrollContentLength(float length) {
    if (isHScrollbox())
        _contentWidth = length;
    else
        _contentHeight = length;
}

// The length must be set before the pages are counted and the range is checked, as both are
// derived from it. Call it after the items or their extents change.
void ZQScrollLayer::refreshScrollContent() {
    float length = 0;
    for (const ZQScrollItem* item : _items) length += _spacing + extentOf(item);
    setScrollContentLength(length * axisScale());
    countPages();
    if (!_scrollPaused) updateScrollPosition(0, 0);
}

// Null just removes the present background. Being a child, the background scrolls along with the
// items.
void ZQScrollLayer::setBackground(ZQBase* bg, float x, float y) {
    if (_background) removeChild(_background->nodeInstance(), true);
    _background = bg;
    if (!bg) return;
    bg->nodeInstance()->setPosition(Vec2(x, y));
    addChild(bg->nodeInstance(), kBackgroundZ);
}

void ZQScrollLayer::lockLayerJsonBackground() {
    if (hasProtectedNode()) scheduleUpdate();
}

// Carries the centre of the scroll rectangle from the parent's space through world space into the
// layer's. If the layer has moved by -100 at scale 1, the result moves by +100, which cancels the
// scroll on screen.
void ZQScrollLayer::placeLayoutBackgrounds() {
    _lastTransform = getNodeToParentTransform();
    const Vec2 centre(_scrollRect.getMidX(), _scrollRect.getMidY());
    const Node* parent = getParent();
    const Vec2 inLayer = convertToNodeSpace(parent ? parent->convertToWorldSpace(centre) : centre);
    for (Node* child : getProtectedNode()->getChildren()) {
        if (child->getTag() == kLayoutBackgroundTag) child->setPosition(inLayer);
    }
}

void ZQScrollLayer::update(float dt) {
    ZQLayer::update(dt);
    // The comparison spares the work in frames where the layer has not moved.
    if (hasProtectedNode() && !(getNodeToParentTransform() == _lastTransform)) placeLayoutBackgrounds();
}

void ZQScrollLayer::onEnter() {
    ZQLayer::onEnter();
    // Runs after the base class has entered. Entering again later does not reset the page, as the
    // first call has set the loaded flag.
    loadFirstPageOnce(true, false);
}

// The texts are copied, and null clears a suffix. Items already prepared keep what they were
// given.
void ZQScrollLayer::setSpriteItemSelectedSuffix(const char* selected, const char* unselected) {
    _selectedSuffix = selected ? std::optional<std::string>(selected) : std::nullopt;
    _unselectedSuffix = unselected ? std::optional<std::string>(unselected) : std::nullopt;
}

// Count and visibility are taken over once, so set the bar after the items are initialised. Later
// page changes pass on only the selected index.
void ZQScrollLayer::setPageChangedTrackbar(ZQTrackBar* bar) {
    _trackBar = bar;
    if (!bar) return;
    bar->setCount(static_cast<int>(_pageCount));
    bar->setSelectIndex(static_cast<int>(_currentPage));
    bar->setVisible(_pageCount > 1);
}

// Besides dragging, this switches off animation in showPage and makes its page numbers wrap round
// instead of stopping at the ends.
void ZQScrollLayer::setIsPageScrollAni(bool enabled) {
    _scrollEnabled = enabled;
    setMoveAble(enabled);
}

void ZQScrollLayer::setLimitScroll(bool on, float after, float before) {
    _limitScroll = on;
    if (!on) {
        setMoveAbleRect(Rect::ZERO);
        return;
    }
    // The rectangle is fixed from the present range, so call this again after the content length
    // changes. With a range of -600 to 0, before 20 and after 10, the layer may move between -620
    // and 10. The wide span across the axis leaves that direction practically free.
    const float low = getMinPosition(), high = getMaxPosition();
    const float length = high - low + before + after;
    setMoveAbleRect(isHScrollbox() ? Rect(low - before, -10000, length, 20000)
                                   : Rect(-10000, low - before, 20000, length));
}

// ---------------------------------------------------------------- positions and pages

ZQScrollItem* ZQScrollLayer::getItem(int index) const {
    return index >= 0 && index < getItemCount() ? _items.at(static_cast<size_t>(index)) : nullptr;
}

// Horizontally the first page is the highest position; vertically the last one is. Content 1000
// high in a rectangle of 400 with the first page at 0 gives 600. The maximum keeps content shorter
// than the rectangle at its first position.
float ZQScrollLayer::getMaxPosition() const {
    if (isHScrollbox()) return _firstPagePosition.x + _firstSpace;
    return std::max(_firstPagePosition.y, _contentHeight - _scrollRect.size.height + _firstPagePosition.y) +
           _lastSpace;
}

// The mirror image of getMaxPosition: content 1000 wide in a rectangle of 400 with the first page
// at 0 gives -600, and shorter content stays at 0.
float ZQScrollLayer::getMinPosition() const {
    if (isHScrollbox())
        return std::min(_firstPagePosition.x, _firstPagePosition.x - (_contentWidth - _scrollRect.size.width)) -
               _lastSpace;
    return _firstPagePosition.y - _firstSpace;
}

// The result can be a fraction: position -600 with a page length of 400 is page 1.5. It is
// negative while the content is pulled past its start; showPage brings such values into range.
float ZQScrollLayer::getPageFromPosition(float position) const {
    const float length = scrollLength();
    if (length <= 0) return 0;
    const float page =
        isHScrollbox() ? (_firstPagePosition.x - position) / length : (position - _firstPagePosition.y) / length;
    return page >= _pageCount ? std::max(0.0f, _pageCount - 1) : page;
}

engine::Vec2 ZQScrollLayer::getLastPagePosition() const {
    return isHScrollbox() ? Vec2(getMinPosition(), getPositionY()) : Vec2(getPositionX(), getMaxPosition());
}

// Page mode uses the page last shown, so a drag in progress does not change it. Otherwise the page
// follows the position.
float ZQScrollLayer::getCurrentPage() const {
    return _pageMode ? _currentPage : getPageFromPosition(along(getPosition()));
}

ZQScrollItem* ZQScrollLayer::getCurrentPageFirstItem() const {
    int first = -1, last = -1;
    float position = 0;
    getPageItems(getCurrentPage(), &first, &last, &position);
    return getItem(first);
}

// Walks the items, adding up their extents. Five items of 100 without spacing and a page length of
// 250 give items 0 to 2 for page 0, and items 3 to 4 with start 300 for page 1.
void ZQScrollLayer::getPageItems(float page, int* first, int* last, float* position) const {
    *first = *last = -1;
    if (_items.empty()) return;
    const float length = scrollLength();
    const float scale = axisScale();
    const float pageStart = page * length;
    // The one unit of slack lets an item that ends just short of the page's end still close the
    // page.
    const float pageEnd = (page + 1) * length - 1;
    float reach = 0;   // with the spacing
    float filled = 0;  // without it
    for (size_t i = 0; i < _items.size(); ++i) {
        const float extent = extentOf(_items.at(i));
        reach += (extent + _spacing) * scale;
        filled += extent * scale;
        // The page starts with the first item that has more than half its extent beyond the page
        // start. In the example item 2 has exactly half of it there, so item 3 is taken.
        if (*first == -1 && filled - pageStart > extent * scale * 0.5f) {
            *first = static_cast<int>(i);
            const float start = reach - (extent + _spacing) * scale;
            *position = isHScrollbox() ? start - _firstPagePosition.x : start + _firstPagePosition.y;
        }
        if (pageEnd <= reach) {
            *last = static_cast<int>(i);
            return;
        }
    }
    *last = getItemCount() - 1;
}

// With three pages, page 3 becomes 2 while scrolling is enabled and 0 while it is not.
float ZQScrollLayer::pageInRange(float page) const {
    const float lastPage = std::max(0.0f, _pageCount - 1);
    if (_scrollEnabled) return std::min(std::max(page, 0.0f), lastPage);
    if (page < 0) return lastPage;
    if (page >= _pageCount) return 0;
    return page;
}

// The offset comes from the page's first item, so pages start on an item edge and not at an exact
// multiple of the page length. The previous page is updated last, because notifyPageChange
// compares and reports both.
void ZQScrollLayer::showPage(float page, bool load, bool animate) {
    page = pageInRange(page);
    _currentPage = page;
    int first = -1, last = -1;
    float offset = isHScrollbox() ? -getPositionX() : getPositionY();  // stays without items
    getPageItems(page, &first, &last, &offset);
    // Done before the move, so that the page's items are visible while they slide in.
    if (_lazyPageMode) lazyLoadPage(page, load);
    const Vec2 target = withAlong(getPosition(), isHScrollbox() ? -offset : offset);
    if (animate && _scrollEnabled) {
        // The replaced action never reaches its closing callback, so an interrupted move does not
        // report a stop.
        stopActionByTag(kScrollActionTag);
        engine::Action* action = engine::Sequence::create(
            sineOutMove(0.3f, target), engine::CallFunc::create([this] { doEventScrollStoped(this); }));
        action->setTag(kScrollActionTag);
        runAction(action);
    } else {
        setPosition(target);
        doEventScrollStoped(this);
    }
    notifyPageChange();
    _firstPageLoaded = true;
    _previousPage = _currentPage;
}

void ZQScrollLayer::notifyPageChange() {
    if (_currentPage == _previousPage) return;
    if (_trackBar) _trackBar->setSelectIndex(static_cast<int>(_currentPage));
    if (_onPageChange) _onPageChange(this, static_cast<int>(_currentPage), static_cast<int>(_previousPage));
}

void ZQScrollLayer::loadFirstPageOnce(bool load, bool animate) {
    if (!_firstPageLoaded) showPage(getCurrentPage(), load, animate);
}

// The range runs from the first item of the page before to the last item of the page after, and at
// either end the page itself stands in for the missing neighbour. Items outside it are hidden
// here, but their textures are not released.
void ZQScrollLayer::lazyLoadPage(float page, bool async) {
    int first = -1, last = -1, unused = -1;
    float position = 0;
    getPageItems(page > 0 ? page - 1 : page, &first, &unused, &position);
    getPageItems(page < _pageCount - 1 ? page + 1 : page, &unused, &last, &position);
    for (int i = 0; i < getItemCount(); ++i) {
        ZQBase* base = _items.at(static_cast<size_t>(i))->getContentBase();
        const bool near = i >= first && i <= last;
        if (near) base->loadSpriteTexture(async);
        base->nodeInstance()->setVisible(near);
    }
}

void ZQScrollLayer::showPageAndHideOther(float page) {
    showPage(page, _lazyPageMode, false);
    int first = -1, last = -1;
    float position = 0;
    // Uses the stored page because showPage may have clamped or wrapped the requested one. Hiding
    // comes second, since in lazy mode showPage has just made the neighbouring pages visible.
    getPageItems(_currentPage, &first, &last, &position);
    for (int i = 0; i < getItemCount(); ++i) {
        if (i < first || i > last) _items.at(static_cast<size_t>(i))->getContentNode()->setVisible(false);
    }
}

void ZQScrollLayer::showLast(bool load, bool animate) {
    if (_pageMode) {
        showPage(_pageCount - 1, load, animate);
        return;
    }
    // Outside page mode the layer jumps to the end at once, whatever load and animate say. The
    // call after it reports the stop and loads the lazy pages.
    setPosition(withAlong(getPosition(), isHScrollbox() ? getMinPosition() : getMaxPosition()));
    updateScrollPosition(0, 0);
}

// The old item is deselected before the new one is selected, so choosing the same index again
// leaves it selected. An index out of range, such as -1, only clears the selection.
void ZQScrollLayer::setSelectedItem(int index) {
    _preSelectedItem = _selectedItem;
    if (ZQScrollItem* old = getItem(_selectedItem)) old->getContentBase()->setIsSelected(false);
    _selectedItem = index;
    if (ZQScrollItem* item = getItem(index)) item->getContentBase()->setIsSelected(true);
}

// ---------------------------------------------------------------- touches

bool ZQScrollLayer::containsTouchLocation(engine::Touch* touch) {
    if (isCustomizeTouchRectOn()) {
        // A rectangle in node space stays put in the parent while the layer scrolls.
        const Vec2 point = isCustomizeTouchRectInNodeSpace() ? touchInParent(this, touch) : touch->getLocation();
        return getCustomizeTouchRect().containsPoint(point);
    }
    return getContentRectInNode().containsPoint(convertTouchToNodeSpace(touch));
}

// A new touch catches a list that is still moving. The point stored here is the start from which
// the first damped drag step is measured.
bool ZQScrollLayer::doEventTouchAble(Node* node, ZQTouchEvent* event) {
    stopActionByTag(kScrollActionTag);
    _lastTouchPoint = Vec2(event->x, event->y);
    return ZQLayer::doEventTouchAble(node, event);
}

bool ZQScrollLayer::doEventWillMoveTo(Node* node, ZQTouchEvent* event) {
    if (!_limitScroll) {
        // Beyond either end the content follows the finger less the further out it is.
        const Vec2 touch = touchInParent(this, event->touch);
        // Only the step since the last event is damped, based on how far out the layer already is.
        // A finger step of 10 moves it 5 when it is 50 out, and 2.5 when it is 150 out. Within the
        // range the proposed position stays as it came in.
        const float d = along(touch) - along(_lastTouchPoint);
        _lastTouchPoint = touch;
        const float p = along(getPosition());
        const float low = getMinPosition(), high = getMaxPosition();
        float& proposal = isHScrollbox() ? event->x : event->y;
        if (p < low)
            proposal = p + d * kRubberBand / (std::fabs(p - low) + kRubberBand);
        else if (p > high)
            proposal = p + d * kRubberBand / (std::fabs(p - high) + kRubberBand);
    }
    return ZQLayer::doEventWillMoveTo(node, event);
}

void ZQScrollLayer::doEventMoveEnded(Node* node, ZQTouchEvent* event) {
    ZQLayer::doEventMoveEnded(node, event);
    if (isEnabled() && !_scrollPaused) updateScrollPosition(isHScrollbox() ? event->dx : event->dy, event->elapsed);
}

// Items scrolled out of the touch rectangle still exist and can be hit, so clicks outside it are
// dropped.
void ZQScrollLayer::onItemClick(Node* node, ZQTouchEvent* event) {
    if (_onItemClick && _touchRect.containsPoint(touchInParent(this, event->touch))) _onItemClick(node, event);
}

// ---------------------------------------------------------------- scrolling

void ZQScrollLayer::pauseScroll() {
    _scrollPaused = true;
    setHorizontalMove(false);
    setVerticalMove(false);
    setEnabled(false);
}

// Until the delay has passed, isScrollPaused still answers true.
void ZQScrollLayer::resumeScroll() {
    scheduleOnce(
        [this](float) {
            _scrollPaused = false;
            setHorizontalMove(isHScrollbox());
            setVerticalMove(!isHScrollbox());
            setEnabled(true);
        },
        0.1f, kResumeKey);
}

void ZQScrollLayer::doEventScrollStoped(Node*) {
    if (_onScrollStopped) _onScrollStopped(this);
}

// The target is passed separately so that the lazy pages around it can be shown before the move
// starts.
void ZQScrollLayer::runScrollAction(engine::FiniteTimeAction* move, float target) {
    if (_lazyPageMode) lazyLoadPage(getPageFromPosition(target), true);
    stopActionByTag(kScrollActionTag);
    engine::Action* action =
        engine::Sequence::create(move, engine::CallFunc::create([this] { doEventScrollStoped(this); }));
    action->setTag(kScrollActionTag);
    runAction(action);
}

void ZQScrollLayer::updateScrollPosition(float distance, long long durationMs) {
    if (!_scrollEnabled) return;
    const bool horizontal = isHScrollbox();
    if (_pageMode) {
        // Moving the finger left or up brings later items into view, and up is a positive
        // distance. The sign for the next page is therefore opposite on the two axes. A shorter
        // drag slides back to the current page.
        if (distance < -kPageTurnDistance)
            horizontal ? showNextPage() : showPrevPage();
        else if (distance > kPageTurnDistance)
            horizontal ? showPrevPage() : showNextPage();
        else
            showCurrPage(true);
        return;
    }
    const Vec2 position = getPosition();
    const float p = along(position);
    const float low = getMinPosition(), high = getMaxPosition();
    // The lower bound on the duration also prevents a division by zero below.
    if (durationMs >= 1 && durationMs <= 299 && std::fabs(distance) > kFlingDistance) {
        // The division is done in whole numbers: 80 units in 60 ms give a factor of 3 and a target
        // 240 further on. From 201 ms the factor is 0 and the target is the present position.
        const float target = p + distance * static_cast<float>(200 / durationMs);
        if (target < low || target > high) {
            // Past an end: overshoot, then settle on the end.
            const float end = target < low ? low : high;
            const float overshoot = target < low ? low - kOvershoot : high + kOvershoot;
            // With a range down to -600, a target of -900 first runs to -650 and then settles on
            // -600. Under a scroll limit an empty delay takes the place of the overshoot, so the
            // sequence keeps its two steps.
            engine::FiniteTimeAction* out =
                _limitScroll ? static_cast<engine::FiniteTimeAction*>(engine::DelayTime::create(0))
                             : engine::EaseSineIn::create(engine::MoveTo::create(0.1f, withAlong(position, overshoot)));
            runScrollAction(engine::Sequence::create(out, sineOutMove(0.3f, withAlong(position, end))), end);
        } else {
            runScrollAction(sineOutMove(0.3f, withAlong(position, target)), target);
        }
        return;
    }
    // A slow drag that was let go beyond an end returns to that end without overshoot.
    if (p < low || p > high) {
        const float end = p < low ? low : high;
        runScrollAction(sineOutMove(0.2f, withAlong(position, end)), end);
        return;
    }
    // In range and without a fling nothing moves, so the stop is reported at once instead of by an
    // action.
    doEventScrollStoped(this);
    if (_lazyPageMode) lazyLoadPage(getPageFromPosition(p), true);
}

// A negative index gives 0, and one past the last item gives the whole length.
float ZQScrollLayer::lengthThrough(int index) const {
    float sum = 0;
    for (int i = 0; i <= index && i < getItemCount(); ++i) sum += (_spacing + extentOf(getItem(i))) * axisScale();
    return sum;
}

// Items of 100 with spacing 10 at scale 1 give -220 for index 1, or the minimum position if that
// is higher.
float ZQHScrollLayer::getItemScrollPosition(int index) const { return std::max(-lengthThrough(index), getMinPosition()); }

// Positive here, since the layer moves up to show later items.
float ZQVScrollLayer::getItemScrollPosition(int index) const { return std::min(lengthThrough(index), getMaxPosition()); }
