#include "utils/Utils4Me.h"

#include "engine/scene/Director.h"

engine::Vec2 Utils4Me::getLeftAndBottom() { return engine::Director::getInstance()->getVisibleOrigin(); }

engine::Size Utils4Me::getVisibleSize() { return engine::Director::getInstance()->getVisibleSize(); }
