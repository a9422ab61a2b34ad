// Screen geometry and the server URL.
#include "utils/Utils4Me.h"

#include "data/GameData.h"

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

#include <cmath>

namespace {

// All three ratios are height over width, the way isIphoneX and isIpad divide.
constexpr float kTallRatio = 2.1653645f;
constexpr float kWideRatio = 1.7777778f;
constexpr float kTabletRatio = 1.3333334f;
// The allowance of a tall screen: free at the bottom, and in all.
constexpr float kTallBottom = 30.0f;
// Includes the 30 at the bottom, so 64 is left free at the top.
constexpr float kTallCut = 94.0f;

engine::Director* director() { return engine::Director::getInstance(); }

}  // namespace

engine::Size Utils4Me::getWinSize() { return director()->getWinSize(); }

bool Utils4Me::isIphoneX() {
    const engine::Size visible = director()->getVisibleSize();
    // Keeps the division below from running on a zero width.
    if (visible.width <= 0) return false;
    const float r = visible.height / visible.width;
    if (r >= kTallRatio) return true;
    if (r <= kWideRatio) return false;
    // Between the two ratios the nearer one wins, with the border at about 1.97: 2.0 counts as
    // tall, 1.9 does not. An exact tie gives false.
    return kTallRatio - r < r - kWideRatio;
}

// The corner and middle points below all derive from this rectangle, so a change to the allowance
// moves them together. On a tall screen of height 812 with origin 0, y runs from 30 to 748.
engine::Rect Utils4Me::getVisibleRect() {
    engine::Rect rect(director()->getVisibleOrigin(), director()->getVisibleSize());
    if (isIphoneX()) {
        rect.origin.y += kTallBottom;
        rect.size.height -= kTallCut;
    }
    return rect;
}

engine::Size Utils4Me::getVisibleSize() { return getVisibleRect().size; }

engine::Vec2 Utils4Me::getOrigin() { return getVisibleRect().origin; }

engine::Vec2 Utils4Me::getLeftAndBottom() { return getVisibleRect().origin; }

engine::Vec2 Utils4Me::getLeftAndTop() {
    const engine::Rect r = getVisibleRect();
    return engine::Vec2(r.getMinX(), r.getMaxY());
}

engine::Vec2 Utils4Me::getRightAndBottom() {
    const engine::Rect r = getVisibleRect();
    return engine::Vec2(r.getMaxX(), r.getMinY());
}

engine::Vec2 Utils4Me::getRightAndTop() {
    const engine::Rect r = getVisibleRect();
    return engine::Vec2(r.getMaxX(), r.getMaxY());
}

engine::Vec2 Utils4Me::getTopAndMiddle() {
    const engine::Rect r = getVisibleRect();
    return engine::Vec2(r.getMidX(), r.getMaxY());
}

engine::Vec2 Utils4Me::getdownAndMiddle() {
    const engine::Rect r = getVisibleRect();
    return engine::Vec2(r.getMidX(), r.getMinY());
}

engine::Vec2 Utils4Me::getWinMiddle() {
    const engine::Rect r = getVisibleRect();
    return engine::Vec2(r.getMidX(), r.getMidY());
}

bool Utils4Me::isIpad() {
    // This is the size after the tall-screen cut, whereas isIphoneX measures the director's uncut
    // size; calling this function from there would recurse without end.
    const engine::Size size = getVisibleSize();
    if (size.width <= 0) return false;
    const float r = size.height / size.width;
    // The border lies halfway between the two ratios, at about 1.749, so a 16:9 portrait screen
    // gives false.
    return std::fabs(r - kTabletRatio) < std::fabs(r - kTallRatio);
}

void Utils4Me::placeCentred(engine::Node* node, const engine::Vec2& point) {
    // The point is meant for the node's centre, which needs the anchor to count in positioning as
    // well as to sit at the middle.
    node->setIgnoreAnchorPointForPosition(false);
    node->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    node->setPosition(point);
}

std::string Utils4Me::concatURL(const std::string& command, bool server) {
    // With server false the base is empty but the slash is still added: "x" gives "/x".
    const std::string base = server ? morvaxen::Singleton<GameData>::getInstance()->getSystemData().getUrl() : "";
    return base + "/" + command;
}
