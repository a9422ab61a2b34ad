/*
 * Assembles the nail painting scene from its layout and keeps its parts in step with the scene's
 * life. The entry record is turned into a game kind in the model first; then the layout is loaded,
 * the parts for the whole-hand and single-finger pages are built on its nodes, and the kind
 * decides which of the blueprint, property and contest panels remain. Enter and exit are forwarded
 * to the parts by hand, since the scene holds them by pointer. The parts share the model and the
 * node getters below.
 */
#include "game/nail/NailMainScene.h"

#include "config/ChapterTables.h"
#include "config/ContestTables.h"
#include "data/Singleton.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/layout/ZQLayerJsonPreload.h"
#include "framework/sprite/ZQOpaqueCover.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/utils/GameLog.h"
#include "game/chapter/ChapterModel.h"
#include "game/common/ShieldLayers.h"
#include "game/common/VoiceController.h"
#include "game/competition/CompetitionModel.h"
#include "game/guide/GuideModel.h"
#include "game/nail/AllHandBottomMenu.h"
#include "game/nail/AllHandHand.h"
#include "game/nail/AllHandTopMenu.h"
#include "game/nail/CommonInNail.h"
#include "game/nail/CopyDrawNail.h"
#include "game/nail/NaiControllerlBar.h"
#include "game/nail/NailBlueprint.h"
#include "game/nail/NailSceneModel.h"
#include "game/nail/NailSceneNodes.h"
#include "game/nail/PropertyContrller.h"
#include "game/nail/RecommendationDialog.h"
#include "game/nail/SingleFingerFinger.h"
#include "game/nail/SingleFingerBottomMenu.h"
#include "game/nail/SingleFingerTopMenu.h"
#include "utils/Utils4Me.h"

#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"

namespace {

// Constructing this file-level object during static initialisation hands over the factory and the
// preload function for this game number, so no other code here has to call them.
const PLoader s_loader(GameNumber::NailPlay, &NailMainScene::createSceneNode, &NailMainScene::asyncLoadSceneResource);

constexpr const char* kWho = "NailMainScene";

void dispatch(const char* name) { engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(name); }

// A click layer that lets every touch through and tells the selection box to hide when one
// begins on it.
ClickedLayer* makeSelectionHider() {
    auto* layer = engine::createWith<ClickedLayer>();
    if (!layer) {
        game_log::error(kWho, "a click layer cannot be made");
        return nullptr;
    }
    // Touches are not swallowed, so the controls underneath still receive the touch that hides the
    // box.
    layer->setSwallowTouch(false);
    layer->setOnclickedBeginCall([](engine::Node*, ZQTouchEvent*) {
        dispatch("NailSelectedBoxHide");
        return true;
    });
    return layer;
}

// Anchored at its centre and placed at the window middle, in its parent's space.
void centreOnWindow(engine::Node* node) {
    if (!node) return;
    node->setIgnoreAnchorPointForPosition(false);
    node->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    engine::Node* parent = node->getParent();
    const engine::Vec2 middle = Utils4Me::getWinMiddle();
    // The window middle is a world point and must be expressed in the parent's space; a node
    // without a parent takes it unchanged.
    node->setPosition(parent ? parent->convertToNodeSpace(middle) : middle);
}

}  // namespace

// ---------------------------------------------------------------- creation

engine::Node* NailMainScene::createSceneNode(void* entry) {
    NailMainScene* scene = createSceneObject<NailMainScene>(entry);
    // init sets _initialized as its last step, so a scene whose layout did not load is answered
    // with null rather than handed on half built.
    return scene->_initialized ? scene : nullptr;
}

// Requests the same layout path that init loads, with no callback: nothing here waits for the
// result.
void NailMainScene::asyncLoadSceneResource() { ZQLayerJsonPreload::getInstance()->asyncPreload(kLayout, nullptr, {}); }

// The model is needed before the layout, because initEnterData writes into it. CommonInNail starts
// with a null node and is replaced in bindNodes once the "common" node can be found.
NailMainScene::NailMainScene()
    : _commonInNail(std::make_unique<CommonInNail>(this, nullptr)),
      _model(std::make_shared<morvaxen_Nail::NailSceneModel>(this)) {}

// The explicit resets fix the order of destruction whatever order the members are declared in.
// Resetting the shared pool and model drops the scene's own hold on them; another holder would
// keep them alive.
NailMainScene::~NailMainScene() {
    // The pool and the model first (the model still reaches the scene while it lets go of its
    // sprites), then the parts in the reverse order of their making.
    _objManager.reset();
    _model.reset();
    _propertyContrller.reset();
    _copyDrawNail.reset();
    _controllerBar.reset();
    _blueprint.reset();
    _stepController.clear();
    _singleFingerBottomMenu.reset();
    _singleFingerFinger.reset();
    _singleFingerTopMenu.reset();
    _allHandHand.reset();
    _allHandBottomMenu.reset();
    _allHandTopMenu.reset();
    _commonInNail.reset();
}

// The order matters: the game kind must be in the model before bindNodes runs, because
// initFightData chooses the panels by it.
bool NailMainScene::init() {
    if (!PBase::init()) return false;
    initObjManager();
    initEnterData();
    initSceneJson(kLayout);
    if (!getSceneLayout()) {
        game_log::error(kWho, std::string("the scene's layout does not load: ") + kLayout);
        return false;
    }
    bindNodes();
    _initialized = true;
    return true;
}

void NailMainScene::initSceneJson(const char* path) { PBase::initSceneJson(path); }

void NailMainScene::initEnterData() {
    using namespace morvaxen_Nail;
    // The user data is untyped, so whoever opens this scene must pass a NailEnterData or null.
    // With null the model keeps the entry data and game kind it was made with.
    const auto* entry = static_cast<const NailEnterData*>(getSceneUserData());
    if (!entry) return;
    _model->getEnterData() = *entry;
    // This fallback holds until a lookup succeeds, so a chapter entry with an unknown stage, a
    // contest entry without an id and any other entry kind all end as kGameOther.
    GameKind kind = kGameOther;
    if (entry->kind == NailEnterData::kChapterStage) {
        const std::string& stageId = entry->idAt(NailEnterData::kStageKey);
        const ChapterNode* stage =
            stageId.empty() ? nullptr : morvaxen::Singleton<ChapterModel>::getInstance()->getChapterNodeConf(stageId);
        if (!stage) {
            game_log::warn(kWho, "a chapter entry without a known stage (\"" + stageId + "\"): game kind 3");
        } else {
            // Every fight type other than kPicture counts as a theme stage.
            kind = stage->fightType == ChapterNode::kPicture ? kGamePictureChapter : kGameThemeChapter;
        }
    } else if (entry->kind == NailEnterData::kContest) {
        if (entry->idAt(NailEnterData::kContestKey).empty()) {
            game_log::warn(kWho, "a contest entry without a contest id: game kind 3");
        } else {
            kind = kGameContest;
        }
    }
    _model->setGameKind(kind);
}

void NailMainScene::initObjManager() {
    // The factory looks up the template when a cell is requested, not now: this runs before the
    // layout is loaded, and the template is bound late in bindNodes. Without a template it returns
    // null, which whoever takes a cell has to expect.
    _objManager = std::make_shared<ObjManager<ZQSprite>>([this]() -> ZQSprite* {
        ZQSprite* cell = getItemTemplate();
        if (!cell) {
            game_log::error(kWho, "no goods-cell template \"item_icon\": no cell is made");
            return nullptr;
        }
        auto* copy = dynamic_cast<ZQSprite*>(cell->clone(false, true));
        // The template itself stays hidden in the layout; its copies are shown.
        if (copy) copy->setVisible(true);
        return copy;
    });
}

// ---------------------------------------------------------------- binding

engine::Node* NailMainScene::getLayoutNode(const std::string& name) const {
    // Asks the layout's own lookup first and searches its tree by name second. A miss is reported
    // and gives null, which the callers' dynamic_cast passes on as null, so a missing node and one
    // of the wrong type look the same to them.
    ZQLayerJsonEx* layout = getSceneLayout();
    engine::Node* node = layout ? layout->getSubNode(name.c_str()) : nullptr;
    if (!node && layout) node = Utils4Me::getChildByName(layout, name);
    if (!node) nail_nodes::reportMissing(name, kWho);
    return node;
}

// Steps depend on earlier ones: initBg comes before initAllHandHand, which searches under _bg, and
// initFightData follows the page parts. The goods-cell template is set after all of them, so the
// pool cannot make a cell before that point.
void NailMainScene::bindNodes() {
    engine::Node* common = getLayoutNode("common");
    _commonInNail = std::make_unique<CommonInNail>(this, common);
    initBg();
    initAllHandTopMenu();
    initAllHandHand();
    initAllHandBottomMenu();
    initSingleFingerLayer();
    initNailControllerBar();
    initCopyNailLayer();
    initStepController();
    initFightData();
    _itemTemplate = nail_nodes::findSprite(common, "item_icon", kWho);
    if (!_sceneClickLayer) {
        _sceneClickLayer = engine::createWith<ClickedLayer>();
        if (_sceneClickLayer) {
            // The layer spans the scene without swallowing, so a finished click also reaches the
            // buttons while it hides the finger tip.
            _sceneClickLayer->setSwallowTouch(false);
            _sceneClickLayer->setOnclickedEndCall(
                [](engine::Node*, ZQTouchEvent*) { dispatch("HideFingerClickedTip"); });
            addChild(_sceneClickLayer, 7);
            _sceneClickLayer->setPosition(convertToNodeSpace(Utils4Me::getWinMiddle()));
        }
    }
    _unwromItem = dynamic_cast<ZQLayer*>(getLayoutNode("unwrom_item"));
    if (_unwromItem) _unwromItem->setVisible(false);
}

void NailMainScene::initBg() {
    _bg = dynamic_cast<ZQSprite*>(getLayoutNode("bg"));
    if (!_bg) return;
    centreOnWindow(_bg);
    // The shield starts hidden and is handed out through getShieldLayer; it stays null when the
    // background is missing.
    if (!_shieldLayer) {
        _shieldLayer = engine::createWith<ShieldLayer>();
        if (_shieldLayer) {
            _bg->addChild(_shieldLayer, 999);
            _shieldLayer->setVisible(false);
        }
    }
    if (!_bgClickLayer) {
        _bgClickLayer = makeSelectionHider();
        if (_bgClickLayer) {
            const engine::Size size = _bg->getContentSize();
            // This position is in the background's own space, so half its content size is the
            // centre: 1000 by 600 gives (500, 300).
            _bgClickLayer->setPosition(engine::Vec2(size.width / 2, size.height / 2));
            _bg->addChild(_bgClickLayer, 999);
        }
    }
}

// The part is made even when its layer is missing; it then receives a null layer.
void NailMainScene::initAllHandTopMenu() {
    _allHandTopMenu = std::make_unique<AllHandTopMenu>(this, dynamic_cast<ZQLayer*>(getLayoutNode("nail_up_layer")));
}

void NailMainScene::initAllHandHand() {
    // The hand is searched under the background alone, so without a background the part is built
    // with a null hand.
    ZQSprite* hand = _bg ? nail_nodes::findSprite(_bg, "hand", kWho) : nullptr;
    _allHandHand = std::make_unique<AllHandHand>(this, hand, getNailTemplate());
}

void NailMainScene::initAllHandBottomMenu() {
    _allHandBottomMenu =
        std::make_unique<AllHandBottomMenu>(this, dynamic_cast<ZQLayer*>(getLayoutNode("nail_down_layer")));
}

void NailMainScene::initSingleFingerLayer() {
    _singleLayer = dynamic_cast<ZQSprite*>(getLayoutNode("bg_single"));
    // Made before the check for the page layer, so the finger part exists even without that layer,
    // while the two menus below stay null. The lifecycle methods test each part for this reason.
    _singleFingerFinger = std::make_unique<SingleFingerFinger>(this, dynamic_cast<ZQSprite*>(getLayoutNode("hand_single")));
    if (!_singleLayer) return;
    _singleLayer->setVisible(false);
    centreOnWindow(_singleLayer);
    _singleFingerTopMenu =
        std::make_unique<SingleFingerTopMenu>(this, dynamic_cast<ZQLayer*>(getLayoutNode("single_up_layer")));
    _singleFingerBottomMenu =
        std::make_unique<SingleFingerBottomMenu>(this, dynamic_cast<ZQLayer*>(getLayoutNode("single_down_layer")));
    // A page that already has a child under this name gets no second click layer.
    if (_singleLayer->getChildByName(ClickedLayer::kInnerName)) return;
    if (ClickedLayer* hider = makeSelectionHider()) {
        const engine::Size win = Utils4Me::getWinSize();
        // Converted after centreOnWindow has moved the page; computed earlier, the point would be
        // off by that move.
        hider->setPosition(_singleLayer->convertToNodeSpace(engine::Vec2(win.width / 2, win.height / 2)));
        // The low order puts the hider beneath the page's other children.
        _singleLayer->addChild(hider, -99);
    }
}

void NailMainScene::initNailControllerBar() { _controllerBar = std::make_unique<NaiControllerlBar>(this); }

void NailMainScene::initCopyNailLayer() { _copyDrawNail = std::make_unique<CopyDrawNail>(*this); }

void NailMainScene::initStepController() { _stepController.clear(); }

// Keeps the one panel that fits the entry: blueprint for a picture stage, property for a theme
// stage, contest panel for a contest. A chapter entry whose stage was unknown loses just the
// contest panel, and an entry of any other kind hides nothing here.
void NailMainScene::initFightData() {
    const NailEnterData& entry = _model->getEnterData();
    if (entry.kind == NailEnterData::kChapterStage) {
        hideCompetitiomLayer();
        if (_model->getGameKind() == morvaxen_Nail::kGamePictureChapter) {
            hideProperty();
            initNailBluePrint();
        } else if (_model->getGameKind() == morvaxen_Nail::kGameThemeChapter) {
            hideBlueprint();
            initProperty();
        }
    } else if (entry.kind == NailEnterData::kContest) {
        hideBlueprint();
        hideProperty();
        initCompetitionLayer();
        const CompetitionData* contest = findContest();
        // Must follow initCompetitionLayer, since it hides the panel again after the setup; a
        // contest that is not found leaves the panel as it was set up.
        if (contest && contest->competition && contest->competition->guide == 1) hideCompetitiomLayer();
    }
}

void NailMainScene::initNailBluePrint() { _blueprint = std::make_unique<NailBlueprint>(this); }

// A miss is reported and returned as null, so callers test the result. The record belongs to the
// contest model and must not be deleted.
CompetitionData* NailMainScene::findContest() const {
    const std::string& id = _model->getEnterData().idAt(NailEnterData::kContestKey);
    CompetitionData* contest = morvaxen::Singleton<CompetitionModel>::getInstance()->getCompetitionById(id);
    if (!contest) nail_nodes::reportMissing("contest " + id + " (not in the contest model)", kWho);
    return contest;
}

// ---------------------------------------------------------------- lifecycle

void NailMainScene::onEnter() {
    PBase::onEnter();
    initAllListeners();
    if (_allHandTopMenu) _allHandTopMenu->onEnter();
    if (_allHandHand) _allHandHand->onEnter();
    if (_allHandBottomMenu) _allHandBottomMenu->onEnter();
    if (_singleFingerTopMenu) _singleFingerTopMenu->onEnter();
    if (_singleFingerFinger) _singleFingerFinger->onEnter();
    if (_singleFingerBottomMenu) _singleFingerBottomMenu->onEnter();
    if (_blueprint) _blueprint->onEnter();
    if (_controllerBar) _controllerBar->onEnter();
    if (_copyDrawNail) _copyDrawNail->onEnter();
    if (_propertyContrller) _propertyContrller->onEnter();
    restoreCompetitionData();
    // A delay of 0 still goes through the scheduler, so the guide starts after this method has
    // returned and not in the middle of entering.
    scheduleOnce([this](float) { guideStart(); }, 0, "GUIDE");
}

void NailMainScene::restoreCompetitionData() {
    if (_model->getEnterData().kind != NailEnterData::kContest || _competitionRestored) return;
    // Set before the lookup, so the restore is tried once per scene object. Entering again, for
    // example after another scene was on top, does not overwrite what the player has painted
    // since.
    _competitionRestored = true;
    const CompetitionData* contest = findContest();
    // A contest that is unknown or not enrolled in has no design to bring back, and the model
    // stays as it is.
    if (!contest || !contest->isEnrolled) return;
    // Held in a local value, so the refresh does not read from data it is rewriting.
    const morvaxen_Nail::ChapterSaveObj design = _model->getLastCompetitionSaveObj();
    _model->refreshDataByChapterSaveObj(design);
}

// Swaps the part while keeping enter and exit paired: in a running scene the old one exits before
// it is destroyed and the new one enters at once. Before the scene runs neither call is made, and
// onEnter reaches the new part later. Null removes the part.
void NailMainScene::setPropertyContrller(std::unique_ptr<PropertyContrller> controller) {
    if (_propertyContrller && isRunning()) _propertyContrller->onExit();
    _propertyContrller = std::move(controller);
    if (_propertyContrller && isRunning()) _propertyContrller->onEnter();
}

void NailMainScene::onEnterTransitionDidFinish() {
    PBase::onEnterTransitionDidFinish();
    // Music waits for the end of the transition, not for onEnter, which can run while the previous
    // scene is still visible.
    morvaxen::Singleton<VoiceController>::getInstance()->playBgMusic(kBgMusic);
    if (_singleFingerBottomMenu) _singleFingerBottomMenu->onEnterTransitionDidFinish();
}

void NailMainScene::visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) {
    // The cover state is renewed on every visit, ahead of the drawing that relies on it; onExit
    // undoes it.
    if (_singleLayer) zq_cover::coverSiblingsBelow(*_singleLayer);
    PBase::visit(renderer, parentTransform, parentFlags);
}

void NailMainScene::onExit() {
    // Undone first, so the siblings are not left covered while the scene is off stage.
    if (_singleLayer) zq_cover::uncoverSiblings(*_singleLayer);
    PBase::onExit();
    releaseAllListeners();
    if (_allHandTopMenu) _allHandTopMenu->onExit();
    if (_allHandHand) _allHandHand->onExit();
    if (_allHandBottomMenu) _allHandBottomMenu->onExit();
    if (_singleFingerTopMenu) _singleFingerTopMenu->onExit();
    if (_singleFingerFinger) _singleFingerFinger->onExit();
    if (_singleFingerBottomMenu) _singleFingerBottomMenu->onExit();
    if (_blueprint) _blueprint->onExit();
    if (_controllerBar) _controllerBar->onExit();
    if (_copyDrawNail) _copyDrawNail->onExit();
    if (_propertyContrller) _propertyContrller->onExit();
    // The guide is registered with the guide model by name, so it has to be removed there or it
    // could outlast this scene's stay.
    morvaxen::Singleton<GuideModel>::getInstance()->removeView(kGuideName);
}

// Takes the four menus out of the picture; onSnapshotAfter must follow, or they remain hidden.
void NailMainScene::onSnapshotBefore() {
    PBase::onSnapshotBefore();
    if (_allHandTopMenu) _allHandTopMenu->hide();
    if (_allHandBottomMenu) _allHandBottomMenu->hide();
    if (_singleFingerTopMenu) _singleFingerTopMenu->hide();
    if (_singleFingerBottomMenu) _singleFingerBottomMenu->hide();
}

void NailMainScene::onSnapshotAfter() {
    PBase::onSnapshotAfter();
    if (_allHandTopMenu) _allHandTopMenu->show();
    if (_allHandBottomMenu) _allHandBottomMenu->show();
    if (_singleFingerTopMenu) _singleFingerTopMenu->show();
    if (_singleFingerBottomMenu) _singleFingerBottomMenu->show();
    // The controller bar returns under three conditions together: the single-finger page is open,
    // its first menu is on patterns, and a pattern is chosen. On the whole-hand page, or with an
    // empty colorId, no event is sent.
    if (_model->getCurPage() == morvaxen_Nail::kPageSingleFinger &&
        _model->getSingleFingerMenuOneSelected().second == morvaxen_Nail::kMenuPattern &&
        !_model->getCurNailPattern().colorId.empty()) {
        dispatch("ShowNailControllerBar");
    }
}

// ---------------------------------------------------------------- accessors

ZQLayer* NailMainScene::getShieldLayer() const { return _shieldLayer; }

// Looked up anew on each call, so a missing node is reported each time; null also stands for a
// node of another type.
ZQSprite* NailMainScene::getNailTemplate() const { return dynamic_cast<ZQSprite*>(getLayoutNode("big_nail")); }

ZQSprite* NailMainScene::getSingleFingerNail() const { return dynamic_cast<ZQSprite*>(getLayoutNode("nail")); }

ZQSprite* NailMainScene::getBar() const { return dynamic_cast<ZQSprite*>(getLayoutNode("slidebar")); }

ZQLayer* NailMainScene::getCopyLayer() const { return dynamic_cast<ZQLayer*>(getLayoutNode("copy_layer")); }

// Keeps the pointer after the first success, as the next five getters do. A failed lookup is not
// remembered: the following call searches and reports again.
ZQSprite* NailMainScene::getBlueprintSp() {
    if (!_photoFrame) _photoFrame = dynamic_cast<ZQSprite*>(getLayoutNode("photo_frame"));
    return _photoFrame;
}

ZQSprite* NailMainScene::getBlueprintInNail() {
    if (!_photoFrameSingle) _photoFrameSingle = dynamic_cast<ZQSprite*>(getLayoutNode("photo_frame_single"));
    return _photoFrameSingle;
}

ZQLayer* NailMainScene::getPropertyLayer() {
    if (!_themeLayer) _themeLayer = dynamic_cast<ZQLayer*>(getLayoutNode("theme_layer"));
    return _themeLayer;
}

ZQLayer* NailMainScene::getPropertyLayerInNail() {
    if (!_themeLayerSingle) _themeLayerSingle = dynamic_cast<ZQLayer*>(getLayoutNode("theme_layer_single"));
    return _themeLayerSingle;
}

ZQLayer* NailMainScene::getCompetitionLayer() {
    if (!_comLayer) _comLayer = dynamic_cast<ZQLayer*>(getLayoutNode("com_layer"));
    return _comLayer;
}

ZQLayer* NailMainScene::getCompetitionLayerInNail() {
    if (!_comLayerSingle) _comLayerSingle = dynamic_cast<ZQLayer*>(getLayoutNode("com_layer_single"));
    return _comLayerSingle;
}

// Searched under "common" and not in the whole layout, like the goods-cell template, so a "style"
// node elsewhere is not picked up.
ZQSprite* NailMainScene::getStyleSprite() const {
    return nail_nodes::findSprite(getLayoutNode("common"), "style", kWho);
}

ZQSprite* NailMainScene::getTagSprite() const { return nail_nodes::findSprite(getLayoutNode("common"), "tag", kWho); }

// The whole-hand and single-finger pages have a frame each, and both must go, or the hidden one
// would reappear on switching pages.
void NailMainScene::hideBlueprint() {
    if (ZQSprite* frame = getBlueprintSp()) frame->setVisible(false);
    if (ZQSprite* frame = getBlueprintInNail()) frame->setVisible(false);
}

void NailMainScene::hideProperty() {
    if (ZQLayer* panel = getPropertyLayer()) panel->setVisible(false);
    if (ZQLayer* panel = getPropertyLayerInNail()) panel->setVisible(false);
}

// The getters search by name on first use, so this works during init, before any contest part has
// asked for the panels.
void NailMainScene::hideCompetitiomLayer() {
    if (ZQLayer* panel = getCompetitionLayer()) panel->setVisible(false);
    if (ZQLayer* panel = getCompetitionLayerInNail()) panel->setVisible(false);
}
