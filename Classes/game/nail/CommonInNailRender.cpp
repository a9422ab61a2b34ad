// The nail layer builder and the polish renderers of CommonInNail.
#include "game/nail/CommonInNail.h"

#include "config/ConfigDataTemplateXml.h"
#include "config/GoodsTables.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/utils/GameLog.h"
#include "game/nail/NailDrawing.h"
#include "game/nail/NailMainScene.h"
#include "game/nail/NailSceneModel.h"
#include "game/nail/NailShow.h"

#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/Sprite.h"
#include "engine/renderer/RenderTexture.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace {

// Visiting a sprite only queues its draw commands. Running the queue here means the texture holds
// its picture when the renderer returns.
void flush() { engine::Renderer::current()->render(); }

// The picture as a sprite, or null (logged) when it does not load.
engine::Sprite* pictureSprite(const std::string& picture, const char* operation) {
    // An empty name is not tried at all, but takes the same logged path as a file that does not
    // load.
    engine::Sprite* sprite = picture.empty() ? nullptr : engine::Sprite::create(picture);
    if (!sprite) game_log::warn(operation, "polish picture does not load, layer left transparent: " + picture);
    return sprite;
}

// Used when there is nothing to draw, because the texture would otherwise go on showing the polish
// rendered before.
void clearAndFlush(engine::RenderTexture* texture) {
    texture->clear(0, 0, 0, 0);
    flush();
}

}  // namespace

// Shape 1 stands in while there is no scene or no model, so the callers can always build a picture
// path.
int CommonInNail::nailShape() const {
    if (_scene && _scene->getModel()) return _scene->getModel()->getNailShape();
    return 1;
}

void CommonInNail::initNailShow(ZQSprite* nail, NailShow& show, bool withHighlight) {
    // Reset before the null check, so a missing nail hands back an empty show instead of the
    // layers of an earlier call.
    show = NailShow();
    if (!nail) return;
    engine::Node* nailTemplate = _scene ? _scene->getNailTemplate() : nullptr;
    engine::Size size = nailTemplate ? nailTemplate->getContentSize() : engine::Size();
    // A template less than one pixel wide or high counts as missing, since no usable texture could
    // be made from it.
    if (size.width < 1 || size.height < 1) {
        game_log::warn("initNailShow", "no big-nail template, the layers take the nail's own size");
        size = nail->getContentSize();
    }
    // The assignment inside the condition stores and tests in one step: a texture that cannot be
    // made leaves its field null and its layer out, and the remaining layers are still built.
    if ((show.paintTexture = morvaxen::createRenderTexture(size))) nail->addChild(show.paintTexture, NailShow::kPaintZ);
    if ((show.patternTexture = morvaxen::createRenderTexture(size)))
        nail->addChild(show.patternTexture, NailShow::kPatternZ);
    // The stencil is a new sprite on the nail's own texture, which ties the clipped area to the
    // picture the nail shows. The jewel node below gets a separate stencil sprite, because a node
    // cannot hang in two places.
    show.stickerClip = morvaxen::createClippingNode(engine::Sprite::createWithTexture(nail->getTexture()));
    if (show.stickerClip) nail->addChild(show.stickerClip, NailShow::kStickerZ);
    if (withHighlight) {
        const std::string path = morvaxen::highlightPath(nailShape());
        ZQSprite* highlight = ZQSprite::create(path.c_str(), true);
        if (!highlight) {
            game_log::warn("initNailShow", "highlight does not load, top layer left empty: " + path);
            // An empty sprite takes the place of a highlight that fails to load, so the top layer
            // still exists for code that uses it.
            highlight = ZQSprite::create();
        }
        show.topLayer = highlight;
        // The lower left corner goes to the nail's origin, so the highlight lies over the nail
        // from corner to corner instead of being centred on that point.
        if (highlight) highlight->setAnchorPoint(engine::Vec2::ZERO);
    } else {
        show.topLayer = morvaxen::createRenderTexture(size);
    }
    if (show.topLayer) nail->addChild(show.topLayer, NailShow::kTopZ);
    show.jewelClip = morvaxen::createClippingNode(engine::Sprite::createWithTexture(nail->getTexture()));
    if (show.jewelClip) nail->addChild(show.jewelClip, NailShow::kJewelZ);
}

void CommonInNail::renderNailPolish(engine::RenderTexture* texture, const std::string& goodsId) {
    if (!texture || goodsId.empty()) return;
    const Item* row = ConfigDataTemplateXml<Item>::find(goodsId);
    if (!row) {
        game_log::warn("renderNailPolish", "no Item row, polish cleared: " + goodsId);
        texture->clear(0, 0, 0, 0);
        return;
    }
    const std::string picture = row->picture;  // the row may not outlive a reload
    switch (row->type) {
    case Item::kPlainPolish:
        renderPureNailPolish(texture, picture);
        break;
    case Item::kGradientPolish:
        renderFogNailPolish(texture, picture);
        break;
    case Item::kTexturePolish:
        renderTextureNailPolish(texture, picture);
        break;
    default:
        break;
    }
}

void CommonInNail::renderPureNailPolish(engine::RenderTexture* texture, const std::string& picture) {
    if (!texture) return;
    engine::Sprite* sprite = pictureSprite(picture, "renderPureNailPolish");
    if (!sprite) return clearAndFlush(texture);
    // A sprite is anchored at its centre by default, so at the origin only its upper right quarter
    // falls inside the texture. A picture 20 pixels wide grows to 500 and covers 250 from the
    // corner, so the texture must not be larger than half the scaled picture.
    sprite->setScale(25);
    sprite->setPosition(engine::Vec2::ZERO);
    // Clearing and drawing belong to one pass, so nothing of an earlier polish shows through a
    // picture that is partly transparent.
    texture->beginWithClear(0, 0, 0, 0);
    sprite->visit();
    texture->end();
    flush();
}

namespace {

// The nail form of the shape (premultiplied), or null (logged).
engine::Texture2D* nailFormTexture(int shape, const char* operation) {
    const std::string path = morvaxen::nailFormPath(shape);
    // The texture belongs to the cache, which returns the same one for the same path; callers use
    // it without releasing it.
    engine::Texture2D* form = engine::TextureCache::getInstance()->addImage(path);
    if (!form) game_log::warn(operation, "nail form does not load: " + path);
    return form;
}

}  // namespace

void CommonInNail::renderTextureNailPolish(engine::RenderTexture* texture, const std::string& picture) {
    if (!texture) return;
    engine::Sprite* sprite = pictureSprite(picture, "renderTextureNailPolish");
    if (!sprite) return clearAndFlush(texture);
    engine::Texture2D* form = nailFormTexture(nailShape(), "renderTextureNailPolish");
    // The form is needed only for its size here. If it does not load, the picture is centred on
    // the texture itself and still drawn, unlike the gradient, which needs the form as its mask.
    const engine::Size size = form ? form->getContentSize() : texture->getTexture()->getContentSize();
    sprite->setPosition(size.width / 2, size.height / 2);
    // With blending off, the picture's pixels replace the cleared ones with their alpha unchanged,
    // so its own transparent parts stay transparent in the layer.
    sprite->setBlendFunc(engine::BlendFunc::DISABLE);
    texture->beginWithClear(0, 0, 0, 0);
    sprite->visit();
    texture->end();
    flush();
}

// Works as a mask in two draws: the nail form first puts its alpha into the cleared texture, then
// the gradient is blended against that alpha.
void CommonInNail::renderFogNailPolish(engine::RenderTexture* texture, const std::string& picture) {
    if (!texture) return;
    engine::Sprite* sprite = pictureSprite(picture, "renderFogNailPolish");
    // Loaded before either result is tested, so when both pictures are missing both warnings are
    // logged.
    engine::Texture2D* form = nailFormTexture(nailShape(), "renderFogNailPolish");
    // Without the nail form nothing says where the gradient may go: transparent.
    if (!sprite || !form) return clearAndFlush(texture);
    engine::Sprite* formSprite = engine::Sprite::createWithTexture(form);
    formSprite->setAnchorPoint(engine::Vec2::ZERO);
    formSprite->setPosition(engine::Vec2::ZERO);
    // The form is written unblended so that its alpha arrives exactly as stored; that alpha is
    // what the next draw reads.
    formSprite->setBlendFunc(engine::BlendFunc::DISABLE);
    const engine::Size size = form->getContentSize();
    sprite->setPosition(size.width / 2, size.height / 2);
    // The gradient is weighted by the alpha already in the texture: where the form left 0 nothing
    // of it appears, where it left full alpha it appears in full.
    sprite->setBlendFunc(engine::BlendFunc::DESTINATION_ALPHA);
    texture->beginWithClear(0, 0, 0, 0);
    // The order matters: drawn first, the gradient would meet only the cleared alpha of 0 and
    // vanish.
    formSprite->visit();
    sprite->visit();
    texture->end();
    flush();
}
