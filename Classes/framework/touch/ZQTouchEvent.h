#pragma once
// The record handed to every touch callback of a framework node, made for one callback and
// deleted right after it.
//
// x, y is the touch point in the node's parent's space; in the drag callbacks it is the
// node's new position, which a will-move callback may change. The offsets are measured from
// the point where the touch began (in the parent's space and in world space), the largest
// offsets are the largest absolute world offsets of this touch so far, the step is the move
// since the previous event and the direction offset is measured from the point where the
// drag last turned.
namespace engine {
class Touch;
}

class ZQBase;

class ZQTouchEvent {
public:
    float x = 0, y = 0;
    float offsetX = 0, offsetY = 0;  // parent space, from the start point
    float dx = 0, dy = 0;            // world space, from the start point
    float maxDx = 0, maxDy = 0;      // largest |dx| and |dy| of this touch
    float stepX = 0, stepY = 0;      // world space, since the previous event
    float turnDx = 0, turnDy = 0;    // world space, since the last change of direction
    long long elapsed = 0;           // milliseconds since the touch began
    engine::Touch* touch = nullptr;
    ZQBase* base = nullptr;

    // The base's flag: whether the touch still counts as a click.
    bool isClick() const;
    void setIsClick(bool click);

    // Swipe tests with (along, across, distance): the finger went further than distance along
    // the direction, never further than across sideways, and steeper than along / across.
    bool isDragOutLeft(float along, float across, float distance) const;
    bool isDragOutRight(float along, float across, float distance) const;
    bool isDragOutLeftRight(float along, float across, float distance) const;
    bool isDragOutUp(float along, float across, float distance) const;
    bool isDragOutDown(float along, float across, float distance) const;
    bool isDragOutUpDown(float along, float across, float distance) const;
    bool isDragOut(float along, float across, float distance) const;

private:
    bool horizontalSlope(float along, float across) const;
    bool verticalSlope(float along, float across) const;
};
