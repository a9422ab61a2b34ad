/*
 * Binds the buttons of the single-finger page's top bar to their actions: back, home, copy, undo,
 * reset, studio, shop, theme, contest details and filter. The constructor looks the nodes up by
 * name in the given layer and sets the click handlers once, while onEnter and onExit only add and
 * remove the two event listeners that keep the undo and filter buttons up to date. Clicks act
 * through the scene's model and step controller or through named events that other views answer. A
 * missing node costs its own button alone, but without a layer or model nothing is bound.
 */
#include "game/nail/SingleFingerTopMenu.h"

#include "PBase.h"
#include "SceneManager.h"
#include "game/chapter/FunctionOpen.h"
#include "game/common/CommonCreateTipPop.h"
#include "game/common/FilterLayer.h"
#include "game/common/SceneEntry.h"
#include "game/common/TipPops.h"
#include "game/common/VoiceController.h"
#include "game/competition/CompetitionModel.h"
#include "game/guide/GuideModel.h"
#include "game/nail/NailCompetitionDetailsView.h"
#include "game/nail/NailMainScene.h"
#include "game/nail/NailSceneModel.h"
#include "game/nail/NailSceneNodes.h"
#include "game/studio/StudioDesignView.h"

#include "config/ContestTables.h"
#include "config/TextTables.h"
#include "data/GameData.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/utils/GameLog.h"
#include "framework/utils/ZQUtils.h"
#include "framework/widgets/ZQLayer.h"
#include "utils/Utils4Me.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Director.h"
#include "engine/nodes/Label.h"


namespace {

constexpr const char* kWhere = "SingleFingerTopMenu";
// Handed to ZQUtils::canClick with a key per action; a handler whose click is refused returns
// without acting.
constexpr long kDebounceMs = 500;

// Ids understood by FunctionOpen. They are used in two ways: checkOpen decides during set-up
// whether a button is hidden or greyed, and tryOpen decides at the click whether to go on.
enum Feature : int {
    kShop = 10000,
    kStudio = 10002,
    kReset = 10008,
    kUndo = 10009,
    kCopy = 10010,
    kRecommendation = 10014,
    kFilter = 10015,
};

void playClick() { morvaxen::Singleton<VoiceController>::getInstance()->playCommonBtnClickedSound(); }

engine::EventDispatcher* dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }

void dispatch(const char* name) { dispatcher()->dispatchCustomEvent(name, nullptr); }

// Can only hide, never show. A button already hidden for another reason therefore stays hidden
// when its feature is open, and the call may follow other visibility rules.
void hideUnlessOpen(engine::Node* node, int feature) {
    if (node != nullptr && !FunctionOpen::checkOpen(feature)) node->setVisible(false);
}

// A null parent or a missing child is passed over silently, so callers need no checks of their
// own.
void setVisibleChild(engine::Node* parent, const char* name, bool visible) {
    if (engine::Node* child = parent ? parent->getChildByName(name) : nullptr) child->setVisible(visible);
}

}  // namespace

// The model is taken from the parameter, not from m_scene, so it does not depend on the order in
// which the members are declared. A null scene gives an empty model, and init then binds nothing.
SingleFingerTopMenu::SingleFingerTopMenu(NailMainScene* scene, ZQLayer* layer)
    : m_scene(scene), m_layer(layer), m_model(scene ? scene->getModel() : nullptr) {
    init();
}

SingleFingerTopMenu::~SingleFingerTopMenu() {
    // The listeners' callbacks capture this object, so they must leave the dispatcher before it is
    // gone, even if the owner never called onExit.
    onExit();
    m_model.reset();
}

engine::Node* SingleFingerTopMenu::node(const char* name) const {
    return m_layer ? nail_nodes::find(m_layer, name, kWhere) : nullptr;
}

ZQBase* SingleFingerTopMenu::button(const char* name) const {
    return m_layer ? nail_nodes::findBase(m_layer, name, kWhere) : nullptr;
}

// Runs once, from the constructor. The theme button has to be looked up before the contest block,
// which hides it through m_recommendationBtn.
void SingleFingerTopMenu::init() {
    if (m_layer == nullptr || !m_model) {
        nail_nodes::reportMissing("single_up_layer", kWhere);
        return;
    }
    initPos();
    initBackBtn();
    initCopyBtn();
    initBackStepBtn();
    initGoOtherPlaceBtn();
    initResetBtn();

    const int entryKind = m_model->getEnterData().kind;
    m_recommendationBtn = dynamic_cast<ZQSprite*>(node("button_theme"));
    if (m_recommendationBtn != nullptr) {
        // The theme button belongs to chapter stages; for other entries it is hidden and gets no
        // handler. The feature check that follows can only hide it further.
        if (entryKind == NailEnterData::kChapterStage) {
            m_recommendationBtn->noClickMoveEffect();
            m_recommendationBtn->setOnClick(
                [this](engine::Node* n, ZQTouchEvent* e) { recommendationBtnClicked(n, e); });
        } else {
            m_recommendationBtn->setVisible(false);
        }
        hideUnlessOpen(m_recommendationBtn, kRecommendation);
    }

    if (ZQBase* comp = button("button_comp")) {
        engine::Node* compNode = comp->nodeInstance();
        if (m_model->getGameKind() == morvaxen_Nail::kGameContest) {
            if (m_recommendationBtn) m_recommendationBtn->setVisible(false);
            compNode->setVisible(true);
            // Copied into the handler by value, so the click needs neither this menu nor the entry
            // data.
            const std::string contestId = m_model->getEnterData().idAt(NailEnterData::kContestKey);
            comp->setOnClick([contestId](engine::Node*, ZQTouchEvent*) {
                NailCompetitionDetailsView::showView(contestId);
            });
        } else {
            compNode->setVisible(false);
        }
    }

    m_filterBtn = dynamic_cast<ZQLayer*>(node("button_filter"));
    if (m_filterBtn != nullptr) {
        m_filterBtn->noClickMoveEffect();
        m_filterBtn->setOnClick([this](engine::Node* n, ZQTouchEvent* e) { filterBtnClicked(n, e); });
        // A locked filter is greyed, not hidden like the other locked buttons. Its click handler
        // stays set, and tryOpen in filterBtnClicked stops the action.
        if (!FunctionOpen::checkOpen(kFilter)) m_filterBtn->setGrayEnabled(true, true);
    }

    if (auto* tips = dynamic_cast<engine::Label*>(node("tips1"))) {
        // The contest is looked up only when the player entered from one. An unknown id or a
        // contest without its table row leaves row null, and the label is hidden instead of
        // showing its layout text.
        const CompetitionData* contest =
            entryKind == NailEnterData::kContest
                ? morvaxen::Singleton<CompetitionModel>::getInstance()->getCompetitionById(
                      m_model->getEnterData().idAt(NailEnterData::kContestKey))
                : nullptr;
        const Competition* row = contest ? contest->competition.get() : nullptr;
        if (row != nullptr) {
            tips->setString(row->summary);
        } else {
            tips->setVisible(false);
        }
    }
}

void SingleFingerTopMenu::initPos() {
    // Layers ignore their anchor by default, so this has to be off for the next line to count.
    // With the anchor at the top centre, an unscaled layer of 640 by 100 put at (320, 1136) spans
    // 0 to 640 across and 1036 to 1136 in height.
    m_layer->setIgnoreAnchorPointForPosition(false);
    m_layer->setAnchorPoint(engine::Vec2(0.5f, 1.0f));
    m_layer->setPositionWorld(Utils4Me::getTopAndMiddle());
}

void SingleFingerTopMenu::initBackBtn() {
    if (ZQBase* back = button("button_back")) {
        back->setOnClick([this](engine::Node*, ZQTouchEvent*) { backToAllHand(); });
    }
    if (engine::Node* parent = m_layer->getParent()) {
        // A layer far behind its siblings that turns a double click on the page into "back". It
        // does not swallow touches, so the nail and the buttons still receive theirs, and its name
        // lets disableDoubleClickBackAllHand find it.
        ZQLayer* background = ZQLayer::create();
        background->setName(kDoubleClickLayerName);
        parent->addChild(background, -99);
        // Cancels the parent's own offset so that the layer starts at the world origin: under an
        // unscaled parent at (50, 20) it is placed at (-50, -20).
        background->setPosition(parent->convertToNodeSpace(engine::Vec2::ZERO));
        background->setTouchSwallowsTouches(false);
        background->setOnDoubleClick([this](engine::Node*, ZQTouchEvent*) { backToAllHand(); });
    }
    if (ZQBase* home = button("home")) {
        home->setOnClick([this](engine::Node*, ZQTouchEvent*) { homeClicked(); });
        // While the contest guide runs in a contest entry, home is both greyed and switched off;
        // greying alone changes only its look.
        if (m_model->getEnterData().kind == NailEnterData::kContest &&
            morvaxen::Singleton<GuideModel>::getInstance()->getCurGuideId() == kContestGuideId) {
            home->setGrayEnabled(true, true);
            home->setEnabled(false, true);
        }
    }
}

// Shared by the back button and the background's double click. Both use the same canClick key, so
// one gesture that reaches both goes back once. The page check is needed because the background
// can be hit while another page is current.
void SingleFingerTopMenu::backToAllHand() {
    if (!ZQUtils::canClick("Home_clicked", kDebounceMs)) return;
    if (!m_model || m_model->getCurPage() != morvaxen_Nail::kPageSingleFinger) return;
    playClick();
    // The events carry the addresses of locals, so a listener must copy the values during the
    // dispatch and not keep the pointers.
    int finger = m_model->getFingerNum();
    dispatcher()->dispatchTypedCustomEvent("RotateHandBack", &finger);
    bool atOnce = true;
    dispatcher()->dispatchTypedCustomEvent("HideNailControllerBar", &atOnce);
    if (engine::Node* single = m_scene ? m_scene->getSingleLayer() : nullptr) single->setVisible(false);
    // The recorded steps belong to this visit to the page; after going back they can no longer be
    // undone.
    if (m_scene) m_scene->getStepController().clear();
}

void SingleFingerTopMenu::homeClicked() {
    playClick();
    if (!ZQUtils::canClick("BACKHOME", kDebounceMs)) return;
    PBase* current = morvaxen::Singleton<GameData>::getInstance()->getPBase();
    // The tip is created only when there is a current scene to hold it. Nothing is left until the
    // player confirms, which calls leaveScene.
    DoubleBtnsTipPop* tip = current ? DoubleBtnsTipPop::create(true) : nullptr;
    if (tip == nullptr) {
        game_log::warn(kWhere, "no current scene or no tip: home asks nothing");
        return;
    }
    current->addView(tip, LOCAL_ZORDER_TOP_POPUP);
    tip->show(KXModalDialogAnimationBackOut, true);
    tip->setContent(FontsTemplate::text("fid_tips_40"));
    tip->setSureBtnClickedCall([this](engine::Node*, ZQTouchEvent*) { leaveScene(); });
}

// The way out depends on the way in: a chapter stage returns to its chapter, a contest to the
// contest hub, and other entries to the previous scene. When a scene cannot be made, the player
// stays here.
void SingleFingerTopMenu::leaveScene() {
    if (!m_model) return;
    const NailEnterData& entry = m_model->getEnterData();
    SceneManager& manager = *morvaxen::Singleton<SceneManager>::getInstance();
    if (entry.kind == NailEnterData::kChapterStage) {
        ChapterSceneEntry chapter{entry.idAt(NailEnterData::kChapterKey), ""};
        if (engine::Scene* scene = scene_entry::make(GameNumber::Chapters, &chapter)) manager.enterScene(scene, false);
    } else if (entry.kind == NailEnterData::kContest) {
        // The hub reads no entry record (it shows every running contest).
        if (engine::Scene* scene = scene_entry::make(GameNumber::Competition, nullptr)) manager.enterScene(scene, true);
    } else {
        manager.backScene();
    }
}

void SingleFingerTopMenu::initCopyBtn() {
    if (ZQBase* copy = button("copy")) {
        copy->setOnClick([this](engine::Node*, ZQTouchEvent*) { copyClicked(); });
        hideUnlessOpen(copy->nodeInstance(), kCopy);
    }
}

void SingleFingerTopMenu::copyClicked() {
    if (!ZQUtils::canClick("copy", kDebounceMs)) return;
    // Dispatching is synchronous, so the listeners of the first event have finished before the
    // copy layer is asked for. The order must stay, or the layer could open on data not yet
    // brought up to date.
    dispatch("SynchronousDataListener");
    dispatch("ShowCopyLayer");
}

void SingleFingerTopMenu::initBackStepBtn() {
    // Kept in a member because listenUndoState switches it later; the copy and reset buttons are
    // only needed here during set-up.
    m_undoBtn = dynamic_cast<ZQSprite*>(node("revoke"));
    if (m_undoBtn == nullptr) return;
    m_undoBtn->setOnClick([this](engine::Node*, ZQTouchEvent*) { undoClicked(); });
    hideUnlessOpen(m_undoBtn, kUndo);
}

void SingleFingerTopMenu::undoClicked() {
    playClick();
    // There is no canClick check, so quick taps undo one step each. The empty check keeps popStep
    // from being called with nothing to take back.
    if (m_scene && !m_scene->getStepController().empty()) m_scene->getStepController().popStep();
}

void SingleFingerTopMenu::initResetBtn() {
    if (ZQBase* reset = button("reset")) {
        reset->setOnClick([this](engine::Node*, ZQTouchEvent*) { resetClicked(); });
        hideUnlessOpen(reset->nodeInstance(), kReset);
    }
}

void SingleFingerTopMenu::resetClicked() {
    if (!ZQUtils::canClick("button_photo_clicked", kDebounceMs)) return;
    // The dialog may be answered after this menu is gone, so the handler captures these two
    // instead of this object. The shared pointer keeps the model alive until then.
    std::shared_ptr<morvaxen_Nail::NailSceneModel> model = m_model;
    NailMainScene* scene = m_scene;
    CommonCreateTipPop::showSureOrNoClearNailData([model, scene] {
        if (!model) return;
        // The box goes first, so it is not left around a sticker or jewel that the next calls
        // remove. The steps are cleared last, so a step recorded by one of the calls in between
        // goes too.
        dispatch("NailSelectedBoxHide");
        model->clearCurStickers();
        model->clearCurJewelrys();
        model->setCurNailPolish("", false);
        model->setCurPatternId("", false);
        model->setCurPatternColorId("", false);
        model->setCurPatternScale(0.5f);
        // The reset is final: every step before it goes too.
        if (scene) scene->getStepController().clear();
    });
}

void SingleFingerTopMenu::initGoOtherPlaceBtn() {
    if (ZQBase* studio = button("button_design")) {
        hideUnlessOpen(studio->nodeInstance(), kStudio);
        studio->setOnClick([](engine::Node*, ZQTouchEvent*) {
            playClick();
            // Asked again at the click, because the check above only decided the visibility at
            // set-up time.
            if (FunctionOpen::tryOpen(kStudio)) StudioDesignView::showView("");
        });
    }
    if (ZQBase* shop = button("button_boutique")) {
        hideUnlessOpen(shop->nodeInstance(), kShop);
        shop->setOnClick([](engine::Node*, ZQTouchEvent*) {
            playClick();
            if (!FunctionOpen::tryOpen(kShop)) return;
            if (engine::Scene* scene = scene_entry::make(GameNumber::Shop, nullptr)) {
                // The shop is pushed, unlike the scenes in leaveScene, which are entered in place
                // of this one.
                morvaxen::Singleton<SceneManager>::getInstance()->pushScene(scene);
            }
        });
    }
}

void SingleFingerTopMenu::onEnter() {
    // Makes a repeated onEnter harmless: the old pair is removed first, so no event is handled
    // twice.
    onExit();
    m_undoListener = engine::EventListenerCustom::create(
        "UndoBtnCanClickedListen", [this](engine::EventCustom* event) { listenUndoState(event); });
    dispatcher()->addEventListenerWithFixedPriority(m_undoListener, -1);
    m_filterListener = engine::EventListenerCustom::create(
        "OpenOrCloseFilter", [this](engine::EventCustom* event) { listenOpenOrCloseFilter(event); });
    dispatcher()->addEventListenerWithFixedPriority(m_filterListener, -1);
}

// The pointers are nulled after the removal, so a call without an earlier onEnter, or a second one
// from the destructor, does nothing.
void SingleFingerTopMenu::onExit() {
    if (m_undoListener) dispatcher()->removeEventListener(m_undoListener);
    if (m_filterListener) dispatcher()->removeEventListener(m_filterListener);
    m_undoListener = nullptr;
    m_filterListener = nullptr;
}

void SingleFingerTopMenu::show() {
    if (m_layer) m_layer->setVisible(true);
}

// Changes the visibility only. The listeners stay registered, so the undo and filter buttons are
// already right when the bar is shown again.
void SingleFingerTopMenu::hide() {
    if (m_layer) m_layer->setVisible(false);
}

void SingleFingerTopMenu::listenUndoState(engine::EventCustom* event) {
    const bool* usable = event ? event->getUserDataAs<bool>() : nullptr;
    // An event without its flag leaves the button as it is. Enabling and greying are set as
    // opposites: false switches clicks off and greys the button, true undoes both. Visibility is
    // untouched, so a locked undo button stays hidden.
    if (usable == nullptr || m_undoBtn == nullptr) return;
    m_undoBtn->setEnabled(*usable, true);
    m_undoBtn->setGrayEnabled(!*usable, true);
}

void SingleFingerTopMenu::listenOpenOrCloseFilter(engine::EventCustom* event) {
    const bool* on = event ? event->getUserDataAs<bool>() : nullptr;
    if (on == nullptr) {
        game_log::warn(kWhere, "\"OpenOrCloseFilter\" without its flag");
        return;
    }
    // The two pictures exclude each other and follow this event, not the click, so they are also
    // right when the filter is changed from elsewhere.
    setVisibleChild(m_filterBtn, "yes", *on);
    setVisibleChild(m_filterBtn, "no", !*on);
    // One rebuild per change: on the whole-hand page that page's menu asks for it.
    if (!m_model || m_model->getCurPage() == morvaxen_Nail::kPageSingleFinger) dispatch("RefreshMenu2Scroller");
}

void SingleFingerTopMenu::filterBtnClicked(engine::Node*, ZQTouchEvent*) {
    if (!ZQUtils::canClick("filterBtnClicked", kDebounceMs)) return;
    playClick();
    if (!FunctionOpen::tryOpen(kFilter) || !m_model) return;
    // Switching off takes effect at once, while switching on goes through the filter view. The
    // button's pictures are not touched here; listenOpenOrCloseFilter does that.
    if (m_model->isOpenFilter()) {
        m_model->setOpenOrCloseFilter(false);
    } else {
        FilterLayer::showView(true);
    }
}

void SingleFingerTopMenu::recommendationBtnClicked(engine::Node*, ZQTouchEvent*) {
    if (!ZQUtils::canClick("recommendationBtnClicked", kDebounceMs)) return;
    playClick();
    dispatch("RECOMMENDATIONDIALOGSHOW");
    // The whole-hand page has its own button for the same dialog, so the "new" mark is taken off
    // both.
    setVisibleChild(m_recommendationBtn, "new", false);
    if (m_scene != nullptr) {
        if (ZQBase* wholeHand = m_scene->getRecommendationBtn()) setVisibleChild(wholeHand->nodeInstance(), "new", false);
    }
}

// Swaps in an empty handler and leaves the layer in place. The back button keeps working, and this
// class does not set the double click again afterwards.
void SingleFingerTopMenu::disableDoubleClickBackAllHand() {
    engine::Node* parent = m_layer ? m_layer->getParent() : nullptr;
    auto* background = parent ? dynamic_cast<ZQLayer*>(parent->getChildByName(kDoubleClickLayerName)) : nullptr;
    if (background != nullptr) background->setOnDoubleClick([](engine::Node*, ZQTouchEvent*) {});
}

// Looked up by name on each call, and null without a layer; the filter and theme getters below
// return the pointers stored by init.
ZQBase* SingleFingerTopMenu::getBackToAllHandBtn() const { return button("button_back"); }

ZQBase* SingleFingerTopMenu::getCopyBtn() const { return button("copy"); }

ZQBase* SingleFingerTopMenu::getFilterBtn() const { return m_filterBtn; }

ZQBase* SingleFingerTopMenu::getRecommendationBtn() const { return m_recommendationBtn; }
