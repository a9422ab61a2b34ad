#include "game/common/SmallLoading.h"

#include "framework/sprite/ZQSprite.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/nodes/LayerColor.h"

#include <string>

namespace {

const engine::Color4B kMaskColour(0, 0, 0, 100);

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
    setCascadeOpacityEnabled(true);
    const engine::Size size = getContentSize();
    if (ZQSprite* background = ZQSprite::create(imageFile("loading_bg.png").c_str(), true)) {
        background->setPosition(engine::Vec2(size.width / 2, size.height / 2));
        addChild(background);
        if (ZQSprite* spinner = ZQSprite::create(imageFile("loading.png").c_str(), true)) {
            const engine::Size box = background->getContentSize();
            spinner->setPosition(engine::Vec2(box.width / 2, box.height / 2));
            background->addChild(spinner);
            spinner->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, 360.0f)));
        }
    }
    addChild(engine::LayerColor::create(kMaskColour));
    // Every touch on the overlay stops here while it is visible.
    noClickMoveEffect();
    setCustomizeTouchRect(engine::Rect(0, 0, size.width, size.height), true);
    setOnTouchAble([](engine::Node*, ZQTouchEvent*) { return true; });
    setOnWillMoveTo([](engine::Node*, ZQTouchEvent*) { return false; });
    setOnTouchEnded([](engine::Node*, ZQTouchEvent*) {});
}

void SmallLoading::show() {
    stopAllActions();
    setVisible(true);
    runAction(engine::FadeIn::create(kFadeSeconds));
}

void SmallLoading::hide() {
    stopAllActions();
    runAction(engine::Sequence::create(engine::FadeOut::create(kFadeSeconds), engine::Hide::create()));
}
