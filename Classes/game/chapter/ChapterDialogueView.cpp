/*
 * Plays a chain of dialogue lines as a small state machine driven by taps. showDialogue looks up
 * the row for _dialogueId, picks the speaker and passes the row to showContent, which fills the
 * bubble and starts the typing in showLabel. _typing decides what the next tap does: finish the
 * line, or move _dialogueId on and show the next one. The end of the chain, a missing row and the
 * skip control meet in close(), where the callback decides whether the view goes. onEnter and
 * onExit pair the music, close listener, tutorial and window cover with the time in a scene.
 */
#include "game/chapter/ChapterDialogueView.h"

#include "PBase.h"
#include "config/ChapterTables.h"
#include "data/GameData.h"
#include "data/Singleton.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/utils/GameLog.h"
#include "framework/utils/ZQUtils.h"
#include "game/chapter/ChapterModel.h"
#include "game/common/DialogLayout.h"
#include "game/common/VoiceController.h"
#include "game/guide/GuideModel.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Director.h"

#include <utility>
#include <vector>

namespace {

constexpr const char* kGuideName = "ChapterDialogueView";
constexpr const char* kStoryMusic = "Common:14";
constexpr const char* kAfterMusic = "Common:1";
constexpr float kPreviousScale = 0.95f;
constexpr float kHiddenScale = 0.8f;
constexpr float kTurnSeconds = 0.1f;
const engine::Color3B kGrey(127, 127, 127);
const engine::Color3B kWhite(255, 255, 255);

GuideModel& guide() { return *morvaxen::Singleton<GuideModel>::getInstance(); }
VoiceController& voice() { return *morvaxen::Singleton<VoiceController>::getInstance(); }
engine::EventDispatcher* dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }

// The scale a node has in its layout, used as the base for each scale set here. Working from the
// current scale instead would shrink a speaker further at each turn. With a saved scale of 0.8, a
// speaker waits hidden at 0.64, stands behind at 0.76 and speaks at 0.8.
float layoutScale(engine::Node* node) {
    ZQBase* base = ZQBase::convertToZQBase(node);
    return base ? base->getSavedScale() : 1.0f;
}

void setTint(engine::Node* node, const engine::Color3B& colour) {
    if (ZQBase* base = ZQBase::convertToZQBase(node)) {
        base->setColorAndChildren(colour);
    } else {
        node->setColor(colour);
    }
}

// Answers null when the speaker, its bubble or the named child is missing, so a layout may leave
// out parts of a bubble; setShown and the label casts accept that null.
engine::Node* bubbleChild(engine::Node* speaker, const char* name) {
    engine::Node* bubble = speaker ? speaker->getChildByName("bg_new") : nullptr;
    return bubble ? bubble->getChildByName(name) : nullptr;
}

void setShown(engine::Node* node, bool shown) {
    if (node) node->setVisible(shown);
}

// A figure picture: shown with the file, hidden without one.
void showPicture(engine::Node* node, const std::string& file) {
    if (!node) return;
    auto* sprite = dynamic_cast<ZQSprite*>(node);
    node->setVisible(!file.empty());
    if (sprite && !file.empty()) sprite->loadSpriteTexture(file.c_str(), false, true);
}

}  // namespace

ChapterDialogueView::ChapterDialogueView(const std::string& dialogueId, Callback callback, bool skippable)
    : _dialogueId(dialogueId), _callback(std::move(callback)), _skippable(skippable) {}

ChapterDialogueView::~ChapterDialogueView() = default;

ChapterDialogueView* ChapterDialogueView::create(const std::string& dialogueId, const Callback& callback,
                                                 bool skippable) {
    auto* view = new ChapterDialogueView(dialogueId, callback, skippable);
    // Not yet autoreleased at this point, so a view that failed to initialise is deleted directly.
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

ChapterDialogueView* ChapterDialogueView::showView(const std::string& dialogueId, const Callback& callback,
                                                   bool skippable) {
    PBase* scene = morvaxen::Singleton<GameData>::getInstance()->getPBase();
    if (!scene) {
        game_log::warn("ChapterDialogueView::showView", "no current scene: the dialogue is not shown");
        return nullptr;
    }
    ChapterDialogueView* view = create(dialogueId, callback, skippable);
    if (view) scene->addView(view, LOCAL_ZORDER_POPUP);
    return view;
}

bool ChapterDialogueView::init() {
    if (!ZQLayer::init()) return false;
    initJson(kLayout);
    return _layout != nullptr;
}

void ChapterDialogueView::initJson(const char* file) {
    if (_layout) return;
    _layout = dialog_layout::loadCentred(file);
    if (!_layout) return;
    addChild(_layout);
    _background = _layout->getSubSprite("bg");
    _nailPicture = _layout->getSubSprite("bg_nail");
    for (int i = 0; i < 3; ++i) {
        const std::string name = "person" + std::to_string(i + 1);
        _speakers[i] = dialog_layout::node(_layout, name.c_str());
        // Speakers start hidden and shrunk, so the first line of each one grows from 0.8 to the
        // full layout scale.
        if (_speakers[i]) {
            _speakers[i]->setVisible(false);
            _speakers[i]->setScale(kHiddenScale * layoutScale(_speakers[i]));
        }
    }
    _skipPanel = dialog_layout::node(_layout, "skipPanel");
    if (_background) {
        _background->setClickAble(true);
        // Taps on the background stop here and do not reach the scene under the dialogue.
        _background->setTouchSwallowsTouches(true);
        _background->noClickMoveEffect();
        _background->setOnClick([this](engine::Node*, ZQTouchEvent*) { onContinueClicked(); });
    }
    // The first line is set up while the view has no parent yet. If the first id has no row,
    // close() and the callback therefore run inside create(), before showView adds the view.
    showDialogue();
    if (ZQBase* skip = ZQBase::convertToZQBase(_skipPanel)) {
        skip->setOnClick([this](engine::Node*, ZQTouchEvent*) { onSkipClicked(); });
    }
    if (_skipPanel && !_skippable) _skipPanel->setVisible(false);
}

engine::Node* ChapterDialogueView::getSpeaker(int location) const {
    return location >= 1 && location <= 3 ? _speakers[location - 1] : nullptr;
}

void ChapterDialogueView::showDialogue() {
    // Set before anything is shown and cleared by showLabel when the whole text stands, so a tap
    // in between completes the line and does not leave it.
    _typing = true;
    Dialogue::InitData();
    const Dialogue* row = ConfigDataTemplateXml<Dialogue>::find(_dialogueId);
    if (!row) {
        close(false);
        return;
    }
    // A line without a background keeps the one already shown, while a line without a nail picture
    // hides it.
    if (_background && !row->bg.empty()) _background->loadSpriteTexture(row->bg.c_str(), false, true);
    showPicture(_nailPicture, row->nailPictrue);

    // A place outside 1 to 3 names no speaker: the line stays with the current one.
    engine::Node* chosen = getSpeaker(row->location);
    if (!chosen) {
        game_log::warn("ChapterDialogueView::showDialogue",
                       "line " + row->Key + " names no speaker place: " + std::to_string(row->location));
        chosen = _current ? _current : _speakers[0];
    }
    if (!chosen) {
        game_log::error("ChapterDialogueView::showDialogue", std::string(kLayout) + " has no speaker layers");
        showLabel(false);
        return;
    }
    // Changes only with the speaker, so someone who speaks twice in a row keeps the same figure
    // behind. For places 1, 2, 2, 3 the one behind is none, person1, person1, none; a following
    // line at place 1 then has person3 behind it.
    if (chosen != _current && _current) _previous = _current;
    if (row->location == 3) _previous = nullptr;
    _current = chosen;
    for (engine::Node* speaker : _speakers) setShown(speaker, false);

    if (_previous && _previous != _current) {
        _previous->setVisible(true);
        setTint(_previous, kGrey);
        // A turn may come while the last scaling still runs; stopping it keeps two ScaleTo actions
        // from pulling the node to different sizes.
        _previous->stopAllActions();
        _previous->runAction(engine::ScaleTo::create(kTurnSeconds, kPreviousScale * layoutScale(_previous)));
        // The bubble itself and its text are not hidden here, just the name plate and the continue
        // mark.
        for (const char* name : {"continue", "name_bg", "name"}) setShown(bubbleChild(_previous, name), false);
    }
    setTint(_current, kWhite);
    _current->setVisible(true);
    _current->setLocalZOrder(_nextDepth++);
    _current->stopAllActions();
    _current->runAction(engine::ScaleTo::create(kTurnSeconds, layoutScale(_current)));
    showContent(*row);
}

void ChapterDialogueView::showContent(const Dialogue& row) {
    const std::pair<const char*, const std::string*> figures[] = {
        {"person", &row.npcId}, {"phiz", &row.npcEmoji}, {"hair", &row.npcEmoji2}, {"earring", &row.npcEmoji3}};
    for (const auto& [name, file] : figures) showPicture(_current->getChildByName(name), *file);
    const bool named = !row.name.empty();
    setShown(bubbleChild(_current, "name_bg"), named);
    auto* name = dynamic_cast<engine::Label*>(bubbleChild(_current, "name"));
    setShown(name, named);
    if (name && named) name->setString(row.name);

    // From here the typing works on the bubble of the new speaker. showContent has to run after
    // _current is set, and both pointers may be null when the layout lacks the node.
    _contentLabel = dynamic_cast<engine::Label*>(bubbleChild(_current, "content"));
    _continueMark = bubbleChild(_current, "continue");
    _lineText = row.content;
    if (_contentLabel) {
        // Clears the text this speaker said last time, which would otherwise stand in the bubble
        // until the first typing step.
        _contentLabel->setString("");
        _contentLabel->setAlignment(engine::TextHAlignment::LEFT, engine::TextVAlignment::TOP);
    }
    setShown(_continueMark, false);
    showLabel(true);
}

bool ChapterDialogueView::takeSkippable(const std::string& chapterId, const std::string& stageId) {
    ChapterModel& model = *morvaxen::Singleton<ChapterModel>::getInstance();
    // Read before the stage is marked below; the other way round, even the first showing would
    // count as skippable.
    const auto shown = model.dialogueShown.find(stageId);
    const bool skippable = (shown != model.dialogueShown.end() && shown->second) || model.isPass(chapterId, stageId);
    model.dialogueShown[stageId] = true;
    return skippable;
}

std::string ChapterDialogueView::wholeCharacterPrefix(const std::string& text, size_t bytes) {
    // For the three bytes of "aé", a cut at 2 would split the é, so the prefix falls back to "a";
    // a cut at 3 gives the whole text. A cut at the end of the text needs no backing off.
    size_t end = std::min(bytes, text.size());
    // Back off while the next byte continues a character begun before the cut.
    while (end > 0 && end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

void ChapterDialogueView::showLabel(bool animate) {
    // Without a label there is nothing to type, and the line counts as finished so that the next
    // tap can go on.
    if (!_contentLabel) {
        _typing = false;
        return;
    }
    // Shared by the typed and the immediate path, so both leave the mark shown and _typing false.
    auto finish = [this] {
        setShown(_continueMark, true);
        _typing = false;
    };
    // Ends a typing sequence still under way, whose later steps would replace the full text with a
    // shorter prefix.
    _contentLabel->stopAllActions();
    if (!animate) {
        _contentLabel->setString(_lineText);
        finish();
        return;
    }
    std::vector<engine::FiniteTimeAction*> steps;
    steps.reserve(_lineText.size() * 2 + 1);
    // One text step and one delay for each byte, then the finish: 3 bytes make 7 actions, and 50
    // bytes take about a second. Inside a multi-byte character the prefix stays the same until its
    // last byte. An empty line goes straight to the finish.
    for (size_t i = 1; i <= _lineText.size(); ++i) {
        steps.push_back(engine::CallFunc::create([this, i] {
            if (_contentLabel) _contentLabel->setString(wholeCharacterPrefix(_lineText, i));
        }));
        steps.push_back(engine::DelayTime::create(kTypeStep));
    }
    steps.push_back(engine::CallFunc::create(finish));
    _contentLabel->runAction(engine::Sequence::createWithVector(steps));
}

void ChapterDialogueView::onContinueClicked() {
    if (!ZQUtils::canClick(kTapKey, kTapMs)) return;
    if (_typing) {
        showLabel(false);
        return;
    }
    Dialogue::InitData();
    const Dialogue* row = ConfigDataTemplateXml<Dialogue>::find(_dialogueId);
    if (!row) return;
    // At the end the id stays on the last line, so a view kept on screen ends again with a
    // further tap (and calls its callback again).
    if (row->nextId == "0") {
        close(false);
        return;
    }
    _dialogueId = row->nextId;
    showDialogue();
}

void ChapterDialogueView::onSkipClicked() {
    voice().playCommonBtnClickedSound();
    // Completes the line first, so a view that the callback keeps on screen is not left in the
    // middle of typing.
    showLabel(false);
    close(true);
}

void ChapterDialogueView::removeLater() {
    runActionDelay(kRemoveDelay, [this] {
        voice().playBgMusic(kAfterMusic);
        // Comes last because it may release the view.
        removeFromParent();
    });
}

void ChapterDialogueView::close(bool skipped) {
    setShown(_speakers[0], false);
    setShown(_speakers[1], false);
    // The callback may replace the scene; the view lives on to the end of this call.
    engine::RefPtr<ChapterDialogueView> keep(this);
    if (!_callback || _callback(skipped)) removeLater();
    // Done at each end, even when the callback keeps the view on screen; onExit removes the name
    // again.
    guide().removeView(kGuideName);
    guide().find();
}

void ChapterDialogueView::onEnter() {
    ZQLayer::onEnter();
    voice().playBgMusic(kStoryMusic);
    // The listener captures this, so it must not outlive the time in the scene: onExit removes it
    // and clears the pointer, and a later onEnter makes a new one.
    if (!_closeListener) {
        _closeListener = engine::EventListenerCustom::create(kCloseEvent, [this](engine::EventCustom*) { removeLater(); });
        dispatcher()->addEventListenerWithFixedPriority(_closeListener, -1);
    }
    guide().insertView(kGuideName, this);
    // The background fills the window: the scene under the dialogue need not be drawn.
    if (auto* base = dynamic_cast<PBase*>(getParent())) base->addWindowCover(_background);
}

void ChapterDialogueView::onExit() {
    // Takes back the cover set in onEnter, so that the scene does not go on treating this
    // background as covering it.
    if (auto* base = dynamic_cast<PBase*>(getParent())) base->removeWindowCover(_background);
    ZQLayer::onExit();
    if (_closeListener) {
        dispatcher()->removeEventListener(_closeListener);
        _closeListener = nullptr;
    }
    guide().removeView(kGuideName);
}
