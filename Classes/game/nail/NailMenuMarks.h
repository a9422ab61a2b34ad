#pragma once
// Small pieces the nail editor's two bottom menus (whole hand and single finger) share: the
// red points that tell of new goods, the selected and unselected marks of their buttons, the
// time of menu 2's slides, and scrolling a goods cell into view for the tutorial.
//
// A red point is a sprite of "game/ui/new_icon/icon_new.png" named "redPoint" at z 1000,
// placed by its centre; a button gets one only when it has none, and taking it away removes
// that child. The new-goods counts are LoginScreen::FightingMenuOneRedPointShow's (a missing
// key counts 0). Main thread only.
#include "engine/math/Vec.h"

#include <string>

class ZQBase;
class ZQHScrollLayer;
namespace engine {
class Node;
}  // namespace engine

namespace nail_menu {

constexpr const char* kRedPointName = "redPoint";
// Points a second of menu 2's slides.
constexpr float kSlideSpeed = 1000.0f;

// The new-goods count of a goods-kind key (0 plain, 1 gradient, 2 texture polish, 3 pattern,
// 4 sticker, 5 jewel, 6 whole-hand design).
int redPointCount(int key);
void addRedPoint(engine::Node* button, const engine::Vec2& at);
void removeRedPoint(engine::Node* button);
// The button's child of that name shown or hidden; nothing without one.
void setMark(engine::Node* button, const char* name, bool visible);
// The seconds of a move between the two heights at the slide speed; never negative.
float slideSeconds(float from, float to);
// The first cell whose user string is the goods id, scrolled into view when it lies beyond
// the scroller's width; null when there is none.
ZQBase* scrollToCell(ZQHScrollLayer* scroller, const std::string& goodsId);

}  // namespace nail_menu
