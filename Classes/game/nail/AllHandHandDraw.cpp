// The whole-hand view's drawing: the masked paint copy, the patterns, the nail shape with its
// stencils, the hand skin and the decorations on the big hand.
#include "game/nail/AllHandHand.h"

#include "config/ConfigDataTemplateXml.h"
#include "config/GoodsTables.h"
#include "config/NailDesignTables.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/utils/GameLog.h"
#include "game/nail/CommonInNail.h"
#include "game/nail/NailDrawing.h"
#include "game/nail/NailMainScene.h"
#include "game/nail/NailSceneModel.h"

#include "engine/events/Event.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/Sprite.h"
#include "engine/renderer/RenderTexture.h"
#include "engine/renderer/Renderer.h"

#include <optional>

namespace {

constexpr const char* kWho = "AllHandHand";
// The plain polish used as a pattern colour is a small swatch, enlarged to cover the nail.
constexpr float kPlainColourScale = 10.0f;
// patternChanged2Call uses this factor, changePattern the one above: a swatch 30 units wide
// becomes 600 here and 300 there.
constexpr float kPlainColourScaleOnChange = 20.0f;

// Executes the queued draw commands at once instead of at the end of the frame, so a render
// texture holds its new picture when the method that drew it returns.
void flush() { engine::Renderer::current()->render(); }

// The pattern of a finger as two sprites on its Item pictures, blended into the nail's alpha
// (the caller has drawn the nail form into the target first), with the pattern's row.
struct PatternSprites {
    PatternTemplate row;
    engine::Sprite* pattern = nullptr;  // autoreleased
    engine::Sprite* colour = nullptr;   // autoreleased
    // True when the colour item is a plain polish. The callers then enlarge the colour sprite;
    // other colour pictures stay at scale 1.
    bool plainColour = false;
};

// Gives either both sprites or nothing, so callers never meet a half-filled struct. Each failure
// is logged with both ids. Position and scale are left to the callers, which choose them
// differently.
std::optional<PatternSprites> patternSprites(const morvaxen_Nail::NailPattern& design) {
    auto fail = [&design](const std::string& why) -> std::optional<PatternSprites> {
        game_log::warn(kWho, "pattern " + design.patternId + " / colour " + design.colorId + ": " + why);
        return std::nullopt;
    };
    // The pattern id is looked up twice, here for the PatternTemplate row and below for the Item
    // that names the picture; both have to exist. The colour id needs only an Item.
    std::optional<PatternTemplate> row = ConfigDataTemplateXml<PatternTemplate>::copy(design.patternId);
    if (!row) return fail("no PatternTemplate row");
    const Item* patternItem = ConfigDataTemplateXml<Item>::find(design.patternId);
    const Item* colourItem = ConfigDataTemplateXml<Item>::find(design.colorId);
    if (!patternItem || !colourItem) return fail("no Item row");
    PatternSprites sprites;
    sprites.row = *row;
    sprites.plainColour = colourItem->type == Item::kPlainPolish;
    // An empty picture name becomes null, so it ends in the same failure as a picture that cannot
    // be loaded.
    sprites.pattern = patternItem->picture.empty() ? nullptr : engine::Sprite::create(patternItem->picture);
    sprites.colour = colourItem->picture.empty() ? nullptr : engine::Sprite::create(colourItem->picture);
    if (!sprites.pattern || !sprites.colour) return fail("a picture does not load");
    sprites.pattern->setBlendFunc(engine::BlendFunc::DESTINATION_ALPHA);
    sprites.colour->setBlendFunc(engine::BlendFunc::DESTINATION_ALPHA);
    return sprites;
}

}  // namespace

// Half the nail's content size, in the nail's own coordinates: 80 x 120 gives (40, 60). A missing
// nail borrows the size of nail 0, and with neither the result is (0, 0). The finger is used as an
// index unchecked, so callers test it with isFinger first.
engine::Vec2 AllHandHand::nailCentre(int finger) const {
    ZQSprite* nail = _nails[finger] ? _nails[finger] : _nails[0];
    if (!nail) return engine::Vec2::ZERO;
    const engine::Size size = nail->getContentSize();
    return engine::Vec2(size.width / 2, size.height / 2);
}

// ------------------------------------------------------------------ paint

void AllHandHand::refreshRenderTextureByRenderTexture(engine::RenderTexture* target, engine::RenderTexture* source) {
    if (!target) return;
    target->beginWithClear(0, 0, 0, 0);
    // The form of nail 0 goes in first with blending off, whichever finger the target belongs to.
    // It lays down the alpha that the paint on the next line is blended against, so swapping the
    // two draws would lose the mask. With no source, only the form is drawn.
    morvaxen::visitSprite(_nails[0], engine::BlendFunc::DISABLE, false);
    if (source) morvaxen::visitSprite(source->getSprite(), engine::BlendFunc::DESTINATION_ALPHA, true);
    target->end();
    flush();
}

// Copies what the model already holds for this finger into the hand's paint layer, without
// repainting the polish. If the model has no render for the finger, the layer keeps its old
// content.
void AllHandHand::refreshNailPolishByRenderTexture(int finger) {
    if (!_model || !isFinger(finger, "AllHandHand::refreshNailPolishByRenderTexture")) return;
    const auto& renders = _model->getDrawRenders();
    // The list of renders may be shorter than the number of nails, so the index is tested against
    // its size.
    engine::RenderTexture* source = static_cast<size_t>(finger) < renders.size() ? renders[finger].get() : nullptr;
    if (!source) return;
    refreshRenderTextureByRenderTexture(_layers[finger].paintTexture, source);
}

// Repaints the model's render with the finger's polish first and only then copies it to the hand;
// the other way round the hand would show the previous polish. Without a scene the repaint is
// skipped and the copy still happens.
void AllHandHand::refreshNailPolish(int finger) {
    if (!_model || !isFinger(finger, "AllHandHand::refreshNailPolish")) return;
    const auto& renders = _model->getDrawRenders();
    engine::RenderTexture* source = static_cast<size_t>(finger) < renders.size() ? renders[finger].get() : nullptr;
    if (CommonInNail* common = _scene ? _scene->getCommonInNail() : nullptr)
        common->renderNailPolish(source, _model->getNailPolishArr()[finger]);
    refreshNailPolishByRenderTexture(finger);
}

// ------------------------------------------------------------------ patterns

void AllHandHand::changePattern(int finger) {
    if (!_model || !isFinger(finger, "AllHandHand::changePattern")) return;
    engine::RenderTexture* texture = _layers[finger].patternTexture;
    if (!texture) return;
    const morvaxen_Nail::NailPattern& design = _model->getNailPatternArr()[finger];
    std::optional<PatternSprites> sprites;
    if (!design.patternId.empty() && !design.colorId.empty()) sprites = patternSprites(design);
    // Missing ids and a failed lookup both empty the layer here, so an old pattern cannot outlive
    // its design. patternChanged2Call returns early in these cases instead.
    if (!sprites) {
        texture->clear(0, 0, 0, 0);
        return;
    }
    const engine::Vec2 centre = nailCentre(finger);
    sprites->colour->setPosition(centre);
    if (sprites->plainColour) sprites->colour->setScale(kPlainColourScale);
    texture->beginWithClear(0, 0, 0, 0);
    // Form, pattern, colour is a fixed order: the form supplies the alpha that the other two blend
    // with.
    morvaxen::visitSprite(_nails[0], engine::BlendFunc::DISABLE, false);
    sprites->pattern->setPosition(centre);
    // The design's scale is handed over for the pattern sprite only; the colour sprite has 1 or
    // the plain-polish factor.
    morvaxen::refreshPatternPercent(sprites->row, sprites->pattern, design.scale);
    sprites->pattern->visit();
    sprites->colour->visit();
    texture->end();
    flush();
}

void AllHandHand::patternChanged2Call(int finger) {
    if (!_model || !isFinger(finger, "AllHandHand::patternChanged2Call")) return;
    engine::RenderTexture* texture = _layers[finger].patternTexture;
    const morvaxen_Nail::NailPattern& design = _model->getNailPatternArr()[finger];
    // Clearing belongs to "ClearPattern": an incomplete pattern leaves the layer as it is.
    if (!texture || !_nails[0] || design.patternId.empty() || design.colorId.empty()) return;
    std::optional<PatternSprites> sprites = patternSprites(design);
    if (!sprites) return;
    // A second sprite on the texture of nail 0, so that position and blend mode can be set without
    // disturbing the nail shown on the hand.
    engine::Sprite* form = engine::Sprite::createWithTexture(_nails[0]->getTexture());
    if (!form) return;
    const engine::Size formSize = _nails[0]->getContentSize();
    form->setPosition(formSize.width / 2, formSize.height / 2);
    form->setBlendFunc(engine::BlendFunc::DISABLE);
    const engine::Vec2 centre = nailCentre(finger);
    sprites->pattern->setPosition(centre);
    morvaxen::refreshPatternPercent(sprites->row, sprites->pattern, design.scale);
    sprites->colour->setPosition(centre);
    if (sprites->plainColour) sprites->colour->setScale(kPlainColourScaleOnChange);
    // The target is not cleared. The form, drawn first with blending off, overwrites the pixels of
    // its own rectangle and so replaces the earlier pattern there.
    texture->begin();
    form->visit();
    sprites->pattern->visit();
    sprites->colour->visit();
    texture->end();
    flush();
}

void AllHandHand::patternChangedCall(engine::RenderTexture* singlePattern) {
    if (!_model || !singlePattern) return;
    // The finger comes from the model's current selection, not from the caller, so the selection
    // must already be right when this runs.
    const int finger = _model->getFingerNum();
    if (!isFinger(finger, "AllHandHand::patternChangedCall")) return;
    engine::RenderTexture* texture = _layers[finger].patternTexture;
    if (!texture) return;
    texture->beginWithClear(0, 0, 0, 0);
    // With blending off the pixels are taken over as they are, alpha included. No nail form is
    // drawn here, so the given texture has to bring its own outline.
    morvaxen::visitRenderTexture(singlePattern, engine::BlendFunc::DISABLE);
    texture->end();
    flush();
}

void AllHandHand::clearPattern(int finger) {
    if (!isFinger(finger, "AllHandHand::clearPattern")) return;
    if (engine::RenderTexture* texture = _layers[finger].patternTexture) texture->clear(0, 0, 0, 0);
}

// ------------------------------------------------------------------ shape, stencils, skin

void AllHandHand::refreshNailShape() {
    if (!_model) return;
    const int shape = _model->getNailShape();
    // All nails get their new form before anything is redrawn, because the masks and stencils
    // below are taken from the texture of nail 0.
    for (int f = 0; f < kNailCount; ++f) {
        if (_nails[f]) _nails[f]->loadSpriteTexture(morvaxen::nailFormPath(shape).c_str(), false, true);
        // The last nail uses the highlight picture with shade, the others the ordinary one.
        const std::string top = f == kNailCount - 1 ? morvaxen::highlightShadePath(shape) : morvaxen::highlightPath(shape);
        if (auto* highlight = dynamic_cast<ZQSprite*>(_layers[f].topLayer))
            highlight->loadSpriteTexture(top.c_str(), false, true);
    }
    CommonInNail* common = _scene ? _scene->getCommonInNail() : nullptr;
    const auto& renders = _model->getDrawRenders();
    for (int f = 0; f < kNailCount; ++f) {
        engine::RenderTexture* render = static_cast<size_t>(f) < renders.size() ? renders[f].get() : nullptr;
        if (common) common->renderNailPolish(render, _model->getNailPolishArr()[f]);
        // The polish was rendered on the line before, so the copying method is enough;
        // refreshNailPolish would render it a second time.
        refreshNailPolishByRenderTexture(f);
        changePattern(f);
    }
    refreshStencil();
}

// Replaces the clip by a new one cut to the current form and moves the children over. The caller's
// pointer is changed through the reference. The new clip has no parent, so the caller must attach
// it, and the pointer is null if none could be created.
void AllHandHand::changeClippingNodeStencilByNailShape(engine::ClippingNode*& clip) {
    if (!clip || !_nails[0]) return;
    // These references keep the children alive between leaving the old clip and joining the new
    // one.
    std::vector<engine::RefPtr<engine::Node>> kept(clip->getChildren().begin(), clip->getChildren().end());
    // Without cleanup, running actions and scheduled callbacks of the children survive the move.
    clip->removeAllChildrenWithCleanup(false);
    clip->removeFromParent();
    engine::ClippingNode* fresh = morvaxen::createClippingNode(engine::Sprite::createWithTexture(_nails[0]->getTexture()));
    if (!fresh) {
        clip = nullptr;
        return;
    }
    for (const auto& child : kept) fresh->addChild(child.get(), child->getLocalZOrder());
    clip = fresh;
}

void AllHandHand::refreshStencil() {
    for (int f = 0; f < kNailCount; ++f) {
        NailShow& layers = _layers[f];
        // The clips sit on the nail, or on the copy hand's nail while the copy dialog is open.
        engine::Node* stickerParent = layers.stickerClip ? layers.stickerClip->getParent() : nullptr;
        engine::Node* jewelParent = layers.jewelClip ? layers.jewelClip->getParent() : nullptr;
        // The parents had to be read before this point, because the rebuild takes each clip off
        // its parent.
        changeClippingNodeStencilByNailShape(layers.stickerClip);
        changeClippingNodeStencilByNailShape(layers.jewelClip);
        // A clip that had no parent goes onto the hand's own nail.
        if (!stickerParent) stickerParent = _nails[f];
        if (!jewelParent) jewelParent = _nails[f];
        if (layers.stickerClip && stickerParent) stickerParent->addChild(layers.stickerClip, NailShow::kStickerZ);
        if (layers.jewelClip && jewelParent) jewelParent->addChild(layers.jewelClip, NailShow::kJewelZ);
    }
    if (!_fifthClip || !_model) return;
    const std::string shade = morvaxen::shadePath(_model->getNailShape());
    // This clip stays in place and only its stencil gets another picture, so its children need no
    // moving.
    if (auto* stencil = dynamic_cast<ZQSprite*>(_fifthClip->getStencil())) {
        stencil->loadSpriteTexture(shade.c_str(), false, true);
        stencil->setAnchorPoint(engine::Vec2::ZERO);
    }
}

void AllHandHand::refreshHandSkin() {
    if (_hand && _model) _hand->loadSpriteTexture(morvaxen::handSkinPath(_model->getSkin()).c_str(), false, true);
}

// ------------------------------------------------------------------ decorations

void AllHandHand::clearStickersCall() {
    // Empties the clips but keeps them, so later decorations still have a place to go. The model's
    // lists are not touched.
    for (NailShow& layers : _layers)
        if (layers.stickerClip) layers.stickerClip->removeAllChildren();
}

void AllHandHand::clearJewelrysCall() {
    for (NailShow& layers : _layers)
        if (layers.jewelClip) layers.jewelClip->removeAllChildren();
}

void AllHandHand::addStickerCall(engine::EventCustom* event) {
    const auto* added = event ? event->getUserDataAs<morvaxen_Nail::NailDecorationEvent>() : nullptr;
    if (!added || !added->sprite || !isFinger(added->finger, "AllHandHand::addStickerCall")) return;
    engine::ClippingNode* clip = _layers[added->finger].stickerClip;
    // A copy is added, so the sender's sprite keeps its own parent. Without a clip no copy is
    // made.
    if (engine::Sprite* copy = clip ? morvaxen::createSpriteBySprite(added->sprite) : nullptr) clip->addChild(copy);
}

void AllHandHand::addJewelryCall(engine::EventCustom* event) {
    const auto* added = event ? event->getUserDataAs<morvaxen_Nail::NailDecorationEvent>() : nullptr;
    if (!added || !added->sprite || !isFinger(added->finger, "AllHandHand::addJewelryCall")) return;
    engine::ClippingNode* clip = _layers[added->finger].jewelClip;
    ZQBase* copy = clip ? added->sprite->clone(false, true) : nullptr;
    if (engine::Node* node = copy ? copy->nodeInstance() : nullptr) clip->addChild(node);
}

// Rebuilds both decoration clips of a finger from the model's lists. Emptying each clip first
// means repeated calls do not pile up duplicates.
void AllHandHand::refreshDecorations(int finger) {
    if (!_model || !isFinger(finger, "AllHandHand::refreshDecorations")) return;
    const std::pair<engine::ClippingNode*, const morvaxen_Nail::SpriteList*> lists[] = {
        {_layers[finger].stickerClip, &_model->getStickersArr()[finger]},
        {_layers[finger].jewelClip, &_model->getJewelrysArr()[finger]}};
    for (const auto& [clip, sprites] : lists) {
        // A missing clip skips only its own list; the other is still rebuilt.
        if (!clip) continue;
        clip->removeAllChildren();
        for (const auto& sprite : *sprites)
            if (engine::Sprite* copy = morvaxen::createSpriteBySprite(sprite.get())) clip->addChild(copy);
    }
}
