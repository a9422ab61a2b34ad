/*
 * Loads a skeleton in the background, then builds and animates a level-up panel that can be
 * dismissed only at the end of its entrance. init() merely starts the load; the answer runs
 * onLoadRes(), which makes the layout and lets initView() fill in the labels and chain the
 * animations. The chain runs from the rising panel to the close cue to the click handler on the
 * background, and a missing panel or cue shortens it instead of breaking it.
 */
#include "game/common/LeveUpView.h"

#include "PBase.h"
#include "config/ProgressTables.h"
#include "data/GameData.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/skeleton/ZQSkeletonAnimation.h"
#include "framework/skeleton/ZQSkeletonDataCache.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/sprite/ZQSpriteImageView.h"
#include "framework/utils/GameLog.h"
#include "game/common/DialogLayout.h"
#include "game/guide/GuideModel.h"
#include "game/mall/PackagePopView.h"
#include "utils/TextFormat.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/WeakRef.h"
#include "engine/events/EventDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Director.h"

namespace {

// The event carries the address of this call's own bool, so a listener has to read it during the
// dispatch and must not keep the pointer.
void dispatchLoading(bool shown) {
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("SmallLoading", &shown);
}

// Rows are keyed by the level as decimal text, "12" for level 12. The result is null for a level
// outside the table, and callers check for that.
const Experience* experienceRow(int level) {
    return ConfigDataTemplateXml<Experience>::find(std::to_string(level));
}

void setText(engine::Label* label, const std::string& text) {
    if (label) label->setString(text);
}

}  // namespace

void LeveUpView::showView(int oldLevel) {
    PBase* scene = morvaxen::Singleton<GameData>::getInstance()->getPBase();
    if (!scene) {
        game_log::warn("LeveUpView::showView", "no current scene: the level-up is not shown");
        return;
    }
    if (LeveUpView* view = create(oldLevel)) scene->addView(view, LOCAL_ZORDER_POPUP);
}

// A view whose init fails was never handed to autorelease, so it is deleted directly. A good one
// is autoreleased and lives on only if a parent takes it, as addView() does in showView().
LeveUpView* LeveUpView::create(int oldLevel) {
    auto* view = new LeveUpView(oldLevel);
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

// Success means only that the load was started: getLayout() stays null and the view shows nothing
// until the answer arrives.
bool LeveUpView::init() {
    if (!ZQLayer::init()) return false;
    asyncLoadResource();
    return true;
}

// The load reaches the pop-up through a weak reference: a pop-up taken away meanwhile (its
// scene replaced) is not touched, but the busy overlay it asked for is still hidden.
void LeveUpView::asyncLoadResource() {
    // Sent before the load starts, so that the matching false in the callback comes after it
    // however soon the answer is there.
    dispatchLoading(true);
    engine::WeakRef<LeveUpView> self(this);
    ZQSkeletonDataCache::getInstance()->addSkeletonDataAsync(kSkeleton, kAtlas, nullptr,
                                                             [self](std::string, std::string, void*) {
                                                                 dispatchLoading(false);
                                                                 if (LeveUpView* view = self.get()) view->onLoadRes();
                                                             });
}

void LeveUpView::onLoadRes() {
    initSceneJson(kLayout);
    if (_layout) initView();
}

void LeveUpView::initSceneJson(const char* file) {
    if (_layout) return;
    _layout = dialog_layout::loadCentred(file);
    if (_layout) addChild(_layout);
}

void LeveUpView::onEnter() { ZQLayer::onEnter(); }

void LeveUpView::onExit() {
    ZQLayer::onExit();
    PackagePopView::showNewPackage();
    morvaxen::Singleton<GuideModel>::getInstance()->find();
}

// The old level itself is left out: from 4 to 6 the rewards of rows 5 and 6 are added. If the new
// level is not above the old one the loop does not run and the sum is 0.
int LeveUpView::rewardSum(int oldLevel, int newLevel) {
    int sum = 0;
    for (int level = oldLevel + 1; level <= newLevel; ++level) {
        if (const Experience* row = experienceRow(level)) sum += row->reward;
    }
    return sum;
}

void LeveUpView::initView() {
    auto* background = dynamic_cast<ZQSpriteImageView*>(dialog_layout::node(_layout, "bg"));
    if (background) {
        // The background takes touches from the start but gets its click handler only in closable,
        // so taps during the entrance neither close the pop-up nor reach what lies beneath.
        background->setClickAble(true);
        background->setTouchSwallowsTouches(true);
        background->noClickMoveEffect();
    }
    // Read when the view is built, not when it was created, so a further level gained during the
    // load is included in both the label and the reward sum.
    const int level = morvaxen::Singleton<GameData>::getInstance()->getLevel();
    setText(_layout->getSubLabel("level_old"), "Lv." + std::to_string(_oldLevel));
    setText(_layout->getSubLabel("level_new"), "Lv." + std::to_string(level));
    engine::Label* oldCap = _layout->getSubLabel("num1");
    if (const Experience* row = experienceRow(_oldLevel)) setText(oldCap, std::to_string(row->energy));
    if (const Experience* row = experienceRow(level)) setText(_layout->getSubLabel("num2"), std::to_string(row->energy));
    if (oldCap) oldCap->setScale(0.5f);
    if (engine::Label* reward = _layout->getSubLabel("reward_num")) {
        // The label's own text is the format and is overwritten with the result, so this can be
        // done only once per layout; a second pass would find no placeholder left.
        reward->setString(TextFormat::format(reward->getString(), {rewardSum(_oldLevel, level)}));
    }

    // The scene's purge of unused cached data may have dropped the entry between the worker's
    // load and this answer: it is read again here rather than shown without its animation.
    ZQSkeletonDataCache* cache = ZQSkeletonDataCache::getInstance();
    ZQSkeletonData* data = cache->getSkeletonData(kSkeleton);
    if (!data) data = cache->addSkeletonData(kSkeleton, kAtlas);
    if (data) {
        engine::Node* holder = dialog_layout::node(_layout, "flash_layer");
        ZQSkeletonAnimation* flash = holder ? ZQSkeletonAnimation::createWithData(data) : nullptr;
        if (flash) {
            flash->setPosition(engine::Vec2::ZERO);
            holder->addChild(flash);
            // "appear" plays once; "idle" is queued behind it and loops for as long as the pop-up
            // stays.
            flash->playAnimation("appear", false);
            flash->addAnimation("idle", true);
        }
    } else {
        game_log::error("LeveUpView::initView", std::string("no skeleton data: ") + kSkeleton);
    }

    engine::Node* cue = dialog_layout::node(_layout, "close");
    if (cue) {
        // The cue starts invisible and at 0.8 scale, so it stays out of sight while the panel
        // rises and then grows to full size as it fades in.
        cue->setOpacity(0);
        cue->setScale(0.8f);
    }
    // These lambdas run from actions after initView() has returned, so they capture pointers by
    // value. The actions run on nodes inside this view's layout.
    auto closable = [this, background] {
        _closable = true;
        if (background) {
            background->setOnClick([this](engine::Node*, ZQTouchEvent*) {
                runActionDelay(0.01f, [this] { removeFromParent(); });
            });
        }
    };
    // Without a cue the pop-up becomes closable as soon as the panel has risen, after 0.6 s;
    // without a panel the rise is skipped as well.
    auto showCue = [cue, closable] {
        if (!cue) {
            closable();
            return;
        }
        cue->runAction(engine::Sequence::create(
            engine::Spawn::create(engine::FadeIn::create(kCueSeconds), engine::ScaleTo::create(kCueSeconds, 1.0f)),
            engine::CallFunc::create(closable)));
    };
    engine::Node* panel = dialog_layout::node(_layout, "up_bg");
    if (!panel) {
        showCue();
        return;
    }
    // The layout's position is the end point, so it is saved before the panel is moved down: a
    // panel placed at y 600 starts at 350 and returns to 600, overshooting a little because of the
    // back easing.
    const engine::Vec2 place = panel->getPosition();
    panel->setOpacity(0);
    panel->setPosition(place - engine::Vec2(0, kRiseDistance));
    panel->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::FadeIn::create(kRiseSeconds),
                              engine::EaseBackOut::create(engine::MoveTo::create(kRiseSeconds, place))),
        engine::CallFunc::create(showCue)));
}
