/*
 * Applies edits to the nail design and reports them as events. The setters that take a finger
 * index are the base: they check the index and store, and most then dispatch and bring the used
 * goods up to date. Operations on the current finger wrap them, recording the old state for undo
 * first and keeping _curNailPattern in step with the finger's own entry. Loading a saved design
 * runs through the same indexed setters, so views rebuild from the same events and no undo steps
 * are recorded. The set of used goods is derived from the design, so a change that can drop a
 * goods ends in a full recount.
 */
#include "game/nail/NailSceneModel.h"

#include "game/nail/NailMainScene.h"
#include "game/nail/NailSceneModelEvents.h"
#include "game/nail/StepController.h"

#include "config/GoodsTables.h"
#include "data/ItemModel.h"
#include "data/Singleton.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/utils/GameLog.h"

#include "engine/events/EventListener.h"
#include "engine/renderer/RenderTexture.h"

#include <algorithm>

namespace morvaxen_Nail {

using nail_events::dispatch;

namespace {

// Shared empty values with static lifetime: the getters for the current finger return references,
// so their fallback has to outlive the call.
const std::string kNoId;
const SpriteList kNoSprites;

// Stickers and jewels share one step class. The flag selects the kind, and change says whether the
// sprite was added or removed.
std::shared_ptr<StepControllerBase> decorationStep(bool sticker, int change, ZQSprite* sprite) {
    return std::make_shared<StickerAndJewelryStepController>(
        sticker ? StickerAndJewelryStepController::Sticker : StickerAndJewelryStepController::Jewelry, change, sprite,
        0.0f, 0.0f);
}

}  // namespace

// The body runs after all members are initialised, so a handler called from here on finds a
// complete model.
NailSceneModel::NailSceneModel(NailMainScene* scene) : _scene(scene) { registerListeners(); }

NailSceneModel::~NailSceneModel() {
    // Done before the members are destroyed, so no event can reach a model whose lists are already
    // gone.
    removeListeners();
    // The sprite lists and render textures let go of their references with the members.
}

// ---------------------------------------------------------------- checks and links

bool NailSceneModel::checkFinger(int n, const char* operation) const {
    if (n >= 0 && n < kFingerCount) return true;
    game_log::warn(operation, "finger index out of 0-4 ignored: " + std::to_string(n));
    return false;
}

bool NailSceneModel::checkCurFinger(const char* operation) const {
    if (_fingerNum >= 0 && _fingerNum < kFingerCount) return true;
    game_log::warn(operation, "no finger is chosen, ignored");
    return false;
}

// The controller belongs to the scene, so callers get a borrowed pointer and must test it for
// null.
StepController* NailSceneModel::stepController() const {
    return _scene != nullptr ? &_scene->getStepController() : nullptr;
}

// Without a scene the step is dropped silently and the edit itself still goes ahead.
void NailSceneModel::pushUndoStep(const std::shared_ptr<StepControllerBase>& step) const {
    if (StepController* steps = stepController()) steps->pushStep(step);
}

void NailSceneModel::refreshCompetitionLayer() const {
    if (_scene != nullptr) _scene->refreshCompetitionLayer();
}

// ---------------------------------------------------------------- design, per finger

void NailSceneModel::setNailShape(NailShape shape) {
    _nailShape = shape;
    dispatch("NailShapeChanged");
}

void NailSceneModel::setSkin(Skin skin) {
    _skin = skin;
    dispatch("HandSkinChanged");
}

void NailSceneModel::setNailPolish(int n, const NailPolish& polish) {
    if (!checkFinger(n, "NailSceneModel::setNailPolish")) return;
    _nailPolishArr[n] = polish;
    // The render list may be shorter than five or hold null entries, so both are tested. The cast
    // is sound because checkFinger has ruled out negatives. Old strokes are wiped before the
    // event, so listeners already see the texture cleared.
    if (static_cast<size_t>(n) < _drawRenders.size() && _drawRenders[n]) _drawRenders[n]->clear(0, 0, 0, 0);
    dispatch("NailPolishChanged", n);
    refreshUsedGoodsCount();
}

void NailSceneModel::setNailPatternId(int n, const std::string& id) {
    if (!checkFinger(n, "NailSceneModel::setNailPatternId")) return;
    _nailPatternArr[n].patternId = id;
    // Only the empty id has an event here. For other ids the caller announces the change, as
    // setCurPatternId does with "PatternKeyChanged".
    if (id.empty()) dispatch("ClearPattern", n);
    refreshUsedGoodsCount();
}

// Needs no recount, because refreshUsedGoodsCount leaves pattern colours out.
void NailSceneModel::setNailPatternColorId(int n, const std::string& id) {
    if (!checkFinger(n, "NailSceneModel::setNailPatternColorId")) return;
    _nailPatternArr[n].colorId = id;
}

void NailSceneModel::setNailPatternScale(int n, float scale) {
    if (!checkFinger(n, "NailSceneModel::setNailPatternScale")) return;
    _nailPatternArr[n].scale = scale;
}

void NailSceneModel::setNailPattern(int n, const NailPattern& pattern) {
    if (!checkFinger(n, "NailSceneModel::setNailPattern")) return;
    const NailPattern value = pattern;  // the argument may be a stored pattern
    _nailPatternArr[n] = value;
    // The event points into the stored array, not at the local copy. The counting below reads the
    // copy, so it keeps working on the requested ids even if a listener stores another pattern
    // meanwhile.
    NailPatternChangedEvent changed{n, &_nailPatternArr[n]};
    dispatch("PatternChanged2", changed);
    // The colour, then the pattern id: each counted when new, a full recount when empty.
    for (const std::string* id : {&value.colorId, &value.patternId}) {
        if (id->empty()) {
            refreshUsedGoodsCount();
            continue;
        }
        // Colour C with pattern P, both new, adds two goods. With colour C and an empty pattern
        // id, C is added first and the recount for the empty id then drops it again. An id already
        // in the set sends no count event, but the panel is still refreshed.
        if (_usedGoods.count(*id) == 0) addUsedGoodsCount(*id);
        refreshCompetitionLayer();
    }
}

void NailSceneModel::clearDecorations(std::array<SpriteList, kFingerCount>& lists, int n) {
    SpriteList taken;
    // The list is emptied before any sprite is detached, so code that runs during the removal
    // finds it empty and cannot disturb this loop. The local list keeps the sprites alive until
    // the loop is done.
    taken.swap(lists[n]);
    for (ZQSprite* sprite : taken) {
        if (sprite->getParent() != nullptr) sprite->removeFromParent();
    }
    // Releases the sprites before the recount and its events rather than at the end of the
    // function.
    taken.clear();
    refreshUsedGoodsCount();
}

void NailSceneModel::clearOneStickers(int n) {
    if (checkFinger(n, "NailSceneModel::clearOneStickers")) clearDecorations(_stickersArr, n);
}

void NailSceneModel::clearOneJewelrys(int n) {
    if (checkFinger(n, "NailSceneModel::clearOneJewelrys")) clearDecorations(_jewelrysArr, n);
}

void NailSceneModel::clearAllStickers() {
    // Each finger does its own full recount, so the closing event goes out only when all five
    // lists are empty and the count is current.
    for (int n = 0; n < kFingerCount; ++n) clearOneStickers(n);
    dispatch("ClearAllStickers");
}

void NailSceneModel::clearAllJewelrys() {
    for (int n = 0; n < kFingerCount; ++n) clearOneJewelrys(n);
    dispatch("ClearAllJewelrys");
}

// The event name also serves as the operation name in warnings. Adding can only enlarge the set of
// goods, so a single insert replaces the full recount. Two stickers of the same goods take two
// list entries but count once.
void NailSceneModel::addDecoration(std::array<SpriteList, kFingerCount>& lists, int n, ZQSprite* sprite,
                                   const char* event) {
    if (!checkFinger(n, event)) return;
    if (sprite == nullptr) {
        game_log::warn(event, "no sprite to add");
        return;
    }
    const std::string& goodsId = sprite->getUserString();
    if (!goodsId.empty()) _usedGoods.insert(goodsId);
    // Retained before the event, so the model already holds its reference when listeners receive
    // the sprite.
    lists[n].emplace_back(sprite);
    NailDecorationEvent added{sprite, n};
    dispatch(event, added);
    dispatchUsedGoodsCount();
    refreshCompetitionLayer();
}

void NailSceneModel::addStickers(int n, ZQSprite* sprite) { addDecoration(_stickersArr, n, sprite, "AddStickers"); }

void NailSceneModel::addJewelry(int n, ZQSprite* sprite) { addDecoration(_jewelrysArr, n, sprite, "AddJewelry"); }

// Goes through the public setters, so views hear of each change and the painted textures are
// cleared along with the polish. Editor state such as _curNailPattern and the undo stack is left
// alone.
void NailSceneModel::clearAll() {
    for (int n = 0; n < kFingerCount; ++n) {
        setNailPolish(n, kNoId);
        setNailPatternColorId(n, kNoId);
        setNailPatternId(n, kNoId);
        setNailPatternScale(n, 0.5f);
    }
    clearAllStickers();
    clearAllJewelrys();
    setSkin(1);
    setNailShape(1);
}

void NailSceneModel::loadDecorations(const std::string& list, int n, bool stickers) {
    const ItemModel& items = *morvaxen::Singleton<ItemModel>::getInstance();
    for (const DecorationItem& item : readDecorationList(list)) {
        const Item* row = items.getItemConfById(item.goodsId);
        if (row == nullptr) {
            game_log::warn("NailSceneModel::refreshDataByChapterSaveObj",
                           "decoration without an Item row skipped: " + item.goodsId);
            continue;
        }
        ZQSprite* sprite = row->picture.empty() ? nullptr : ZQSprite::create(row->picture.c_str(), true);
        if (sprite == nullptr) {
            game_log::warn("NailSceneModel::refreshDataByChapterSaveObj",
                           "decoration whose picture does not load skipped: " + item.goodsId);
            continue;
        }
        // The goods id must be set before the sprite is added, since addDecoration counts it from
        // there. Scale, rotation and position are also set first, so listeners receive a finished
        // sprite.
        sprite->setUserString(item.goodsId);
        sprite->setScale(item.scale);
        sprite->setRotation(item.rotation);
        sprite->setPosition(item.x, item.y);
        if (stickers) {
            // The overload with a finger index records no undo step and gives no "sticker" name,
            // so isStickerSprite has to recognise loaded stickers by their goods.
            addStickers(n, sprite);
        } else {
            addJewelry(n, sprite);
        }
    }
}

void NailSceneModel::refreshDataByChapterSaveObj(const ChapterSaveObj& record) {
    // A shape of -1 marks a record without a design. Returning before clearAll keeps the present
    // design on screen.
    if (record.nailShape == -1) return;
    // The record may be one of the model's own (the last or best design): work on a copy.
    const ChapterSaveObj design = record;
    // Decorations are only ever appended while loading, so without this the old ones would stay
    // among the new.
    clearAll();
    setSkin(design.skin);
    setNailShape(design.nailShape);
    for (int n = 0; n < kFingerCount; ++n) {
        setNailPolish(n, design.nailPolish[n]);
        setNailPattern(n, NailPattern{design.patternId[n], design.patternColorId[n], design.patternScale[n]});
        loadDecorations(design.stickers[n], n, true);
        loadDecorations(design.jewelrys[n], n, false);
    }
}

// ---------------------------------------------------------------- the current finger

void NailSceneModel::setCurNailPolish(const NailPolish& polish, bool fromUndo) {
    if (!checkCurFinger("NailSceneModel::setCurNailPolish")) return;
    if (!fromUndo) {
        // Built before the store below, while the array still holds the old polish. The undo
        // passes fromUndo as true, or undoing would push a step of its own.
        pushUndoStep(std::make_shared<NailPolishNormalStepController>(_nailPolishArr[_fingerNum]));
    }
    const NailPolish value = polish;  // the argument may be the polish being replaced
    setNailPolish(_fingerNum, value);
}

void NailSceneModel::setCurPatternId(const std::string& id, bool recordUndo) {
    if (!checkCurFinger("NailSceneModel::setCurPatternId")) return;
    if (recordUndo) {
        pushUndoStep(std::make_shared<PatternStepController>(AnyValue(_curNailPattern.patternId),
                                                             PatternStepController::PatternId));
    }
    // Both branches yield a new string, so id may refer to the very field being assigned.
    _curNailPattern.patternId = id == kNoPatternId ? std::string() : id;
    if (_curNailPattern.patternId.empty()) {
        // Passes false so that choosing "no pattern" records one step, not two. The colour and
        // scale events go out while the finger's entry still has its old pattern id, which is
        // replaced only by setNailPatternId below.
        setCurPatternColorId(kNoId, false);
        setCurPatternScale(0.5f);
        bool show = false;
        dispatch("ShowAndHidePatternColorMenu", show);
        dispatch("HideNailControllerBar");
    }
    setNailPatternId(_fingerNum, _curNailPattern.patternId);
    dispatch("PatternKeyChanged");
}

void NailSceneModel::setCurPatternColorId(const std::string& id, bool recordUndo) {
    if (!checkCurFinger("NailSceneModel::setCurPatternColorId")) return;
    if (recordUndo) {
        pushUndoStep(std::make_shared<PatternStepController>(AnyValue(_curNailPattern.colorId),
                                                             PatternStepController::PatternColorId));
    }
    const std::string value = id;
    // _curNailPattern is a copy of the finger's entry, not a view of it, so both must be written
    // or the two drift apart.
    _curNailPattern.colorId = value;
    _nailPatternArr[_fingerNum].colorId = value;
    dispatch("PatternColorChanged");
}

void NailSceneModel::setCurPatternScale(float scale, bool) {
    if (!checkCurFinger("NailSceneModel::setCurPatternScale")) return;
    _curNailPattern.scale = scale;
    _nailPatternArr[_fingerNum].scale = scale;
    dispatch("PatternScaleChanged", scale);
}

void NailSceneModel::initPatternData() {
    // setFingerNum does not load the pattern itself. Until this runs after a change of finger,
    // _curNailPattern still describes the former finger, and setCurPatternId would record that
    // finger's id as its undo value.
    if (checkCurFinger("NailSceneModel::initPatternData")) _curNailPattern = _nailPatternArr[_fingerNum];
}

const NailPolish& NailSceneModel::getCurNailPolish() const {
    // In a const method both operands are const strings, so the result is a reference to one of
    // them and no temporary is made.
    return _fingerNum >= 0 && _fingerNum < kFingerCount ? _nailPolishArr[_fingerNum] : kNoId;
}

const SpriteList& NailSceneModel::getStickers() const {
    return _fingerNum >= 0 && _fingerNum < kFingerCount ? _stickersArr[_fingerNum] : kNoSprites;
}

const SpriteList& NailSceneModel::getJewelrys() const {
    return _fingerNum >= 0 && _fingerNum < kFingerCount ? _jewelrysArr[_fingerNum] : kNoSprites;
}

engine::RenderTexture* NailSceneModel::getCurDrawRender() const {
    // The pointer returned below is borrowed from the list, and may also be null when the entry is
    // empty.
    if (_fingerNum < 0 || static_cast<size_t>(_fingerNum) >= _drawRenders.size()) return nullptr;
    return _drawRenders[_fingerNum].get();
}

void NailSceneModel::addStickers(ZQSprite* sprite, bool fromUndo) {
    if (!checkCurFinger("NailSceneModel::addStickers") || sprite == nullptr) return;
    if (!fromUndo) {
        // The name is what isStickerSprite falls back on when the goods has no Item row. A sprite
        // coming back through undo got it when it was first added.
        sprite->setName("sticker");
        pushUndoStep(decorationStep(true, StickerAndJewelryStepController::Added, sprite));
    }
    addStickers(_fingerNum, sprite);
}

void NailSceneModel::addJewelry(ZQSprite* sprite, bool fromUndo) {
    if (!checkCurFinger("NailSceneModel::addJewelry") || sprite == nullptr) return;
    if (!fromUndo) {
        pushUndoStep(decorationStep(false, StickerAndJewelryStepController::Added, sprite));
    }
    addJewelry(_fingerNum, sprite);
}

// Does not detach the sprite from its parent, unlike clearDecorations. The event and the recount
// follow even when the sprite was not in the list.
void NailSceneModel::removeDecoration(std::array<SpriteList, kFingerCount>& lists, ZQSprite* sprite, bool isSticker,
                                      bool fromUndo) {
    const char* event = isSticker ? "RemoveStickers" : "RemoveJewelry";
    if (!checkCurFinger(event) || sprite == nullptr) return;
    // Held until the listeners have seen it: the list's reference may be the last one.
    const engine::RefPtr<ZQSprite> hold(sprite);
    SpriteList& list = lists[_fingerNum];
    const auto found = std::find(list.begin(), list.end(), hold);
    if (found == list.end()) {
        // Its undo would add a sprite that was never in the design.
        game_log::warn(event, "sprite not on the finger: no undo step");
    } else {
        if (!fromUndo) {
            // The iterator found is used after this call, so pushing a step must not change the
            // finger's list.
            pushUndoStep(decorationStep(isSticker, StickerAndJewelryStepController::Removed, sprite));
        }
        list.erase(found);
    }
    dispatch(event, *sprite);
    refreshUsedGoodsCount();
}

void NailSceneModel::removeStickers(ZQSprite* sprite, bool fromUndo) {
    removeDecoration(_stickersArr, sprite, true, fromUndo);
}

void NailSceneModel::removeJewelry(ZQSprite* sprite, bool fromUndo) {
    removeDecoration(_jewelrysArr, sprite, false, fromUndo);
}

void NailSceneModel::clearCurStickers() {
    if (checkCurFinger("NailSceneModel::clearCurStickers")) clearOneStickers(_fingerNum);
}

void NailSceneModel::clearCurJewelrys() {
    if (checkCurFinger("NailSceneModel::clearCurJewelrys")) clearOneJewelrys(_fingerNum);
}

// The sprite must not be null, as it is used without a test.
bool NailSceneModel::isStickerSprite(ZQSprite* sprite) const {
    // By the goods' kind, as the selection box's delete tells them; a goods without an Item
    // row falls back to the name the editor gives stickers.
    const ItemModel& items = *morvaxen::Singleton<ItemModel>::getInstance();
    const std::string& goodsId = sprite->getUserString();
    if (items.getItemConfById(goodsId) != nullptr) return items.isPaster(goodsId);
    return sprite->getName() == "sticker";
}

// ---------------------------------------------------------------- editor state

void NailSceneModel::setAllHandSelectedMenu1Item(int tab) {
    // The right side is built before the assignment, so the old current value is read in time.
    // From {-1, -1}, tab 3 gives {-1, 3} and tab 8 then gives {3, 8}. Choosing 8 again gives {8,
    // 8}, which tells views that nothing moved.
    _allHandMenuOneSelected = {_allHandMenuOneSelected.second, tab};
    dispatch("AllHandMenu1Changed");
}

void NailSceneModel::setAllHandSelectedNailPolish(int group) {
    _allHandNailPolishSelected = {_allHandNailPolishSelected.second, group};
    dispatch("AllHandNailPolishSelectedChanged");
}

void NailSceneModel::setSingleFingerSelectedNailPolish(int group) {
    _singleFingerNailPolishSelected = {_singleFingerNailPolishSelected.second, group};
    dispatch("SingleFingerNailPolishSelectedChanged");
}

void NailSceneModel::setSingleFingerSelectedMenuOne(int tab) {
    _singleFingerMenuOneSelected = {_singleFingerMenuOneSelected.second, tab};
    // Must come before the choice below, because state 11 sends "HideNailControllerBar". Called
    // afterwards, it would hide the bar just shown for the pattern tab. With a pattern and colour
    // chosen, tab 10 therefore sends hide first and then show with the scale.
    setCurDrawNailPolishState(kDrawFill);
    if (tab == kMenuPattern && !_curNailPattern.patternId.empty() && !_curNailPattern.colorId.empty()) {
        float scale = _curNailPattern.scale;
        dispatch("ShowNailControllerBar", scale);
    } else {
        dispatch("HideNailControllerBar");
    }
    dispatch("SingleFingerMenuOneSelectedChanged");
}

void NailSceneModel::setCurDrawNailPolishState(int state) {
    _curDrawNailPolishState = state;
    // Any state other than 12 hides the bar, not only 11.
    if (state == kDrawBrush) {
        float size = _penSize;
        dispatch("ShowNailControllerBar", size);
    } else {
        dispatch("HideNailControllerBar");
    }
    dispatch("NailPolishDrawStateChanged");
}

void NailSceneModel::setFingerNum(int finger) {
    // -1 is let through because it means that no finger is chosen.
    if (finger != -1 && !checkFinger(finger, "NailSceneModel::setFingerNum")) return;
    // Going from finger 2 to 2 keeps the undo steps, while 2 to -1 drops them. The event is sent
    // in both cases.
    if (finger != _fingerNum) {
        // The steps were recorded on the other finger; undone here they would change this one.
        if (StepController* steps = stepController()) steps->clear();
    }
    _fingerNum = finger;
    dispatch("FingerNumChanged");
}

void NailSceneModel::setDrawColor(const NailPolish& color) {
    _drawColor = color;
    dispatch("DrawColorChanged");
}

void NailSceneModel::setSelectedStateInCopyLayer(int n, bool on) {
    if (!checkFinger(n, "NailSceneModel::setSelectedStateInCopyLayer")) return;
    // With fingers 0 and 2 selected the mask is 5. Switching finger 1 on gives 7, and switching
    // finger 2 off then gives 3. The casts are needed because the bit operators widen to int. No
    // event is sent, unlike in the toggle below.
    const uint8_t bit = static_cast<uint8_t>(1u << n);
    _copyLayerSelection =
        on ? static_cast<uint8_t>(_copyLayerSelection | bit) : static_cast<uint8_t>(_copyLayerSelection & ~bit);
}

void NailSceneModel::changeSelectedStateInCopyLayer(int n) {
    if (!checkFinger(n, "NailSceneModel::changeSelectedStateInCopyLayer")) return;
    // Exclusive or flips just this finger's bit: mask 5 with finger 2 becomes 1, and a second call
    // restores 5.
    _copyLayerSelection = static_cast<uint8_t>(_copyLayerSelection ^ (1u << n));
    dispatch("CopyLayerItemSelected", n);
}

bool NailSceneModel::isSelectedInCopyLayer(int n) const {
    // The range is tested first because shifting by a negative count is undefined. A bad index
    // simply reads as not selected, without a warning.
    return n >= 0 && n < kFingerCount && (_copyLayerSelection & (1u << n)) != 0;
}

void NailSceneModel::setOpenOrCloseFilter(bool open) {
    _openFilter = open;
    dispatch("OpenOrCloseFilter", open);
}

// Taken by value and moved in, so a caller can hand over its strings without a copy. No event is
// sent.
void NailSceneModel::setStyleAndTag(std::vector<std::string> styles, std::string tag) {
    _styleAndTag.styles = std::move(styles);
    _styleAndTag.tag = std::move(tag);
}

void NailSceneModel::setHintRedPointVisible(bool visible) {
    _hintRedPointVisible = visible;
    dispatch("HintRedPointVisible", visible);
}

// ---------------------------------------------------------------- used goods

void NailSceneModel::dispatchUsedGoodsCount() {
    int count = static_cast<int>(_usedGoods.size());
    dispatch("UsedGoodsCountChanged", count);
}

void NailSceneModel::addUsedGoodsCount(const std::string& id) {
    if (!id.empty()) _usedGoods.insert(id);
    dispatchUsedGoodsCount();
}

void NailSceneModel::refreshUsedGoodsCount() {
    // Starting from empty is what lets goods that left the design drop out. Listeners see the
    // count climb again from there, so a value in the middle of a recount is not final. With
    // polish P on all five nails, pattern Q on one and two stickers of goods S, twelve events are
    // sent and the last carries 3.
    _usedGoods.clear();
    for (const NailPolish& polish : _nailPolishArr) addUsedGoodsCount(polish);
    for (const NailPattern& pattern : _nailPatternArr) {
        if (!pattern.patternId.empty()) _usedGoods.insert(pattern.patternId);
        dispatchUsedGoodsCount();
    }
    // The decorations' ids are taken first: a listener of the count may change the lists.
    std::vector<std::string> decorations;
    for (int n = 0; n < kFingerCount; ++n) {
        for (const SpriteList* list : {&_stickersArr[n], &_jewelrysArr[n]}) {
            // Copies the id strings, not the sprites, so the loop below never touches a sprite
            // that a listener may have released.
            for (ZQSprite* sprite : *list) decorations.push_back(sprite->getUserString());
        }
    }
    for (const std::string& id : decorations) {
        if (!id.empty()) _usedGoods.insert(id);
        dispatchUsedGoodsCount();
    }
    // Refreshed once at the end, when the set is complete, rather than at each step of the count.
    refreshCompetitionLayer();
}

}  // namespace morvaxen_Nail
