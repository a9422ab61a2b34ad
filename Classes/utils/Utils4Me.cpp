#include "utils/Utils4Me.h"

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

engine::Vec2 Utils4Me::getLeftAndBottom() { return engine::Director::getInstance()->getVisibleOrigin(); }

engine::Size Utils4Me::getVisibleSize() { return engine::Director::getInstance()->getVisibleSize(); }

engine::Size Utils4Me::getWinSize() { return engine::Director::getInstance()->getWinSize(); }

engine::Vec2 Utils4Me::getWinMiddle() {
    const engine::Size visible = getVisibleSize();
    return getLeftAndBottom() + engine::Vec2(visible.width / 2, visible.height / 2);
}

void Utils4Me::placeCentred(engine::Node* node, const engine::Vec2& point) {
    node->setIgnoreAnchorPointForPosition(false);
    node->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    node->setPosition(point);
}
