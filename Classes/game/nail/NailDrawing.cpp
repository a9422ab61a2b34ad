/*
 * Supplies the nail views with picture paths, with factories for render textures, masks and sprite
 * copies, and with draw calls that composite into a render target. The mask stencils, the render
 * textures' sprites and the temporary sprites are anchored bottom-left, so layers of equal size
 * line up at the origin without offsets. The visit functions expect a target that is already open,
 * whereas renderRenderTexture opens and closes its own.
 */
#include "game/nail/NailDrawing.h"

#include "config/NailDesignTables.h"
#include "framework/utils/GameLog.h"

#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/Sprite.h"
#include "engine/renderer/RenderTexture.h"
#include "engine/renderer/Texture2D.h"

#include <cstdio>
#include <string>

namespace morvaxen {

namespace {

// The format takes the prefix first and the number second, and the number is padded, not cut:
// shape 7 gives "nailform007.png" with %03d and "highlights07.png" with %02d, while 123 under %02d
// stays "123".
std::string numbered(const char* prefix, const char* digits, int number) {
    char name[128];
    std::snprintf(name, sizeof(name), digits, prefix, number);
    return name;
}

}  // namespace

std::string nailFormPath(int shape) { return numbered("game/nail/nailform_iphone/nailform", "%s%03d.png", shape); }
std::string highlightPath(int shape) { return numbered("game/nail/nailform_iphone/highlights", "%s%02d.png", shape); }
std::string fingerSkinPath(int skin) { return numbered("game/nail/hand_iphone/finger", "%s%02d.png", skin); }
std::string handSkinPath(int skin) { return numbered("game/nail/hand_iphone/hand", "%s%02d.png", skin); }
std::string highlightShadePath(int shape) {
    return numbered("game/nail/nailform_iphone/highlight_shade", "%s%02d.png", shape);
}
std::string shadePath(int shape) { return numbered("game/nail/nailform_iphone/shade", "%s%02d.png", shape); }

engine::RenderTexture* createRenderTexture(const engine::Size& size, bool deferStorage) {
    // The casts drop fractions before the check: 120.7 becomes 120, and 0.9 becomes 0 and is
    // refused.
    const int width = static_cast<int>(size.width);
    const int height = static_cast<int>(size.height);
    if (width < 1 || height < 1) {
        game_log::error("createRenderTexture", "no render texture of " + std::to_string(width) + " x " + std::to_string(height));
        return nullptr;
    }
    engine::RenderTexture* texture = deferStorage ? engine::RenderTexture::createDeferred(width, height, true)
                                                  : engine::RenderTexture::create(width, height);
    if (!texture) return nullptr;
    // A deferred texture has no storage yet, so its filtering is not set here; asking for the
    // image now would defeat the delay.
    if (!deferStorage) {
        if (engine::Texture2D* image = texture->getTexture()) image->setAntiAliasTexParameters();
    }
    if (engine::Sprite* sprite = texture->getSprite()) sprite->setAnchorPoint(engine::Vec2::ZERO);
    return texture;
}

engine::ClippingNode* createClippingNode(engine::Sprite* stencil) {
    if (stencil) stencil->setAnchorPoint(engine::Vec2::ZERO);
    engine::ClippingNode* clip = engine::ClippingNode::create(stencil);
    if (clip) clip->setAlphaThreshold(0.5f);
    return clip;
}

engine::Sprite* createSpriteBySprite(engine::Sprite* sprite) {
    if (!sprite) return nullptr;
    // A source without a texture still yields an empty sprite that gets the same placement.
    engine::Sprite* copy = sprite->getTexture()
                               ? engine::Sprite::createWithTexture(sprite->getTexture(), sprite->getTextureRect())
                               : engine::Sprite::create();
    if (!copy) return nullptr;
    copy->setAnchorPoint(sprite->getAnchorPoint());
    copy->setPosition(sprite->getPosition());
    copy->setLocalZOrder(sprite->getLocalZOrder());
    copy->setRotation(sprite->getRotation());
    // One factor serves both axes, so a source with different x and y scales is not reproduced;
    // flips, colour and opacity are not carried over either.
    copy->setScale(sprite->getScale());
    return copy;
}

// The sprite's present placement is the input, so slides add up. With MinMove 20, MaxMove 30 and p
// 0.5 the shift is -20 + 0.5 * 50 = 5, and a second call without recentring shifts by 5 again.
// Scales are replaced, not added to.
void refreshPatternPercent(const PatternTemplate& row, engine::Sprite* sprite, float p) {
    if (!sprite) return;
    PatternPlacement placement;
    placement.x = sprite->getPositionX();
    placement.y = sprite->getPositionY();
    placement.scaleX = sprite->getScaleX();
    placement.scaleY = sprite->getScaleY();
    row.apply(p, placement);
    sprite->setPosition(placement.x, placement.y);
    sprite->setScaleX(placement.scaleX);
    sprite->setScaleY(placement.scaleY);
}

void visitSprite(engine::Sprite* sprite, const engine::BlendFunc& blend, bool flipY) {
    if (!sprite || !sprite->getTexture()) return;
    // Drawing through a temporary leaves the given sprite's own anchor, position, flip and blend
    // untouched.
    engine::Sprite* temporary = engine::Sprite::createWithTexture(sprite->getTexture());
    if (!temporary) return;
    temporary->setFlippedY(flipY);
    temporary->setAnchorPoint(engine::Vec2::ZERO);
    temporary->setPosition(engine::Vec2::ZERO);
    temporary->setBlendFunc(blend);
    temporary->visit();
}

void visitRenderTexture(engine::RenderTexture* texture, const engine::BlendFunc& blend) {
    if (!texture) return;
    // The world origin expressed in the parent's space cancels the parent's offset. A texture
    // without a parent is drawn from its current position.
    if (engine::Node* parent = texture->getParent()) texture->setPosition(parent->convertToNodeSpace(engine::Vec2::ZERO));
    if (engine::Sprite* sprite = texture->getSprite()) {
        sprite->setAnchorPoint(engine::Vec2::ZERO);
        // This sprite also draws the texture in its normal place in the scene, so a blend left
        // behind would change that picture.
        const engine::BlendFunc saved = sprite->getBlendFunc();
        sprite->setBlendFunc(blend);
        texture->visit();
        sprite->setBlendFunc(saved);
    }
    texture->setPosition(engine::Vec2::ZERO);
}

void renderRenderTexture(engine::RenderTexture* target, engine::RenderTexture* source) {
    if (!target || !source) return;
    target->beginWithClear(0, 0, 0, 0);
    source->visit();
    target->end();
}

}  // namespace morvaxen
