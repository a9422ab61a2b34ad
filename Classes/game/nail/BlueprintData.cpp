/*
 * Turns one design row into polish, pattern, sticker and jewel layers hung on a nail sprite. Both
 * constructors end in draw(), which runs the four refresh methods; each makes its layer, keeps a
 * reference to it and fills it with sprites looked up by goods id. Polish and decorations remain
 * live sprites under a clipping node, while the pattern and its colour are flattened into a
 * texture that equal fingers can share. changeNail() later carries the finished layers to another
 * nail without running any of this again.
 */
#include "game/nail/BlueprintData.h"

#include "config/ConfigDataTemplateXml.h"
#include "config/ConfigLists.h"
#include "config/GoodsTables.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/utils/GameLog.h"
#include "game/nail/NailDrawing.h"
#include "game/nail/PatternLayerCache.h"

#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/Sprite.h"
#include "engine/renderer/RenderTexture.h"

#include <optional>
#include <vector>

namespace {

// An autoreleased sprite of the goods' Item picture, or null (logged) when the goods has no
// row or its picture does not load; `type` gets the row's type. The row is only read here.
engine::Sprite* goodsSprite(const std::string& goodsId, int& type, const char* what) {
    // The type is written before the early return, so a caller reads 0 and not a leftover value
    // when the goods has no row.
    const Item* row = ConfigDataTemplateXml<Item>::find(goodsId);
    type = row ? row->type : 0;
    if (!row) {
        game_log::warn("BlueprintData", std::string(what) + " without Item row, skipped: " + goodsId);
        return nullptr;
    }
    // An empty picture path is not passed to the engine; it takes the same logged null path as a
    // picture that fails to load.
    engine::Sprite* sprite = row->picture.empty() ? nullptr : engine::Sprite::create(row->picture);
    if (!sprite) game_log::warn("BlueprintData", std::string(what) + " picture does not load, skipped: " + row->picture);
    return sprite;
}

// Half the content size is the middle in the nail's own coordinates, where its children are
// placed: a nail of 80 by 120 gives (40, 60).
engine::Vec2 centreOf(engine::Node* nail) {
    const engine::Size size = nail->getContentSize();
    return engine::Vec2(size.width / 2, size.height / 2);
}

// Copies the texture together with its rectangle, so a nail cut from a larger sheet yields only
// its own region. A nail without a texture gives an empty sprite in place of null.
engine::Sprite* nailCopy(ZQSprite* nail) {
    return nail->getTexture() ? engine::Sprite::createWithTexture(nail->getTexture(), nail->getTextureRect())
                              : engine::Sprite::create();
}

}  // namespace

BlueprintData::BlueprintData(ZQSprite* nail, const PictureSingle& row) : _nail(nail), _design(row), _hasDesign(true) {
    draw(row);
}

// The table is loaded before the lookup. With an unknown key, draw() still runs on the default
// row, so the layers exist and hasDesign() stays false.
BlueprintData::BlueprintData(ZQSprite* nail, const std::string& designKey) : _nail(nail) {
    PictureSingle::InitData();
    if (const PictureSingle* row = ConfigDataTemplateXml<PictureSingle>::find(designKey)) {
        _design = *row;
        _hasDesign = true;
    } else {
        game_log::warn("BlueprintData", "no PictureSingle row, nothing drawn: " + designKey);
    }
    draw(_design);
}

// Gives back only the references taken when the layers were made. A layer is null if the record
// never had a nail or its creation failed.
BlueprintData::~BlueprintData() {
    if (_polish) _polish->release();
    if (_pattern) _pattern->release();
    if (_stickers) _stickers->release();
    if (_jewels) _jewels->release();
}

void BlueprintData::draw(const PictureSingle& row) {
    if (!_nail) return;
    refreshNailPolish(row.nailColorId);
    refreshPattern(row.textureId, row.textureColor, row.textureSize);
    refreshPasters(row.stickers, row.stiRots, row.stiSizes, row.stiPosXs, row.stiPosYs);
    refreshJewelrys(row.jewelrys, row.jewRots, row.jewSizes, row.jewPosXs, row.jewPosYs);
}

// The clip's stencil is a fresh copy of the nail, since the nail itself is the parent of the clip.
// The retain is the record's own reference, apart from the one the nail takes in addChild; it lets
// the layer outlive its removal from the nail in changeNail().
engine::ClippingNode* BlueprintData::makeClip(int zOrder) {
    engine::ClippingNode* clip = morvaxen::createClippingNode(nailCopy(_nail));
    if (!clip) return nullptr;
    clip->retain();
    _nail->addChild(clip, zOrder);
    return clip;
}

void BlueprintData::refreshNailPolish(const std::string& polishId) {
    // The layer counts as made even when the polish id was empty, so a later call with a real id
    // changes nothing.
    if (_polish || !_nail) return;
    _polish = makeClip(kPolishZOrder);
    if (!_polish || polishId.empty()) return;
    int type = 0;
    engine::Sprite* polish = goodsSprite(polishId, type, "polish");
    if (!polish) return;
    polish->setPosition(centreOf(_nail));
    // A plain polish picture is enlarged 20 times on each axis, so one of 10 by 10 spans 200 by
    // 200; the clip cuts off what lies outside the nail.
    if (type == Item::kPlainPolish) polish->setScale(20);
    _polish->addChild(polish, 1);
}

void BlueprintData::refreshPattern(const std::string& patternId, const std::string& colourId, float percent) {
    if (_pattern || !_nail) return;
    // Storage on first use: most fingers have no pattern, and their layer stays clear.
    _pattern = morvaxen::createRenderTexture(_nail->getContentSize(), true);
    if (!_pattern) return;
    _pattern->retain();
    _nail->addChild(_pattern, kPatternZOrder);
    // The layer is already attached at this point, so a finger without a pattern or colour keeps
    // an empty layer and the guard at the top holds for it too.
    if (patternId.empty() || colourId.empty()) return;
    PatternTemplate::InitData();
    const std::optional<PatternTemplate> placement = ConfigDataTemplateXml<PatternTemplate>::copy(patternId);
    if (!placement) {
        game_log::warn("BlueprintData", "pattern without PatternTemplate row, layer left clear: " + patternId);
        return;
    }
    int patternType = 0, colourType = 0;
    engine::Sprite* pattern = goodsSprite(patternId, patternType, "pattern");
    // The colour is looked up only once the pattern has loaded, so a failed pattern logs one
    // warning and not two.
    engine::Sprite* colour = pattern ? goodsSprite(colourId, colourType, "pattern colour") : nullptr;
    if (!pattern || !colour) return;
    engine::Sprite* shape = nailCopy(_nail);
    const engine::Vec2 centre = centreOf(_nail);
    shape->setPosition(centre);
    // The shape is written unblended to put the nail's alpha into the target. The pattern and the
    // colour are then blended against the alpha already there, so they must come after it, in this
    // order.
    shape->setBlendFunc(engine::BlendFunc::DISABLE);
    pattern->setPosition(centre);
    morvaxen::refreshPatternPercent(*placement, pattern, percent);
    pattern->setBlendFunc(engine::BlendFunc::DESTINATION_ALPHA);
    colour->setPosition(centre);
    if (colourType == Item::kPlainPolish) colour->setScale(20);
    colour->setBlendFunc(engine::BlendFunc::DESTINATION_ALPHA);
    // A layer still shown that had these same draws into a target of this size holds these
    // pixels already: this one shows its storage (no render pass of its own).
    const engine::Size size = _nail->getContentSize();
    // The cast drops fractions, so a nail 80.6 wide is keyed as 80.
    const int width = static_cast<int>(size.width), height = static_cast<int>(size.height);
    const std::vector<engine::Sprite*> drawn{shape, pattern, colour};
    // The key is taken when all three sprites have their final position, scale and blending;
    // changing one of them after this line would let the key stand for other pixels than those
    // drawn.
    const std::string key = pattern_layer_cache::keyOf(width, height, drawn);
    const pattern_layer_cache::Layer same = pattern_layer_cache::find(key);
    // When the storage cannot be adopted, useStorage() answers false and the layer is drawn
    // normally below.
    if (same.storage && _pattern->useStorage(same.storage, same.shown)) return;
    // The nail shows a copy of the layer (never a render target): see RenderTexture::setShowsCopy.
    _pattern->setShowsCopy(true);
    // The target starts fully transparent, and only what is visited before end() lands in it.
    _pattern->beginWithClear(0, 0, 0, 0);
    shape->visit();
    pattern->visit();
    colour->visit();
    _pattern->end();
    engine::Sprite* shows = _pattern->getSprite();
    // Registered only after end(), so a later finger finds a finished layer.
    pattern_layer_cache::add(key, drawn, {_pattern->getFrameBuffer(), shows ? shows->getTexture() : nullptr});
}

void BlueprintData::fillDecorations(engine::ClippingNode* layer, const std::string& ids, const std::string& rots,
                                    const std::string& sizes, const std::string& xs, const std::string& ys) {
    if (!layer) return;
    const std::vector<std::string> goods = config_lists::entries(ids);
    const std::vector<float> rotation = config_lists::floatEntries(rots);
    const std::vector<float> scale = config_lists::floatEntries(sizes);
    const std::vector<float> x = config_lists::floatEntries(xs);
    const std::vector<float> y = config_lists::floatEntries(ys);
    const size_t n = goods.size();
    // The five lists are matched by index, so one of another length rejects them all: 3 ids with 2
    // rotations draw nothing. Without ids the return is silent, as that is the normal case of a
    // bare finger.
    if (rotation.size() != n || scale.size() != n || x.size() != n || y.size() != n) {
        if (n) game_log::warn("BlueprintData", "decoration lists differ in length, layer left empty: " + ids);
        return;
    }
    for (size_t i = 0; i < n; ++i) {
        int type = 0;
        engine::Sprite* sprite = goodsSprite(goods[i], type, "decoration");
        // Skipping by index keeps the other lists in step, so the decorations after a missing one
        // still get their own values.
        if (!sprite) continue;
        sprite->setRotation(rotation[i]);
        sprite->setPosition(engine::Vec2(x[i], y[i]));
        sprite->setScale(scale[i]);
        layer->addChild(sprite);
    }
}

void BlueprintData::refreshPasters(const std::string& ids, const std::string& rots, const std::string& sizes,
                                   const std::string& xs, const std::string& ys) {
    if (_stickers || !_nail) return;
    _stickers = makeClip(kStickerZOrder);
    fillDecorations(_stickers, ids, rots, sizes, xs, ys);
}

void BlueprintData::refreshJewelrys(const std::string& ids, const std::string& rots, const std::string& sizes,
                                    const std::string& xs, const std::string& ys) {
    if (_jewels || !_nail) return;
    _jewels = makeClip(kJewelZOrder);
    fillDecorations(_jewels, ids, rots, sizes, xs, ys);
}

// Works through the references held here: layers taken off the old nail survive, while other
// removed children live on only if someone else holds them. The layers keep the stencils and
// pixels of the nail they were made for. On a record built without a nail there is nothing to
// move, and the refresh methods can draw from then on.
void BlueprintData::changeNail(ZQSprite* nail) {
    if (!nail) return;
    if (_nail) {
        // Children are collected first because removing them while walking the nail's child list
        // would change the list under the loop.
        std::vector<engine::Node*> leaving;
        for (engine::Node* child : _nail->getChildren()) {
            if (child->getLocalZOrder() != kHighlightZOrder) leaving.push_back(child);
        }
        for (engine::Node* child : leaving) {
            child->retain();
            _nail->removeChild(child, true);
            child->release();
        }
    }
    _nail = nail;
    if (_polish) nail->addChild(_polish, kPolishZOrder);
    if (_pattern) nail->addChild(_pattern, kPatternZOrder);
    if (_stickers) nail->addChild(_stickers, kStickerZOrder);
    if (_jewels) nail->addChild(_jewels, kJewelZOrder);
}
