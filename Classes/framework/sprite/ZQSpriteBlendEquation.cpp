/*
 * Queues one callback before and one after the ordinary visit, so the equation changes in step
 * with the drawing commands. Both read _mode when the renderer runs them, not when they are
 * queued.
 */
#include "framework/sprite/ZQSpriteBlendEquation.h"

#include "engine/renderer/GLState.h"

ZQSpriteBlendEquation* ZQSpriteBlendEquation::create(const char* file) {
    auto* sprite = engine::autoreleased(new ZQSpriteBlendEquation());
    sprite->initWithFile(file, true);
    return sprite;
}

void ZQSpriteBlendEquation::visit(engine::Renderer* renderer, const engine::Mat4& parentTransform,
                                  uint32_t parentFlags) {
    queueCommand(renderer, [this] { onBeforeVisitScissor(); });
    ZQSprite::visit(renderer, parentTransform, parentFlags);
    queueCommand(renderer, [this] { onAfterVisitScissor(); });
}

void ZQSpriteBlendEquation::onBeforeVisitScissor() {
    using engine::gl::BlendEquation;
    if (_mode == kSubtract)
        engine::gl::blendEquation(BlendEquation::SUBTRACT);
    else if (_mode == kReverseSubtract)
        engine::gl::blendEquation(BlendEquation::REVERSE_SUBTRACT);
}

void ZQSpriteBlendEquation::onAfterVisitScissor() {
    // GL keeps an equation until it is changed, so nodes drawn later would be subtracted too.
    if (_mode != kAdd) engine::gl::blendEquation(engine::gl::BlendEquation::ADD);
}
