/*
 * Shows rewards and gained experience in a pop-up whose experience, award and close layers fade in
 * one after another. showView creates the view and adds it to the current scene; init reads the
 * data and loads the layout, and initView fills the layers and starts the animations. showExp must
 * run first because it sets _delay, which showAward extends and showBtn then reads. GameData is
 * expected to include the gain already, since the bar's starting point is worked out backwards
 * from it.
 */
#include "game/nail/NailMoppingResult.h"

#include "PBase.h"
#include "data/GameData.h"
#include "data/Singleton.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/sprite/ZQSpriteImageView.h"
#include "framework/utils/GameLog.h"
#include "game/common/DialogLayout.h"
#include "game/common/LeveUpView.h"
#include "game/common/VoiceController.h"
#include "game/nail/ResultPieces.h"
#include "utils/Utils4Me.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionProgress.h"
#include "engine/base/WeakRef.h"
#include "engine/data/JsonTree.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/ProgressTimer.h"

#include <vector>

namespace {

constexpr float kStep = 0.5f;

VoiceController& voice() { return *morvaxen::Singleton<VoiceController>::getInstance(); }

engine::Node* childOf(engine::Node* parent, const char* name) {
    return parent ? Utils4Me::getChildByName(parent, name) : nullptr;
}

// Show makes the hidden node visible and FadeIn raises its opacity, so both are needed. The node
// should start hidden at opacity 0, as initView leaves the layers.
void fadeInShown(engine::Node* node, float delay, float seconds) {
    if (!node) return;
    node->runAction(engine::Sequence::create(engine::DelayTime::create(delay), engine::Show::create(),
                                             engine::FadeIn::create(seconds)));
}

}  // namespace

NailMoppingResult::~NailMoppingResult() = default;

// The view is handed to autorelease only after init succeeds, so the failure path can delete it
// directly. A caller must add the returned view to a parent to keep it alive.
NailMoppingResult* NailMoppingResult::create(const engine::JsonNode& data) {
    auto* view = new NailMoppingResult();
    if (!view->init(data)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

NailMoppingResult* NailMoppingResult::showView(const engine::JsonNode& data) {
    PBase* scene = morvaxen::Singleton<GameData>::getInstance()->getPBase();
    if (!scene) {
        game_log::warn("NailMoppingResult::showView", "no current scene: the result is not shown");
        return nullptr;
    }
    NailMoppingResult* view = create(data);
    if (view) scene->addView(view, LOCAL_ZORDER_POPUP);
    return view;
}

bool NailMoppingResult::init(const engine::JsonNode& data) {
    if (!ZQLayer::init()) return false;
    result_pieces::readRewards(data, &_rewards, &_experience);
    initSceneJson(kLayout);
    if (_layout) initView();
    return true;
}

// The view swallows every touch of the window while it is up.
void NailMoppingResult::initSceneJson(const char* file) {
    if (_layout) return;
    _layout = dialog_layout::loadCentred(file);
    if (!_layout) return;
    addChild(_layout);
    const engine::Size win = Utils4Me::getWinSize();
    setCustomizeTouchRect(engine::Rect(0, 0, win.width, win.height), false);
    setClickAble(true);
    setTouchSwallowsTouches(true);
    noClickMoveEffect();
}

void NailMoppingResult::initView() {
    _closeLayer = _layout->getSubLayer("skin_layer");
    _awardLayer = _layout->getSubLayer("award_layer");
    _expLayer = _layout->getSubLayer("exp_layer");
    if (_closeLayer) {
        // The short delay lets the click handler return before the view that holds the clicked
        // layer is removed.
        _closeLayer->setOnClick([this](engine::Node*, ZQTouchEvent*) { runActionDelay(0.01f, [this] { removeFromParent(); }); });
    }
    _bar = result_pieces::makeBar(dynamic_cast<engine::Sprite*>(childOf(childOf(_expLayer, "load_bg"), "load")));
    if (auto* icon = dynamic_cast<ZQSpriteImageView*>(_layout->getSubImageView("reward_icon"))) {
        int placed = 0;
        for (const auto& [id, count] : _rewards) {
            // Only icons really added advance the place, so a reward that fails leaves no gap in
            // the row.
            if (result_pieces::addRewardIcon(icon, id, count, placed, kIconSpacing)) ++placed;
        }
        icon->setVisible(false);
    }
    for (engine::Node* layer : {static_cast<engine::Node*>(_closeLayer), static_cast<engine::Node*>(_expLayer),
                                static_cast<engine::Node*>(_awardLayer)}) {
        if (!layer) continue;
        layer->setVisible(false);
        layer->setOpacity(0);
    }
    showExp();
    showAward();
    showBtn();
}

void NailMoppingResult::showExp() {
    fadeInShown(_expLayer, 0, 0.2f);
    engine::Node* frame = childOf(_expLayer, "exp_bg");
    std::vector<engine::Label*> ends;
    // These labels stay hidden while the bar runs; finish brings them back.
    for (const char* name : {"up_exp", "short", "num"}) {
        auto* label = dynamic_cast<engine::Label*>(childOf(frame, name));
        if (!label) continue;
        label->setVisible(false);
        label->setOpacity(0);
        ends.push_back(label);
    }
    auto* upExp = dynamic_cast<engine::Label*>(childOf(frame, "up_exp"));
    auto* missing = dynamic_cast<engine::Label*>(childOf(frame, "num"));
    auto* level = dynamic_cast<engine::Label*>(childOf(frame, "level"));
    GameData& player = *morvaxen::Singleton<GameData>::getInstance();
    // Both values are taken after the gain. With a levelNeed of 500 and exp at 120, the "num"
    // label shows 380.
    const int exp = player.getExp();
    const int lv = player.getLevel();
    if (upExp) upExp->setString("+" + std::to_string(_experience));
    if (missing) missing->setString(std::to_string(result_pieces::levelNeed(lv) - exp));
    const bool sound = _experience > 0;
    if (sound) voice().playSound(result_pieces::kCountSound);
    const auto [oldLevel, oldExp] = player.getOldLevelAndExp(_experience, -1);

    // The callbacks may run after the labels are gone, so they hold weak references and check each
    // one before use.
    std::vector<engine::WeakRef<engine::Label>> shown(ends.begin(), ends.end());
    // Every path through showExp ends here, at once when there is no bar and otherwise after the
    // last fill, so a started counting sound is stopped.
    auto finish = [shown, sound] {
        if (sound) voice().stopSound(result_pieces::kCountSound);
        for (const auto& ref : shown) {
            if (engine::Label* label = ref.get()) {
                label->setVisible(true);
                label->runAction(engine::FadeIn::create(0.1f));
            }
        }
    };
    engine::WeakRef<engine::Label> levelRef(level);
    auto setLevel = [levelRef](int l) {
        if (engine::Label* label = levelRef.get()) label->setString("Lv." + std::to_string(l));
    };
    // Within one level the bar makes a single run: exp 120 after a gain of 50 starts at the share
    // for 70 and ends at the share for 120. _delay is set before the early return, so the later
    // layers keep their timing without a bar.
    if (lv == oldLevel) {
        setLevel(lv);
        _delay = 1.0f;
        if (!_bar) return finish();
        _bar->setPercentage(static_cast<float>(result_pieces::levelPercentInt(exp - _experience, lv)));
        _bar->runAction(engine::Sequence::create(
            engine::ProgressTo::create(kStep, static_cast<float>(result_pieces::levelPercentInt(exp, lv))),
            engine::CallFunc::create(finish)));
        return;
    }
    setLevel(oldLevel);
    // Each level gained adds one fill of kStep seconds. From level 5 to 7 the delay is 1 + 0.5 * 2
    // = 2 seconds, while the three fills take 1.5, leaving half a second before the award.
    _delay = 1.0f + kStep * static_cast<float>(lv - oldLevel);
    const int before = oldLevel;
    auto finishUp = [finish, before] {
        finish();
        LeveUpView::showView(before);
    };
    if (!_bar) return finishUp();
    _bar->setPercentage(static_cast<float>(result_pieces::levelPercentInt(oldExp, oldLevel)));
    std::vector<engine::FiniteTimeAction*> steps;
    engine::WeakRef<engine::ProgressTimer> barRef(_bar);
    // From level 5 to 7 the bar fills twice, with the label changing to 6 and then 7. Each time it
    // drops back to 0 so that the next fill starts from empty.
    for (int i = oldLevel; i < lv; ++i) {
        const int next = i + 1;
        steps.push_back(engine::ProgressTo::create(kStep, 100));
        steps.push_back(engine::CallFunc::create([setLevel, barRef, next] {
            setLevel(next);
            if (engine::ProgressTimer* bar = barRef.get()) bar->setPercentage(0);
        }));
    }
    steps.push_back(engine::ProgressTo::create(kStep, static_cast<float>(result_pieces::levelPercentInt(exp, lv))));
    // The level-up view opens only after the last partial fill, and is given the level from before
    // the gain.
    steps.push_back(engine::CallFunc::create(finishUp));
    _bar->runAction(engine::Sequence::createWithVector(steps));
}

void NailMoppingResult::showAward() {
    fadeInShown(_awardLayer, _delay, 0.3f);
    // Moves the time on by the length of this fade, so the close layer waits for it: without a
    // level-up the award starts at 1.0 seconds and the close layer at 1.3.
    _delay += 0.3f;
}

void NailMoppingResult::showBtn() { fadeInShown(_closeLayer, _delay, 0.3f); }
