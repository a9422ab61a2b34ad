/*
 * Shows the goods and experience of a stage result that has no score, from the server's reply to
 * the tap that closes it. showView makes the view through create and init, which copies the
 * rewards and then asks for two skeletons. The second onLoad call builds the layout, binds its
 * parts, wires the events and starts the show, in that order, since each step uses what the one
 * before set up. The experience bar reveals the continue button through showContinue. The
 * _busyShown flag pairs each busy layer shown with one hide, whichever of the load, the exit or
 * the destructor comes first.
 */
#include "game/nail/NailPlotResultView.h"

#include "PBase.h"
#include "data/GameData.h"
#include "data/Singleton.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/skeleton/ZQSkeletonDataCache.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/sprite/ZQSpriteImageView.h"
#include "framework/utils/GameLog.h"
#include "game/common/DialogLayout.h"
#include "game/common/LeveUpView.h"
#include "game/common/VoiceController.h"
#include "game/mall/PackagePopView.h"
#include "game/nail/ResultPieces.h"
#include "utils/Utils4Me.h"

#include "engine/actions/ActionInterval.h"
#include "engine/base/WeakRef.h"
#include "engine/data/JsonTree.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"

namespace {

constexpr const char* kShownSound = "Common:20";
constexpr float kButtonFade = 0.3f;

// The event carries the address of the parameter, so a listener has to read the value during the
// dispatch and must not keep the pointer.
void dispatchLoading(bool shown) {
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("SmallLoading", &shown);
}

}  // namespace

// Covers a view destroyed without onExit having run, for example one that was made but not added
// to a scene; after an earlier hide the call does nothing.
NailPlotResultView::~NailPlotResultView() { hideBusyLayer(); }

NailPlotResultView* NailPlotResultView::create(const engine::JsonNode& data) {
    auto* view = new NailPlotResultView();
    if (!view->init(data)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

NailPlotResultView* NailPlotResultView::showView(const engine::JsonNode& data) {
    PBase* scene = result_pieces::sceneToShowOn("NailPlotResultView::showView");
    if (!scene) return nullptr;
    NailPlotResultView* view = create(data);
    if (view) scene->addView(view, LOCAL_ZORDER_POPUP);
    return view;
}

// The rewards are read before the loads are asked for, because the last load completion builds the
// icons and the bar from them.
bool NailPlotResultView::init(const engine::JsonNode& data) {
    if (!ZQLayer::init()) return false;
    result_pieces::readRewards(data, &_rewards, &_experience);
    asyncLoadResource();
    return true;
}

void NailPlotResultView::onExit() {
    ZQLayer::onExit();
    hideBusyLayer();
}

void NailPlotResultView::hideBusyLayer() {
    if (!_busyShown) return;
    _busyShown = false;
    dispatchLoading(false);
}

// Each load reaches the view through a weak handle: one that ends after the view has gone is
// dropped (the view hid its busy layer when it went).
void NailPlotResultView::asyncLoadResource() {
    dispatchLoading(true);
    // Set before the loads are queued, so that a completion finds the flag up however early it
    // comes.
    _busyShown = true;
    ZQSkeletonDataCache* cache = ZQSkeletonDataCache::getInstance();
    engine::WeakRef<NailPlotResultView> self(this);
    auto done = [self](std::string json, std::string atlas, void* user) {
        if (NailPlotResultView* view = self.get()) view->onLoad(json, atlas, user);
    };
    cache->addSkeletonDataAsync(result_pieces::kLightSkeleton, result_pieces::kLightAtlas, nullptr, done);
    cache->addSkeletonDataAsync(result_pieces::kBoxSkeleton, result_pieces::kBoxAtlas, nullptr, done);
}

// The loaded data is held from here on; a purge between the worker's load and this completion
// took it out of the cache again, so it is read once more here (a failed load fails again,
// logged, and its animation is left out).
void NailPlotResultView::onLoad(const std::string& json, const std::string& atlas, void*) {
    // Counted before the data is looked at, so a failed load moves the view on as well; otherwise
    // the busy layer would stay up waiting for it.
    ++_loaded;
    if (ZQSkeletonData* data = ZQSkeletonDataCache::getInstance()->addSkeletonData(json.c_str(), atlas.c_str())) {
        _held.emplace_back(data);
    }
    if (_loaded != kLoads) return;
    hideBusyLayer();
    initSceneJson(kLayout);
    // bindNode and initEvent use _layout without a check, so the build has to stop here when the
    // layout could not be made.
    if (!_layout) return;
    bindNode();
    initEvent();
    initView();
}

void NailPlotResultView::initSceneJson(const char* file) {
    if (_layout) return;
    _layout = dialog_layout::loadCentred(file);
    if (_layout) addChild(_layout);
}

// The pointers are borrowed from the layout, which stays a child of the view. Any of them may be
// null when the layout lacks the part, so later steps check them.
void NailPlotResultView::bindNode() {
    _awardLayer = _layout->getSubLayer("award_layer");
    _continueBtn = _layout->getSubSprite("button_continue");
    _expLayer = _layout->getSubLayer("exp_layer");
}

void NailPlotResultView::initEvent() {
    if (_continueBtn) {
        _continueBtn->setOnClick([this](engine::Node*, ZQTouchEvent*) { onContinueClicked(); });
    } else {
        game_log::error("NailPlotResultView::initEvent", std::string(kLayout) + " has no button_continue");
    }
    // Nothing below the view takes a touch while it is up.
    if (ZQSpriteImageView* background = _layout->getSubImageView("bg_01")) {
        background->setClickAble(true);
        background->setTouchSwallowsTouches(true);
        background->noClickMoveEffect();
    }
}

void NailPlotResultView::initView() {
    // Hiding comes before showAward, which makes the award layer visible again. The casts give the
    // braced list the single element type the loop needs.
    for (engine::Node* node : {static_cast<engine::Node*>(_awardLayer), static_cast<engine::Node*>(_expLayer),
                               static_cast<engine::Node*>(_continueBtn)}) {
        if (node) node->setVisible(false);
    }
    showAward();
    morvaxen::Singleton<VoiceController>::getInstance()->playSound(kShownSound);
}

void NailPlotResultView::showAward() {
    if (auto* icon = _layout->getSubImageView("reward_icon")) {
        int placed = 0;
        for (const auto& [id, count] : _rewards) {
            // The slot number rises only when an icon was really added, so a skipped good leaves
            // no gap: with the second of three goods left out, the third takes slot 1, 130 from
            // the template.
            if (result_pieces::addRewardIcon(icon, id, count, placed, kIconSpacing)) ++placed;
        }
        icon->setVisible(false);
    }
    engine::Node* panel = _awardLayer ? Utils4Me::getChildByName(_awardLayer, "reward_bg") : nullptr;
    result_pieces::dropIn(panel, 30.0f, 0.25f);
    if (_awardLayer) _awardLayer->setVisible(true);
    addBoxAni();
    showExp();
}

void NailPlotResultView::addBoxAni() { result_pieces::addRewardBox(_awardLayer); }

// Either outcome brings the continue button first and then its pop-up. When the bar cannot run,
// neither callback is relied on and only the button comes.
void NailPlotResultView::showExp() {
    result_pieces::LevelBar::Options options;
    options.rise = 15.0f;
    options.onSameLevel = [this] {
        showContinue();
        PackagePopView::showNewPackage();
    };
    options.onLevelChanged = [this](int oldLevel) {
        showContinue();
        LeveUpView::showView(oldLevel);
    };
    // Without the bar's parts the way on still comes.
    if (!result_pieces::LevelBar::run(_expLayer, _experience, options)) showContinue();
}

void NailPlotResultView::showContinue() {
    if (!_continueBtn) return;
    _continueBtn->setVisible(true);
    _continueBtn->setOpacity(0);
    _continueBtn->runAction(engine::FadeIn::create(kButtonFade));
}

void NailPlotResultView::onContinueClicked() {
    // The removal is put off so that the view is not taken down from inside the click handler of
    // its own button; listeners of the close event still find it in place.
    runActionDelay(kRemoveDelay, [this] { removeFromParent(); });
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(kCloseEvent);
}
