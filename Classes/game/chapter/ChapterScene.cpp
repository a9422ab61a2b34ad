/*
 * Shows one chapter at a time on a fixed set of stage cards and answers taps with the stage
 * pop-up, a story dialogue or the unlock view. The display hangs on _chapterId: the arrows change
 * it and call initView, which reads the model afresh and binds the same cards again. init finds
 * the nodes, then runs initView before showAni, because the entrance animation covers only cards
 * left visible. Between onEnter and onExit a cleared stage triggers initView too. The entry data
 * is copied in init and used up by the first onEnter.
 */
#include "game/chapter/ChapterScene.h"

#include "config/ChapterTables.h"
#include "config/TextTables.h"
#include "data/GameData.h"
#include "data/Singleton.h"
#include "data/SystemData.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/layout/ZQLayerJsonPreload.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/utils/GameLog.h"
#include "framework/widgets/ZQScrollLayer.h"
#include "game/chapter/ChapterDialogueView.h"
#include "game/chapter/ChapterModel.h"
#include "game/chapter/ChapterNodeOpen.h"
#include "game/chapter/ChapterUnlockLayer.h"
#include "game/common/CommonCreateTipPop.h"
#include "game/common/MsgBox.h"
#include "game/common/SceneEntry.h"
#include "game/common/TopAndBottomLayer.h"
#include "game/common/VoiceController.h"
#include "game/guide/GuideModel.h"
#include "game/nail/NailPlotResultView.h"
#include "sdks/quillmere/QuillmereHelper.h"
#include "utils/AnyValue.h"
#include "utils/TextFormat.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/WeakRef.h"
#include "engine/data/JsonTree.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/nodes/Label.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"

namespace {

// Registered without a preload: nothing preloads the map before entering it.
const PLoader s_loader(GameNumber::Chapters, &ChapterScene::createSceneNode, [] {});

constexpr const char* kGuideName = "ChapterScene";
constexpr const char* kMusic = "Common:01";
constexpr const char* kEnergyId = "1004";
constexpr int kGuideChapterMap = 2;
constexpr int kTipShows = 2;
constexpr float kRateDelay = 0.5f;

ChapterModel& chapters() { return *morvaxen::Singleton<ChapterModel>::getInstance(); }
GameData& gameData() { return *morvaxen::Singleton<GameData>::getInstance(); }
GuideModel& guide() { return *morvaxen::Singleton<GuideModel>::getInstance(); }
engine::EventDispatcher* dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }

void showText(const char* textId) { MsgBox::showView(FontsTemplate::text(textId), nullptr, 1); }

// Passes over a null node, so the result of a failed lookup can be handed in directly.
void setShown(engine::Node* node, bool shown) {
    if (node) node->setVisible(shown);
}

// Passes null through, so lookups can be nested: without the card, each lookup below it is null as
// well and setShown does nothing.
engine::Node* childOf(engine::Node* parent, const char* name) {
    return parent ? parent->getChildByName(name) : nullptr;
}

}  // namespace

engine::Node* ChapterScene::createSceneNode(void* entry) { return createSceneObject<ChapterScene>(entry); }

void ChapterScene::asyncLoadSceneResource() { ZQLayerJsonPreload::getInstance()->asyncPreload(kLayout, nullptr, nullptr); }

ChapterScene::ChapterScene() = default;

ChapterScene::~ChapterScene() = default;

// Only a failed base init makes this fail. Without a layout the scene still comes up, with no
// cards in _items.
bool ChapterScene::init() {
    if (!PBase::init()) return false;
    // The cast is unchecked, so whoever opens this scene must pass a ChapterSceneEntry or null.
    if (const auto* entry = static_cast<const ChapterSceneEntry*>(getSceneUserData())) {
        // Copied because openEntryStage reads it only later, in onEnter, when the caller's object
        // may be gone.
        _entry = std::make_unique<ChapterSceneEntry>(*entry);
        if (!entry->chapterId.empty()) _chapterId = entry->chapterId;
    }
    // A chapter the model does not hold has nothing to show: the first chapter instead.
    if (!chapters().getChapterData(_chapterId)) {
        if (_chapterId != "1") game_log::warn("ChapterScene::init", "no chapter " + _chapterId + ": chapter 1 shown");
        _chapterId = "1";
    }
    initSceneJson(kLayout);
    ZQLayerJsonEx* layout = getSceneLayout();
    if (layout) {
        _nameLabel = layout->getSubLabel("name");
        _prevArrow = layout->getSubSprite("left");
        _nextArrow = layout->getSubSprite("right");
        _people = layout->getSubSprite("people");
        for (int i = 1; i <= kItemCount; ++i) {
            ZQSprite* item = layout->getSubSprite(("chapter" + std::to_string(i)).c_str());
            // Opacity has to cascade for the fade in showAni to cover the card's children.
            if (item) item->setCascadeOpacityEnabled(true);
            // Missing cards are stored as null, so that _items[i] stays card "chapter" + (i + 1)
            // and lines up with nodeList[i].
            _items.push_back(item);
        }
        if (_prevArrow) _prevArrow->setOnClick([this](engine::Node*, ZQTouchEvent*) { onPrevChapterClicked(); });
        if (_nextArrow) _nextArrow->setOnClick([this](engine::Node*, ZQTouchEvent*) { onNextChapterClicked(); });
    }
    _bar = showTopAndBottomLayer(false);
    if (_bar) {
        if (ZQScrollLayer* content = layout ? layout->getSubScrollLayer("content_layer") : nullptr) {
            _bar->autoAdaptation(content, true, nullptr, 0);
        }
        _bar->showBackBtn(nullptr);
        _bar->setBottomIndex(BottomMenuIndex(2));
        _bar->showTheme(TopAndBottomLayer::Theme(3));
    }
    initView();
    showAni();
    return true;
}

// Counts from 0. An index out of range gives null, and so does a card the layout lacks, so the
// caller needs just one test.
ZQSprite* ChapterScene::getItem(int index) const {
    return index >= 0 && index < static_cast<int>(_items.size()) ? _items[index] : nullptr;
}

// Can run again at any time: each card is either bound to a stage or hidden, so no card of the
// chapter shown before stays visible.
void ChapterScene::initView() {
    const int n = AnyValue(_chapterId).asInt();
    // Only the left arrow disappears at its end. The right one stays, since onNextChapterClicked
    // answers a tap on the last chapter with a message.
    setShown(_prevArrow, n > 1);
    // The id is cleared after runRateRule because the rule reads it, and cleared at all because
    // initView also runs on page turns and stage clears, which would otherwise prompt again.
    if (chapters().lastOpenChapterId == _chapterId) {
        runRateRule();
        chapters().lastOpenChapterId.clear();
    }
    const ChapterData* chapter = chapters().getChapterData(_chapterId);
    ZQLayerJsonEx* layout = getSceneLayout();
    if (chapter && chapter->config && layout) {
        if (_nameLabel) _nameLabel->setString(chapter->config->name);
        if (engine::Label* second = layout->getSubLabel("name2")) second->setString(chapter->config->Chaptername);
    }
    // A chapter without data counts as zero stages, which hides the cards and keeps the loop from
    // using the null pointer. With 6 stages, cards 0 to 5 are filled and those from 6 on are
    // hidden.
    const size_t stages = chapter ? chapter->nodeList.size() : 0;
    for (size_t i = 0; i < _items.size(); ++i) {
        ZQSprite* item = _items[i];
        if (!item) continue;
        if (i >= stages) {
            item->setVisible(false);
            continue;
        }
        const ChapterNodeData& stage = chapter->nodeList[i];
        item->setVisible(true);
        showItem(item, stage, chapters().checkNodeOpen(chapter, stage.id));
    }
}

// Sets the stars and marks to shown or hidden explicitly, since the same card may have displayed
// another stage before.
void ChapterScene::showItem(ZQSprite* item, const ChapterNodeData& stage, bool open) {
    engine::Node* card = childOf(item, "chapter_bg");
    for (int s = 1; s <= 3; ++s) {
        setShown(childOf(childOf(card, ("star" + std::to_string(s)).c_str()), "yes"), stage.star >= s);
    }
    // A stage without a row has no fight type; -1 takes its place in the comparisons, and the card
    // then shows the stage id instead of a name.
    const int fightType = stage.config ? stage.config->fightType : -1;
    engine::Node* marks = childOf(card, "bg_num");
    setShown(childOf(marks, "graphic"), fightType == ChapterNode::kPicture);
    setShown(childOf(marks, "style"), fightType == ChapterNode::kTheme);
    setShown(childOf(marks, "story"), fightType == ChapterNode::kStory);
    if (auto* name = dynamic_cast<engine::Label*>(childOf(card, "num"))) {
        name->setString(stage.config ? stage.config->name : stage.id);
    }
    // Open and still without a star: such a card gets "new" and the flash. An open stage with 2
    // stars gets neither, and a closed one shows "no_open".
    const bool fresh = open && stage.star == 0;
    setShown(childOf(item, "new"), fresh);
    setShown(childOf(item, "no_open"), !open);
    auto* flashLayer = dynamic_cast<ZQLayer*>(childOf(item, "flash_layer"));
    setShown(flashLayer, fresh);
    if (flashLayer && fresh) {
        // The flash travels 380 to the right; clipping keeps it from being drawn outside the layer
        // on the way.
        flashLayer->setClipArea(engine::Rect(flashLayer->getPosition(), flashLayer->getContentSize()), true);
        flashLayer->setClipEnabled(true);
        if (auto* flash = dynamic_cast<engine::Sprite*>(flashLayer->getChildByName("flash"))) {
            const engine::Vec2 start(0, 50);
            // An earlier initView may have left the endless flash running. Without the stop, a
            // second one would move the sprite together with the first.
            flash->stopAllActions();
            flash->setPosition(start);
            flash->setBlendFunc(engine::BlendFunc::ADDITIVE_PREMULTIPLIED);
            // One round lasts 4 s: a jump to the start, 1 s of movement, 3 s of rest. The jump has
            // to lead each round, because MoveBy is relative and would carry the flash another 380
            // further each time.
            flash->runAction(engine::RepeatForever::create(engine::Sequence::create(
                engine::Place::create(start), engine::MoveBy::create(1.0f, engine::Vec2(380, 0)),
                engine::DelayTime::create(3.0f))));
        }
    }
    // The name carries the stage id to itemClick and findChapterItem, which read it back. The card
    // thereby loses its layout name, so from here on it is reached through _items.
    item->setName(stage.id);
    item->setOnClick([this](engine::Node* node, ZQTouchEvent*) { itemClick(node); });
}

// Sets the starting state of each group first, then animates back to the layout's places. init is
// its only caller here, so page turns show no entrance.
void ChapterScene::showAni() {
    constexpr float kItemStep = 0.05f;
    constexpr float kItemSeconds = 0.4f;
    constexpr float kArrowSeconds = 0.25f;
    morvaxen::Singleton<VoiceController>::getInstance()->playSound("Common:24");
    engine::Node* names = getSceneLayout() ? getSceneLayout()->getSubNode("chaptername_bg") : nullptr;
    // The left arrow starts 20 to the right of its place and the right arrow 20 to the left, so
    // both slide outwards.
    const std::pair<engine::Node*, float> arrows[] = {{_prevArrow, 20.0f}, {_nextArrow, -20.0f}};
    for (const auto& [arrow, shift] : arrows) {
        if (!arrow) continue;
        arrow->setOpacity(0);
        arrow->setPosition(arrow->getPosition() + engine::Vec2(shift, 0));
    }
    if (_people) {
        _people->setOpacity(0);
        _people->setPosition(_people->getPosition() - engine::Vec2(100, 0));
    }
    if (names) {
        names->setOpacity(0);
        names->setScale(0.9f);
    }
    int shown = 0;
    for (size_t i = 0; i < _items.size(); ++i) {
        ZQSprite* item = _items[i];
        if (!item || !item->isVisible()) continue;
        // Read before the shift, since it is where the move has to end; read afterwards, the card
        // would come to rest 50 too far right.
        const engine::Vec2 place = item->getPosition();
        item->setPosition(place + engine::Vec2(50, 0));
        item->setOpacity(0);
        // The delay follows the card's index: card 0 starts at once, card 3 after 0.15 s, and each
        // takes 0.4 s.
        item->runAction(engine::Sequence::create(
            engine::DelayTime::create(static_cast<float>(i) * kItemStep),
            engine::Spawn::create(engine::FadeIn::create(kItemSeconds),
                                  engine::EaseBackOut::create(engine::MoveTo::create(kItemSeconds, place)))));
        ++shown;
    }
    // With ten cards shown in a row, items is 0.5 and after is 0.9. The last card starts at 0.45 s
    // and ends at 0.85 s, so the arrows and the chapter name begin once the cards have settled.
    const float items = static_cast<float>(shown) * kItemStep;
    const float after = items + kItemSeconds;
    for (ZQSprite* arrow : {_prevArrow, _nextArrow}) {
        if (!arrow) continue;
        arrow->runAction(engine::Sequence::create(
            engine::DelayTime::create(after),
            engine::Spawn::create(engine::FadeIn::create(kArrowSeconds),
                                  engine::MoveTo::create(kArrowSeconds, arrow->getSavedPosition()))));
    }
    if (names) {
        // The scaling takes half the time of the fade, 0.125 s against 0.25 s, so full size is
        // reached before full opacity.
        names->runAction(engine::Sequence::create(
            engine::DelayTime::create(after),
            engine::Spawn::create(engine::FadeIn::create(kArrowSeconds),
                                  engine::EaseBackOut::create(engine::ScaleTo::create(kArrowSeconds / 2, 1.0f)))));
    }
    if (_people) {
        // Does not wait for the cards but runs alongside them: with ten shown, the fade takes 0.5
        // s and the move 0.9 s.
        _people->runAction(engine::Spawn::create(
            engine::FadeIn::create(items),
            engine::EaseBackOut::create(engine::MoveTo::create(after, _people->getSavedPosition()))));
    }
}

void ChapterScene::itemClick(engine::Node* node) {
    morvaxen::Singleton<VoiceController>::getInstance()->playCommonBtnClickedSound();
    if (!node) return;
    // The id on the card and _chapterId belong together because initView binds the cards again
    // whenever an arrow changes the chapter.
    const std::string stageId = node->getName();
    ChapterModel& model = chapters();
    ChapterData* chapter = model.getChapterData(_chapterId);
    ChapterNodeData* stage = model.getChapterNodeData(chapter, stageId);
    // Closed cards stay tappable so that they can give this message. The state is asked of the
    // model at the tap and not taken from the card's look.
    if (!stage || !model.checkNodeOpen(chapter, stageId)) {
        showText("fid_tips_39");
        return;
    }
    const ChapterNode* row = stage->config ? stage->config : model.getChapterNodeConf(stageId);
    if (!row) return;
    // Other stages leave the energy test and the dialogue to the pop-up. A story stage has no
    // pop-up, so both are handled below.
    if (!row->isStoryStage()) {
        ChapterNodeOpen::showView(_chapterId, stageId);
        // The last value sets this tap ("0") apart from a start ("1") and a sweep ("2"), which
        // ChapterNodeOpen tracks under the same name.
        QuillmereHelper::trackSingleEvent({"clickLevel", stageId, "0"});
        return;
    }
    // A story stage read again (it has stars) needs no energy.
    if (stage->star == 0 && gameData().getEnergy() < row->eng) {
        CommonCreateTipPop::showNotEnoughResorece(kEnergyId, nullptr);
        return;
    }
    const bool skippable = ChapterDialogueView::takeSkippable(_chapterId, stageId);
    // The dialogue can end after this scene is gone, so the scene is held weakly. The stage id is
    // copied, since the card may carry another stage's name by then.
    engine::WeakRef<ChapterScene> self(this);
    ChapterDialogueView::showView(
        row->dialogueId,
        [self, stageId](bool skipped) {
            ChapterScene* scene = self.get();
            return scene ? scene->onStoryFinished(stageId, skipped) : true;
        },
        skippable);
}

// A stage that already has stars is being read again: nothing is sent, and true lets the dialogue
// go. Otherwise the clear is sent and false keeps the dialogue up. The chapter is taken from
// _chapterId at this moment, so it must not change while the dialogue is open.
bool ChapterScene::onStoryFinished(const std::string& stageId, bool skipped) {
    QuillmereHelper::trackSingleEvent({"storyLine", stageId, skipped ? "1" : "0"});
    const ChapterNodeData* stage = chapters().getChapterNodeData(_chapterId, stageId);
    if (stage && stage->star > 0) return true;
    chapters().sendStagePlayClear(_chapterId, AnyValue(stageId).asInt());
    return false;
}

void ChapterScene::onPrevChapterClicked() {
    const int n = AnyValue(_chapterId).asInt();
    // The same limit that hides the arrow, kept here so that the id cannot fall below "1".
    if (n <= 1) return;
    _chapterId = AnyValue(n - 1).asString();
    initView();
}

// Chapter ids are taken to be consecutive numbers from 1 to the list size. With 10 chapters and 4
// the highest open one, a tap on 3 moves to 4, on 4 offers to unlock "5", and on 10 gives the end
// message. While chapter 1 is the highest open one, a tap there gives only a message.
void ChapterScene::onNextChapterClicked() {
    const int n = AnyValue(_chapterId).asInt();
    const int count = static_cast<int>(chapters().getChapterList().size());
    if (n >= count) {
        showText("fid_tips_50");
        return;
    }
    const ChapterData* open = chapters().getMaxOpenChapter();
    // Without an open chapter there is nothing to move to or unlock from.
    if (!open) {
        showText("fid_tips_39");
        return;
    }
    const int m = AnyValue(open->id).asInt();
    if (n < m) {
        _chapterId = AnyValue(n + 1).asString();
        initView();
    } else if (open->id != "1") {
        ChapterUnlockLayer::showView(AnyValue(n + 1).asString());
    } else {
        showText("fid_tips_39");
    }
}

// Has to run while lastOpenChapterId is still set; both callers clear it right after. Opening
// chapter 1 gives no prompt, chapter 2 or later does.
void ChapterScene::runRateRule() {
    const int opened = AnyValue(chapters().lastOpenChapterId).asInt();
    if (opened < 2) return;
    // Only read here, so until the flag turns true each newly opened chapter can prompt again.
    if (engine::UserDefault::getInstance()->getBoolForKey(CommonCreateTipPop::kEvaluationKey, false)) return;
    runActionDelay(kRateDelay, [] { CommonCreateTipPop::showEvaluationTip(); });
}

void ChapterScene::onShowNewChapterEffect() {
    runRateRule();
    // Keeps a later initView from prompting for the same chapter again.
    chapters().lastOpenChapterId.clear();
}

void ChapterScene::openEntryStage() {
    if (!_entry || _entry->stageId.empty()) return;
    // Asks with the entry's own chapter id, because init may have put chapter 1 into _chapterId. A
    // stage that is not open is passed over without a message.
    if (!chapters().checkNodeOpen(_entry->chapterId, _entry->stageId)) return;
    ChapterNodeOpen* popUp = ChapterNodeOpen::showView(_entry->chapterId, _entry->stageId);
    // The key contains the user code, so players sharing a device are counted separately.
    const std::string key = TextFormat::format(kTipCountKey, {gameData().getSystemData().userCode});
    engine::UserDefault* settings = engine::UserDefault::getInstance();
    const int shown = settings->getIntegerForKey(key.c_str(), 0);
    // Stored counts of 0 and 1 show the tip and become 1 and 2; the third time, 2 is found and the
    // tip stays away.
    if (shown < kTipShows) {
        settings->setIntegerForKey(key.c_str(), shown + 1);
        if (popUp) popUp->showTipAni();
    }
}

void ChapterScene::onEnter() {
    PBase::onEnter();
    const std::pair<const char*, std::function<void(engine::EventCustom*)>> handlers[] = {
        {"EVENT_STAGEPLAYCLEAR", [this](engine::EventCustom*) { initView(); }},
        {"EVENT_SHOWNAILPLOTRESULT",
         [](engine::EventCustom* event) {
             const engine::JsonNode* reply = event->getUserDataAs<engine::JsonNode>();
             if (!reply && !event->getUserDataType()) reply = static_cast<const engine::JsonNode*>(event->getUserData());
             // Without a usable reply the view is still called, with an empty node. The argument
             // is a temporary in both cases, so it lives only for this call.
             NailPlotResultView::showView(reply ? *reply : engine::JsonNode());
         }},
        {ChapterUnlockLayer::kEffectEvent, [this](engine::EventCustom*) { onShowNewChapterEffect(); }},
    };
    for (size_t i = 0; i < 3; ++i) {
        // Slots are filled only when empty, so a repeated onEnter adds no second listener for the
        // same event.
        if (_listeners[i]) continue;
        _listeners[i] = engine::EventListenerCustom::create(handlers[i].first, handlers[i].second);
        dispatcher()->addEventListenerWithFixedPriority(_listeners[i], -1);
    }
    openEntryStage();
    // Dropped after its first use, so that coming back to this scene does not open the pop-up
    // again.
    _entry.reset();
    guide().insertView(kGuideName, this);
    // The map's trigger is tested only when no tutorial step was found waiting.
    if (!guide().find()) guide().check(kGuideChapterMap, chapters().getMaxOpenNode());
    morvaxen::Singleton<VoiceController>::getInstance()->playBgMusic(kMusic);
}

void ChapterScene::onExit() {
    PBase::onExit();
    // Removing the listeners ends the calls into lambdas that hold this, and the nulls let the
    // next onEnter register them again.
    for (engine::EventListenerCustom*& listener : _listeners) {
        if (listener) dispatcher()->removeEventListener(listener);
        listener = nullptr;
    }
    guide().removeView(kGuideName);
}

ZQBase* ChapterScene::findChapterItem(const std::string& chapterId, const std::string& stageId) const {
    if (chapterId != _chapterId) return nullptr;
    for (ZQSprite* item : _items) {
        // Visibility has to be tested along with the name, since a hidden card keeps the stage id
        // it was given for an earlier chapter.
        if (item && item->isVisible() && item->getName() == stageId) return item;
    }
    return nullptr;
}

ZQBase* ChapterScene::getBottomBtn(int index) const { return _bar ? _bar->getMenuBtn(index) : nullptr; }
