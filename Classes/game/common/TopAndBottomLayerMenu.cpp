// The taps of the top and bottom bar: the bottom scene menu behind its feature gates, the
// back button, the setting button over a blurred screenshot, the counters' way to the mall
// and the contest hub, and the scene title.
#include "game/common/TopAndBottomLayer.h"

#include "PBase.h"
#include "SceneManager.h"
#include "config/ChapterTables.h"
#include "data/GameData.h"
#include "data/Singleton.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/sprite/ZQSpriteImageView.h"
#include "framework/sprite/ZQSpriteShaderEffects.h"
#include "framework/utils/GameLog.h"
#include "framework/utils/ZQUtils.h"
#include "game/chapter/ChapterModel.h"
#include "game/chapter/FunctionOpen.h"
#include "game/common/DialogLayout.h"
#include "game/common/SceneEntry.h"
#include "game/common/VoiceController.h"
#include "game/main/SettingLayer.h"
#include "utils/Utils4Me.h"

#include "engine/base/RefPtr.h"
#include "engine/events/EventDispatcher.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace {

VoiceController& voice() { return *morvaxen::Singleton<VoiceController>::getInstance(); }

SceneManager& sceneManager() { return *morvaxen::Singleton<SceneManager>::getInstance(); }

// May be null, so callers check it before asking for the game number.
PBase* currentScene() { return morvaxen::Singleton<GameData>::getInstance()->getPBase(); }

// In the order of the Theme values 1 to 6; showTheme reads entry value - 1.
constexpr const char* kThemePictures[] = {
    "game/ui/text/text_theme/text_boutique.png", "game/ui/text/text_theme/text_shop.png",
    "game/ui/text/text_theme/text_story.png",    "game/ui/text/text_theme/text_studio.png",
    "game/ui/text/text_theme/text_task.png",     "game/ui/text/text_theme/text_competition.png"};

}  // namespace

// Last step of init, since it needs the nodes from bindNodes. It wires the counters, the setting
// button, the back button and the menu icons, and skips those the layout lacks.
void TopAndBottomLayer::bindEvents() {
    ignoreEvents();
    // The energy counter's size serves as the touch area of all the counters.
    const engine::Size counterSize =
        _counters[kEnergy].layer ? _counters[kEnergy].layer->getContentSize() : engine::Size();
    for (int i = 0; i < kCounterCount; ++i) {
        ZQLayer* layer = _counters[i].layer;
        if (!layer) continue;
        layer->noClickMoveEffect();
        layer->setCustomizeTouchRect(engine::Rect(0, 0, counterSize.width, counterSize.height), true);
        // Money-A leads to the contests. The others lead to the mall, with page 1 for gems and
        // page 2 for energy, gold and tickets.
        if (i == kMoneyA) {
            layer->setOnClick([this](engine::Node* node, ZQTouchEvent* event) { goCompetitionClicked(node, event); });
        } else {
            const int page = i == kGem ? 1 : 2;
            layer->setOnClick(
                [this, page](engine::Node* node, ZQTouchEvent* event) { goShopBuyBtnClicked(page, node, event); });
        }
    }
    if (_settingButton) {
        _settingButton->noClickMoveEffect();
        _settingButton->setOnClick([this](engine::Node* node, ZQTouchEvent* event) { settingBtnClicked(node, event); });
    }
    // The back button takes taps only after a short delay, so that the tap that opened the
    // scene cannot also leave it.
    runActionDelay(kBackWireDelay, [this] {
        if (!_backButton) return;
        _backButton->noClickMoveEffect();
        _backButton->setOnClick([this](engine::Node* node, ZQTouchEvent* event) { backBtnClicked(node, event); });
    });
    for (int i = 0; i < kMenuCount; ++i) {
        ZQSpriteImageView* icon = _menuIcons[i];
        if (!icon) continue;
        // Only the shop and studio icons get their lock picture set here; 0 stands for an entry
        // without one. The contest entry is checked when it is tapped.
        const int feature = i == BottomMenuShop     ? FunctionOpen::kShop
                            : i == BottomMenuStudio ? FunctionOpen::kStudio
                                                    : 0;
        if (feature) {
            if (engine::Node* lock = dialog_layout::child(icon, "unlock", kLayout)) {
                lock->setVisible(!FunctionOpen::checkOpen(feature));
            }
        }
        // The tag carries the menu index to onBottomMenuClicked, the one handler that all icons
        // share, so nothing else may change it.
        icon->setTag(i);
        icon->noClickMoveEffect();
        icon->setOnClick([this](engine::Node* node, ZQTouchEvent* event) { onBottomMenuClicked(node, event); });
    }
}

ZQSpriteImageView* TopAndBottomLayer::getMenuIcon(int index) const {
    return index >= 0 && index < kMenuCount ? _menuIcons[index] : nullptr;
}

// Takes the mark off the old icon before putting it on the new one, so calling it again with the
// same index leaves that icon marked. It only changes the look and _bottomIndex; changing the
// scene is up to the caller.
void TopAndBottomLayer::setBottomIndex(BottomMenuIndex index) {
    if (index < 0 || index >= kMenuCount) {
        game_log::warn(__func__, "no bottom menu entry " + std::to_string(static_cast<int>(index)));
        return;
    }
    if (engine::Node* mark = dialog_layout::child(getMenuIcon(_bottomIndex), "icon_yes", kLayout)) {
        mark->setVisible(false);
    }
    _bottomIndex = index;
    ZQSpriteImageView* icon = getMenuIcon(index);
    if (engine::Node* mark = dialog_layout::child(icon, "icon_yes", kLayout)) mark->setVisible(true);
    if (_highlight && icon && _highlight->getParent() != icon) {
        // Removing the particle drops its parent's reference, so this one keeps it alive until the
        // new icon takes it. Passing false for the cleanup keeps the particle running through the
        // move.
        engine::RefPtr<engine::Node> held(_highlight);
        _highlight->removeFromParentAndCleanup(false);
        icon->addChild(_highlight, kParticleZ);
    }
}

// Counts from 1, unlike getMenuIcon: 3 gives the icon at index 2, the story entry, and 0 becomes
// -1 and gives null.
ZQBase* TopAndBottomLayer::getMenuBtn(int index) const { return getMenuIcon(index - 1); }

// The callback replaces any earlier one, so passing an empty one also drops a way back set before.
void TopAndBottomLayer::showBackBtn(const BackCallback& callback) {
    if (_backButton) _backButton->setVisible(true);
    if (_settingButton) _settingButton->setVisible(false);
    _backCallback = callback;
}

// Does not bring the setting button back; showSettingBtn does both. The stored callback stays.
void TopAndBottomLayer::hideBackBtn() {
    if (_backButton) _backButton->setVisible(false);
}

ZQBase* TopAndBottomLayer::getBackBtn() const { return _backButton; }

void TopAndBottomLayer::showSettingBtn() {
    if (_settingButton) _settingButton->setVisible(true);
    if (_backButton) _backButton->setVisible(false);
}

void TopAndBottomLayer::hideSettingBtn() {
    if (_settingButton) _settingButton->setVisible(false);
}

void TopAndBottomLayer::showTheme(Theme theme) {
    if (!_theme) return;
    const int value = static_cast<int>(theme);
    // Keeps the picture index within the table: 3 loads the third picture, text_story.png, while 0
    // or 7 hides the title and loads nothing.
    if (value < 1 || value > 6) {
        _theme->setVisible(false);
        return;
    }
    _theme->setVisible(true);
    _theme->loadSpriteTexture(kThemePictures[value - 1], false, true);
}

// What entry must point to depends on the scene number: a ChapterSceneEntry for the chapter map,
// an int page for the mall, null for the others used here. If no scene can be made, the current
// one stays. With push set, reset is not used.
void TopAndBottomLayer::enterScene(int number, void* entry, bool reset, bool push) {
    engine::Scene* scene = scene_entry::make(static_cast<GameNumber>(number), entry);
    if (!scene) return;
    if (push) {
        sceneManager().pushScene(scene);
    } else {
        sceneManager().enterScene(scene, reset);
    }
}

// Tapping the entry that is already marked does nothing, not even a sound. For the gated entries
// tryOpen comes before setBottomIndex, so a refused tap leaves the mark where it was.
void TopAndBottomLayer::onBottomMenuClicked(engine::Node* node, ZQTouchEvent*) {
    if (!node) return;
    const int index = node->getTag();
    if (index == _bottomIndex || index < 0 || index >= kMenuCount) return;
    voice().playSound("Common:13");
    switch (index) {
        case BottomMenuHome:
            setBottomIndex(BottomMenuHome);
            enterScene(static_cast<int>(GameNumber::Home), nullptr, true, false);
            break;
        case BottomMenuCompetition:
            if (!FunctionOpen::tryOpen(FunctionOpen::kCompetition)) return;
            setBottomIndex(BottomMenuCompetition);
            enterScene(static_cast<int>(GameNumber::Competition), nullptr, true, false);
            break;
        case BottomMenuStory: {
            setBottomIndex(BottomMenuStory);
            const ChapterData* chapter = morvaxen::Singleton<ChapterModel>::getInstance()->getMaxOpenChapter();
            // Without an open chapter the map gets no record and shows chapter "1".
            ChapterSceneEntry entry{chapter ? chapter->id : std::string(), ""};
            // The record is a local of this case, so the scene has to take what it needs from it
            // before enterScene returns.
            enterScene(static_cast<int>(GameNumber::Chapters), chapter ? &entry : nullptr, true, false);
            break;
        }
        case BottomMenuShop:
            if (!FunctionOpen::tryOpen(FunctionOpen::kShop)) return;
            setBottomIndex(BottomMenuShop);
            enterScene(static_cast<int>(GameNumber::Shop), nullptr, true, false);
            break;
        case BottomMenuStudio:
            if (!FunctionOpen::tryOpen(FunctionOpen::kStudio)) return;
            setBottomIndex(BottomMenuStudio);
            enterScene(static_cast<int>(GameNumber::Studio), nullptr, true, false);
            break;
    }
}

// Tries three ways in turn: the scene's own callback, then the scene manager's way back, then the
// home scene. The click sound comes before the canClick check, so a tap turned down there is still
// heard.
void TopAndBottomLayer::backBtnClicked(engine::Node* node, ZQTouchEvent* event) {
    voice().playCommonBtnClickedSound();
    if (!ZQUtils::canClick("BACKBTN", 500)) return;
    if (_backCallback) {
        // A copy: the callback may replace the bar's callback or leave the scene.
        const BackCallback callback = _backCallback;
        callback(node, event);
        return;
    }
    if (sceneManager().backScene()) return;
    PBase* scene = currentScene();
    // With nothing to go back to, the home scene must not be entered again from itself.
    if (scene && scene->getGameNumber() == GameNumber::Home) return;
    enterScene(static_cast<int>(GameNumber::Home), nullptr, false, false);
}

// The panel is made on the first tap and reused, while the blurred picture is made anew each time
// to match the current screen.
void TopAndBottomLayer::settingBtnClicked(engine::Node*, ZQTouchEvent*) {
    if (!ZQUtils::canClick("SettingBtnClicked", 500)) return;
    voice().playCommonBtnClickedSound();
    // The old picture is removed before the capture, so that it does not end up in the new
    // screenshot.
    if (_blur) {
        _blur->removeFromParent();
        _blur = nullptr;
    }
    PBase* scene = currentScene();
    engine::Texture2D* shot = scene ? ZQUtils::captureScreen(scene, true) : nullptr;
    ZQSpriteShaderBlurQuick* blur = shot ? ZQSpriteShaderBlurQuick::createWithTexture(shot) : nullptr;
    // Without a picture the settings still open, just with no blurred background.
    if (!blur) {
        game_log::error(__func__, "the blurred screenshot behind the settings cannot be made");
    } else {
        const engine::Size size = getContentSize();
        blur->setPosition(engine::Vec2(size.width / 2, size.height / 2));
        const float width = blur->getContentSize().width;
        // Scales the picture to the visible width, so a 720 wide picture on a 1080 wide area gets
        // 1.5. The check avoids dividing by zero.
        if (width > 0) blur->setScale(Utils4Me::getVisibleSize().width / width);
        addChild(blur);
        _blur = blur;
    }
    if (!_settingLayer) {
        _settingLayer = SettingLayer::create();
        if (!_settingLayer) {
            game_log::error(__func__, std::string("the settings panel cannot be made: ") + SettingLayer::kLayout);
            // Without a panel no hide event would follow to clear the blurred picture, so it is
            // hidden here and the screen stays usable.
            if (_blur) _blur->setVisible(false);
            return;
        }
        // The high z order keeps the panel above the blurred picture, which is added again on
        // later taps, after the panel.
        addChild(_settingLayer, kSettingPanelZ);
    }
    _settingLayer->show();
    PBase::noteViewShown(_settingLayer);
}

// Inside the mall a tap only switches the page through an event; from any other scene, or when
// none is known, the mall is pushed with the page as its entry.
void TopAndBottomLayer::goShopBuyBtnClicked(int page, engine::Node*, ZQTouchEvent*) {
    PBase* scene = currentScene();
    if (scene && scene->getGameNumber() == GameNumber::Mall) {
        // The event carries the address of this call's own parameter, so a listener must read the
        // int during the dispatch and not keep the pointer.
        engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("MallScenePageChanged", &page);
        return;
    }
    voice().playCommonBtnClickedSound();
    enterScene(static_cast<int>(GameNumber::Mall), &page, false, true);
}

// Pushes the contest scene, whereas the menu entry for the same scene enters it with reset and
// without a push.
void TopAndBottomLayer::goCompetitionClicked(engine::Node*, ZQTouchEvent*) {
    voice().playCommonBtnClickedSound();
    enterScene(static_cast<int>(GameNumber::Competition), nullptr, false, true);
}
