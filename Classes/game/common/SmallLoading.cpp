/*
 * Assembles a busy overlay from a touch shield, a spinning picture and a dark mask, and fades it
 * as a whole. init leaves it hidden at opacity 0, so the first show() fades in from nothing.
 * show() and hide() stop the overlay's own actions only; the spinner's rotation runs on the
 * spinner and goes on through both.
 */
#include "game/common/SmallLoading.h"

#include "framework/sprite/ZQSprite.h"
#include "framework/utils/GameLog.h"
#include "game/common/ShieldLayers.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/nodes/LayerColor.h"

#include <string>

namespace {

std::string imageFile(const char* name) { return std::string(SmallLoading::kImageFolder) + name; }

}  // namespace

SmallLoading* SmallLoading::create() { return engine::createWith<SmallLoading>(); }

bool SmallLoading::init() {
    if (!ZQLayer::init()) return false;
    initdata();
    setOpacity(0);
    setVisible(false);
    return true;
}

// The mask is added last and so is drawn over the pictures, dimming them with the scene.
void SmallLoading::initdata() {
    // Without cascading, the fades would change the overlay's own opacity and leave its children
    // at theirs.
    setCascadeOpacityEnabled(true);
    _shield = engine::createWith<ShieldLayer>();
    if (_shield) {
        addChild(_shield);
    } else {
        game_log::error("SmallLoading::initdata", "the shield cannot be made: the overlay blocks no touches");
    }
    const engine::Size size = getContentSize();
    if (ZQSprite* background = ZQSprite::create(imageFile("loading_bg.png").c_str(), true)) {
        background->setPosition(engine::Vec2(size.width / 2, size.height / 2));
        addChild(background);
        if (ZQSprite* spinner = ZQSprite::create(imageFile("loading.png").c_str(), true)) {
            // The spinner is a child of the background, so its place is measured in the
            // background's space: half of that size is the middle.
            const engine::Size box = background->getContentSize();
            spinner->setPosition(engine::Vec2(box.width / 2, box.height / 2));
            background->addChild(spinner);
            spinner->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, 360.0f)));
        }
    }
    _mask = BlackMaskLayer::create(engine::Color4B(0, 0, 0, kMaskAlpha));
    if (_mask) addChild(_mask);
}

void SmallLoading::show() {
    stopAllActions();
    setVisible(true);
    runAction(engine::FadeIn::create(kFadeSeconds));
}

void SmallLoading::hide() {
    stopAllActions();
    // Hide comes after the fade: run earlier it would cut the fade off, and left out it would keep
    // the shield visible, and so taking touches, at opacity 0.
    runAction(engine::Sequence::create(engine::FadeOut::create(kFadeSeconds), engine::Hide::create()));
}
