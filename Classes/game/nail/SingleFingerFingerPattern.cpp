// The single-finger view: the pattern layer, the nail shape and stencils, and the stickers and
// jewels with their move steps.
#include "game/nail/SingleFingerFinger.h"

#include "config/ConfigDataTemplateXml.h"
#include "config/GoodsTables.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/utils/GameLog.h"
#include "game/nail/NailDrawing.h"
#include "game/nail/NailMainScene.h"
#include "game/nail/NailSceneModel.h"
#include "game/nail/NailSelectedBox.h"
#include "game/nail/StepController.h"

#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/Sprite.h"
#include "engine/renderer/RenderTexture.h"
#include "engine/renderer/Renderer.h"
#include "engine/scene/Director.h"

namespace {

// Taking the pointer by reference lets it be nulled here, so a second call does nothing and
// renderPattern sees the picture as missing. It gives back the reference that goodsSprite took.
void releaseSprite(engine::Sprite*& sprite) {
    if (sprite) sprite->release();
    sprite = nullptr;
}

// A retained sprite of the goods' Item picture, or null (logged) when the goods has no row or
// its picture does not load. row receives the Item row.
engine::Sprite* goodsSprite(const std::string& goodsId, std::optional<Item>& row, const char* what) {
    row = ConfigDataTemplateXml<Item>::copy(goodsId);
    if (!row) {
        game_log::warn("SingleFingerFinger", std::string(what) + " without Item row, layer left transparent: " + goodsId);
        return nullptr;
    }
    // An empty picture name is not tried as a file; it ends in the same warning and null as a
    // failed load.
    engine::Sprite* sprite = row->picture.empty() ? nullptr : engine::Sprite::create(row->picture);
    if (!sprite) {
        game_log::warn("SingleFingerFinger", std::string(what) + " picture does not load, layer left transparent: " +
                                                 row->picture);
        return nullptr;
    }
    // These sprites are visited directly and get no parent in this file, so this reference is what
    // keeps them past the frame's pool drain. The caller must hand the sprite to releaseSprite.
    sprite->retain();
    return sprite;
}

}  // namespace

// In the nail's own space: a nail of 200 by 300 gives (100, 150). The value follows the loaded
// shape, so positions taken from it must be set again after a shape change.
engine::Vec2 SingleFingerFinger::nailCentre() const {
    if (!_nail) return engine::Vec2::ZERO;
    const engine::Size size = _nail->getContentSize();
    return engine::Vec2(size.width / 2, size.height / 2);
}

void SingleFingerFinger::renderPattern() {
    if (!_show.patternTexture) return;
    // With one of the two pictures absent the layer is emptied and "PatternChanged" is not sent,
    // so its listeners hear only of a pattern drawn with its colour.
    if (!_patternSprite || !_patternColourSprite) {
        _show.patternTexture->clear(0, 0, 0, 0);
        return;
    }
    _show.patternTexture->beginWithClear(0, 0, 0, 0);
    // The order counts. The nail goes in first and unblended, so the target takes over its alpha;
    // the pattern and then the colour blend against the alpha already there, which limits the
    // pattern to the nail and the colour to the pattern.
    morvaxen::visitSprite(_nail, engine::BlendFunc::DISABLE, false);
    _patternSprite->visit();
    _patternColourSprite->visit();
    _show.patternTexture->end();
    // Visiting only queues draw commands. Rendering them here fills the texture before the
    // listeners of the event below use it.
    engine::Renderer::current()->render();
    engine::Director::getInstance()->getEventDispatcher()->dispatchTypedCustomEvent("PatternChanged",
                                                                                    _show.patternTexture);
}

void SingleFingerFinger::onPatternKeyChanged(engine::EventCustom*) {
    if (!_model) return;
    const std::string id = _model->getCurNailPattern().patternId;
    // The old sprite and row go before the new id is looked at, so an empty id, a missing row or a
    // failed load cannot leave the previous pattern standing.
    releaseSprite(_patternSprite);
    _patternRow.reset();
    // No pattern is a normal state, so nothing is logged. The colour sprite is kept, and a pattern
    // chosen later is filled with it at once.
    if (id.empty()) {
        if (_show.patternTexture) _show.patternTexture->clear(0, 0, 0, 0);
        return;
    }
    _patternRow = ConfigDataTemplateXml<PatternTemplate>::copy(id);
    std::optional<Item> row;
    if (!_patternRow) {
        game_log::warn("SingleFingerFinger", "pattern without PatternTemplate row, layer left transparent: " + id);
    } else {
        _patternSprite = goodsSprite(id, row, "pattern");
    }
    if (!_patternSprite) {
        renderPattern();  // transparent
        return;
    }
    _patternSprite->setPosition(nailCentre());
    _patternSprite->setScale(1);
    _patternSprite->setBlendFunc(engine::BlendFunc::DESTINATION_ALPHA);
    // Applies the finger's stored scale and ends in renderPattern, so no separate draw is needed.
    placePattern(_model->getCurNailPattern().scale);
}

// Whatever becomes of the new colour, renderPattern runs at the end: an empty id or a failed load
// leaves the sprite null, and the pattern layer is then cleared even if a pattern is chosen.
void SingleFingerFinger::onPatternColorChanged(engine::EventCustom*) {
    if (!_model) return;
    const std::string id = _model->getCurNailPattern().colorId;
    releaseSprite(_patternColourSprite);
    if (!id.empty()) {
        std::optional<Item> row;
        _patternColourSprite = goodsSprite(id, row, "pattern colour");
        if (_patternColourSprite) {
            _patternColourSprite->setPosition(nailCentre());
            _patternColourSprite->setBlendFunc(engine::BlendFunc::DESTINATION_ALPHA);
            // A plain polish picture is enlarged ten times, so one 20 units wide covers 200 around
            // the nail centre; other pictures keep their own size. The row is set here because
            // goodsSprite returns a sprite only after finding it.
            _patternColourSprite->setScale(row->type == Item::kPlainPolish ? 10.0f : 1.0f);
        }
    }
    renderPattern();
}

// A value carried by the event wins over the model's stored scale, which is only the fallback for
// an event without one.
void SingleFingerFinger::onPatternScaleChanged(engine::EventCustom* event) {
    const float* value = event->getUserDataAs<float>();
    if (value) placePattern(*value);
    else if (_model) placePattern(_model->getCurNailPattern().scale);
}

// Without a pattern sprite the layer is left as it is. Otherwise the sprite goes back to the
// centre before the value is applied, so repeated slider values do not add up their offsets.
void SingleFingerFinger::placePattern(float value) {
    if (!_patternSprite) return;
    _patternSprite->setPosition(nailCentre());
    if (_patternRow) morvaxen::refreshPatternPercent(*_patternRow, _patternSprite, value);
    renderPattern();
}

// ------------------------------------------------------------------ nail shape

void SingleFingerFinger::onNailShapeChanged(engine::EventCustom*) {
    if (!_nail || !_model) return;
    const int shape = _model->getNailShape();
    // The new texture must be loaded first: refreshStencil copies the nail's texture and
    // nailCentre reads its size, and both would otherwise still describe the old shape.
    _nail->loadSpriteTexture(morvaxen::nailFormPath(shape).c_str(), false, true);
    if (auto* highlight = dynamic_cast<ZQSprite*>(_show.topLayer))
        highlight->loadSpriteTexture(morvaxen::highlightPath(shape).c_str(), false, true);
    refreshStencil();
    if (_patternColourSprite) _patternColourSprite->setPosition(nailCentre());
    if (_patternSprite) _patternSprite->setPosition(nailCentre());
}

// The stencils are separate sprites on the texture the nail has now, so a texture loaded later
// does not reach them and this must be called again. The new nodes hold no decorations until
// refreshPasters and refreshJewelrys fill them.
void SingleFingerFinger::refreshStencil() {
    if (!_nail) return;
    if (_show.stickerClip) _nail->removeChild(_show.stickerClip, true);
    if (_show.jewelClip) _nail->removeChild(_show.jewelClip, true);
    // Both pointers are replaced straight after the removal, since the removed nodes may already
    // be gone. Stickers and jewels need a node each because they sit at different depths in the
    // nail's layer stack.
    _show.stickerClip = morvaxen::createClippingNode(engine::Sprite::createWithTexture(_nail->getTexture()));
    _show.jewelClip = morvaxen::createClippingNode(engine::Sprite::createWithTexture(_nail->getTexture()));
    if (_show.stickerClip) _nail->addChild(_show.stickerClip, NailShow::kStickerZ);
    if (_show.jewelClip) _nail->addChild(_show.jewelClip, NailShow::kJewelZ);
}

// ------------------------------------------------------------------ stickers and jewels

void SingleFingerFinger::showSelectedBox(ZQSprite* sprite) {
    if (_selectedBox) _selectedBox->show(sprite, true);
}

// The three handlers work as one gesture: the touch stores the start position, each move keeps the
// box on the decoration, and the end compares positions. The start is held in one member shared by
// all decorations, so it describes the latest touch only.
void SingleFingerFinger::setDecorationHandlers(ZQSprite* sprite, bool jewel) {
    sprite->noClickMoveEffect();
    sprite->setOnTouchAble([this](engine::Node* node, ZQTouchEvent*) {
        auto* decoration = static_cast<ZQSprite*>(node);
        _touchBeganPosition = decoration->getPosition();
        showSelectedBox(decoration);
        return true;
    });
    sprite->setOnWillMoveTo([this](engine::Node* node, ZQTouchEvent*) {
        showSelectedBox(static_cast<ZQSprite*>(node));
        return true;
    });
    sprite->setOnTouchEnded([this, jewel](engine::Node* node, ZQTouchEvent*) {
        auto* decoration = static_cast<ZQSprite*>(node);
        const engine::Vec2 now = decoration->getPosition();
        // Exact comparison is enough, as an untouched position keeps the same floats. A drag that
        // ends precisely where it began also records nothing.
        if (now.x == _touchBeganPosition.x && now.y == _touchBeganPosition.y) return;
        if (!_scene) return;
        // The step takes the start position because the decoration already stands at the end. A
        // drag from (40, 60) to (55, 60) stores 40 and 60, the place to go back to.
        _scene->getStepController().pushStep(std::make_shared<StickerAndJewelryStepController>(
            jewel ? StickerAndJewelryStepController::Jewelry : StickerAndJewelryStepController::Sticker,
            StickerAndJewelryStepController::Moved, decoration, _touchBeganPosition.x, _touchBeganPosition.y));
    });
}

void SingleFingerFinger::addDecoration(engine::Node* clip, ZQSprite* sprite, bool jewel) {
    if (!clip || !sprite) return;
    // A node can have one parent only, so a sprite from another view is detached first. Detaching
    // without cleanup keeps its running actions.
    if (sprite->getParent() != clip) {
        engine::RefPtr<ZQSprite> keep(sprite);  // its old parent may hold the last reference
        sprite->removeFromParentAndCleanup(false);
        clip->addChild(sprite);
    }
    // Set even when the sprite was already in this node, so that handlers given to it elsewhere
    // are replaced.
    setDecorationHandlers(sprite, jewel);
}

void SingleFingerFinger::refreshDecorations(engine::Node* clip, bool jewel) {
    if (!clip || !_model) return;
    // The model's list holds the sprites as well, so they outlive this removal and the loop can
    // add them again. They share one depth, so the list order is the drawing order.
    clip->removeAllChildren();
    for (const auto& sprite : jewel ? _model->getJewelrys() : _model->getStickers()) addDecoration(clip, sprite.get(), jewel);
}

void SingleFingerFinger::refreshPasters() { refreshDecorations(_show.stickerClip, false); }

void SingleFingerFinger::refreshJewelrys() { refreshDecorations(_show.jewelClip, true); }

void SingleFingerFinger::onAddStickers(engine::EventCustom* event) {
    const auto* added = event->getUserDataAs<morvaxen_Nail::NailDecorationEvent>();
    // On another page the event is ignored and the sprite stays where it is; refreshPasters can
    // fetch it from the model later.
    if (!added || !_model || _model->getCurPage() != morvaxen_Nail::kPageSingleFinger) return;
    addDecoration(_show.stickerClip, added->sprite, false);
    showSelectedBox(added->sprite);
}

void SingleFingerFinger::onAddJewelry(engine::EventCustom* event) {
    const auto* added = event->getUserDataAs<morvaxen_Nail::NailDecorationEvent>();
    if (!added || !_model || _model->getCurPage() != morvaxen_Nail::kPageSingleFinger) return;
    addDecoration(_show.jewelClip, added->sprite, true);
    showSelectedBox(added->sprite);
}

// Unlike the two add handlers this checks no page: the sprite leaves whatever parent it has, be it
// a sticker or a jewel.
void SingleFingerFinger::onRemoveDecoration(engine::EventCustom* event) {
    ZQSprite* sprite = event->getUserDataAs<ZQSprite>();
    if (!sprite) return;
    // Listeners after this one still read the sprite: it lives until the frame's pool drain.
    sprite->retain();
    sprite->autorelease();
    sprite->removeFromParent();
}
