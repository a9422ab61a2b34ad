/*
 * Runs a settings panel that slides in from the left, shows the player's profile and passes clicks
 * on to the game data, the sound controller and the network. init() loads the layout, binds the
 * buttons and leaves the layer hidden; onEnter() subscribes to the profile events and onExit()
 * unsubscribes. The switch states live in GameData, not here: a handler changes them there and
 * refresh() redraws the panel from that state. show() and hide() share _shown and one action tag,
 * which lets either interrupt the other's slide.
 */
#include "game/main/SettingLayer.h"

#include "config/ProgressTables.h"
#include "data/GameData.h"
#include "data/Singleton.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/utils/GameLog.h"
#include "framework/utils/ZQUtils.h"
#include "game/common/CommonCreateTipPop.h"
#include "game/common/DialogLayout.h"
#include "game/common/GMLayer.h"
#include "game/common/ShieldLayers.h"
#include "game/common/VoiceController.h"
#include "game/main/HomeDialogs.h"
#include "network/ChatByNet.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"

#include <algorithm>

namespace {
// Marks the slide of show() and of hide() alike, so that each can stop whichever one is still
// running before it starts its own.
constexpr int kSlideTag = 7301;
constexpr const char* kMusic = "Common:01";

GameData& gameData() { return *morvaxen::Singleton<GameData>::getInstance(); }
VoiceController& voice() { return *morvaxen::Singleton<VoiceController>::getInstance(); }
engine::EventDispatcher* dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }

void setText(ZQLayerJsonEx* layout, const char* name, const std::string& text) {
    if (auto* label = dynamic_cast<engine::Label*>(layout->getSubNode(name))) label->setString(text);
}

// The "off" child is an overlay on the button, hence the inverted flag: it is visible while the
// switch is off. A missing button or child is ignored.
void showSwitch(ZQLayerJsonEx* layout, const char* name, bool on) {
    engine::Node* button = layout->getSubNode(name);
    if (engine::Node* off = button ? button->getChildByName("off") : nullptr) off->setVisible(!on);
}
}  // namespace

SettingLayer* SettingLayer::create() { return engine::createWith<SettingLayer>(); }

// Releases what onEnter() retained if the layer goes without an onExit(). After an onExit() the
// vector is empty, so nothing is released twice.
SettingLayer::~SettingLayer() {
    for (engine::EventListenerCustom* listener : _listeners) listener->release();
}

// One account for the whole run, shared by all callers and outliving the layer. It is returned by
// mutable reference so that code outside this class can fill it in.
FacebookPersonalMsg& SettingLayer::socialAccount() {
    static FacebookPersonalMsg account;
    return account;
}

bool SettingLayer::init() {
    if (!ZQLayer::init()) return false;
    _layout = dialog_layout::loadCentred(kLayout);
    if (!_layout) return false;
    addChild(_layout);
    const engine::Size size = getContentSize();
    // The touch area is the layer's full size and the click handler is empty on purpose: a tap
    // beside the buttons is taken here instead of acting on the screen behind.
    setCustomizeTouchRect(engine::Rect(0, 0, size.width, size.height), true);
    setOnClick([](engine::Node*, ZQTouchEvent*) {});
    noClickMoveEffect();
    bindEvents();
    // Created hidden and placed at order 100, above the layout, so that it covers the buttons when
    // bindAccount() shows it. Its creation may fail, so later uses test the pointer.
    _shield = engine::createWith<ShieldLayer>();
    if (_shield) {
        _shield->setVisible(false);
        addChild(_shield, 100);
    }
    setVisible(false);
    return true;
}

void SettingLayer::bindEvents() {
    // The developer entry: bound like every button, then hidden, as players never see it.
    if (ZQBase* developer = dialog_layout::bindClick(_layout, "GMuse", [](engine::Node*, ZQTouchEvent*) {
            voice().playCommonBtnClickedSound();
            GMLayer::showView();
        })) {
        if (auto* node = dynamic_cast<engine::Node*>(developer)) node->setVisible(false);
    }
    dialog_layout::bindClick(_layout, "button_close", [this](engine::Node*, ZQTouchEvent*) {
        // Each canClick key belongs to one button, so a refused repeat on one does not hold up the
        // others. A refused click returns before the sound is played.
        if (!ZQUtils::canClick("SETTING_CLOSE", 500)) return;
        voice().playCommonBtnClickedSound();
        hide();
    });
    dialog_layout::bindClick(_layout, "button_music", [this](engine::Node*, ZQTouchEvent*) {
        if (!ZQUtils::canClick("SETTING_MUSIC", 500)) return;
        voice().playCommonBtnClickedSound();
        onMusicClicked();
    });
    dialog_layout::bindClick(_layout, "button_sound", [this](engine::Node*, ZQTouchEvent*) {
        if (!ZQUtils::canClick("SETTING_SOUND", 500)) return;
        voice().playCommonBtnClickedSound();
        onSoundClicked();
    });
    dialog_layout::bindClick(_layout, "button_rename", [](engine::Node*, ZQTouchEvent*) {
        if (!ZQUtils::canClick("SETTING_RENAME", 500)) return;
        voice().playCommonBtnClickedSound();
        RenameDialog::showView();
    });
    dialog_layout::bindClick(_layout, "button_head", [](engine::Node*, ZQTouchEvent*) {
        if (!ZQUtils::canClick("SETTING_HEAD", 500)) return;
        voice().playCommonBtnClickedSound();
        HeadIconDialog::showView();
    });
    dialog_layout::bindClick(_layout, "button_bind", [this](engine::Node*, ZQTouchEvent*) {
        if (!ZQUtils::canClick("SETTING_BIND", 500)) return;
        voice().playCommonBtnClickedSound();
        // An id of zero or less means that no sign-in has filled the account, so no request is
        // sent and the shield stays down.
        if (socialAccount().id <= 0) {
            game_log::warn("SettingLayer", "no social account has signed in: nothing to bind");
            return;
        }
        bindAccount(socialAccount());
    });
}

void SettingLayer::onEnter() {
    ZQLayer::onEnter();
    // Listeners still held from an earlier enter are kept; registering again would make one event
    // refresh the panel twice.
    if (!_listeners.empty()) return;
    for (const char* name : {"NameChanged", "HeadIconChanged"}) {
        engine::EventListenerCustom* listener =
            engine::EventListenerCustom::create(name, [this](engine::EventCustom*) { refresh(); });
        // This reference is the layer's own, and onExit() or the destructor gives it back. The
        // callback captures a bare this, so the listener has to leave the dispatcher before the
        // layer dies.
        listener->retain();
        dispatcher()->addEventListenerWithFixedPriority(listener, -1);
        _listeners.push_back(listener);
    }
}

void SettingLayer::onExit() {
    for (engine::EventListenerCustom* listener : _listeners) {
        dispatcher()->removeEventListener(listener);
        listener->release();
    }
    _listeners.clear();
    ZQLayer::onExit();
}

void SettingLayer::refresh() {
    GameData& player = gameData();
    setText(_layout, "text_name", player.getName());
    setText(_layout, "text_level", "Lv. " + std::to_string(player.getLevel()));
    // The experience toward the next level's row (its "exp"); full at the last level.
    const Experience* next = ConfigDataTemplateXml<Experience>::find(std::to_string(player.getLevel() + 1));
    const int need = next ? next->exp : 0;
    const int exp = player.getExp();
    setText(_layout, "text_exp", need > 0 ? std::to_string(exp) + "/" + std::to_string(need) : std::string("MAX"));
    if (engine::Node* fill = _layout->getSubNode("exp_fill")) {
        fill->setScaleX(need > 0 ? std::clamp(static_cast<float>(exp) / need, 0.0f, 1.0f) : 1.0f);
    }
    if (auto* head = dynamic_cast<engine::Sprite*>(_layout->getSubNode("head"))) {
        // Brings a stored icon number into the range of existing pictures: 0 becomes 1, and a
        // number above kIcons becomes kIcons.
        const int icon = std::clamp(player.getHeadIcon(), 1, HeadIconDialog::kIcons);
        // The new sprite just carries the texture and its rectangle over to the layout's own head
        // node, which keeps its place. If the picture cannot be created, the previous head stays.
        if (engine::Sprite* picture = engine::Sprite::create("game/ui/head/head_" + std::to_string(icon) + ".png")) {
            head->setTexture(picture->getTexture());
            head->setTextureRect(picture->getTextureRect());
        }
    }
    showSwitch(_layout, "button_music", player.getSetting().isBgMusicOpen());
    showSwitch(_layout, "button_sound", player.getSetting().isSoundOpen());
}

void SettingLayer::onMusicClicked() {
    // Read before the change, as the new state also decides whether the music starts or stops
    // below.
    const bool on = !gameData().getSetting().isBgMusicOpen();
    gameData().changeBgMusicOpen(on);
    if (on) {
        voice().playBgMusic(kMusic);
    } else {
        voice().stopBgMusic();
    }
    refresh();
}

void SettingLayer::onSoundClicked() {
    gameData().changeSoundOpen(!gameData().getSetting().isSoundOpen());
    refresh();
}

// The shield goes up before the request, so that the reply, however soon it comes, finds it up and
// takes it down. The callback holds a counted reference to the layer, which keeps fbBindCallBack()
// callable even if the panel has been removed meanwhile.
void SettingLayer::bindAccount(const FacebookPersonalMsg& account) {
    if (_shield) _shield->setVisible(true);
    engine::RefPtr<SettingLayer> self(this);
    morvaxen::Singleton<ChatByNet>::getInstance()->fbBind(account, [self](int code, void*) { self->fbBindCallBack(code); });
}

void SettingLayer::fbBindCallBack(int rt) {
    if (_shield) _shield->setVisible(false);
    CommonCreateTipPop::showFacebookMessage(rt == 0 ? CommonCreateTipPop::FbBound : CommonCreateTipPop::FbRefused,
                                            nullptr);
}

// May be called in the middle of hide(): stopping the tagged action also drops its final step,
// which would otherwise hide the reopened layer and send "settingLayerHide". The panel restarts
// from the left each time. In a 1334 by 750 window it moves from (-667, 375) to (667, 375).
void SettingLayer::show() {
    _shown = true;
    refresh();
    setVisible(true);
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    _layout->stopActionByTag(kSlideTag);
    _layout->setPosition(engine::Vec2(-win.width / 2, win.height / 2));
    engine::Action* slide = engine::MoveTo::create(kSlideSeconds, engine::Vec2(win.width / 2, win.height / 2));
    slide->setTag(kSlideTag);
    _layout->runAction(slide);
}

// _shown falls at the start of the slide, so a second call returns here and cannot restart it, and
// isShown() is already false while the panel still moves. The event goes out after the layer is
// invisible, at the end of a slide that was not interrupted.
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
