/*
 * Builds the result screen of a scored stage and handles the ways out of it. The stage answer is
 * copied first, then the skeletons are requested, and the last completion builds the layout,
 * resolves the played stage and starts the timed sequence. The star count decides both which
 * skeletons are requested and how many completions are awaited. A null _stageRow marks an
 * unresolved stage and limits what the buttons offer. _leaving is shared by the buttons and the
 * dialogue, so that only one of them replaces the scene.
 */
#include "game/nail/NailResultView.h"

#include "PBase.h"
#include "SceneManager.h"
#include "config/ChapterTables.h"
#include "data/GameData.h"
#include "data/Singleton.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/skeleton/ZQSkeletonDataCache.h"
#include "framework/sprite/ZQSpriteImageView.h"
#include "framework/utils/GameLog.h"
#include "game/chapter/ChapterDialogueView.h"
#include "game/chapter/ChapterModel.h"
#include "game/common/CommonCreateTipPop.h"
#include "game/common/DialogLayout.h"
#include "game/common/SceneEntry.h"
#include "game/common/VoiceController.h"
#include "game/guide/GuideModel.h"
#include "game/nail/NailEnterData.h"
#include "game/nail/ResultPieces.h"
#include "utils/Utils4Me.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/WeakRef.h"
#include "engine/data/JsonTree.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"

#include <utility>

namespace {

// The good named in the tip when the player lacks the energy to play again.
constexpr const char* kEnergyId = "1004";
constexpr const char* kFirstChapter = "1";

// Listeners get a pointer to this call's own parameter, which is valid only until the dispatch
// returns.
void dispatchLoading(bool shown) {
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("SmallLoading", &shown);
}

}  // namespace

// A view that was made but never entered a scene gets no onExit, so its busy layer is taken down
// here; _busyShown keeps a second call from sending the event again.
NailResultView::~NailResultView() { hideBusyLayer(); }

NailResultView* NailResultView::create(const engine::JsonNode& data) {
    auto* view = new NailResultView();
    if (!view->init(data)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

NailResultView* NailResultView::showView(const engine::JsonNode& data) {
    PBase* scene = result_pieces::sceneToShowOn("NailResultView::showView");
    if (!scene) return nullptr;
    NailResultView* view = create(data);
    if (view) scene->addView(view, LOCAL_ZORDER_POPUP);
    return view;
}

// The loads start last: _star picks the skeletons, and the completions build the screen from the
// copied fields. The only failure comes before any load is requested, so create can delete the
// view at once.
bool NailResultView::init(const engine::JsonNode& data) {
    if (!ZQLayer::init()) return false;
    result_pieces::StageAnswer answer = result_pieces::readStageAnswer(data);
    _goods = std::move(answer.goods);
    _experience = answer.experience;
    _kindScores = std::move(answer.kindScores);
    _star = answer.star;
    _score = answer.score;
    _totalScore = answer.totalScore;
    asyncLoadResource();
    return true;
}

// The guide model is given this view under its name, and onExit takes it out again; the two must
// stay paired so that the guide does not go on using a view that has left.
void NailResultView::onEnter() {
    ZQLayer::onEnter();
    morvaxen::Singleton<GuideModel>::getInstance()->insertView(kGuideName, this);
}

void NailResultView::onExit() {
    ZQLayer::onExit();
    morvaxen::Singleton<GuideModel>::getInstance()->removeView(kGuideName);
    hideBusyLayer();
}

void NailResultView::hideBusyLayer() {
    if (!_busyShown) return;
    _busyShown = false;
    dispatchLoading(false);
}

// Each load reaches the view through a weak handle: one that ends after the view has gone is
// dropped (the view hid its busy layer when it went).
void NailResultView::asyncLoadResource() {
    dispatchLoading(true);
    _busyShown = true;
    ZQSkeletonDataCache* cache = ZQSkeletonDataCache::getInstance();
    // The purge runs before the new requests. Run after them, it could drop data that has been
    // loaded but is not yet held by the view.
    cache->removeUnusedSkeletonData();
    engine::WeakRef<NailResultView> self(this);
    auto done = [self](std::string json, std::string atlas, void* user) {
        if (NailResultView* view = self.get()) view->onLoadRes(json, atlas, user);
    };
    // The light and the box belong to the reward step, which a failed stage does not reach. The
    // number of requests here must match loadsNeeded(), or the build would start early or not at
    // all.
    if (_star > 0) {
        cache->addSkeletonDataAsync(result_pieces::kLightSkeleton, result_pieces::kLightAtlas, nullptr, done);
        cache->addSkeletonDataAsync(result_pieces::kBoxSkeleton, result_pieces::kBoxAtlas, nullptr, done);
    }
    cache->addSkeletonDataAsync(kStarSkeleton, kStarAtlas, nullptr, done);
    cache->addSkeletonDataAsync(result_pieces::kFlashSkeleton, result_pieces::kFlashAtlas, nullptr, done);
}

// The loaded data is held from here on. A purge that ran between the worker's load and this
// completion took it out of the cache again: it is then read once more, here (a load that
// failed fails again, logged, and that animation is left out).
void NailResultView::onLoadRes(const std::string& json, const std::string& atlas, void*) {
    // Failed loads count too, since the counter rises before the data is checked; a stage with 2
    // stars builds on the fourth completion, a failed one on the second.
    ++_loaded;
    if (ZQSkeletonData* data = ZQSkeletonDataCache::getInstance()->addSkeletonData(json.c_str(), atlas.c_str())) {
        _held.emplace_back(data);
    }
    if (_loaded != loadsNeeded()) return;
    hideBusyLayer();
    initSceneJson(kLayout);
    if (!_layout) return;
    bindNode();
    initEvent();
    initView();
}

void NailResultView::initSceneJson(const char* file) {
    if (_layout) return;
    _layout = dialog_layout::loadCentred(file);
    if (_layout) addChild(_layout);
}

engine::Node* NailResultView::part(const char* name) const {
    return _layout ? dialog_layout::node(_layout, name) : nullptr;
}

// Both button layers hold a "button_again" and a "button_continue", so the search starts from the
// named layer and not from the whole layout.
engine::Node* NailResultView::button(const char* layer, const char* name) const {
    engine::Node* row = part(layer);
    return row ? Utils4Me::getChildByName(row, name) : nullptr;
}

void NailResultView::bindNode() {
    // Null when the part is absent or is not an image view; the users of _bg check for that.
    _bg = dynamic_cast<ZQSpriteImageView*>(part("bg"));
    _bgDown = part("bg_dowm");
    _starLayer = part("star_layer");
    _rewardLayer = part("reward_layer");
    _wrongLayer = part("wrong_layer");
    _tap = part("tap");
    _failBtnLayer = part("fail_btn_layer");
    _btnLayer = part("btn_layer");
    _awardLayer = part("award_layer");
    _expLayer = part("exp_layer");
}

// Must run before initView, because the attribute rows read _stageRow. The lookup goes from
// chapter to stage to row, and a miss at one step leaves the following ones null.
void NailResultView::initEvent() {
    ChapterModel& chapters = *morvaxen::Singleton<ChapterModel>::getInstance();
    _chapterId = chapters.getPlayChapterId();
    _stageId = chapters.getPlayNodeId();
    _chapter = chapters.getChapterData(_chapterId);
    _stage = _chapter ? chapters.getChapterNodeData(_chapter, _stageId) : nullptr;
    _stageRow = _stage ? _stage->config : nullptr;
    if (!_stageRow) {
        game_log::warn("NailResultView::initEvent",
                       "the played stage " + _stageId + " of chapter " + _chapterId + " is unknown: only continue is offered");
    }
    if (_bg) {
        _bg->setTouchSwallowsTouches(true);
        _bg->setClickAble(true);
        _bg->noClickMoveEffect();
    }
    for (const char* layer : {"fail_btn_layer", "btn_layer"}) {
        // Captured by each continue button, so that onContinueClicked knows whether it was tapped
        // on the passed or the failed layer.
        const bool passed = std::string(layer) == "btn_layer";
        engine::Node* againNode = button(layer, "button_again");
        if (auto* again = dynamic_cast<ZQBase*>(againNode)) {
            again->setOnClick([this](engine::Node*, ZQTouchEvent*) { onAgainClicked(); });
        }
        if (againNode && !_stageRow) againNode->setVisible(false);
        if (auto* next = dynamic_cast<ZQBase*>(button(layer, "button_continue"))) {
            next->setOnClick([this, passed](engine::Node*, ZQTouchEvent*) { onContinueClicked(passed); });
        }
    }
}

void NailResultView::initView() {
    for (engine::Node* node : {_awardLayer, _expLayer, _btnLayer, _failBtnLayer, _wrongLayer}) {
        if (node) node->setVisible(false);
    }
    result_pieces::dropIn(_bgDown, 30.0f, 0.2f);
    // Made transparent and not hidden, because showSkin only fades it in, which changes the
    // opacity and not the visibility. On a failed stage it stays transparent.
    if (_tap) _tap->setOpacity(0);
    showAttributesScore();
    showTotalScore();
    runActionDelay(0.2f, [this] { showStar(); });
}

ZQBase* NailResultView::getContinueBtn() const { return dynamic_cast<ZQBase*>(button("btn_layer", "button_continue")); }

void NailResultView::onAgainClicked() {
    morvaxen::Singleton<VoiceController>::getInstance()->playCommonBtnClickedSound();
    if (_leaving || !_stageRow) return;
    // Energy equal to the cost is enough: with a cost of 10, 9 brings the tip and 10 goes on.
    // _leaving is still false at that point, so the button can be tapped again later.
    if (morvaxen::Singleton<GameData>::getInstance()->getEnergy() < _stageRow->eng) {
        CommonCreateTipPop::showNotEnoughResorece(kEnergyId, nullptr);
        return;
    }
    NailEnterData entry;
    entry.ids = {{NailEnterData::kStageKey, _stageId}, {NailEnterData::kChapterKey, _chapterId}};
    entry.kind = NailEnterData::kChapterStage;
    engine::Scene* scene = scene_entry::make(GameNumber::NailPlay, &entry);
    if (!scene) return;  // nothing to enter: a later tap may try again
    _leaving = true;
    morvaxen::Singleton<SceneManager>::getInstance()->enterScene(scene, false);
}

void NailResultView::onContinueClicked(bool passedLayer) {
    morvaxen::Singleton<VoiceController>::getInstance()->playCommonBtnClickedSound();
    if (_leaving) return;
    // The closing dialogue belongs to a passed and resolved stage; in the other cases the text is
    // empty and the map opens directly.
    const std::string dialogue = passedLayer && _stageRow ? _stageRow->dialogueId2 : std::string();
    if (dialogue.empty()) {
        openChapterMap();
        return;
    }
    _leaving = true;  // the dialogue leads on; the buttons do nothing meanwhile
    engine::WeakRef<NailResultView> self(this);
    ChapterDialogueView* view = ChapterDialogueView::showView(dialogue, [self](bool) {
        if (NailResultView* alive = self.get()) {
            // Cleared first, because openChapterMap returns at once while _leaving is set.
            alive->_leaving = false;
            alive->openChapterMap();
        }
        return false;
    }, false);
    // Without a dialogue view there is nothing to wait for, so the flag is taken back and the map
    // opens now.
    if (!view) {
        _leaving = false;
        openChapterMap();
    }
}

// The flag is set only once the scene exists, so a failed attempt leaves the buttons working.
// _chapter and not _stageRow decides the target: a known chapter with an unknown stage still opens
// on that chapter.
void NailResultView::openChapterMap() {
    if (_leaving) return;
    ChapterSceneEntry entry{_chapter ? _chapterId : std::string(kFirstChapter), std::string()};
    engine::Scene* scene = scene_entry::make(GameNumber::Chapters, &entry);
    if (!scene) return;
    _leaving = true;
    morvaxen::Singleton<SceneManager>::getInstance()->enterScene(scene, false);
}
