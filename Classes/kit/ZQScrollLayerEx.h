#pragma once
// Direction-locked scroll layers, so that a horizontal scroller can sit inside a vertical one.
//
// A ZQHScrollLayerEx decides at the first move of each touch whether the drag is horizontal
// (|dy| / |dx| at most 1.5) and takes it only then, for the rest of the touch; it publishes
// the decision in IsMoveH. A ZQVScrollLayerEx refuses to scroll (and to fling) while IsMoveH
// says a horizontal scroller has the drag; the end of its drag clears the flag. Without any
// horizontal one it scrolls as a plain vertical scroll layer. Main thread only.
#include "framework/widgets/ZQScrollLayer.h"

class ZQHScrollLayerEx : public ZQHScrollLayer {
public:
    // Whether a horizontal scroller has the drag; shared by both classes.
    static bool IsMoveH;
    // Whether a first move of (dx, dy) counts as horizontal.
    static bool isHorizontalMove(float dx, float dy);

    static ZQHScrollLayerEx* create();

    bool doEventTouchAble(engine::Node* node, ZQTouchEvent* event) override;
    bool doEventWillMoveTo(engine::Node* node, ZQTouchEvent* event) override;
    void doEventMoveEnded(engine::Node* node, ZQTouchEvent* event) override;

private:
    bool _directionDecided = false;
    bool _dragIsHorizontal = false;
};

class ZQVScrollLayerEx : public ZQVScrollLayer {
public:
    static ZQVScrollLayerEx* create();

    bool doEventWillMoveTo(engine::Node* node, ZQTouchEvent* event) override;
    void doEventMoveEnded(engine::Node* node, ZQTouchEvent* event) override;
};
