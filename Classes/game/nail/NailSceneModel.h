#pragma once
// The design being painted in the nail scene (hand skin, nail shape, and per finger polish,
// pattern and the sticker and jewel sprites) with the editor's state (selected tabs and polish
// groups, the finger being edited, draw mode, brush, page, filter, copy targets, the entry
// data and game kind, the best and last saved designs, recommendations). One model per nail
// scene: the scene makes it in its constructor, holds it in a shared pointer and hands it out
// with NailMainScene::getModel(); the model keeps a plain back pointer to its scene (null in a
// model made without one: then the panel refresh it asks of the scene is skipped).
//
// Views read the model and change it only through its operations. Setters store first and
// then dispatch a named custom event on the engine's dispatcher; the views redraw on those
// events. User data is typed (engine::EventCustom::getUserDataAs) and valid only during the
// dispatch:
//   "NailShapeChanged", "HandSkinChanged", "ClearAllStickers", "ClearAllJewelrys",
//   "PatternKeyChanged", "PatternColorChanged", "HideNailControllerBar",
//   "NailPolishDrawStateChanged", "SingleFingerMenuOneSelectedChanged",
//   "SingleFingerNailPolishSelectedChanged", "AllHandMenu1Changed",
//   "AllHandNailPolishSelectedChanged", "FingerNumChanged", "DrawColorChanged"   no data
//   "NailPolishChanged", "ClearPattern", "CopyLayerItemSelected"     int: finger index
//   "PatternChanged2"                      NailPatternChangedEvent {int finger, pattern}
//   "AddStickers", "AddJewelry"            NailDecorationEvent {sprite, int finger}
//   "RemoveStickers", "RemoveJewelry"      ZQSprite: the sprite itself
//   "UsedGoodsCountChanged"                int: number of distinct goods in use
//   "PatternScaleChanged"                  float: the new scale
//   "ShowNailControllerBar"                float: the pen size or the pattern scale
//   "ShowAndHidePatternColorMenu", "OpenOrCloseFilter", "HintRedPointVisible"   bool
//
// Heard (registered at construction at fixed priority -1, removed at destruction), all sent
// by the undo steps except the last, which the chapter model sends when a stage result was
// accepted: "PatternIdModelChange" (std::string), "PatternColorModelChange" (std::string),
// "PatternPercentModelChange" (float), "StickerOrJewelryModelAdd" and
// "StickerOrJewelryModelDelete" (ZQSprite; a sticker is told from a jewel by its goods'
// Item type, so a sticker loaded from a saved design stays a sticker),
// "NailPilishNormalStepBackListener" (std::string) and "ChapterDataSendSuccess" (saves the
// design, saveLastData).
//
// Fingers are indexed 0-4 everywhere (the whole-hand view's nail with tag n is finger n - 1).
// A finger index outside 0-4, and an operation on the current finger while no finger is
// chosen (fingerNum -1), is ignored with a warning. The undo stack is emptied whenever the
// finger being edited changes to another finger, so an undo never changes a finger other than
// the one its step was recorded on. Main thread only; no locks.
#include "game/nail/ChapterSaveObj.h"
#include "game/nail/NailEnterData.h"

#include "engine/base/RefPtr.h"

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class NailMainScene;
class PictureAll;
class StepController;
class StepControllerBase;
class ZQSprite;

namespace engine {
class EventListenerCustom;
class RenderTexture;
}  // namespace engine

namespace morvaxen_Nail {

// Nail shape number (1 for a fresh hand); never the nail-shape goods id (20501000 + shape).
using NailShape = int;
// Hand skin number (1 for a fresh hand).
using Skin = int;
// A polish goods id; empty = no polish.
using NailPolish = std::string;

struct NailPattern {
    std::string patternId;  // pattern goods id; empty = none
    std::string colorId;    // pattern colour goods id; empty = none
    float scale = 0.5f;
};

// 0 whole hand, 1 single finger.
using NailPage = int;
constexpr NailPage kPageAllHand = 0;
constexpr NailPage kPageSingleFinger = 1;

// Set by the scene's init from the entry data and the stage's ChapterNode row.
using GameKind = int;
constexpr GameKind kGamePictureChapter = 0;
constexpr GameKind kGameThemeChapter = 1;
constexpr GameKind kGameContest = 2;
constexpr GameKind kGameOther = 3;

// The style and tag wishes of a theme stage.
struct StyleAndTag {
    std::vector<std::string> styles;
    std::string tag;
};

// First-menu tabs of the nail menus and their polish groups.
constexpr int kMenuPolish = 0;
constexpr int kMenuWholeDesign = 3;
constexpr int kMenuSticker = 8;
constexpr int kMenuJewel = 9;
constexpr int kMenuPattern = 10;
constexpr int kPolishGroupPlain = 5;
constexpr int kPolishGroupGradient = 6;
constexpr int kPolishGroupTexture = 7;
// Draw modes: polish fills the whole nail, or brush painting.
constexpr int kDrawFill = 11;
constexpr int kDrawBrush = 12;
// The entry that heads every pattern list and stands for no pattern.
constexpr const char* kNoPatternId = "204010000";

// User data of "AddStickers" and "AddJewelry".
struct NailDecorationEvent {
    ZQSprite* sprite;
    int finger;
};

// User data of "PatternChanged2". The finger comes first, so a listener may also read the
// data as a plain int (static_cast<int*>(event->getUserData())).
struct NailPatternChangedEvent {
    int finger;
    const NailPattern* pattern;  // the stored pattern of that finger
};

// (previous, current) of a selection; views compare the two to know what to redraw.
using Selection = std::pair<int, int>;
using SpriteList = std::vector<engine::RefPtr<ZQSprite>>;
// The filter dialog's selections: (styles, tags).
using FilterData = std::pair<std::vector<std::string>, std::vector<std::string>>;

class NailSceneModel {
public:
    explicit NailSceneModel(NailMainScene* scene);
    ~NailSceneModel();
    NailSceneModel(const NailSceneModel&) = delete;
    NailSceneModel& operator=(const NailSceneModel&) = delete;

    // ------------------------------------------------------------- design, per finger n
    void setNailShape(NailShape shape);  // "NailShapeChanged"
    void setSkin(Skin skin);             // "HandSkinChanged"
    // Stores; clears render texture n to transparent when the render list has it;
    // "NailPolishChanged" (n); full recount.
    void setNailPolish(int n, const NailPolish& polish);
    // Stores; an empty id dispatches "ClearPattern" (n); full recount.
    void setNailPatternId(int n, const std::string& id);
    // Store one part of the pattern; no event.
    void setNailPatternColorId(int n, const std::string& id);
    void setNailPatternScale(int n, float scale);
    // Stores all three; "PatternChanged2"; then counts the colour and the pattern id (each
    // added when not empty, a full recount when empty), so a colour set here is counted until
    // the next full recount, which counts pattern ids only.
    void setNailPattern(int n, const NailPattern& pattern);
    // Takes every sprite of the finger's list off its parent, releases it, empties the list;
    // full recount.
    void clearOneStickers(int n);
    void clearOneJewelrys(int n);
    // The one-finger clear of fingers 0-4, then "ClearAllStickers" ("ClearAllJewelrys").
    void clearAllStickers();
    void clearAllJewelrys();
    // Counts the sprite's goods id (its user string), appends and retains the sprite;
    // "AddStickers" ("AddJewelry") {sprite, n}; "UsedGoodsCountChanged"; the scene's contest
    // panel refresh. A null sprite is ignored.
    void addStickers(int n, ZQSprite* sprite);
    void addJewelry(int n, ZQSprite* sprite);
    // The cleared design: no polish, pattern or decoration, scales 0.5, skin 1, shape 1.
    void clearAll();
    // Loads a saved design (nothing at all for a record without one): clearAll, skin,
    // shape, then per finger polish, pattern and the decorations, each a new sprite of its
    // goods' Item picture (a decoration whose goods has no Item row or whose picture does not
    // load is skipped with a warning).
    void refreshDataByChapterSaveObj(const ChapterSaveObj& record);

    // ------------------------------------------------------------- the current finger
    // Unless fromUndo, records a polish undo step with the finger's present polish.
    void setCurNailPolish(const NailPolish& polish, bool fromUndo);
    // A brush stroke was drawn into the current finger's render texture: records a polish
    // undo step with the present polish (its undo brings that polish back), stores the empty
    // id without clearing the texture, so the stroke stays on the finger and a copy to other
    // fingers carries it; "NailPolishChanged" (n); full recount (NailSceneModelPaint.cpp).
    void setCurNailPolishPainted();
    // "204010000" means no pattern: then also no colour, scale 0.5,
    // "ShowAndHidePatternColorMenu" (false) and "HideNailControllerBar". Then the finger's
    // pattern id ("ClearPattern" when empty, full recount) and "PatternKeyChanged".
    void setCurPatternId(const std::string& id, bool recordUndo);
    // Current and finger colour; "PatternColorChanged".
    void setCurPatternColorId(const std::string& id, bool recordUndo);
    // Current and finger scale; "PatternScaleChanged" (scale). Records no undo step (the
    // slider records its own); the bool is not used.
    void setCurPatternScale(float scale, bool unused = false);
    // Copies the current finger's pattern into the current pattern.
    void initPatternData();
    // The current finger's polish, decorations and render texture (empty / null while no
    // finger is chosen or the render list lacks it).
    const NailPolish& getCurNailPolish() const;
    const SpriteList& getStickers() const;
    const SpriteList& getJewelrys() const;
    engine::RenderTexture* getCurDrawRender() const;
    // Unless fromUndo: a sticker is named "sticker" and an added step recorded (a jewel gets
    // no name). Then addStickers(fingerNum, sprite) / addJewelry(fingerNum, sprite).
    void addStickers(ZQSprite* sprite, bool fromUndo);
    void addJewelry(ZQSprite* sprite, bool fromUndo);
    // Takes the sprite out of the current finger's list (the rest keep their order), releases
    // the model's reference, "RemoveStickers" ("RemoveJewelry") with the sprite, full recount.
    // Unless fromUndo a removed step is recorded, but only for a sprite that was in the list.
    void removeStickers(ZQSprite* sprite, bool fromUndo);
    void removeJewelry(ZQSprite* sprite, bool fromUndo);
    void clearCurStickers();
    void clearCurJewelrys();

    // ------------------------------------------------------------- editor state
    // The pair rule: previous := current, current := value, then the event (also when the
    // value equals the current one).
    void setAllHandSelectedMenu1Item(int tab);          // "AllHandMenu1Changed"
    void setAllHandSelectedNailPolish(int group);       // "AllHandNailPolishSelectedChanged"
    void setSingleFingerSelectedNailPolish(int group);  // "SingleFingerNailPolishSelectedChanged"
    // Pair rule; draw state 11; on the pattern tab with a current pattern and colour
    // "ShowNailControllerBar" (pattern scale), else "HideNailControllerBar"; then
    // "SingleFingerMenuOneSelectedChanged".
    void setSingleFingerSelectedMenuOne(int tab);
    // Stores; 12: "ShowNailControllerBar" (pen size), else "HideNailControllerBar"; then
    // "NailPolishDrawStateChanged".
    void setCurDrawNailPolishState(int state);
    // Stores; "FingerNumChanged". Empties the undo stack when the finger changes.
    void setFingerNum(int finger);
    void setDrawColor(const NailPolish& color);  // "DrawColorChanged"
    void setPenSize(float size) { _penSize = size; }
    float getPenSize() const { return _penSize; }
    void setCurPage(NailPage page) { _curPage = page; }
    NailPage getCurPage() const { return _curPage; }
    // The copy dialog's target fingers.
    void setSelectedStateInCopyLayer(int n, bool on);
    void changeSelectedStateInCopyLayer(int n);  // toggles; "CopyLayerItemSelected" (n)
    bool isSelectedInCopyLayer(int n) const;
    void setOpenOrCloseFilter(bool open);  // "OpenOrCloseFilter" (the flag)
    bool isOpenFilter() const { return _openFilter; }
    void refreshFilterData(const FilterData& data) { _filterData = data; }
    const FilterData& getFilterData() const { return _filterData; }
    void setStyleAndTag(std::vector<std::string> styles, std::string tag);
    const StyleAndTag& getStyleAndTag() const { return _styleAndTag; }
    void setInLimit(std::string conditionId) { _inLimit = std::move(conditionId); }
    const std::string& getInLimit() const { return _inLimit; }
    void setHintRedPointVisible(bool visible);  // "HintRedPointVisible" (the flag)
    bool getHintRedPointVisible() const { return _hintRedPointVisible; }
    void setGameKind(GameKind kind) { _gameKind = kind; }
    GameKind getGameKind() const { return _gameKind; }
    // Filled by the scene's init.
    NailEnterData& getEnterData() { return _enterData; }
    const NailEnterData& getEnterData() const { return _enterData; }
    // Set once; there is no way back.
    void setRecommendBtnPosSetedAll() { _recommendBtnPosSetedAll = true; }
    void setRecommendBtnPosSetedSingle() { _recommendBtnPosSetedSingle = true; }
    bool getRecommendBtnPosSetedAll() const { return _recommendBtnPosSetedAll; }
    bool getRecommendBtnPosSetedSingle() const { return _recommendBtnPosSetedSingle; }
    // The goods tips the player opened by long press in this game.
    void addGoodsTipShowCount() { ++_goodsTipShowCount; }
    int getGoodsTipShowCount() const { return _goodsTipShowCount; }
    // The stage's best design as last received from the server (the caller fills it).
    ChapterSaveObj& getBestChapterSaveObj() { return _bestChapterSaveObj; }

    NailShape getNailShape() const { return _nailShape; }
    Skin getSkin() const { return _skin; }
    const std::array<NailPolish, kFingerCount>& getNailPolishArr() const { return _nailPolishArr; }
    const std::array<NailPattern, kFingerCount>& getNailPatternArr() const { return _nailPatternArr; }
    const std::array<SpriteList, kFingerCount>& getStickersArr() const { return _stickersArr; }
    const std::array<SpriteList, kFingerCount>& getJewelrysArr() const { return _jewelrysArr; }
    const Selection& getAllHandMenuOneSelected() const { return _allHandMenuOneSelected; }
    const Selection& getAllHandNailPolishSelected() const { return _allHandNailPolishSelected; }
    const Selection& getSingleFingerNailPolishSelectd() const { return _singleFingerNailPolishSelected; }
    const Selection& getSingleFingerMenuOneSelected() const { return _singleFingerMenuOneSelected; }
    int getCurDrawNailPolishState() const { return _curDrawNailPolishState; }
    int getFingerNum() const { return _fingerNum; }
    const NailPolish& getDrawColor() const { return _drawColor; }
    const NailPattern& getCurNailPattern() const { return _curNailPattern; }
    // The five per-finger render textures of hand-painted polish; the single-finger view
    // fills the list (the entries hold a reference each, released with the model).
    std::vector<engine::RefPtr<engine::RenderTexture>>& getDrawRenders() { return _drawRenders; }
    NailMainScene* getScene() const { return _scene; }

    // ------------------------------------------------------------- used goods
    // Counts a non-empty id; "UsedGoodsCountChanged" with the count either way.
    void addUsedGoodsCount(const std::string& id);
    // Full recount: polish ids, pattern ids (not colours), then every sticker's and jewel's
    // goods id, one "UsedGoodsCountChanged" per step (the last carries the final count),
    // then the scene's contest panel refresh.
    void refreshUsedGoodsCount();
    const std::set<std::string>& getUsedGoods() const { return _usedGoods; }

    // ------------------------------------------------------------- design records and files
    // The current design as a record (decorations in list order).
    ChapterSaveObj createChapterSaveObj() const;
    // "<writable><user code>/Chapters/" and "<writable><user code>/Competition/".
    std::string getSaveLastDataPath() const;
    std::string getSaveCompetitionDataPath() const;
    // The folder joined with "<id>.data": the stage id (entry key 0) or contest id (key 2).
    // Empty (logged) when the id is not made of decimal digits only, so that no id leads
    // outside the player's folder; nothing is then read or written.
    std::string getSaveLastDataFilePath() const;
    std::string getSaveCompetitionDataFilePath() const;
    // The kept last design, read from the stage (contest) file while it holds no design:
    // a missing file is read again on each call, a design once read is kept.
    ChapterSaveObj& getLastChapterSaveObj();
    ChapterSaveObj& getLastCompetitionSaveObj();
    // Writes the current design into the contest file (game kind 2) or the stage file, whole
    // (a temporary file and a rename), making the folder when missing. False (logged) when
    // it cannot be written; an old file then stays whole.
    bool saveLastData();

    // ============================================================= goods lists, limits,
    // recommendations and score inputs: the bodies of this section live in
    // NailSceneModelGoods.cpp.
    // Goods ids for a first-menu tab and polish group: the owned goods with an Item row of
    // the tab's kind (passing the filter while it is on); the pattern tab starts with
    // "204010000" (unsorted, and not listed again when owned); whole designs are the NailAll
    // rows whose needed goods are all owned. In the polish order: new first, then higher star
    // level (0 without a Property row), then smaller numeric id.
    std::vector<std::string> getCurItemsPath(int tab, int group) const;
    // For the whole-hand (single-finger) tab and polish group.
    std::vector<std::string> getCurItemsPath() const;
    std::vector<std::string> getNailCurItemsPath() const;
    // The owned plain polishes and then the owned texture polishes, each in the polish order.
    std::vector<std::string> getAllNailPolish() const;
    // Goods that satisfy the condition (owned or obtainable, with a Property row), in the
    // offer order; none (logged) for a condition id without a Condition row.
    std::vector<std::string> getLimitItems(const std::string& conditionId) const;
    // How many distinct goods of the design (polish, pattern, sticker and jewel ids; not
    // pattern colours) satisfy the condition.
    int getLimitNum(const std::string& conditionId) const;
    // False only in a theme chapter with 10 or more goods in use and the id not among them.
    bool canAddThisGoods(const std::string& goodsId) const;
    // Score-preview inputs over the distinct goods of the design.
    int getStyleScore(const std::string& style) const;
    int getTagScore(const std::string& tag) const;
    int getUnwornStar() const;
    // The recommendation list, computed while empty (so it stays the same within a scene):
    // the picture's goods for a picture stage, goods chosen by the stage's conditions, styles,
    // tag and RecommendCount for a theme stage (random picks through ZQUtils::randomInt, so a
    // seeded engine repeats them); empty (logged) without a stage id or its table rows.
    const std::vector<std::string>& getRecommenData();
    // A random recommended goods id, or "" (logged) when there is none.
    std::string getRandomRecommenData();
    bool recommenDataEmpty() const { return _recommendData.empty(); }
    void refreshRecommendData();
    // Stores the list; for stage "10108" the goods "20301001" comes first (swapped to the
    // front, else in place of the first entry; an empty list becomes that one goods).
    void setRecommendData(std::vector<std::string> list);

private:
    // Recommendations of a picture stage: the distinct goods of the picture.
    std::vector<std::string> refreshData(const PictureAll& picture) const;
    // Recommendations of a theme stage.
    std::vector<std::string> refreshData(const StyleAndTag& styleAndTag, const std::string& stageId) const;
    // The distinct goods ids of the design: polish ids and pattern ids as they are, and the
    // goods ids of every sticker and jewel; pattern colours are not collected.
    std::set<std::string> collectDesignGoodsIds() const;
    // ============================================================= end of the goods section

    bool checkFinger(int n, const char* operation) const;
    bool checkCurFinger(const char* operation) const;
    StepController* stepController() const;
    void pushUndoStep(const std::shared_ptr<StepControllerBase>& step) const;
    void refreshCompetitionLayer() const;
    void dispatchUsedGoodsCount();
    void addDecoration(std::array<SpriteList, kFingerCount>& lists, int n, ZQSprite* sprite, const char* event);
    void removeDecoration(std::array<SpriteList, kFingerCount>& lists, ZQSprite* sprite, bool isSticker, bool fromUndo);
    void clearDecorations(std::array<SpriteList, kFingerCount>& lists, int n);
    void loadDecorations(const std::string& list, int n, bool stickers);
    bool isStickerSprite(ZQSprite* sprite) const;
    ChapterSaveObj& lastSaveObjFrom(const std::string& folder, const std::string& file);
    void registerListeners();
    void removeListeners();

    NailShape _nailShape = 1;
    Skin _skin = 1;
    std::array<NailPolish, kFingerCount> _nailPolishArr;
    std::array<NailPattern, kFingerCount> _nailPatternArr;
    std::array<SpriteList, kFingerCount> _stickersArr;
    std::array<SpriteList, kFingerCount> _jewelrysArr;
    Selection _allHandMenuOneSelected{-1, -1};
    Selection _allHandNailPolishSelected{kPolishGroupPlain, kPolishGroupPlain};
    Selection _singleFingerNailPolishSelected{kPolishGroupPlain, kPolishGroupPlain};
    Selection _singleFingerMenuOneSelected{-1, kMenuPolish};
    int _curDrawNailPolishState = kDrawFill;
    int _fingerNum = -1;
    NailPolish _drawColor;
    NailPattern _curNailPattern;
    std::vector<engine::RefPtr<engine::RenderTexture>> _drawRenders;
    float _penSize = 0.5f;
    uint8_t _copyLayerSelection = 0;  // bit i = finger i
    NailPage _curPage = kPageAllHand;
    StyleAndTag _styleAndTag;
    FilterData _filterData;
    std::set<std::string> _usedGoods;
    GameKind _gameKind = kGameOther;
    NailEnterData _enterData;
    ChapterSaveObj _bestChapterSaveObj;
    ChapterSaveObj _lastChapterSaveObj;
    bool _hintRedPointVisible = true;
    std::vector<std::string> _recommendData;
    bool _recommendBtnPosSetedAll = false;
    bool _recommendBtnPosSetedSingle = false;
    std::string _inLimit;
    // The seven heard events, held so that removing them stays safe after the dispatcher
    // dropped every listener (a director reset).
    std::vector<engine::RefPtr<engine::EventListenerCustom>> _listeners;
    NailMainScene* _scene;
    bool _openFilter = false;
    int _goodsTipShowCount = 0;
};

}  // namespace morvaxen_Nail
