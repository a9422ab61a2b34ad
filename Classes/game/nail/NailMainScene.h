#pragma once
// The nail painting scene (game number 6), opened by a chapter stage, a contest entry, the
// first stage after the intro video and a stage retry:
//
//   NailEnterData entry;                       // the builder keeps it; init copies it
//   entry.kind = NailEnterData::kChapterStage;
//   entry.ids = {{NailEnterData::kStageKey, "10103"}, {NailEnterData::kChapterKey, "1"}};
//   if (engine::Scene* scene = scene_entry::make(GameNumber::NailPlay, &entry))
//       manager->enterScene(scene, false);
//
// createSceneNode answers null when init fails, so no entry point enters a scene that could
// not be built. init copies the record into the design model and derives the game kind once:
//
//   entry kind 0 (chapter stage), the stage's ChapterNode fightType 1   picture chapter (0)
//   entry kind 0, any other fightType                                   theme chapter (1)
//   entry kind 1 with a contest id                                      contest (2)
//   anything else: another kind, no entry data, an entry without the key its kind needs
//   (stage id for kind 0, contest id for kind 1), a stage without a ChapterNode row    other (3)
//
// The scene draws nothing itself. It loads "game/json/Nail_iphone.json", owns the design
// model (a shared pointer; the model keeps a plain back pointer to the scene), the undo stack,
// the goods-icon pool and the editor parts (plain classes, each made with the scene and the
// layout node it works on, forwarded onEnter and onExit, deleted with the scene), wires them
// to the layout's nodes, chooses the side panels of the stage or contest, and listens to the
// scene's eight events while it is entered (NailMainSceneEvents.cpp). A node the layout lacks
// is logged once (nail_nodes) and its part goes on without it.
//
// Children it adds: a shield layer on "bg" (z 999, hidden; swallows touches while shown), a
// click layer on "bg" (z 999) and one on the single-finger layer (z -99) that dispatch
// "NailSelectedBoxHide" when a touch begins there and let it through, and a click layer on
// the scene (z 7) that dispatches "HideFingerClickedTip" when a touch ends as a click.
//
// The panels (NailMainScenePanels.cpp): a theme chapter shows the stage's tag and its
// requirement rows ("%s(done/num)") in "theme_layer" and "theme_layer_single"; a contest the
// style, the tag, the requirement rows and two score bars in "com_layer" and
// "com_layer_single". The design model calls refreshCompetitionLayer() when the used goods
// change. Main thread only.
#include "PBase.h"

#include "game/nail/NailEnterData.h"
#include "game/nail/ObjManager.h"
#include "game/nail/StepController.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class AllHandBottomMenu;
class AllHandHand;
class AllHandTopMenu;
class ClickedLayer;
class CommonInNail;
class CompetitionData;
class CopyDrawNail;
class NaiControllerlBar;
class NailBlueprint;
class PropertyContrller;
class RecommendationDialog;
class ShieldLayer;
class SingleFingerBottomMenu;
class SingleFingerFinger;
class SingleFingerTopMenu;
class ZQSprite;
class ZQSpriteImageView;
namespace engine {
class EventCustom;
class EventListenerCustom;
class Label;
class ProgressTimer;
}  // namespace engine
namespace morvaxen_Nail {
class NailSceneModel;
}  // namespace morvaxen_Nail

class NailMainScene : public PBase {
public:
    static constexpr const char* kLayout = "game/json/Nail_iphone.json";
    static constexpr const char* kGuideName = "NailMainScene";
    static constexpr const char* kHelpLayout = "game/json/Nailhelp.json";
    static constexpr const char* kBgMusic = "Common:02";
    // Panels: the layout's background fits three requirement rows, 59 apart.
    static constexpr float kRowStep = 59.0f;
    static constexpr float kNoRowsShrink = 177.0f;
    static constexpr float kRowButtonGap = 35.0f;

    // A new scene with the entry data (a NailEnterData*, or null), autoreleased and
    // initialised; null when init fails.
    static engine::Node* createSceneNode(void* entry);
    // Queues the layout on the layout preloader.
    static void asyncLoadSceneResource();

    NailMainScene();
    ~NailMainScene() override;

    bool init() override;
    void initSceneJson(const char* path) override;
    using PBase::initSceneJson;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    // While the single-finger view fills the window with its opaque background, the hand
    // scene under it is not drawn (zq_cover: the same pixels, the nodes otherwise untouched).
    void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) override;
    void onSnapshotBefore() override;
    void onSnapshotAfter() override;
    GameNumber getGameNumber() const override { return GameNumber::NailPlay; }

    // ------------------------------------------------------------- what the parts use
    const std::shared_ptr<morvaxen_Nail::NailSceneModel>& getModel() const { return _model; }
    StepController& getStepController() { return _stepController; }
    ObjManager<ZQSprite>& getObjManager() { return *_objManager; }
    CommonInNail* getCommonInNail() const { return _commonInNail.get(); }
    ZQLayer* getShieldLayer() const;
    ZQSprite* getSingleLayer() const { return _singleLayer; }
    ZQSprite* getNailTemplate() const;
    ZQSprite* getSingleFingerNail() const;
    ZQSprite* getBar() const;
    ZQLayer* getCopyLayer() const;
    ZQLayer* getUnwromItem() const { return _unwromItem; }
    ZQSprite* getBlueprintSp();
    ZQSprite* getBlueprintInNail();
    ZQLayer* getPropertyLayer();
    ZQLayer* getPropertyLayerInNail();
    ZQLayer* getCompetitionLayer();
    ZQLayer* getCompetitionLayerInNail();
    ZQSprite* getStyleSprite() const;
    ZQSprite* getTagSprite() const;
    ZQSprite* getItemTemplate() const { return _itemTemplate; }
    // A layout node by name (the layout's own search); null, logged once, when missing.
    engine::Node* getLayoutNode(const std::string& name) const;

    SingleFingerTopMenu* getSingleFingerTopMenu() const { return _singleFingerTopMenu.get(); }
    SingleFingerBottomMenu* getSingleFingerBottomMenu() const { return _singleFingerBottomMenu.get(); }
    AllHandTopMenu* getAllHandTopMenu() const { return _allHandTopMenu.get(); }
    AllHandBottomMenu* getAllHandBottomMenu() const { return _allHandBottomMenu.get(); }
    AllHandHand* getAllHandHand() const { return _allHandHand.get(); }
    SingleFingerFinger* getSingleFingerFinger() const { return _singleFingerFinger.get(); }
    NailBlueprint* getNailBlueprint() const { return _blueprint.get(); }
    NaiControllerlBar* getControllerBar() const { return _controllerBar.get(); }
    CopyDrawNail* getCopyDrawNail() const { return _copyDrawNail.get(); }
    // The theme panel's mover between the two views: the scene makes none, so the panels stay
    // where it puts them; one handed over is owned, and forwarded onEnter and onExit.
    PropertyContrller* getPropertyContrller() const { return _propertyContrller.get(); }
    void setPropertyContrller(std::unique_ptr<PropertyContrller> controller);
    RecommendationDialog* getRecommendationDialog() const { return _recommendationDialog; }

    void hideBlueprint();
    void hideProperty();
    void hideCompetitiomLayer();

    // ------------------------------------------------------------- panels
    void initProperty();
    void initCompetitionLayer();
    // Called by the design model whenever the used goods change: the contest panels' bars
    // and counters in a contest, else refreshPropertyLayer().
    void refreshCompetitionLayer();
    // The theme panels' counters (theme chapters only).
    void refreshPropertyLayer();
    // The score preview's percentages (0 to 100, never NaN): style or tag score over
    // bonusPara (integer division; bonusPara 0 or below gives 0), and the unworn bonus
    // u x 0.02 x 100 / unworeScore (unworeScore 0 or below: 0 without a bonus, 100 with one).
    static float styleTagPercent(int score, int bonusPara);
    static float unwornPercent(int unwornStar, float unworeScore);
    // The four contest bars: whole-hand and single-finger style-and-tag, then unworn.
    engine::ProgressTimer* getCompetitionBar(int i) const;

    // ------------------------------------------------------------- events and tutorial
    void initAllListeners();
    void releaseAllListeners();
    void showTipsPop(const std::string& flag);
    void addChangeNailEff();
    void recommendationBtnMove();
    void disableDoubleClickBackAllHand();
    void onScrollerMenu2ItemClicked(engine::Node* node, ZQTouchEvent* event);
    void onSingleScrollerMenu2ItemClicked(engine::Node* node, ZQTouchEvent* event);
    void showNailGoodsTip(engine::Node* node);
    void hideNailGoodsTip();
    // The tutorial start that onEnter schedules under "GUIDE".
    void guideStart();

    // Tutorial anchors: the node's framework interface, or null when it is missing.
    ZQBase* getNail(int i) const;
    ZQBase* getNailShap(int i) const;
    ZQBase* getSpecialNailpolishBtn() const;
    ZQBase* getMenu1Item(int i) const;
    ZQBase* get2ScrollerItem(const std::string& goodsId) const;
    ZQBase* getSingleMenu1Item(int i) const;
    ZQBase* getSingle2ScrollerItem(const std::string& goodsId) const;
    ZQBase* getSingle3ScrollerItem(const std::string& id) const;
    ZQBase* getSubmitBtn() const;
    ZQBase* getShopBtn() const;
    ZQBase* getStudioBtn() const;
    ZQBase* getRecommendationBtn() const;
    ZQBase* getZoomOutBtn() const;
    ZQBase* getSingleFilterBtn() const;
    ZQBase* getBackToAllHandBtn() const;
    ZQBase* getCopyBtn() const;
    ZQBase* getSingleRecommendationBtn() const;
    ZQBase* getCopySelectBtn(int i) const;
    ZQBase* getCopyApplyBtn() const;
    ZQBase* getRecommendationItemBtn(const std::string& goodsId) const;
    ZQSpriteImageView* getLimitLayer() const;
    ZQLayer* getTipsLayer() const;
    ZQBase* getPropLayerBg();

    bool isCompetitionDataRestored() const { return _competitionRestored; }
    // The help id the help button opens (the first one it was shown with).
    const std::string& getHelpId() const { return _helpId; }

private:
    void initEnterData();
    void initObjManager();
    void bindNodes();
    void initBg();
    void initAllHandTopMenu();
    void initAllHandHand();
    void initAllHandBottomMenu();
    void initSingleFingerLayer();
    void initNailControllerBar();
    void initCopyNailLayer();
    void initStepController();
    void initFightData();
    void initNailBluePrint();
    void restoreCompetitionData();
    // The contest of entry key 2 in the contest model, or null (logged once).
    CompetitionData* findContest() const;

    // Panel steps (NailMainScenePanels.cpp).
    struct RowPanel {
        ZQLayer* panel = nullptr;
        bool wholeHand = true;
    };
    // Builds the requirement rows of the ids in both panels; answers the row count.
    int initRequirementRows(const std::vector<std::string>& ids, const std::array<RowPanel, 2>& panels);
    void resizePanelBackground(ZQLayer* panel, int rows);
    void refreshRequirementCounters(const std::vector<std::string>& ids, ZQLayer* panel);
    // A single-finger limit button: the bottom menu lists only the goods meeting the key.
    void filterSingleListByLimit(const std::string& conditionKey);

    // Event handlers (NailMainSceneEvents.cpp).
    void onSingleFingerVisible(engine::EventCustom* event);
    void onShowNailResult(engine::EventCustom* event);
    void showRecommendationDialog();
    void showUsedGoodsDescTip();
    void onShowHelpBtn(engine::EventCustom* event);
    void onHintRedPointVisible(engine::EventCustom* event);
    void onComEnroll(engine::EventCustom* event);
    void onComReEnroll();
    static void goToCompetitionHub();

    std::unique_ptr<CommonInNail> _commonInNail;
    ZQSprite* _bg = nullptr;
    ZQSprite* _itemTemplate = nullptr;
    ZQSprite* _singleLayer = nullptr;
    ShieldLayer* _shieldLayer = nullptr;
    ClickedLayer* _bgClickLayer = nullptr;
    ClickedLayer* _sceneClickLayer = nullptr;
    ZQSprite* _photoFrame = nullptr;
    ZQLayer* _themeLayer = nullptr;
    ZQSprite* _photoFrameSingle = nullptr;
    ZQLayer* _themeLayerSingle = nullptr;
    ZQLayer* _unwromItem = nullptr;
    ZQLayer* _comLayer = nullptr;
    ZQLayer* _comLayerSingle = nullptr;
    std::array<engine::ProgressTimer*, 4> _competitionBars{};
    RecommendationDialog* _recommendationDialog = nullptr;  // a child once made
    bool _competitionRestored = false;
    std::unique_ptr<AllHandTopMenu> _allHandTopMenu;
    std::unique_ptr<AllHandBottomMenu> _allHandBottomMenu;
    std::unique_ptr<AllHandHand> _allHandHand;
    std::unique_ptr<SingleFingerTopMenu> _singleFingerTopMenu;
    std::unique_ptr<SingleFingerFinger> _singleFingerFinger;
    std::unique_ptr<SingleFingerBottomMenu> _singleFingerBottomMenu;
    StepController _stepController;
    std::unique_ptr<NailBlueprint> _blueprint;
    std::unique_ptr<NaiControllerlBar> _controllerBar;
    std::unique_ptr<CopyDrawNail> _copyDrawNail;
    std::unique_ptr<PropertyContrller> _propertyContrller;  // stays empty in the game
    std::shared_ptr<morvaxen_Nail::NailSceneModel> _model;
    std::shared_ptr<ObjManager<ZQSprite>> _objManager;
    std::vector<engine::EventListenerCustom*> _listeners;
    std::string _helpId;
    bool _initialized = false;
};
