// Applying a tapped goods to the whole hand: a polish on all five nails, or a whole-hand design
// (Item type 14, its PictureAll row and the five PictureSingle rows) in place of the design.
// Only the model's setters are called; its events redraw the views.
#include "game/nail/AllHandBottomMenu.h"

#include "config/ConfigDataTemplateXml.h"
#include "config/GoodsTables.h"
#include "config/NailDesignTables.h"
#include "config/TextTables.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/utils/GameLog.h"
#include "game/common/CommonCreateTipPop.h"
#include "game/nail/NailSceneModel.h"
#include "sdks/quillmere/QuillmereHelper.h"

#include <array>
#include <optional>

namespace {

constexpr const char* kWho = "AllHandBottomMenu";
constexpr int kFingers = 5;

// A sprite of the decoration's goods picture placed as stored; null (logged) when the goods
// has no Item row or its picture does not load, so that no empty sprite joins the design.
ZQSprite* decorationSprite(const NailDecoration& decoration) {
    const Item* row = ConfigDataTemplateXml<Item>::find(decoration.goodsId);
    if (!row) {
        game_log::warn(kWho, "decoration " + decoration.goodsId + " has no Item row: skipped");
        return nullptr;
    }
    ZQSprite* sprite = row->picture.empty() ? nullptr : ZQSprite::create(row->picture.c_str(), true);
    if (!sprite) {
        game_log::warn(kWho, "decoration " + decoration.goodsId + ": picture \"" + row->picture +
                                 "\" does not load: skipped");
        return nullptr;
    }
    sprite->setScale(decoration.scale);
    sprite->setRotation(decoration.rotation);
    sprite->setPositionX(decoration.x);
    sprite->setPositionY(decoration.y);
    sprite->setUserString(decoration.goodsId);
    return sprite;
}

}  // namespace

void AllHandBottomMenu::onScrollerMenu2ItemClicked(engine::Node* node, ZQTouchEvent*) {
    ZQBase* cell = node ? ZQBase::convertToZQBase(node) : nullptr;
    if (!cell || !_model) return;
    const std::string goodsId = cell->getUserString();
    QuillmereHelper::trackSingleEvent({"UseItems", goodsId});
    const Item* row = ConfigDataTemplateXml<Item>::find(goodsId);
    if (!row) {
        game_log::warn(kWho, "goods " + goodsId + " has no Item row: nothing applied");
        return;
    }
    if (row->type == Item::kWholeHand) {
        applyWholeDesign(goodsId);
        return;
    }
    if (!_model->canAddThisGoods(goodsId)) {
        CommonCreateTipPop::showNormalTip(FontsTemplate::text("fid_tips_text4"), nullptr);
        return;
    }
    for (int f = 0; f < kFingers; ++f) _model->setNailPolish(f, goodsId);
}

void AllHandBottomMenu::applyWholeDesign(const std::string& goodsId) {
    for (int f = 0; f < kFingers; ++f) {
        _model->setNailPolish(f, "");
        _model->setNailPatternColorId(f, "");
        _model->setNailPatternId(f, "");
        _model->setNailPatternScale(f, 0.5f);
        _model->clearAllStickers();
        _model->clearAllJewelrys();
    }
    _model->setSkin(1);
    _model->setNailShape(1);
    // Copies: the rows are read while listeners run, which may reload nothing but need not.
    const std::optional<PictureAll> design = ConfigDataTemplateXml<PictureAll>::copy(goodsId);
    if (!design) {
        game_log::warn(kWho, "whole-hand design " + goodsId + " has no PictureAll row: the hand stays empty");
        return;
    }
    _model->setSkin(design->skin);
    const std::array<std::string, kFingers> keys = design->fingerKeys();
    for (int f = 0; f < kFingers; ++f) {
        const std::optional<PictureSingle> finger = ConfigDataTemplateXml<PictureSingle>::copy(keys[f]);
        if (!finger) {
            game_log::warn(kWho, "whole-hand design " + goodsId + ": finger " + std::to_string(f + 1) +
                                     " has no PictureSingle row " + keys[f] + ": left empty");
            continue;
        }
        // One nail shape serves the whole hand: the first finger's.
        if (f == 0) _model->setNailShape(finger->nailShapeNumber());
        refreshNailByNailAll(*finger, f);
    }
}

void AllHandBottomMenu::refreshNailByNailAll(const PictureSingle& row, int finger) {
    if (!_model || finger < 0 || finger >= kFingers) {
        game_log::warn(kWho, "refreshNailByNailAll: finger " + std::to_string(finger) + " is not 0-4: ignored");
        return;
    }
    _model->setNailPolish(finger, row.nailColorId);
    morvaxen_Nail::NailPattern pattern;
    pattern.patternId = row.textureId;
    pattern.colorId = row.textureColor;
    pattern.scale = row.textureSize;
    _model->setNailPattern(finger, pattern);
    // Unequal lists give the finger none of that kind (the table's loader has warned).
    for (const NailDecoration& sticker : row.stickerList())
        if (ZQSprite* sprite = decorationSprite(sticker)) _model->addStickers(finger, sprite);
    for (const NailDecoration& jewel : row.jewelList())
        if (ZQSprite* sprite = decorationSprite(jewel)) _model->addJewelry(finger, sprite);
}
