#include "game/main/SettingLayer.h"

#include "data/Singleton.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/utils/ZQUtils.h"
#include "game/common/DialogLayout.h"
#include "game/common/GMLayer.h"
#include "game/common/VoiceController.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"

namespace {
constexpr int kSlideTag = 7301;
}  // namespace

SettingLayer* SettingLayer::create() { return engine::createWith<SettingLayer>(); }

bool SettingLayer::init() {
    if (!ZQLayer::init()) return false;
    _layout = dialog_layout::loadCentred(kLayout);
    if (!_layout) return false;
    addChild(_layout);
    const engine::Size size = getContentSize();
    setCustomizeTouchRect(engine::Rect(0, 0, size.width, size.height), true);
    setOnClick([](engine::Node*, ZQTouchEvent*) {});
    noClickMoveEffect();
    bindEvents();
    setVisible(false);
    return true;
}

void SettingLayer::bindEvents() {
    // The developer entry: bound like every button, then hidden, as players never see it.
    if (ZQBase* developer = dialog_layout::bindClick(_layout, "GMuse", [](engine::Node*, ZQTouchEvent*) {
            morvaxen::Singleton<VoiceController>::getInstance()->playCommonBtnClickedSound();
            GMLayer::showView();
        })) {
        if (auto* node = dynamic_cast<engine::Node*>(developer)) node->setVisible(false);
    }
    dialog_layout::bindClick(_layout, "button_close", [this](engine::Node*, ZQTouchEvent*) {
        if (!ZQUtils::canClick("SETTING_CLOSE", 500)) return;
        morvaxen::Singleton<VoiceController>::getInstance()->playCommonBtnClickedSound();
        hide();
    });
}

void SettingLayer::show() {
    _shown = true;
    setVisible(true);
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    _layout->stopActionByTag(kSlideTag);
    _layout->setPosition(engine::Vec2(-win.width / 2, win.height / 2));
    engine::Action* slide = engine::MoveTo::create(kSlideSeconds, engine::Vec2(win.width / 2, win.height / 2));
    slide->setTag(kSlideTag);
    _layout->runAction(slide);
}

void SettingLayer::hide() {
    if (!_shown) return;
    _shown = false;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    _layout->stopActionByTag(kSlideTag);
    engine::Action* slide = engine::Sequence::create(
        engine::MoveTo::create(kSlideSeconds, engine::Vec2(-win.width / 2, win.height / 2)),
        engine::CallFunc::create([this] {
            setVisible(false);
            engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("settingLayerHide");
        }));
    slide->setTag(kSlideTag);
    _layout->runAction(slide);
}
