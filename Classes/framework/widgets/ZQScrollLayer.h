#pragma once
// Scroll layers: a layer that scrolls a list of items along one axis.
//
// The items are the layer's children, laid out one after another (left to right for
// ZQHScrollLayer, top to bottom for ZQVScrollLayer); scrolling moves the layer itself inside
// a fixed rectangle of its parent, the scroll rectangle, which it can clip to. Dragging uses
// the mix-in's drag along the one axis: beyond either end the drag is damped (rubber band),
// and at the end of the drag a quick swipe flings on, overshooting and bouncing back at the
// ends; paging instead turns one scroll-rectangle length per page. All scroll moves run as one
// action tagged kScrollActionTag, stopped by a new touch or a new move.
//
// Positions along the axis (x for horizontal, y for vertical) are the layer's position; the
// first page position is the one that shows the first page. In lazy page mode only the pages
// next to the current one are shown. Items are tagged with their index; the layer's touch
// rectangle (parent space) bounds item clicks.
//
// Items are inserted and removed with animations (ZQScrollLayerItems.cpp): the neighbours
// slide, and when the time is over the content length is recomputed and a callback runs.
//
// Built from code (initWithItems) or by the layout readers (initWithSubNodes). Main thread only.
#include "framework/widgets/ZQLayer.h"

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/base/Vector.h"
#include "engine/math/Geometry.h"
#include "engine/math/Mat4.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class FiniteTimeAction;
}

class ZQScrollLayer;
class ZQTrackBar;

// One entry of a scroll layer: its content and the extent it takes (the width along a
// horizontal layer, the height along a vertical one).
class ZQScrollItem : public engine::Ref {
public:
    // The content is not retained (the layer holds it as a child).
    static ZQScrollItem* create(ZQBase* content, float width, float height);
    // Per file i a framework sprite tagged i at (x, y), scaled, as an item of its scaled size;
    // files that do not load are skipped (logged).
    static engine::Vector<ZQScrollItem*> create(const std::vector<std::string>& files, float x, float y, float scale);

    ZQBase* getContentBase() const { return _content; }
    engine::Node* getContentNode() const;
    float getWidth() const { return _width; }
    float getHeight() const { return _height; }

private:
    ZQBase* _content = nullptr;
    float _width = 0;
    float _height = 0;
};

class ZQScrollLayer : public ZQLayer {
public:
    using ItemClickCallback = std::function<void(engine::Node*, ZQTouchEvent*)>;
    using PageChangeCallback = std::function<void(engine::Node*, int, int)>;
    using ScrollCallback = std::function<void(ZQScrollLayer*)>;

    // The tag of the running scroll action.
    static constexpr int kScrollActionTag = 3101;
    // The tag of the layout backgrounds that stay still while the content scrolls.
    static constexpr int kLayoutBackgroundTag = 32020;

    // --- set-up. touchRect null: the scroll rectangle. Click feedback is off when
    // effectOpacity is 255 and effectColor white. itemTouchRects gives layer items a touch
    // rectangle over their slot across the whole touch rectangle. offset moves the first item
    // along the axis.
    virtual bool initWithItems(const engine::Vector<ZQScrollItem*>& items, const engine::Rect& scrollRect,
                               engine::Rect* touchRect, bool lazyPages, uint8_t effectOpacity,
                               const engine::Color3B& effectColor, bool clickable, bool itemTouchRects, bool clip,
                               float spacing, float offset);
    // The laid-out framework children become the items, in reading order; the scroll
    // rectangle is the layer's bounding box.
    virtual bool initWithSubNodes(bool clip);
    void setScrollRect(const engine::Rect& rect);
    void resetScrollRectWithBoundingBox();
    void setScrollFirstLastSpace(float first, float last);
    void setScrollContentLength(float length);
    // The content length from the items; then, unless paused, back into range.
    void refreshScrollContent();
    // bg becomes a child at z -1000 at (x, y); the old one is removed.
    void setBackground(ZQBase* bg, float x, float y);
    ZQBase* getBackground() const { return _background; }
    // Keeps the layout's backgrounds still while the content scrolls.
    void lockLayerJsonBackground();
    // Not copied: the texts must outlive the layer.
    void setSpriteItemSelectedSuffix(const char* selected, const char* unselected);
    // Not retained. Shown only with more than one page.
    void setPageChangedTrackbar(ZQTrackBar* bar);
    ZQTrackBar* getPageChangedTrackbar() const { return _trackBar; }
    void setOnItemClick(const ItemClickCallback& callback) { _onItemClick = callback; }
    void setOnPageChange(const PageChangeCallback& callback) { _onPageChange = callback; }
    void setOnScrollStoped(const ScrollCallback& callback) { _onScrollStopped = callback; }
    // Scrolling on or off (dragging included).
    void setIsPageScrollAni(bool enabled);
    bool getIsPageScrollAni() const { return _scrollEnabled; }
    void setFirstPageLoaded(bool loaded) { _firstPageLoaded = loaded; }
    // On: the layer moves at most `before` past the start and `after` past the end, without
    // rubber band or overshoot. Off: no limit.
    void setLimitScroll(bool on, float after = 0, float before = 0);
    bool isLimitScroll() const { return _limitScroll; }
    // Page mode: a drag or swipe of more than 100 px turns one page.
    void setPageMode(bool on) { _pageMode = on; }
    bool isPageMode() const { return _pageMode; }
    bool isLazyPageMode() const { return _lazyPageMode; }
    float getSpacing() const { return _spacing; }

    // --- queries
    const engine::Vector<ZQScrollItem*>& getItems() const { return _items; }
    // Null outside 0 .. count - 1.
    ZQScrollItem* getItem(int index) const;
    int getItemCount() const { return static_cast<int>(_items.size()); }
    int getItemIndex(engine::Node* node) const { return node ? node->getTag() : -1; }
    ZQScrollItem* getItem(engine::Node* node) const { return getItem(getItemIndex(node)); }
    int getSelectedItem() const { return _selectedItem; }
    int getPreSelectedItem() const { return _preSelectedItem; }
    const engine::Rect& getScrollRect() const { return _scrollRect; }
    const engine::Rect& getTouchRect() const { return _touchRect; }
    const engine::Vec2& getFirstPagePosition() const { return _firstPagePosition; }
    engine::Vec2 getLastPagePosition() const;
    float getPageCount() const { return _pageCount; }
    float getCurrentPage() const;
    // Null when the current page has no item.
    ZQScrollItem* getCurrentPageFirstItem() const;
    float getMinPosition() const;
    float getMaxPosition() const;
    // The page shown at a position along the axis.
    float getPageFromPosition(float position) const;
    float getContentWidth() const { return _contentWidth; }
    float getContentHeight() const { return _contentHeight; }
    bool isScrollPaused() const { return _scrollPaused; }

    // --- pages. Outside the range a page is clamped while scrolling is enabled, wrapped round
    // while it is not.
    void showPage(float page, bool load, bool animate);
    void showCurrPage(bool animate) { showPage(getCurrentPage(), true, animate); }
    void showNextPage() { showPage(getCurrentPage() + 1, true, true); }
    void showPrevPage() { showPage(getCurrentPage() - 1, true, true); }
    void loadFirstPageOnce(bool load, bool animate);
    void showPageAndHideOther(float page);
    void showLast(bool load, bool animate);
    // Shows the items from the page before to the page after (loading their textures) and
    // hides the others.
    void lazyLoadPage(float page, bool async);
    // The first and last item of a page and the offset that shows it; -1 and -1 (position
    // untouched) without items.
    virtual void getPageItems(float page, int* first, int* last, float* position) const;

    void setSelectedItem(int index);

    // --- scrolling
    // Dragging off until resumeScroll, which gives it back 0.1 s later.
    void pauseScroll();
    void resumeScroll();
    // The end of a drag of distance along the axis in durationMs: a page turn, a fling, a
    // bounce back into range, or a stop.
    void updateScrollPosition(float distance, long long durationMs);
    virtual void doEventScrollStoped(engine::Node* node);
    virtual bool isHScrollbox() const = 0;
    // The position past items 0 .. index: horizontally minus their length, no lower than the
    // min position; vertically their length, no higher than the max position.
    virtual float getItemScrollPosition(int index) const = 0;

    // --- animated insertion and removal. done may be empty.
    // The item is inserted at once (index clamped to 0 .. count); the following items slide
    // by its extent plus the spacing over duration seconds after delay; then its node joins the
    // layer at the returned position, the content length is recomputed and done runs.
    engine::Vec2 insertItem(int index, ZQScrollItem* item, float duration,
                            const std::function<void(ZQScrollLayer*)>& done, float delay = 0);
    engine::Vec2 addItem(ZQScrollItem* item, float duration, const std::function<void(ZQScrollLayer*)>& done,
                         float delay = 0);
    // The item leaves the list at once and the following items slide back by its extent
    // plus the spacing; with removeNow its node leaves the layer at once. After duration the
    // content length is recomputed and done runs. An index out of range removes nothing and
    // runs done at once; false then.
    bool removeItem(int index, float duration, bool removeNow, const std::function<void(ZQScrollLayer*)>& done);
    bool removeItem(ZQScrollItem* item, float duration, bool removeNow,
                    const std::function<void(ZQScrollLayer*)>& done);
    bool removeItem(engine::Node* node, float duration, bool removeNow,
                    const std::function<void(ZQScrollLayer*)>& done);

    // --- engine and mix-in hooks
    void onEnter() override;
    void update(float dt) override;
    bool doEventTouchAble(engine::Node* node, ZQTouchEvent* event) override;
    bool doEventWillMoveTo(engine::Node* node, ZQTouchEvent* event) override;
    void doEventMoveEnded(engine::Node* node, ZQTouchEvent* event) override;
    bool containsTouchLocation(engine::Touch* touch) override;

    static bool compareNodeByPositionX(engine::Node* a, engine::Node* b);
    static bool compareNodeByPositionY(engine::Node* a, engine::Node* b);

protected:
    ZQScrollLayer();

    // Along the axis: a point's coordinate, a position with that coordinate replaced, and an
    // item's extent.
    float along(const engine::Vec2& point) const { return isHScrollbox() ? point.x : point.y; }
    engine::Vec2 withAlong(const engine::Vec2& point, float value) const;
    float extentOf(const ZQScrollItem* item) const;
    float axisScale() const;
    float scrollLength() const;
    // floor(length / scroll length), plus one for a remainder above 5 % of a page.
    void countPages();
    // The length of items 0 .. index along the axis, spacing and scale included.
    float lengthThrough(int index) const;

    static int s_scheduleNo;

private:
    void onItemClick(engine::Node* node, ZQTouchEvent* event);
    void replaceItems(const engine::Vector<ZQScrollItem*>& items);
    void prepareItemTouch(ZQBase* base, bool clickable, bool feedback, uint8_t effectOpacity,
                          const engine::Color3B& effectColor);
    void layOutSubNodeItems(std::vector<engine::Node*>& children);
    void runScrollAction(engine::FiniteTimeAction* move, float target);
    void placeLayoutBackgrounds();
    // A page within range: clamped while scrolling is enabled, wrapped round otherwise.
    float pageInRange(float page) const;
    void notifyPageChange();

    bool _lazyPageMode = false;
    engine::Vector<ZQScrollItem*> _items;
    bool _builtFromSubNodes = false;
    float _contentWidth = 0;
    float _contentHeight = 0;
    float _pageCount = 0;
    float _currentPage = 0;
    float _previousPage = 0;
    engine::Rect _scrollRect;
    engine::Rect _touchRect;
    int _selectedItem = -1;
    int _preSelectedItem = -2;
    float _spacing = 0;
    ZQTrackBar* _trackBar = nullptr;
    ZQBase* _background = nullptr;  // a child
    ItemClickCallback _onItemClick;
    PageChangeCallback _onPageChange;
    ScrollCallback _onScrollStopped;
    bool _scrollEnabled = true;
    bool _firstPageLoaded = false;
    // Own copies: callers often pass the text of a string that goes away.
    std::optional<std::string> _selectedSuffix;
    std::optional<std::string> _unselectedSuffix;
    bool _scrollPaused = false;
    bool _limitScroll = false;
    engine::Vec2 _firstPagePosition;
    engine::Vec2 _lastTouchPoint;
    float _firstSpace = 0;
    float _lastSpace = 0;
    bool _pageMode = false;
    engine::Mat4 _lastTransform;
};

// Items left to right; the layer moves left to show later items.
class ZQHScrollLayer : public ZQScrollLayer {
public:
    static ZQHScrollLayer* create();
    bool isHScrollbox() const override { return true; }
    float getItemScrollPosition(int index) const override;
};

// Items top to bottom; the layer moves up to show later items.
class ZQVScrollLayer : public ZQScrollLayer {
public:
    static ZQVScrollLayer* create();
    ZQVScrollLayer();
    bool isHScrollbox() const override { return false; }
    float getItemScrollPosition(int index) const override;
};
