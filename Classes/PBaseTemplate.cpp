// The scene base's template extras: the corner popup menu, the ads banner placeholder, the
// screenshot and info dialogs and the alert-tip queue.
//
// Settings of the resource pack, "config/template.json" (an object with the texts below); a
// missing file or entry takes the default:
//   "makerWebUrl"         "https://www.ostrel.example/"      the info dialog's "like us" page
//   "makerWebUrlChinese"  "https://www.ostrel.example/cn/"   the same for the language 1
//   "socialAppId"         "ostrel-lacquara"                  sent with a shared screenshot
#include "PBase.h"

#include "Common.h"
#include "CommonTemplate.h"
#include "GameApplication.h"
#include "config/ConfigLanguageSetting.h"
#include "config/TextTables.h"
#include "framework/utils/MorvaxenSingleton.h"
#include "framework/widgets/ZQButton.h"
#include "framework/layout/ZQLayerJson.h"
#include "framework/utils/ZQUtils.h"
#include "game/common/VoiceController.h"
#include "kit/KXModalDialog.h"
#include "kit/KXPopupMenu.h"
#include "kit/KXSnapshotLayerJson.h"
#include "kit/TestGameMenu.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/data/JsonTree.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <memory>

// The test menu behind the more-games button is a debug build's.
#ifndef DEBUG_APP
#ifdef NDEBUG
#define DEBUG_APP 0
#else
// Only the fallback: a DEBUG_APP set by the build settings wins over the choice made from NDEBUG.
#define DEBUG_APP 1
#endif
#endif

using engine::Node;
using engine::Vec2;

namespace {

constexpr const char* kTemplateSettings = "config/template.json";
constexpr float kBannerRefreshInterval = 0.2f;
constexpr float kBannerMargin = 5.0f;
constexpr float kEdgeShift = 10.0f;
constexpr float kMenuInset = 60.0f;
constexpr float kIconMargin = 20.0f;
constexpr const char* kAlbumName = "Lacquara";

// Reads and parses the settings file again on each call, so nothing is cached between clicks. An
// unparsable text gives no tree and so the fallback, which must not be null because the result is
// a std::string. The value is copied into that result before the tree is freed.
std::string templateSetting(const char* key, const char* fallback) {
    const std::string text = engine::FileUtils::getInstance()->getStringFromFile(kTemplateSettings);
    const std::unique_ptr<engine::JsonTree> tree = engine::JsonTree::parse(text);
    return tree ? tree->root().getString(key, fallback) : fallback;
}

// An unknown key gives an empty text, so a missing table row shows up as a blank label and not as
// an error.
std::string messageText(const std::string& key) {
    const MessageTemplate* row = ConfigDataTemplateXml<MessageTemplate>::find(key);
    return row ? row->Text : "";
}

void playKey(const char* key) { Common::sound.play(key); }

VoiceController& voice() { return *morvaxen::Singleton<VoiceController>::getInstance(); }

// A move of the given duration under the banner's move tag, the running one stopped first;
// at once for no duration.
void moveTo(Node* node, const Vec2& position, float duration) {
    // Stopped even when no duration is given: a move still running would otherwise overwrite the
    // position set below on its next step.
    node->stopAllActionsByTag(PBase::kTagAdsBannerMove);
    if (duration <= 0) {
        node->setPosition(position);
        return;
    }
    engine::Action* move = node->runAction(engine::MoveTo::create(duration, position));
    // Without the tag the next call could not find this move, and two moves would pull the node to
    // different places.
    move->setTag(PBase::kTagAdsBannerMove);
}

// Scales the label down, keeping its proportions, until it fits into the size.
void fitLabel(engine::Label* label, const engine::Size& limit) {
    // Measured with the current scale, so a label that was scaled before is judged by the size it
    // has on screen.
    const engine::Size size(label->getContentSize().width * label->getScaleX(),
                            label->getContentSize().height * label->getScaleY());
    if (size.width <= limit.width && size.height <= limit.height) return;
    // The tighter of the two ratios wins. A label of 300 x 40 with a limit of 200 x 50 gives
    // min(0.67, 1.25) = 0.67 and ends at about 200 x 27. A side of zero counts as 1, which avoids
    // the division by zero.
    const float ratio =
        std::min(size.width > 0 ? limit.width / size.width : 1.0f, size.height > 0 ? limit.height / size.height : 1.0f);
    label->setScale(label->getScaleX() * ratio, label->getScaleY() * ratio);
}

}  // namespace

// ---------------------------------------------------------------- popup menu

void PBase::initPopupMenu() {
    // Built once: a second call keeps the existing menu. Clicks that reach the callback are told
    // apart by the button's tag in onPopupMenuClick.
    if (_popupMenu) return;
    _popupMenu = KXPopupMenu::create([this](Node* node, ZQTouchEvent* event) { onPopupMenuClick(node, event); });
    if (!_popupMenu) return;
    _popupMenu->setAutoCloseMenu(true);
    // The corner comes from the visible area, not the window, so the main button stays 60 units
    // inside what the player can see.
    const float left = _visibleOrigin.x;
    const float top = _visibleOrigin.y + _visibleSize.height;
    std::vector<ZQButton*> buttons;
    buttons.push_back(_popupMenu->setMainButton("button/menu.png", left + kMenuInset, top - kMenuInset, kTagMenuMain, 1,
                                                nullptr, nullptr, 100, 0));
    buttons.push_back(_popupMenu->addHorizontalButton("button/home.png", KXToolbar::kTagHome, 1, nullptr, nullptr, 0));
    _popupMenu->setMusicButtonFile("button/music_on.png", "button/music_off.png");
    buttons.push_back(
        _popupMenu->addVerticalButton("button/music_on.png", KXToolbar::kTagMusic, 1, nullptr, nullptr, 0));
    buttons.push_back(_popupMenu->addVerticalButton("button/camera.png", kTagMenuCamera, 1, nullptr, nullptr, 0));
    const std::string store = ZQUtils::getPlatformStoreName();
    // The menu has no rate button for these two store names; the tag kTagMenuRate then never
    // arrives from it.
    if (store != "Huawei_InTouch" && store != "China_Telecom")
        buttons.push_back(_popupMenu->addVerticalButton("button/rate.png", kTagMenuRate, 1, nullptr, nullptr, 0));
    if (ZQUtils::isMoreGameEnabled()) {
        buttons.push_back(
            _popupMenu->setVerticalMoreGameButton("button/moregame.png", kTagMenuMoreGame, 1, nullptr, nullptr, 0, 0));
    }
    // Common click style for every button collected above. The add calls may hand back null, so
    // each entry is checked.
    for (ZQButton* button : buttons) {
        if (!button) continue;
        button->setClickAniType(ZQButton::kClickAniPress);
        button->noClickMoveEffect();
    }
    _popupMenu->saveCurrentPosition();
    // The menu hangs on edge layer A, the one refreshAdBanner pushes down for an ad at the top,
    // and so it moves clear of the banner without code of its own.
    _edgeLayerA->addChild(_popupMenu, kEdgeZOrder);
}

// Handles only the tags listed here; the home and music buttons fall through to the default branch
// and do nothing in this method.
void PBase::onPopupMenuClick(Node* node, ZQTouchEvent*) {
    if (!node) return;
    switch (node->getTag()) {
        case kTagMenuCamera:
            // canClick guards against repeated taps: a refused tap takes no screenshot and opens
            // no second dialog.
            if (ZQUtils::canClick("camera", 2000)) showSnapshot(nullptr);
            break;
        case kTagMenuRate:
            showInfoDialog();
            break;
        case kTagMenuMoreGame:
            // A plain if, not a preprocessor branch, so TestGameMenu must compile and link in
            // release builds too.
            if (DEBUG_APP) TestGameMenu::show();
            break;
        case kTagMenuMain:
            playKey("Common:button");
            break;
        default:
            break;
    }
}

// ---------------------------------------------------------------- ads banner placeholder

float PBase::adsBannerHeight() const { return _adsBanner ? _adsBanner->getContentSize().height : 0.0f; }

// Creates the grey strip that slides in behind the ad, then polls for the ad's visibility, since
// refreshAdBanner compares states and is not told of changes.
void PBase::initAdsBanner() {
    if (_adsBanner) return;
    const engine::Size ads = Common::getAdsSize();
    _adsBanner = engine::LayerColor::create(engine::Color4B(110, 110, 110, 125), _winSize.width, ads.height);
    _adsBanner->setIgnoreAnchorPointForPosition(false);
    // With the anchor at the top left, the banner's y is its upper edge. All positions in
    // refreshAdBanner rely on this.
    _adsBanner->setAnchorPoint(Vec2(0, 1));
    // Parked out of sight: with an ad height of 100 the upper edge lies 105 above the visible top
    // and the lower edge 5 above it.
    _adsBanner->setPosition(0, _visibleRect.getMaxY() + ads.height + kBannerMargin);
    addChild(_adsBanner, kAdsBannerZOrder);
    // Must match the parked position, because refreshAdBanner moves things only when the
    // visibility differs from this flag. The call with 0 then places the banner at once if an ad
    // is already showing.
    _bannerShown = false;
    refreshAdBanner(0);
    engine::Action* refresh = _adsBanner->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::DelayTime::create(kBannerRefreshInterval),
                                 engine::CallFunc::create([this] { refreshAdBanner(kBannerRefreshInterval); }))));
    // This tag has to differ from the move tag: moveTo stops every action under the move tag on
    // this same node and would end the polling with it.
    refresh->setTag(kTagAdsBannerRefresh);
}

// Brings the banner and the edge layer beside it in line with the real ad. Only a change of
// visibility does anything, so the poll every 0.2 seconds does not restart a running slide.
void PBase::refreshAdBanner(float duration) {
    if (!_adsBanner) return;
    const bool visible = ZQUtils::isAdsReallyVisible();
    if (visible == _bannerShown) return;
    _bannerShown = visible;
    const float height = adsBannerHeight();
    const float top = _visibleRect.getMaxY();
    const float bottom = _visibleRect.getMinY();
    // A last position of -1 is taken as an ad at the top, which pairs with edge layer A; any other
    // value means the bottom and edge layer B.
    const bool atTop = ZQUtils::getAdsLastPosY() == -1;
    ZQLayer* edge = atTop ? _edgeLayerA : _edgeLayerB;
    // Targets are worked out from the saved position, not the current one, so repeated showing and
    // hiding cannot add up to a drift.
    const Vec2 saved = edge->getSavedPosition();
    const float outside = atTop ? top + height + kBannerMargin : bottom - kBannerMargin;
    if (visible) {
        // Starts from outside the chosen edge, since the banner may still be parked at the
        // opposite one.
        _adsBanner->setPosition(0, outside);
        // Example with a visible area from 0 to 1280 and a height of 100: at the top the banner
        // goes from 1385 to 1280 and layer A shifts by -110; at the bottom it goes from -5 to 100
        // and layer B shifts by +110.
        moveTo(_adsBanner, Vec2(0, atTop ? top : bottom + height), duration);
        moveTo(edge, saved + Vec2(0, atTop ? -(height + kEdgeShift) : height + kEdgeShift), duration);
    } else {
        moveTo(_adsBanner, Vec2(0, outside), duration);
        moveTo(edge, saved, duration);
    }
}

// ---------------------------------------------------------------- screenshot dialog

void PBase::showSnapshot(const char* imageFile) {
    onSnapshotBefore();
    voice().playSound("Common:11");
    engine::Sprite* picture = imageFile ? engine::Sprite::create(imageFile) : nullptr;
    // A picture that fails to load or has no width is skipped, as the scale divides by the width.
    // Scaling by width alone keeps the proportions, so the height may not fill the screen.
    if (picture && picture->getContentSize().width > 0) {
        picture->setScale(_visibleSize.width / picture->getContentSize().width);
        picture->setAnchorPoint(Vec2::ZERO);
        picture->setPosition(_visibleOrigin);
        addChild(picture, kSnapshotPictureZOrder);
    }
    engine::Sprite* icon = engine::Sprite::create("appIcon.png");
    if (icon) {
        icon->setScale(TO_SCALE_HEIGHT);
        icon->setAnchorPoint(Vec2(1, 0));
        icon->setPosition(_visibleRect.getMaxX() - kIconMargin, _visibleRect.getMinY() + kIconMargin);
        addChild(icon, kSnapshotPictureZOrder);
    }
    // Must come after the picture and icon are added and before they are removed, or they would be
    // missing from the shot.
    engine::Texture2D* shot = ZQUtils::captureScreen(this, true);
    if (KXSnapshotLayerJson* dialog = KXSnapshotLayerJson::snapShow(kSnapshotLayout, shot, nullptr, 0)) {
        dialog->setOnButtonClick([this](Node* node, ZQTouchEvent* event) { onSnapshotClick(node, event); });
        dialog->setButtonLabelString("text1", messageText("snapshot:share").c_str());
        dialog->setButtonLabelString("text2", messageText("snapshot:email").c_str());
        dialog->setButtonLabelString("text3", messageText("snapshot:photos").c_str());
    }
    if (icon) icon->removeFromParentAndCleanup(true);
    // Having a parent tells that the picture was really added above.
    if (picture && picture->getParent()) {
        // Holds the texture past the sprite's removal, so the pointer given to the cache is still
        // valid.
        engine::RefPtr<engine::Texture2D> texture(picture->getTexture());
        picture->removeFromParentAndCleanup(true);
        engine::TextureCache::getInstance()->removeTexture(texture.get());
    }
    onSnapshotAfter();
}

// Clears the controls and ads out of the shot. The click layer returns in onSnapshotAfter, the
// rest in onSnapshotClosed.
void PBase::onSnapshotBefore() {
    if (_popupMenu) _popupMenu->setVisible(false);
    if (_adsBanner) _adsBanner->setVisible(false);
    ZQUtils::hideAds();
    // No duration: if the ads already report hidden, the edge layers jump back before the capture
    // and are not caught halfway through a slide.
    refreshAdBanner(0);
    _clickLayer->setVisible(false);
}

void PBase::onSnapshotAfter() { _clickLayer->setVisible(true); }

void PBase::onSnapshotClosed() {
    if (_popupMenu) _popupMenu->setVisible(true);
    if (_adsBanner) _adsBanner->setVisible(true);
    showGameAds();
    Common::showChartBoost(static_cast<ZQChartboostLocation>(0), true, false);
}

// Dispatches on the node names of the snapshot layout, so renaming a button there silently
// disconnects it here.
void PBase::onSnapshotClick(Node* node, ZQTouchEvent*) {
    if (!node) return;
    const std::string& name = node->getName();
    if (name == "button1") {
        voice().playCommonBtnClickedSound();
        const std::string path = ZQUtils::saveLastScreenShot(true, false);
        ZQUtils::sharePhoto(path.c_str(), "", templateSetting("socialAppId", "ostrel-lacquara").c_str());
    } else if (name == "button2") {
        voice().playCommonBtnClickedSound();
        // Loads the template values before valueOf reads them below.
        CommonTemplate::InitData();
        // The store address takes the place of "%s" in the mail text; the path of the saved
        // screenshot is then appended directly, with no separator.
        const std::string text = ZQUtils::replace(CommonTemplate::valueOf("Google:EMAIL_SHARE").c_str(), "%s",
                                                  CommonTemplate::valueOf("Google:THIS_APP_STORE_URL_LONG").c_str());
        ZQUtils::callaction_void(2, (text + ZQUtils::saveLastScreenShot(true, false)).c_str());
    } else if (name == "button3") {
        if (!ZQUtils::canClick("photos", 2000)) return;
        voice().playCommonBtnClickedSound();
        if (ZQUtils::hasAndroidPermission(AndroidPermissionWriteExternalStorage)) {
            game_log::debug(__func__, "Check Write External Storage Permission : Granted.");
            ZQUtils::saveLastScreenShotToSystemAlbum(kAlbumName, true, false);
        } else {
            game_log::debug(__func__, "Check Write External Storage Permission : Not Granted. Request The Permission.");
            // This branch only asks for the permission; it does not save the picture itself.
            ZQUtils::requestAndroidPermission(AndroidPermissionWriteExternalStorage);
        }
    } else if (name == "close") {
        playKey("Common:close");
        onSnapshotClosed();
    }
}

// ---------------------------------------------------------------- info dialog

void PBase::showInfoDialog() {
    playKey("Common:popup");
    ZQLayerJson* layout = ZQLayerJson::create(kInfoLayout);
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!layout || !scene) return;
    layout->setIgnoreAnchorPointForPosition(false);
    layout->setAnchorPoint(Vec2(0.5f, 0.5f));
    layout->setPosition(_winSize.width / 2, _winSize.height / 2);
    // An optional layer of the layout whose scaled size is the limit for the texts; without it the
    // labels keep their size.
    Node* limited = layout->getSubLayer("text_limited");
    for (const char* name : {"contact_us", "like_us", "rate_us"}) {
        Node* entry = layout->getSubNode(name);
        auto* label = entry ? dynamic_cast<engine::Label*>(entry->getChildByName("text")) : nullptr;
        if (!label) continue;
        // The node name doubles as the message key, for example "info:rate_us", so layout and text
        // table must use the same names.
        label->setString(messageText(std::string("info:") + name));
        if (limited) {
            fitLabel(label, engine::Size(limited->getContentSize().width * limited->getScaleX(),
                                         limited->getContentSize().height * limited->getScaleY()));
        }
    }
    // Set before the dialog is created, so the tag is already in place when the dialog receives
    // the layout.
    if (Node* close = layout->getSubNode("close")) close->setTag(KXModalDialog::kTagCloseButton);
    KXModalDialog* dialog = KXModalDialog::create(layout, true);
    if (!dialog) return;
    for (const char* name : {"close", "like_us", "contact_us", "rate_us"}) {
        // The callback keeps this and the dialog as plain pointers; both must still exist when a
        // button is clicked.
        layout->setSubNodeOnClick(
            name, [this, dialog](Node* node, ZQTouchEvent*) { onInfoDialogClick(node, dialog); }, 2, 0, true);
    }
    // Added to the running scene, not to this node, so it does not follow this node's position or
    // visibility.
    scene->addChild(dialog);
    dialog->show(KXModalDialogAnimationBounce);
}

// Only "close" ends the dialog; the other entries open their target and leave it standing.
void PBase::onInfoDialogClick(Node* node, KXModalDialog* dialog) {
    const std::string& name = node->getName();
    if (name == "close") {
        playKey("Common:close");
        dialog->close(KXModalDialogAnimationShownType);
        return;
    }
    playKey("Common:button");
    CommonTemplate::InitData();
    if (name == "like_us") {
        const bool chinese = ConfigLanguageSetting::instance()->getCurLanguage() == 1;
        ZQUtils::openURL(chinese ? templateSetting("makerWebUrlChinese", "https://www.ostrel.example/cn/").c_str()
                                 : templateSetting("makerWebUrl", "https://www.ostrel.example/").c_str());
    } else if (name == "contact_us") {
        const std::string mail = CommonTemplate::valueOf("Google:EMAIL_FEEDBACK") + ZQUtils::callaction_retstr(18, "");
        ZQUtils::callaction_void(2, mail.c_str());
    } else if (name == "rate_us") {
        ZQUtils::promptForRating(nullptr, "", CommonTemplate::valueOf("Google:THIS_APP_STORE_URL").c_str(), false);
    }
}

// ---------------------------------------------------------------- alert tips

void PBase::addAlertTip(AlertTipBase* tip) {
    if (!tip) return;
    _alertTips.emplace_back(tip);
    addChild(tip, kAlertZOrder);
}

// Shows one tip and passes itself as the done callback, so the chain runs until the list is empty.
// Tips are taken from the end: A, B, C added in this order appear as C, B, A.
void PBase::showTipsOneByOne() {
    if (_alertTips.empty()) return;
    // Taken from the queue first: the tip may report done at once.
    engine::RefPtr<AlertTipBase> tip = _alertTips.back();
    _alertTips.pop_back();
    tip->showTip([this] { showTipsOneByOne(); });
}
