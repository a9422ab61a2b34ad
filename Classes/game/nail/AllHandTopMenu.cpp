/*
 * Drives the button strip at the top of the whole-hand page: leaving, resetting, filtering,
 * restoring saved designs and visiting other places. Construction places the strip, finds the
 * buttons by name and shows, greys or hides them by entry kind, open features and guide progress.
 * Taps then mostly change the shared model or send events, while onEnter and onExit bracket the
 * listener that keeps the filter button in step. Taps that could reach this strip through the
 * single-finger page are checked against the current page. The server reply for the best design
 * may arrive late, so it first asks whether the menu still exists.
 */
#include "game/nail/AllHandTopMenu.h"

#include "PBase.h"
#include "SceneManager.h"
#include "config/ConfigTables.h"
#include "config/ContestTables.h"
#include "config/TextTables.h"
#include "data/GameData.h"
#include "data/ItemModel.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/utils/GameLog.h"
#include "framework/utils/ZQUtils.h"
#include "framework/widgets/ZQLayer.h"
#include "game/chapter/FunctionOpen.h"
#include "game/common/CommonCreateTipPop.h"
#include "game/common/FilterLayer.h"
#include "game/common/SceneEntry.h"
#include "game/common/TipPops.h"
#include "game/common/VoiceController.h"
#include "game/competition/CompetitionModel.h"
#include "game/guide/GuideModel.h"
#include "game/nail/ChapterSaveObj.h"
#include "game/nail/DesignRecord.h"
#include "game/nail/NailCompetitionDetailsView.h"
#include "game/nail/NailMainScene.h"
#include "game/nail/NailSceneModel.h"
#include "game/nail/NailSceneNodes.h"
#include "game/studio/StudioDesignView.h"
#include "network/ChatByNet.h"
#include "network/NetworkData.h"
#include "utils/Utils4Me.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/data/JsonTree.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Director.h"

#include <memory>

namespace {

constexpr const char* kWho = "AllHandTopMenu";
constexpr long kDebounceMs = 500;
// Longer than a whole bubble, whose last part starts fading at 2.8 s and is gone at 2.95 s, so one
// is over before the next begins.
constexpr float kBubbleInterval = 5.0f;

// Ids for FunctionOpen. checkOpen decides at set-up how a button looks, and tryOpen is asked again
// at the tap for the shop, the studio and the filter.
enum Feature : int { kShop = 10000, kStudio = 10002, kReset = 10008, kRecommendation = 10014, kFilter = 10015 };

void playClick() { morvaxen::Singleton<VoiceController>::getInstance()->playCommonBtnClickedSound(); }
engine::EventDispatcher* dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }
void setVisibleChild(engine::Node* parent, const char* name, bool visible) {
    if (engine::Node* child = parent ? parent->getChildByName(name) : nullptr) child->setVisible(visible);
}
// Accepts a missing button, so callers can hide one without first asking whether the layout has
// it.
void setVisible(ZQBase* button, bool visible) {
    if (button) button->nodeInstance()->setVisible(visible);
}
// A missing button counts as not visible. Only the button's own flag is read, so a hidden parent
// does not matter.
bool visible(ZQBase* button) { return button && button->nodeInstance()->isVisible(); }
const GuideModel& guide() { return *morvaxen::Singleton<GuideModel>::getInstance(); }

// One bubble: the three sprites pop up one after another and fade out two seconds later.
void bubbleOn(engine::Node* button, const std::string& icon) {
    engine::Node* parts[3] = {Utils4Me::getChildByName(button, "paopao1"), Utils4Me::getChildByName(button, "paopao2"),
                              Utils4Me::getChildByName(button, "paopao3")};
    // All three parts are required; with one missing nothing is animated. The icon inside the
    // third is optional.
    if (!parts[0] || !parts[1] || !parts[2]) return;
    if (auto* picture = dynamic_cast<ZQSprite*>(Utils4Me::getChildByName(parts[2], "icon"))) {
        picture->loadSpriteTexture(icon.c_str(), false, true);
    }
    const float scales[3] = {0.15f, 0.25f, 1.0f};
    const float fadeDelays[3] = {0.0f, 0.1f, 0.2f};
    for (int i = 0; i < 3; ++i) {
        engine::Node* part = parts[i];
        // Stopping and resetting each part lets a new bubble start from nothing even if the
        // previous one was cut short.
        part->stopAllActions();
        part->setScale(0);
        part->setOpacity(255);
        // Created anew for each part, since an action instance can drive only one node at a time.
        auto* fade = engine::Spawn::create(engine::FadeOut::create(0.15f), engine::ScaleTo::create(0.15f, 0.5f));
        // The fade-outs follow the last pop-up (0.3 s in, 0.3 s long) by two seconds.
        const float popEnd = 0.15f * i + 0.3f;
        // The wait is what remains between the end of the pop-up and the fade. For i = 1 the
        // pop-up runs from 0.15 s to 0.45 s and the fade is due at 2.7 s, so the wait is 2.25 s.
        const float fadeAt = 0.6f + 2.0f + fadeDelays[i];
        part->runAction(engine::Sequence::create(engine::DelayTime::create(0.15f * i),
                                                 engine::EaseBackOut::create(engine::ScaleTo::create(0.3f, scales[i])),
                                                 engine::DelayTime::create(fadeAt - popEnd), fade));
    }
}

}  // namespace

// _alive is a shared cell holding this pointer. Callbacks that may outlast the menu keep a weak
// reference to the cell instead of the raw pointer.
AllHandTopMenu::AllHandTopMenu(NailMainScene* scene, ZQLayer* layer)
    : _scene(scene),
      _layer(layer),
      _model(scene ? scene->getModel() : nullptr),
      _alive(std::make_shared<AllHandTopMenu*>(this)) {
    init();
}

AllHandTopMenu::~AllHandTopMenu() {
    *_alive = nullptr;
    // The listener's callback captures this, so it must be gone before the object is, even when
    // onExit did not run.
    if (_filterListener) dispatcher()->removeEventListener(_filterListener);
}

void AllHandTopMenu::init() {
    initPos();
    const int kind = _model ? _model->getEnterData().kind : NailEnterData::kOther;
    if (ZQBase* home = nail_nodes::findBase(_layer, "home", kWho)) {
        home->setOnClick([this](engine::Node*, ZQTouchEvent*) { homeClicked(); });
        // The single-finger page's strip lies over this one: a tap there is that page's.
        home->setTouchSwallowsTouches(false);
        // At this guide point a player who came for a contest cannot leave by home: the button is
        // both greyed and disabled.
        if (kind == NailEnterData::kContest && guide().getCurGuideId() == "10030") {
            home->setGrayEnabled(true, true);
            home->setEnabled(false, true);
        }
    }
    if (ZQBase* reset = nail_nodes::findBase(_layer, "reset", kWho)) {
        reset->setTouchSwallowsTouches(false);
        reset->setOnClick([this](engine::Node* n, ZQTouchEvent* e) { resetBtnClicked(n, e); });
        if (!FunctionOpen::checkOpen(kReset)) setVisible(reset, false);
    }
    _completeBtn = nail_nodes::findBase(_layer, "button_OK", kWho);
    if (_completeBtn) {
        _completeBtn->setOnClick([this](engine::Node* node, ZQTouchEvent* event) { completeBtnClicked(node, event); });
    }
    initGoOtherPlaceBtn();
    bindNode();
}

// Hangs the strip by the middle of its top edge at the top middle of the screen, converted into
// the parent's coordinates. Without a parent only the anchor is set.
void AllHandTopMenu::initPos() {
    if (!_layer) return;
    // A layer ignores its anchor when positioned unless told otherwise, and the top-centre anchor
    // below would then have no effect.
    _layer->setIgnoreAnchorPointForPosition(false);
    _layer->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
    if (engine::Node* parent = _layer->getParent()) {
        _layer->setPosition(parent->convertToNodeSpace(Utils4Me::getTopAndMiddle()));
    }
}

void AllHandTopMenu::initGoOtherPlaceBtn() {
    _studioBtn = nail_nodes::findBase(_layer, "button_design", kWho);
    if (_studioBtn) {
        if (!FunctionOpen::checkOpen(kStudio)) setVisible(_studioBtn, false);
        // The callback captures nothing, so it does not depend on the menu's lifetime. The shop's
        // callback works the same way.
        _studioBtn->setOnClick([](engine::Node*, ZQTouchEvent*) {
            playClick();
            if (FunctionOpen::tryOpen(kStudio)) StudioDesignView::showView("");
        });
    }
    _shopBtn = nail_nodes::findBase(_layer, "button_boutique", kWho);
    if (_shopBtn) {
        if (!FunctionOpen::checkOpen(kShop)) setVisible(_shopBtn, false);
        _shopBtn->setOnClick([](engine::Node*, ZQTouchEvent*) {
            playClick();
            if (!FunctionOpen::tryOpen(kShop)) return;
            // Pushed, so that the player comes back to the design.
            if (engine::Scene* shop = scene_entry::make(GameNumber::Shop, nullptr)) {
                morvaxen::Singleton<SceneManager>::getInstance()->pushScene(shop);
            }
        });
    }
}

// The recommendation button starts from its layout state, and each condition here can only hide
// it: an entry that is no chapter stage, a closed feature, a contest game or guide step 10010. The
// order of these tests therefore does not matter, but all must precede the bubble timer.
void AllHandTopMenu::bindNode() {
    const int kind = _model ? _model->getEnterData().kind : NailEnterData::kOther;
    const morvaxen_Nail::GameKind gameKind = _model ? _model->getGameKind() : morvaxen_Nail::kGameOther;
    _recommendationBtn = nail_nodes::findBase(_layer, "button_theme", kWho);
    if (_recommendationBtn) {
        if (kind != NailEnterData::kChapterStage) {
            setVisible(_recommendationBtn, false);
        } else {
            _recommendationBtn->noClickMoveEffect();
            _recommendationBtn->setOnClick(
                [this](engine::Node* n, ZQTouchEvent* e) { recommendationBtnClicked(n, e); });
        }
        if (!FunctionOpen::checkOpen(kRecommendation)) setVisible(_recommendationBtn, false);
    }
    _lastBtn = nail_nodes::findSprite(_layer, "button_last", kWho);
    if (_lastBtn) _lastBtn->setOnClick([this](engine::Node* n, ZQTouchEvent* e) { onSaveLastDataBtnClicked(n, e); });
    _filterBtn = nail_nodes::findBase(_layer, "button_filter", kWho);
    if (_filterBtn) {
        _filterBtn->noClickMoveEffect();
        _filterBtn->setOnClick([this](engine::Node* n, ZQTouchEvent* e) { filterBtnClicked(n, e); });
        // Grey but clickable: tryOpen tells the player why it is closed.
        if (!FunctionOpen::checkOpen(kFilter)) _filterBtn->setGrayEnabled(true, true);
    }
    // Without a model the id is empty. The contest button's callback captures its own copy and so
    // needs neither menu nor model.
    const std::string contestId = _model ? _model->getEnterData().idAt(NailEnterData::kContestKey) : "";
    if (ZQBase* comp = nail_nodes::findBase(_layer, "button_comp", kWho)) {
        if (gameKind == morvaxen_Nail::kGameContest) {
            setVisible(_recommendationBtn, false);
            setVisible(comp, true);
            comp->setOnClick([contestId](engine::Node*, ZQTouchEvent*) { NailCompetitionDetailsView::showView(contestId); });
        } else {
            setVisible(comp, false);
        }
    }
    if (kind == NailEnterData::kChapterStage && guide().getCurStepId() == "10010") setVisible(_recommendationBtn, false);
    // Has to follow every test above, because the timer is started only if the button is still
    // visible.
    addRecommendationBtnAni();
    if (engine::Label* tips = Utils4Me::getLabel("tips1", _layer)) {
        // May be null for an unknown id; the label is then emptied rather than left with its
        // layout text.
        const CompetitionData* contest =
            morvaxen::Singleton<CompetitionModel>::getInstance()->getCompetitionById(contestId);
        if (kind == NailEnterData::kContest) {
            // The row's text itself, not a text-table key.
            tips->setString(contest && contest->competition ? contest->competition->summary : "");
        } else {
            tips->setVisible(false);
        }
    }
}

void AllHandTopMenu::onEnter() {
    // A press of home within 500 ms of entering is ignored.
    ZQUtils::canClick("BACKHOME", kDebounceMs);
    refreshBtnShow();
    // Entering twice without an exit would otherwise leave two listeners, and each change of the
    // filter would be handled twice.
    if (_filterListener) dispatcher()->removeEventListener(_filterListener);
    _filterListener = engine::EventListenerCustom::create(
        "OpenOrCloseFilter", [this](engine::EventCustom* event) { listenOpenOrCloseFilter(event); });
    // A fixed-priority listener is not tied to a node and has to be removed by hand, which onExit
    // and the destructor do. Being negative, the priority puts it ahead of listeners bound to the
    // scene graph.
    dispatcher()->addEventListenerWithFixedPriority(_filterListener, -1);
}

void AllHandTopMenu::onExit() {
    if (_filterListener) dispatcher()->removeEventListener(_filterListener);
    // Forgetting the pointer keeps the destructor and the next onEnter from removing the same
    // listener again.
    _filterListener = nullptr;
}

void AllHandTopMenu::show() {
    if (_layer) _layer->setVisible(true);
}

void AllHandTopMenu::hide() {
    if (_layer) _layer->setVisible(false);
}

// Home and reset let touches pass on, so a tap meant for the single-finger page can reach them
// too; they ask this first. Without a model the answer is yes.
bool AllHandTopMenu::onWholeHandPage() const {
    return !_model || _model->getCurPage() == morvaxen_Nail::kPageAllHand;
}

// The button for the last design appears only in a chapter stage whose save file yields a usable
// record. A nailShape of -1 marks a record with no design, here and in the methods below.
void AllHandTopMenu::refreshBtnShow() {
    if (!_lastBtn) return;
    bool shown = false;
    if (_model && _model->getEnterData().kind == NailEnterData::kChapterStage) {
        const std::string file = _model->getSaveLastDataFilePath();
        shown = !file.empty() &&
                morvaxen_Nail::createChapterSaveObjByFile(_model->getSaveLastDataPath(), file).nailShape != -1;
    }
    _lastBtn->setVisible(shown);
}

void AllHandTopMenu::onSaveLastDataBtnClicked(engine::Node*, ZQTouchEvent*) {
    if (!ZQUtils::canClick("SaveLastDataBtnClicked", kDebounceMs) || !_model) return;
    const morvaxen_Nail::ChapterSaveObj last = _model->getLastChapterSaveObj();
    if (last.nailShape == -1) return;
    _model->refreshDataByChapterSaveObj(last);
}

// Applies the best design from the model if it is already there; otherwise requests it and applies
// it when the reply comes. A press after a successful reply needs no further request.
void AllHandTopMenu::onSaveBestDataBtnClicked(engine::Node*, ZQTouchEvent*) {
    if (!_model) return;
    if (_model->getBestChapterSaveObj().nailShape != -1) {
        // The getter hands out the model's own record, so a copy is passed on: the refresh changes
        // the model and must not alter its own input midway.
        const morvaxen_Nail::ChapterSaveObj best = _model->getBestChapterSaveObj();
        _model->refreshDataByChapterSaveObj(best);
        return;
    }
    const std::string& stageId = _model->getEnterData().idAt(NailEnterData::kStageKey);
    if (stageId.empty()) return;
    engine::ValueMap params{{"stage", engine::Value(design_record::goodsNumber(stageId))}};
    // The reply can come after the menu has been destroyed, so the callback gets only a weak
    // reference and no this.
    std::weak_ptr<AllHandTopMenu*> alive = _alive;
    // The stage commands' options, which are the defaults: a one-time "tranid", error tips.
    morvaxen::Singleton<ChatByNet>::getInstance()->sendMessage(
        "getbestsuit", params,
        [alive](int rt, void* data) {
            const auto held = alive.lock();
            // Two ways to find the menu gone: the cell no longer exists, or it exists but the
            // destructor has set its content to null.
            AllHandTopMenu* menu = held ? *held : nullptr;
            const auto* reply = static_cast<const engine::JsonNode*>(data);
            // Both the transport result and the reply's own code must be good. A reply without
            // "rt" reads as -1 and is dropped like any other non-zero code.
            if (!menu || !menu->_model || rt == -1 || !reply || reply->getInt("rt", -1) != 0) return;
            const std::string collection = reply->getString("collection", "");
            if (collection.empty()) return;
            morvaxen_Nail::ChapterSaveObj& best = menu->_model->getBestChapterSaveObj();
            // Stored in the model before it is checked. If the text yields no design, the record
            // keeps nailShape -1 and the next press asks the server again.
            best = morvaxen_Nail::getChapterSaveObjByStr(collection);
            if (best.nailShape == -1) return;
            const morvaxen_Nail::ChapterSaveObj copy = best;
            menu->_model->refreshDataByChapterSaveObj(copy);
        },
        true, NetworkData(), true);
}

void AllHandTopMenu::resetBtnClicked(engine::Node*, ZQTouchEvent*) {
    // Tested before the debounce, so a tap belonging to the other page does not use up the 500 ms
    // window.
    if (!onWholeHandPage()) return;
    if (!ZQUtils::canClick("resetClicked", kDebounceMs)) return;
    // The confirmation callback holds the model itself, so it can still clear the data if the menu
    // is gone by then.
    std::shared_ptr<morvaxen_Nail::NailSceneModel> model = _model;
    CommonCreateTipPop::showSureOrNoClearNailData([model] {
        if (model) model->clearAll();
    });
}

void AllHandTopMenu::filterBtnClicked(engine::Node*, ZQTouchEvent*) {
    if (!ZQUtils::canClick("filterBtnClicked", kDebounceMs)) return;
    playClick();
    if (!FunctionOpen::tryOpen(kFilter) || !_model) return;
    // An active filter is switched off directly, while switching on goes through the filter view.
    // tryOpen comes before both, so a closed feature blocks either way.
    if (_model->isOpenFilter()) {
        _model->setOpenOrCloseFilter(false);
    } else {
        FilterLayer::showView(true);
    }
}

void AllHandTopMenu::listenOpenOrCloseFilter(engine::EventCustom* event) {
    const bool* on = event ? event->getUserDataAs<bool>() : nullptr;
    if (on == nullptr) {
        game_log::warn(kWho, "\"OpenOrCloseFilter\" without its flag");
        return;
    }
    engine::Node* filter = _filterBtn ? _filterBtn->nodeInstance() : nullptr;
    // Exactly one of the two marks shows: a flag of true gives "yes" visible and "no" hidden. A
    // missing button is tolerated, and the event below is still sent.
    setVisibleChild(filter, "yes", *on);
    setVisibleChild(filter, "no", !*on);
    // One rebuild per change: on the single-finger page its own menu asks for it.
    if (onWholeHandPage()) dispatcher()->dispatchCustomEvent("RefreshMenu2Scroller", nullptr);
}

void AllHandTopMenu::recommendationBtnClicked(engine::Node*, ZQTouchEvent*) {
    if (!ZQUtils::canClick("recommendationBtnClicked", kDebounceMs)) return;
    playClick();
    dispatcher()->dispatchCustomEvent("RECOMMENDATIONDIALOGSHOW", nullptr);
    // The "new" mark is removed from this button and from its twin on the single-finger page, so
    // seeing the dialog once clears both.
    if (_recommendationBtn) setVisibleChild(_recommendationBtn->nodeInstance(), "new", false);
    if (ZQBase* single = _scene ? _scene->getSingleRecommendationBtn() : nullptr) {
        setVisibleChild(single->nodeInstance(), "new", false);
    }
}

void AllHandTopMenu::addRecommendationBtnAni() {
    if (!visible(_recommendationBtn)) return;
    engine::Node* button = _recommendationBtn->nodeInstance();
    // The timer is known by its name, so removing it first leaves a single one however often this
    // runs. The first bubble comes after one full interval, not at once.
    button->unschedule("BTN_ANI");
    button->schedule([this](float) { showBubble(); }, kBubbleInterval, "BTN_ANI");
}

// Picks one random recommended item and shows its icon on this button and, if visible, on the
// single-finger page's button too, so both show the same item. No item or no row means no bubble
// this time.
void AllHandTopMenu::showBubble() {
    if (!_model) return;
    const std::string goods = _model->getRandomRecommenData();
    const Item* row = goods.empty() ? nullptr : morvaxen::Singleton<ItemModel>::getInstance()->getItemConfById(goods);
    if (!row) return;
    // Needs no null test: the timer that calls this was put on the button itself.
    bubbleOn(_recommendationBtn->nodeInstance(), row->icon);
    ZQBase* single = _scene ? _scene->getSingleRecommendationBtn() : nullptr;
    if (visible(single)) bubbleOn(single->nodeInstance(), row->icon);
}

void AllHandTopMenu::homeClicked() {
    if (!onWholeHandPage()) return;
    // The sound comes before the debounce, so even a press that is then ignored is heard.
    playClick();
    if (!ZQUtils::canClick("BACKHOME", kDebounceMs)) return;
    PBase* current = morvaxen::Singleton<GameData>::getInstance()->getPBase();
    DoubleBtnsTipPop* tip = current ? DoubleBtnsTipPop::create(true) : nullptr;
    if (tip == nullptr) {
        game_log::warn(kWho, "no current scene or no tip: home asks nothing");
        return;
    }
    current->addView(tip, LOCAL_ZORDER_TOP_POPUP);
    tip->show(KXModalDialogAnimationBackOut, true);
    tip->setContent(FontsTemplate::text("fid_tips_40"));
    // Copied for the callback, which then needs neither menu nor model when the player confirms.
    const NailEnterData entry = _model ? _model->getEnterData() : NailEnterData();
    // The design is left unsaved.
    tip->setSureBtnClickedCall([entry](engine::Node*, ZQTouchEvent*) {
        SceneManager& manager = *morvaxen::Singleton<SceneManager>::getInstance();
        // The way out mirrors the way in: a chapter stage returns to its chapter, a contest to the
        // contest hub, anything else to the previous scene. If the target scene cannot be made,
        // nothing is entered and the player stays.
        if (entry.kind == NailEnterData::kChapterStage) {
            // This entry lives on the stack and ends with the block, unlike the contest id below,
            // whose ownership is handed over.
            ChapterSceneEntry chapter{entry.idAt(NailEnterData::kChapterKey), ""};
            if (engine::Scene* scene = scene_entry::make(GameNumber::Chapters, &chapter)) manager.enterScene(scene, false);
        } else if (entry.kind == NailEnterData::kContest) {
            // The hub owns its entry record (it frees it), so the id goes over on the heap.
            auto contestId = std::make_unique<std::string>(entry.idAt(NailEnterData::kContestKey));
            if (engine::Scene* scene = scene_entry::make(GameNumber::Competition, std::move(contestId))) {
                manager.enterScene(scene, true);
            }
        } else {
            manager.backScene();
        }
    });
}
