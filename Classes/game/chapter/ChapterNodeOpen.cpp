/*
 * Fills the pop-up for one stage from the chapter, goods and player models and turns its taps into
 * a scene change or a sweep request. Creation runs init, initSceneJson and initView in that order,
 * since each later step uses the ids or the layout pointer set before it. A start goes through
 * onStartClicked, then perhaps a dialogue that ends in onDialogueFinished, then enterStage;
 * _started holds off a second start and _entered a second scene. While the pop-up is in a scene,
 * three listeners carry model changes back into the stars, the sweep buttons and the labels in
 * _holdingLabels.
 */
#include "game/chapter/ChapterNodeOpen.h"

#include "PBase.h"
#include "SceneManager.h"
#include "config/ChapterTables.h"
#include "config/GoodsTables.h"
#include "config/TextTables.h"
#include "data/GameData.h"
#include "data/ItemModel.h"
#include "data/Singleton.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/sprite/ZQSpriteImageView.h"
#include "framework/utils/GameLog.h"
#include "game/chapter/ChapterDialogueView.h"
#include "game/chapter/ChapterModel.h"
#include "game/common/CommonCreateTipPop.h"
#include "game/common/DialogLayout.h"
#include "game/common/MsgBox.h"
#include "game/common/SceneEntry.h"
#include "game/common/VoiceController.h"
#include "game/guide/GuideModel.h"
#include "game/nail/NailEnterData.h"
#include "game/nail/NailPlotResultView.h"
#include "sdks/quillmere/QuillmereHelper.h"
#include "utils/AnyValue.h"
#include "utils/Utils4Me.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/WeakRef.h"
#include "engine/data/JsonTree.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Director.h"

namespace {

constexpr const char* kEnergyId = "1004";
constexpr int kGuideStagePopUp = 4;
constexpr float kTipDelay = 0.8f;
constexpr float kTipSeconds = 0.8f;
constexpr float kTipStartScale = 0.8f;
constexpr float kTipOutSeconds = 0.5f;

ChapterModel& chapters() { return *morvaxen::Singleton<ChapterModel>::getInstance(); }
GameData& gameData() { return *morvaxen::Singleton<GameData>::getInstance(); }
GuideModel& guide() { return *morvaxen::Singleton<GuideModel>::getInstance(); }
VoiceController& voice() { return *morvaxen::Singleton<VoiceController>::getInstance(); }
engine::EventDispatcher* dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }

// "1001" and "1003" show no holding.
bool showsHolding(const std::string& goodsId) { return goodsId != "1001" && goodsId != "1003"; }

// Null for a missing parent, a missing child or a child that is not a label, so one test by the
// caller covers all three.
engine::Label* labelChild(engine::Node* parent, const char* name) {
    return parent ? dynamic_cast<engine::Label*>(parent->getChildByName(name)) : nullptr;
}

// Does nothing when the parent has no ZQSprite child named "icon"; the rest of the reward is still
// shown.
void loadIcon(engine::Node* parent, const std::string& file) {
    auto* icon = parent ? dynamic_cast<ZQSprite*>(parent->getChildByName("icon")) : nullptr;
    if (icon) icon->loadSpriteTexture(file.c_str(), false, true);
}

// Reads an event's payload whether it was sent with a type or as a bare pointer. A payload
// recorded with another type gives null instead of a wrong cast; only one without a recorded type
// is taken to be a T, so the sender must keep to that.
template <class T>
T* dataOf(engine::EventCustom* event) {
    if (T* typed = event->getUserDataAs<T>()) return typed;
    return event->getUserDataType() ? nullptr : static_cast<T*>(event->getUserData());
}

}  // namespace

ChapterNodeOpen::~ChapterNodeOpen() = default;

ChapterNodeOpen* ChapterNodeOpen::create(const std::string& chapterId, const std::string& stageId) {
    return engine::createWith<ChapterNodeOpen>(chapterId, stageId);
}

ChapterNodeOpen* ChapterNodeOpen::showView(const std::string& chapterId, const std::string& stageId) {
    return dialog_layout::showOnScene<ChapterNodeOpen>(LOCAL_ZORDER_POPUP, chapterId, stageId);
}

// The ids are stored before the checks because stageRow() reads them. Both the model's stage entry
// and a table row must exist, and initView relies on this when it uses the row without a test.
bool ChapterNodeOpen::init(const std::string& chapterId, const std::string& stageId) {
    _chapterId = chapterId;
    _stageId = stageId;
    if (!chapters().getChapterNodeData(chapterId, stageId) || !stageRow()) {
        game_log::warn("ChapterNodeOpen::init", "no stage " + stageId + " in chapter " + chapterId);
        return false;
    }
    initSceneJson(kLayout);
    // A layout that did not load leaves _layout null. It is tested before the base init is given
    // it, and initView afterwards uses it untested.
    if (!_layout || !KXModalDialogEx::init(_layout, true)) return false;
    initView();
    return true;
}

void ChapterNodeOpen::initSceneJson(const char* file) {
    // A second call keeps the layout already loaded.
    if (_layout) return;
    _layout = dialog_layout::loadCentred(file);
}

// Prefers the row attached to the model's stage entry and falls back on a table lookup by stage id
// alone. The result can be null, so the tap handlers test it each time.
const ChapterNode* ChapterNodeOpen::stageRow() const {
    const ChapterNodeData* stage = chapters().getChapterNodeData(_chapterId, _stageId);
    return stage && stage->config ? stage->config : chapters().getChapterNodeConf(_stageId);
}

// Read from the model at each call and not cached, so a sweep tap is judged by the stars of that
// moment. An unknown stage counts as 0 stars, which refuses sweeps.
int ChapterNodeOpen::stageStars() const {
    const ChapterNodeData* stage = chapters().getChapterNodeData(_chapterId, _stageId);
    return stage ? stage->star : 0;
}

void ChapterNodeOpen::initView() {
    _panel = _layout->getSubImageView("bg_up_layer");
    if (_panel) {
        // The panel takes and swallows its touches so that a tap on an empty part of it does not
        // pass on to what lies behind.
        _panel->setClickAble(true);
        _panel->noClickMoveEffect();
        _panel->setTouchSwallowsTouches(true);
    }
    dialog_layout::closeOnTapOnceShown(this, 2);
    _name = _layout->getSubLabel("Text_chapter");
    _rewardLayer = _layout->getSubImageView("reward_layer");
    _rewardTemplate = _layout->getSubImageView("reward_icon");
    _cost = _layout->getSubLabel("cast_num");
    _sweepOnce = _layout->getSubImageView("button_Mop");
    _sweepFive = _layout->getSubImageView("button_times");
    _start = _layout->getSubImageView("button_star");
    _tips = dialog_layout::node(_layout, "tips_layer");
    if (_tips) {
        _tips->setVisible(false);
        // Opacity has to cascade, or the fades in showTipAni and hideTipAni would change this node
        // alone and not its children.
        _tips->setCascadeOpacityEnabled(true);
    }
    if (ZQSprite* gm = _layout->getSubSprite("Sprite_1")) {
        gm->setVisible(false);
        gm->setOnClick([this](engine::Node*, ZQTouchEvent*) { onGmPassClicked(); });
    }

    const ChapterNode* row = stageRow();
    if (_name) _name->setString(row->name);
    if (_cost) _cost->setString(std::to_string(row->eng));
    showStars(stageStars());
    if (_start) _start->setOnClick([this](engine::Node*, ZQTouchEvent*) { onStartClicked(); });
    if (_sweepOnce) _sweepOnce->setOnClick([this](engine::Node*, ZQTouchEvent*) { onSweepOnceClicked(); });
    if (_sweepFive) _sweepFive->setOnClick([this](engine::Node*, ZQTouchEvent*) { onSweepFiveClicked(); });
    showSweepLook(stageStars(), row->stageType);
    fillRewards(*row);
}

// Sets each star either way, so it can run again after a clear. With 2 stars, "star1" and "star2"
// show their "yes" child and "star3" hides it.
void ChapterNodeOpen::showStars(int star) {
    for (int i = 1; i <= 3; ++i) {
        engine::Node* frame = _layout->getSubSprite(("star" + std::to_string(i)).c_str());
        engine::Node* lit = frame ? frame->getChildByName("yes") : nullptr;
        if (lit) lit->setVisible(star >= i);
    }
}

// Only the look: the handlers make their own test.
void ChapterNodeOpen::showSweepLook(int star, int stageType) {
    // Two stars grey the buttons for any stage type; three stars turn them normal unless the stage
    // is a story stage.
    const bool grey = star < 3 || stageType == ChapterNode::kStoryStage;
    for (ZQSpriteImageView* button : {_sweepOnce, _sweepFive}) {
        if (button) button->setGrayEnabled(grey, true);
    }
}

void ChapterNodeOpen::fillRewards(const ChapterNode& row) {
    Item::InitData();
    const ChapterModel::AwardList rewards = chapters().getNodeAwardList(_stageId, false);
    auto* perfect = _layout->getSubImageView("reward_icon_3star");
    if (!_rewardTemplate || !_rewardLayer) {
        game_log::error("ChapterNodeOpen::fillRewards", std::string(kLayout) + " has no reward_icon in reward_layer");
        return;
    }
    const engine::Vec2 origin = _rewardTemplate->getPosition();
    engine::Label* haveTemplate = labelChild(_rewardTemplate, "have_num");
    engine::Label* numTemplate = labelChild(_rewardTemplate, "num");
    ItemModel& items = *morvaxen::Singleton<ItemModel>::getInstance();
    int placed = 0;
    bool perfectShown = false;
    for (size_t i = 0; i < rewards.size(); ++i) {
        const std::string& goodsId = rewards[i].first;
        const Item* item = items.getItemConfById(goodsId);
        if (!item) continue;
        // Only the first entry can be the three-star reward, and only when it matches the row. The
        // same goods further down the list get an ordinary clone. When the layout has no slot for
        // it, the entry is dropped and not moved into the row.
        if (i == 0 && goodsId == row.ranPfRewardId1) {
            if (perfect) {
                if (engine::Label* holding = labelChild(perfect, "num")) {
                    holding->setString(std::to_string(gameData().getGoodsNumById(goodsId)));
                    _holdingLabels[goodsId] = holding;
                }
                loadIcon(perfect, item->icon);
                perfectShown = true;
            }
            continue;
        }
        auto* copy = dynamic_cast<ZQSpriteImageView*>(_rewardTemplate->clone(false, true));
        if (!copy) continue;
        if (showsHolding(goodsId)) {
            if (haveTemplate) Utils4Me::cloneLabel(haveTemplate, haveTemplate->getString(), copy);
            if (numTemplate) {
                // The map holds one label per goods id, so for an id listed twice the later label
                // is the one kept up to date. The pointers are not owned: they are good only as
                // long as the labels stay in this pop-up's tree.
                _holdingLabels[goodsId] =
                    Utils4Me::cloneLabel(numTemplate, std::to_string(gameData().getGoodsNumById(goodsId)), copy);
            }
        }
        loadIcon(copy, item->icon);
        // The offset counts placed clones and not list positions, so skipped entries leave no gap.
        // With the three-star reward at index 0, the goods at index 1 and 2 land at origin x + 0
        // and x + 136.
        copy->setPosition(origin + engine::Vec2(kRewardSpacing * static_cast<float>(placed), 0));
        _rewardLayer->addChild(copy, _rewardTemplate->getLocalZOrder());
        ++placed;
    }
    // Without a three-star reward first in the list the slot stays empty.
    if (perfect && !perfectShown) perfect->setVisible(false);
    // The first clone sits at the template's own position, so a template left visible would show
    // along with it.
    _rewardTemplate->setVisible(false);
}

void ChapterNodeOpen::onStartClicked() {
    if (_started) return;
    const ChapterNode* row = stageRow();
    if (!row) return;
    if (gameData().getEnergy() < row->eng) {
        CommonCreateTipPop::showNotEnoughResorece(kEnergyId, nullptr);
        return;
    }
    voice().playCommonBtnClickedSound();
    QuillmereHelper::trackSingleEvent({"clickLevel", _stageId, "1"});
    // Set after the energy test, so a refused start leaves the button working, and before the
    // dialogue opens, so a second tap cannot open another one.
    _started = true;
    if (row->dialogueId == "0") {
        enterStage();
        return;
    }
    const bool skippable = ChapterDialogueView::takeSkippable(_chapterId, _stageId);
    // The dialogue may outlive the pop-up (its scene replaced): it then only goes away.
    engine::WeakRef<ChapterNodeOpen> self(this);
    // A dialogue that does not open must not block the stage, so a null result enters it straight
    // away.
    if (!ChapterDialogueView::showView(
            row->dialogueId,
            [self](bool skipped) {
                ChapterNodeOpen* popUp = self.get();
                return popUp ? popUp->onDialogueFinished(skipped) : true;
            },
            skippable)) {
        enterStage();
    }
}

bool ChapterNodeOpen::onDialogueFinished(bool skipped) {
    // The test comes before the tracking, so further taps on a lingering dialogue are not counted.
    // If enterStage could not make a scene, _entered is still false and the next end of the
    // dialogue tries again.
    if (_entered) return false;
    QuillmereHelper::trackSingleEvent({"storyLine", _stageId, skipped ? "1" : "0"});
    enterStage();
    return false;
}

void ChapterNodeOpen::enterStage() {
    if (_entered) return;
    NailEnterData entry;
    entry.ids = {{NailEnterData::kStageKey, _stageId}, {NailEnterData::kChapterKey, _chapterId}};
    entry.kind = NailEnterData::kChapterStage;
    // The address of a local goes in, so it must not be kept beyond the return of enterStage.
    engine::Scene* scene = scene_entry::make(GameNumber::NailPlay, &entry);
    if (!scene) {
        // Nothing to enter: the start may be tried again.
        _started = false;
        return;
    }
    _entered = true;
    morvaxen::Singleton<SceneManager>::getInstance()->enterScene(scene, false);
}

void ChapterNodeOpen::sweep(int times) {
    const ChapterNode* row = stageRow();
    if (!row) return;
    // Stars are tested before energy, so a stage below three stars gets this message even when
    // energy is short as well.
    if (stageStars() <= 2) {
        MsgBox::showView(FontsTemplate::text("fid_chapter_tips2"), nullptr, 1);
        return;
    }
    // The energy must cover all runs at once: at a cost of 6, five sweeps need 30, so 29 is
    // refused although a single sweep would pass.
    if (gameData().getEnergy() < times * row->eng) {
        CommonCreateTipPop::showNotEnoughResorece(kEnergyId, nullptr);
        return;
    }
    voice().playCommonBtnClickedSound();
    // The model takes the stage id as a number here, while the pop-up keeps it as text: "10202" is
    // sent as 10202.
    chapters().sendStageSweep(_chapterId, AnyValue(_stageId).asInt(), times);
    QuillmereHelper::trackSingleEvent({"clickLevel", _stageId, "2"});
    hideTipAni();
}

void ChapterNodeOpen::onGmPassClicked() {
    voice().playCommonBtnClickedSound();
    chapters().passNodeByGm(_chapterId, _stageId);
}

void ChapterNodeOpen::showTipAni() {
    if (!_tips) return;
    // Stopping the running actions lets a repeated call start afresh, where two sequences would
    // otherwise both drive opacity and scale. During the delay the node is visible but fully
    // transparent, so hideTipAni can already cancel it.
    _tips->stopAllActions();
    _tips->setVisible(true);
    _tips->setScale(kTipStartScale);
    _tips->setOpacity(0);
    _tips->runAction(engine::Sequence::create(
        engine::DelayTime::create(kTipDelay),
        engine::Spawn::create(engine::FadeIn::create(kTipSeconds),
                              engine::EaseBackOut::create(engine::ScaleTo::create(kTipSeconds, 1.0f)))));
}

// Fades from the current opacity and leaves the node flagged visible; showTipAni sets its own
// starting state, so the tip can be shown again afterwards.
void ChapterNodeOpen::hideTipAni() {
    if (!_tips || !_tips->isVisible()) return;
    _tips->stopAllActions();
    _tips->runAction(engine::FadeOut::create(kTipOutSeconds));
}

ZQBase* ChapterNodeOpen::findStart() const { return _start; }

ZQBase* ChapterNodeOpen::findDrawing() const {
    return _layout ? ZQBase::convertToZQBase(_layout->getSubNode("photo_frame")) : nullptr;
}

ZQBase* ChapterNodeOpen::findStyleBg() const {
    return _layout ? ZQBase::convertToZQBase(_layout->getSubNode("style_bg")) : nullptr;
}

void ChapterNodeOpen::onStageCleared(engine::EventCustom* event) {
    const ChapterNodeData* stage = dataOf<ChapterNodeData>(event);
    // Only this pop-up's stage: a clear of another stage says nothing about this one.
    if (!stage || stage->id != _stageId) return;
    const ChapterNode* row = stage->config ? stage->config : stageRow();
    // The stars come from the event's own record and not from a new lookup in the model.
    showStars(stage->star);
    showSweepLook(stage->star, row ? row->stageType : 0);
}

// The event carries only the goods id; the count is read from GameData, which must therefore be
// updated before the event is sent. Goods without a label here are ignored.
void ChapterNodeOpen::onGoodsIncreased(engine::EventCustom* event) {
    const std::string* goodsId = dataOf<std::string>(event);
    if (!goodsId) return;
    const auto found = _holdingLabels.find(*goodsId);
    if (found != _holdingLabels.end()) found->second->setString(std::to_string(gameData().getGoodsNumById(*goodsId)));
}

void ChapterNodeOpen::onStageSwept(engine::EventCustom* event) {
    if (const engine::JsonNode* reply = dataOf<engine::JsonNode>(event)) NailPlotResultView::showView(*reply);
}

void ChapterNodeOpen::runGuideCheck() {
    guide().insertView(kGuideName, this);
    // A hit ends the check, so one call never both continues a waiting step and tests the trigger.
    if (guide().find()) return;
    if (chapters().getMaxOpenNode() == _stageId) guide().check(kGuideStagePopUp, _stageId);
}

void ChapterNodeOpen::onEnter() {
    KXModalDialogEx::onEnter();
    const std::pair<const char*, void (ChapterNodeOpen::*)(engine::EventCustom*)> handlers[] = {
        {"EVENT_STAGEPLAYCLEAR", &ChapterNodeOpen::onStageCleared},
        {"GoodsNumIncrease", &ChapterNodeOpen::onGoodsIncreased},
        {"EVENT_ONSTAGESWEEP", &ChapterNodeOpen::onStageSwept},
    };
    for (size_t i = 0; i < 3; ++i) {
        // A slot still filled is skipped, so entering again without an exit in between does not
        // register a handler twice.
        if (_listeners[i]) continue;
        const auto handler = handlers[i].second;
        _listeners[i] = engine::EventListenerCustom::create(
            handlers[i].first, [this, handler](engine::EventCustom* event) { (this->*handler)(event); });
        // The listener is tied to no node and its lambda holds this, so the removal in onExit is
        // what keeps it from calling a pop-up that is gone.
        dispatcher()->addEventListenerWithFixedPriority(_listeners[i], -1);
    }
    scheduleOnce([this](float) { runGuideCheck(); }, 0, "GUIDE");
}

void ChapterNodeOpen::onExit() {
    KXModalDialogEx::onExit();
    // Taken by reference so that the null lands in the array; with a copy, the next onEnter would
    // find the slots filled and add no listeners.
    for (engine::EventListenerCustom*& listener : _listeners) {
        if (listener) dispatcher()->removeEventListener(listener);
        listener = nullptr;
    }
    guide().removeView(kGuideName);
}
