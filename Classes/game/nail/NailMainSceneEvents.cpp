// The painting scene's event side: the eight listeners it holds while entered, the dialogs
// they open, the contest enrolment answers, and the hooks and anchors of the tutorial.
#include "game/nail/NailMainScene.h"

#include "SceneManager.h"
#include "config/TextTables.h"
#include "data/GameData.h"
#include "data/Singleton.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/sprite/ZQSpriteImageView.h"
#include "framework/utils/GameLog.h"
#include "game/chapter/ChapterModel.h"
#include "game/common/AwardLayer.h"
#include "game/common/MsgBox.h"
#include "game/common/SceneEntry.h"
#include "game/guide/GuideGraphicHelpView.h"
#include "game/guide/GuideModel.h"
#include "game/nail/AllHandBottomMenu.h"
#include "game/nail/CopyDrawNail.h"
#include "game/nail/AllHandHand.h"
#include "game/nail/AllHandTopMenu.h"
#include "game/nail/CommonInNail.h"
#include "game/nail/NailResultView.h"
#include "game/nail/NailSceneModel.h"
#include "game/nail/NailSceneNodes.h"
#include "game/nail/RecommendationDialog.h"
#include "game/nail/SingleFingerBottomMenu.h"
#include "game/nail/SingleFingerTopMenu.h"
#include "kit/KXModalDialogEx.h"
#include "utils/Utils4Me.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/data/JsonTree.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/scene/Director.h"

#include <functional>

namespace {

constexpr const char* kWho = "NailMainScene events";

engine::EventDispatcher* dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }

// The event's user data as a T: dispatched typed as T, or untyped (a sender of the older
// kind); null when it carries another type or nothing.
template <class T>
T* userData(engine::EventCustom* event) {
    // The answer points into the sender's own data and is not a copy, so a handler has to read or
    // copy it before it returns. The typed match comes first. A type mark that does not match T
    // gives null, and only an event with no mark at all is cast unchecked, so an untyped sender
    // must really pass a T.
    if (!event) return nullptr;
    if (T* typed = event->getUserDataAs<T>()) return typed;
    return event->getUserDataType() ? nullptr : static_cast<T*>(event->getUserData());
}

}  // namespace

// ---------------------------------------------------------------- listeners

void NailMainScene::initAllListeners() {
    // A filled list means the scene is already listening. Without this check a second call would
    // register every handler twice, and one event would then show two result views or two
    // enrolment boxes.
    if (!_listeners.empty()) return;
    // Each lambda holds a plain this, so releaseAllListeners must run before the scene is deleted.
    // Handlers that need no payload drop the event here.
    const std::pair<const char*, std::function<void(engine::EventCustom*)>> handlers[] = {
        {"SingleFingerVisibel", [this](engine::EventCustom* e) { onSingleFingerVisible(e); }},
        {"EVENT_SHOWNAILRESULT", [this](engine::EventCustom* e) { onShowNailResult(e); }},
        {"RECOMMENDATIONDIALOGSHOW", [this](engine::EventCustom*) { showRecommendationDialog(); }},
        {"UsedGoodsDescTipShow", [this](engine::EventCustom*) { showUsedGoodsDescTip(); }},
        {"EVENT_SHOWHELPBTN", [this](engine::EventCustom* e) { onShowHelpBtn(e); }},
        {"HintRedPointVisible", [this](engine::EventCustom* e) { onHintRedPointVisible(e); }},
        {"EVENT_ONCOMENROLL", [this](engine::EventCustom* e) { onComEnroll(e); }},
        {"EVENT_ONCOMREENROLL", [this](engine::EventCustom*) { onComReEnroll(); }},
    };
    for (const auto& [name, handler] : handlers) {
        engine::EventListenerCustom* listener = engine::EventListenerCustom::create(name, handler);
        // Registered by priority and not against a node, so no node's removal takes the listener
        // off. The list keeps the pointer because it is needed for removal.
        dispatcher()->addEventListenerWithFixedPriority(listener, -1);
        _listeners.push_back(listener);
    }
}

void NailMainScene::releaseAllListeners() {
    // Removal goes by the stored pointers, so it has to come before the clear. The emptied list is
    // also what lets initAllListeners register again on the next entry.
    for (engine::EventListenerCustom* listener : _listeners) dispatcher()->removeEventListener(listener);
    _listeners.clear();
}

void NailMainScene::onSingleFingerVisible(engine::EventCustom* event) {
    const bool* visible = userData<bool>(event);
    // An event without a bool leaves the view as it is, but the undo message below still goes out.
    if (visible && _singleLayer) _singleLayer->setVisible(*visible);
    // The undo button is told false whether the single-finger view opens or closes. The event
    // carries the address of this local, so a listener must read the value during the dispatch and
    // not keep the pointer.
    bool canUndo = false;
    dispatcher()->dispatchTypedCustomEvent("UndoBtnCanClickedListen", &canUndo);
}

void NailMainScene::onShowNailResult(engine::EventCustom* event) {
    const engine::JsonNode* data = userData<engine::JsonNode>(event);
    if (!data) game_log::warn("NailMainScene::onShowNailResult", "the stage answer carries no data");
    // Missing data is logged but does not stop the view, which then opens on a default-made node.
    // In both cases the conditional yields a temporary that dies when the call ends, so the view
    // cannot hold on to a reference to it.
    NailResultView::showView(data ? *data : engine::JsonNode());
}

void NailMainScene::showRecommendationDialog() {
    // Made on the first request and kept as a child. Later requests skip this block and only show
    // the same dialog again, so this method loads the recommendation data just once.
    if (!_recommendationDialog) {
        _recommendationDialog = RecommendationDialog::create(false);
        // The member stays null after a failed create, so the next event tries again.
        if (!_recommendationDialog) return;
        _recommendationDialog->refreshData(_model->getRecommenData());
        addChild(_recommendationDialog, 2);
    }
    _recommendationDialog->showshow();
}

void NailMainScene::showUsedGoodsDescTip() {
    ZQLayerJsonEx* layout = ZQLayerJsonEx::create(kHelpLayout);
    if (!layout) {
        game_log::error("NailMainScene::showUsedGoodsDescTip", std::string("the help layout does not load: ") + kHelpLayout);
        return;
    }
    // With the anchor respected and set to the centre, the position set below is that of the
    // layout's middle. Otherwise its lower left corner would land in the middle of the window.
    layout->setIgnoreAnchorPointForPosition(false);
    layout->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    KXModalDialogEx* dialog = KXModalDialogEx::create(layout, true);
    if (!dialog) return;
    // The window middle is a world point, while the layout is placed in the dialog's own
    // coordinates.
    layout->setPosition(dialog->convertToNodeSpace(Utils4Me::getWinMiddle()));
    addChild(dialog, 2);
    dialog->show(KXModalDialogAnimationBackOut, true);
    if (ZQSprite* confirm = layout->getSubSprite("button_confirm")) {
        confirm->noClickMoveEffect();
        confirm->setOnClick([dialog](engine::Node*, ZQTouchEvent*) { dialog->close(KXModalDialogAnimationBackOut); });
    } else {
        // Without its button the dialog would hold the screen: a tap beside it closes it.
        nail_nodes::reportMissing("button_confirm (help)", kWho);
        dialog->setClickOutsideClose(true);
    }
}

void NailMainScene::onShowHelpBtn(engine::EventCustom* event) {
    ZQSprite* button = dynamic_cast<ZQSprite*>(getLayoutNode("button_newhelp"));
    const std::string* helpId = userData<std::string>(event);
    // The button's visibility doubles as the "already shown" mark: once it is up, later events
    // change neither the help id nor the animation. If \"A\" arrives and then \"B\", the button
    // keeps opening \"A\".
    if (!button || button->isVisible()) return;
    _helpId = helpId ? *helpId : std::string();
    button->setVisible(true);
    using engine::ScaleTo;
    // Three shrinking pulses, to 1.2, 1.15 and 1.1, each returning to 1.0. Six steps of 0.1 s make
    // 0.6 s, and the last one leaves the button at its normal scale.
    button->runAction(engine::Sequence::create(ScaleTo::create(0.1f, 1.2f), ScaleTo::create(0.1f, 1.0f),
                                               ScaleTo::create(0.1f, 1.15f), ScaleTo::create(0.1f, 1.0f),
                                               ScaleTo::create(0.1f, 1.1f), ScaleTo::create(0.1f, 1.0f)));
    // The callback reads _helpId when it is clicked, not when it is set. An event without a string
    // leaves that id empty.
    button->setOnClick([this](engine::Node*, ZQTouchEvent*) { GuideGraphicHelpView::showView(_helpId); });
}

void NailMainScene::onHintRedPointVisible(engine::EventCustom* event) {
    const bool* visible = userData<bool>(event);
    if (!visible) return;
    // The theme panels of both views are updated, whichever one is on screen, so the mark agrees
    // after a switch. A panel without the mark is passed over.
    for (ZQLayer* panel : {getPropertyLayer(), getPropertyLayerInNail()}) {
        if (engine::Node* mark = nail_nodes::find(panel, "new", kWho)) mark->setVisible(*visible);
    }
}

// ---------------------------------------------------------------- contest enrolment

void NailMainScene::goToCompetitionHub() {
    // The hub is entered without entry data. If it cannot be built, the player stays in the
    // current scene.
    if (engine::Scene* hub = scene_entry::make(GameNumber::Competition, nullptr)) {
        morvaxen::Singleton<SceneManager>::getInstance()->enterScene(hub, true);
    }
}

void NailMainScene::onComEnroll(engine::EventCustom* event) {
    // The design is saved first, because the dialogs below end in leaving this scene.
    _model->saveLastData();
    const engine::JsonNode* rewards = userData<engine::JsonNode>(event);
    // Stays empty unless the event carries a JSON object and GameData knows a current scene to
    // hold the layer. That scene is asked for and not assumed to be this one.
    engine::RefPtr<AwardLayer> award;
    PBase* scene = morvaxen::Singleton<GameData>::getInstance()->getPBase();
    if (rewards && rewards->isObject() && scene) award = AwardLayer::create(*rewards);
    if (award) {
        scene->addView(award.get(), LOCAL_ZORDER_TOP_POPUP);
        // The layer is added now but kept hidden until the message box is answered, so the two do
        // not overlap. Its own callback then leads on to the hub.
        award->setVisible(false);
        award->setCallFun(&NailMainScene::goToCompetitionHub);
    }
    // Without rewards there is no award layer to close: the message box leads to the hub.
    MsgBox::showView(FontsTemplate::text("fid_tips_46"), [award](MsgBoxBtnType) {
        // The lambda has its own copy of the RefPtr, so the layer stays alive until the box is
        // answered, even after this method has returned.
        if (award) {
            award->show(KXModalDialogAnimationBackOut, true);
        } else {
            goToCompetitionHub();
        }
    }, 1);
}

void NailMainScene::onComReEnroll() {
    // Same save and same text as a first enrolment, but no rewards are read, so the box leads
    // straight to the hub.
    _model->saveLastData();
    MsgBox::showView(FontsTemplate::text("fid_tips_46"), [](MsgBoxBtnType) { goToCompetitionHub(); }, 1);
}

// ---------------------------------------------------------------- tutorial

void NailMainScene::guideStart() {
    GuideModel& guide = *morvaxen::Singleton<GuideModel>::getInstance();
    // The scene is registered with the guide before the checks below, so contests and replayed
    // stages are registered too, even though they go no further.
    guide.insertView(kGuideName, this);
    if (guide.find() || _model->getEnterData().kind != NailEnterData::kChapterStage) return;
    const std::string& stageId = _model->getEnterData().idAt(NailEnterData::kStageKey);
    // Only the furthest open stage asks for a guide. With 10104 open, entering 10103 again does
    // nothing. The empty test keeps a missing stage id from matching an empty answer of the
    // chapter model.
    if (!stageId.empty() && stageId == morvaxen::Singleton<ChapterModel>::getInstance()->getMaxOpenNode()) {
        guide.check(3, stageId);
    }
}

void NailMainScene::showTipsPop(const std::string& flag) {
    // Exactly \"1\" picks the second pair of tips; any other flag, an empty one included, picks
    // the first. Both views' nodes of the pair are animated, and a missing one is skipped.
    const bool second = flag == "1";
    for (const char* name : {second ? "tips_new2_single" : "tips_new_single", second ? "tips_new2" : "tips_new"}) {
        engine::Node* tip = getLayoutNode(name);
        if (!tip) continue;
        tip->setVisible(true);
        // The starting state has to be set before the action runs: invisible and squeezed to 80%
        // of the height. Fade and scale then run together for 0.8 s, and the back ease overshoots
        // full size slightly before settling.
        tip->setScaleY(0.8f);
        tip->setOpacity(0);
        tip->runAction(engine::Spawn::create(engine::FadeIn::create(0.8f),
                                             engine::EaseBackOut::create(engine::ScaleTo::create(0.8f, 1.0f))));
    }
}

void NailMainScene::addChangeNailEff() {
    for (int i = 0; i < AllHandHand::kNailCount; ++i) {
        ZQBase* nailBase = getNail(i);
        engine::Node* nail = nailBase ? nailBase->nodeInstance() : nullptr;
        if (!nail) continue;
        // Loaded anew for each nail, since a node can have only one parent.
        engine::ParticleSystem* sparkle = engine::ParticleSystem::create("particles/get.plist");
        if (!sparkle) {
            game_log::warn("NailMainScene::addChangeNailEff", "the sparkle \"particles/get.plist\" does not load");
            // Every nail uses the same particle file, so a failed load ends the loop instead of
            // being logged once per nail.
            return;
        }
        // The fifth nail sits in its own clip at scale 1 in the finished hand; its sparkle keeps
        // the fixed size the others get from their nails' scales.
        const float scale = i == 4 ? 5.952381f : (nail->getScale() != 0 ? 1.0f / nail->getScale() : 1.0f);
        // A child is drawn at its parent's scale times its own, so the inverse cancels the nail's:
        // a nail at 0.5 gets a sparkle at 2, which comes out at 1. A nail at scale 0 falls back to
        // 1 to avoid dividing by zero.
        sparkle->setScale(scale);
        sparkle->setPositionType(engine::ParticleSystem::PositionType::RELATIVE);
        const engine::Size size = nail->getContentSize();
        // Child positions count from the nail's lower left corner, so half its size is the centre.
        sparkle->setPosition(engine::Vec2(size.width / 2, size.height / 2));
        nail->addChild(sparkle, 100);
    }
}

void NailMainScene::recommendationBtnMove() {
    ZQBase* button = getRecommendationBtn();
    engine::Node* node = button ? button->nodeInstance() : nullptr;
    if (!node || !node->getParent()) return;
    // The resting place must be saved and read before the button is moved to the guide's head,
    // because the flight ends at home.
    button->saveCurrentPosition();
    const engine::Vec2 home = node->getPosition();
    const engine::Vec2 head = morvaxen::Singleton<GuideModel>::getInstance()->getTalkHeadWorldPos();
    // The head position is in world coordinates, while a node is placed in its parent's, hence the
    // parent check above.
    node->setPosition(node->getParent()->convertToNodeSpace(head));
    node->setVisible(true);
    node->setScale(1.2f);
    // The callback uses this plain pointer half a second later. The scene owns the menu, so it
    // must not be replaced while the button is in flight.
    AllHandTopMenu* menu = _allHandTopMenu.get();
    node->runAction(engine::Sequence::create(engine::MoveTo::create(0.5f, home), engine::CallFunc::create([menu] {
        if (menu) menu->addRecommendationBtnAni();
    })));
}

void NailMainScene::disableDoubleClickBackAllHand() {
    if (_singleFingerTopMenu) _singleFingerTopMenu->disableDoubleClickBackAllHand();
}

void NailMainScene::onScrollerMenu2ItemClicked(engine::Node* node, ZQTouchEvent*) {
    if (_allHandBottomMenu) _allHandBottomMenu->onScrollerMenu2ItemClicked(node);
}

void NailMainScene::onSingleScrollerMenu2ItemClicked(engine::Node* node, ZQTouchEvent* event) {
    if (_singleFingerBottomMenu) _singleFingerBottomMenu->onMenu2ScrollerItemClicked(node, event);
}

void NailMainScene::showNailGoodsTip(engine::Node* node) {
    if (_commonInNail && node) _commonInNail->longClickedTest(node);
}

void NailMainScene::hideNailGoodsTip() {
    if (_commonInNail) _commonInNail->hideNailGoodsTip();
}

void NailMainScene::filterSingleListByLimit(const std::string& conditionKey) {
    if (_singleFingerBottomMenu) _singleFingerBottomMenu->refreshMenu2ScrollerByLimit(conditionKey, false);
}

// ---------------------------------------------------------------- anchors

ZQBase* NailMainScene::getNail(int i) const { return _allHandHand ? _allHandHand->getNail(i) : nullptr; }

ZQBase* NailMainScene::getNailShap(int i) const {
    // This and the following anchors ask the part that holds the node, so a part that was not made
    // answers null just as a missing node does.
    return _allHandBottomMenu ? _allHandBottomMenu->getNailShap(i) : nullptr;
}

ZQBase* NailMainScene::getSpecialNailpolishBtn() const {
    return _allHandBottomMenu ? _allHandBottomMenu->getSpecialNailpolishBtn() : nullptr;
}

ZQBase* NailMainScene::getMenu1Item(int i) const {
    return _allHandBottomMenu ? _allHandBottomMenu->getMenu1Item(i) : nullptr;
}

ZQBase* NailMainScene::get2ScrollerItem(const std::string& goodsId) const {
    return _allHandBottomMenu ? _allHandBottomMenu->get2ScrollerItem(goodsId) : nullptr;
}

ZQBase* NailMainScene::getSingleMenu1Item(int i) const {
    return _singleFingerBottomMenu ? _singleFingerBottomMenu->getMenu1Item(i) : nullptr;
}

ZQBase* NailMainScene::getSingle2ScrollerItem(const std::string& goodsId) const {
    return _singleFingerBottomMenu ? _singleFingerBottomMenu->get2ScrollerItem(goodsId) : nullptr;
}

ZQBase* NailMainScene::getSingle3ScrollerItem(const std::string& id) const {
    return _singleFingerBottomMenu ? _singleFingerBottomMenu->get3ScrollerItem(id) : nullptr;
}

// The submit anchor is what the top menu calls its complete button.
ZQBase* NailMainScene::getSubmitBtn() const { return _allHandTopMenu ? _allHandTopMenu->getCompleteBtn() : nullptr; }

ZQBase* NailMainScene::getShopBtn() const { return _allHandTopMenu ? _allHandTopMenu->getShopBtn() : nullptr; }

ZQBase* NailMainScene::getStudioBtn() const { return _allHandTopMenu ? _allHandTopMenu->getStudioBtn() : nullptr; }

ZQBase* NailMainScene::getRecommendationBtn() const {
    return _allHandTopMenu ? _allHandTopMenu->getRecommendationBtn() : nullptr;
}

ZQBase* NailMainScene::getZoomOutBtn() const {
    return _singleFingerTopMenu ? _singleFingerTopMenu->getZoomOutBtn() : nullptr;
}

ZQBase* NailMainScene::getSingleFilterBtn() const {
    return _singleFingerTopMenu ? _singleFingerTopMenu->getFilterBtn() : nullptr;
}

ZQBase* NailMainScene::getBackToAllHandBtn() const {
    return _singleFingerTopMenu ? _singleFingerTopMenu->getBackToAllHandBtn() : nullptr;
}

ZQBase* NailMainScene::getCopyBtn() const {
    return _singleFingerTopMenu ? _singleFingerTopMenu->getCopyBtn() : nullptr;
}

ZQBase* NailMainScene::getSingleRecommendationBtn() const {
    return _singleFingerTopMenu ? _singleFingerTopMenu->getRecommendationBtn() : nullptr;
}

ZQBase* NailMainScene::getCopySelectBtn(int i) const { return _copyDrawNail ? _copyDrawNail->getSelectBtn(i) : nullptr; }

ZQBase* NailMainScene::getCopyApplyBtn() const { return _copyDrawNail ? _copyDrawNail->getApplyBtn() : nullptr; }

ZQBase* NailMainScene::getRecommendationItemBtn(const std::string& goodsId) const {
    // Null until the dialog has been requested for the first time, as showRecommendationDialog
    // makes it only then.
    return _recommendationDialog ? _recommendationDialog->getItemBtn(goodsId) : nullptr;
}

ZQSpriteImageView* NailMainScene::getLimitLayer() const {
    // The cast also gives null when the layout has a node of this name but of another type.
    return dynamic_cast<ZQSpriteImageView*>(getLayoutNode("bg_times"));
}

ZQLayer* NailMainScene::getTipsLayer() const { return dynamic_cast<ZQLayer*>(getLayoutNode("guide_tips")); }

// Looks only in the whole-hand theme panel; the single-finger panel has a getter of its own.
ZQBase* NailMainScene::getPropLayerBg() { return nail_nodes::findBase(getPropertyLayer(), "com_bg", kWho); }
