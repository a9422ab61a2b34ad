/*
 * Presents a list of goods one at a time, reusing a single pop-up for all of them. A tap closes
 * the current page, the end of the closing animation advances the page index, and the layer is
 * then refilled and shown again until the list is used up. The tutorial guide is paused from
 * onEnter() until the last page is tapped or the layer leaves the scene. On leaving, either the
 * stored callback runs or the experience among the goods is checked for a level-up.
 */
#include "game/common/AwardLayer.h"

#include "PBase.h"
#include "config/GoodsTables.h"
#include "data/GameData.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/utils/GameLog.h"
#include "game/common/DialogLayout.h"
#include "game/common/LeveUpView.h"
#include "game/common/VoiceController.h"
#include "game/guide/GuideModel.h"
#include "utils/Utils4Me.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInterval.h"
#include "engine/data/JsonTree.h"
#include "engine/nodes/Label.h"

namespace {

const char* soundOf(const std::string& goodsId) {
    if (goodsId == "1001") return "Common:08";
    if (goodsId == "1002") return "Common:09";
    if (goodsId == "1004") return "Common:10";
    return "Common:20";
}

GuideModel& guide() { return *morvaxen::Singleton<GuideModel>::getInstance(); }

}  // namespace

// Takes the member name as goods id and the number as count; members that are not numbers are
// skipped. {"1001": 50, "note": "x"} gives one item, and anything but an object gives none.
AwardLayer::Items AwardLayer::itemsOf(const engine::JsonNode& rewards) {
    Items items;
    if (!rewards.isObject()) return items;
    for (const engine::JsonNode member : rewards) {
        if (member.isNumber()) items.emplace_back(member.name(), member.asInt());
    }
    return items;
}

void AwardLayer::addToScene(AwardLayer* layer) {
    PBase* scene = morvaxen::Singleton<GameData>::getInstance()->getPBase();
    if (!layer) return;
    if (!scene) {
        game_log::warn("AwardLayer::showView", "no current scene: the awards are not shown");
        return;
    }
    layer->show(KXModalDialogAnimationBackOut, true);
    scene->addView(layer, LOCAL_ZORDER_TOP_POPUP);
}

void AwardLayer::showView(const engine::JsonNode& rewards) { addToScene(create(rewards)); }

void AwardLayer::showView(const std::string& goodsId, int count) { addToScene(create(goodsId, count)); }

AwardLayer* AwardLayer::create(const engine::JsonNode& rewards) {
    auto* layer = new AwardLayer();
    if (!layer->initWithItems(itemsOf(rewards))) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

AwardLayer* AwardLayer::create(const std::string& goodsId, int count) {
    auto* layer = new AwardLayer();
    if (!layer->initWithItems({{goodsId, count}})) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool AwardLayer::initWithItems(const Items& items) {
    _items = items;
    initSceneJson(kLayout);
    if (!_layout || !KXModalDialogEx::init(_layout, false)) return false;
    initView();
    return true;
}

void AwardLayer::initSceneJson(const char* file) {
    if (_layout) return;
    _layout = dialog_layout::loadCentred(file);
    if (!_layout) return;
    _light = dynamic_cast<ZQSprite*>(dialog_layout::node(_layout, "bg_night"));
    engine::Node* holder = dialog_layout::node(_layout, "bg_icon");
    _icon = dynamic_cast<ZQSprite*>(dialog_layout::child(holder, "icon", file));
    _num = dialog_layout::childLabel(holder, "num", file);
}

void AwardLayer::initView() {
    // Also covers an empty list, where index 0 already equals the size. Removal is put off because
    // during init() the layer has no parent yet to be removed from.
    if (_pageIndex >= static_cast<int>(_items.size())) {
        runActionDelay(0.01f, [this] { removeFromParent(); });
        return;
    }
    if (_light) {
        // This method runs again for each page. Without the stop, the rotations would add up and
        // the light would spin faster with every item; one turn takes 4 seconds.
        _light->stopAllActions();
        _light->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, 90.0f)));
        _light->setBlendFunc(engine::BlendFunc::ADDITIVE_PREMULTIPLIED);
    }
    const auto& [goodsId, count] = _items[_pageIndex];
    // A goods id the table lacks keeps the layout's icon.
    if (const Item* row = ConfigDataTemplateXml<Item>::find(goodsId)) {
        if (_icon) _icon->loadSpriteTexture(row->icon.c_str(), false, true);
    } else {
        game_log::warn("AwardLayer::initView", "no Item row for the goods " + goodsId);
    }
    if (_num) _num->setString(std::to_string(count));
    morvaxen::Singleton<VoiceController>::getInstance()->playSound(soundOf(goodsId));
}

void AwardLayer::onEnter() {
    KXModalDialogEx::onEnter();
    guide().insertView(kGuideName, this);
    guide().pause();
    _guidePaused = true;
    setOnDialogCloseDone([this](KXModalDialog*) { onPageStep(); });
    // The tap handler is set only once the page is fully shown, so a tap during the opening
    // animation cannot close it. onPageStep() clears the handler and the next showing sets it
    // again.
    setOnDialogShown([this](KXModalDialog*) {
        auto* content = dynamic_cast<ZQBase*>(getContentNode());
        if (!content) return;
        const engine::Size win = Utils4Me::getWinSize();
        content->setCustomizeTouchRect(engine::Rect(0, 0, win.width, win.height), false);
        content->setOnClick([this](engine::Node*, ZQTouchEvent*) { onPageClose(); });
    });
}

void AwardLayer::onPageClose() {
    close(KXModalDialogAnimationBackOut);
    // With two items, the tap on the first page (0 + 1 < 2) returns here and the guide stays
    // paused; the tap on the second goes on.
    if (_pageIndex + 1 < static_cast<int>(_items.size())) return;
    // The guide is resumed before its step is completed, so that the step does not end on a paused
    // guide.
    releaseGuide();
    const std::string& step = guide().getCurStepId();
    if (step == "10002" || step == "10004" || step == "10005") guide().completeStep();
}

void AwardLayer::onPageStep() {
    ++_pageIndex;
    if (auto* content = dynamic_cast<ZQBase*>(getContentNode())) {
        content->setOnClick(nullptr);
        content->setClickAble(true);
    }
    // The short delay lets the closing callback return before the same dialog is shown again or
    // removed.
    runActionDelay(0.01f, [this] {
        if (_pageIndex < static_cast<int>(_items.size())) {
            initView();
            // Clears what is left of the closing animation on the layer and hides it, so that the
            // next page opens from a fresh state. The light's rotation runs on its own node and
            // goes on.
            stopAllActions();
            setVisible(false);
            show(KXModalDialogAnimationBackOut, true);
        } else {
            removeFromParent();
        }
    });
}

// The registration goes only while it still names this pop-up (a later one may have taken it).
void AwardLayer::releaseGuide() {
    // Reached both from the last tap and from onExit(); the flag makes sure that one pause is
    // answered by one resume.
    if (!_guidePaused) return;
    _guidePaused = false;
    if (guide().getView(kGuideName) == this) guide().removeView(kGuideName);
    guide().resume();
}

void AwardLayer::onExit() {
    KXModalDialogEx::onExit();
    // Covers a layer that is removed without its last page having been tapped.
    releaseGuide();
    // A set callback replaces the level check, so its owner has to deal with any level-up.
    if (_callFun) {
        _callFun();
        return;
    }
    checkLevel();
}

// Adds up all experience entries first, so gains of 30 and 20 are judged as one gain of 50 and
// lead to at most one level-up view. The level before that gain is compared with the present one,
// which means that the experience must already be booked when the layer leaves.
void AwardLayer::checkLevel() {
    if (_items.empty()) return;
    int sum = 0;
    for (const auto& [goodsId, count] : _items) {
        if (goodsId == kExperienceId) sum += count;
    }
    if (sum < 1) return;
    GameData& data = *morvaxen::Singleton<GameData>::getInstance();
    const int oldLevel = data.getOldLevelAndExp(sum, -1).first;
    if (oldLevel != data.getLevel()) LeveUpView::showView(oldLevel);
}
