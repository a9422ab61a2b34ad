#pragma once
// A framework sprite that draws itself and its children with a chosen GL blend equation
// (add, subtract or reverse subtract) and sets the ordinary additive equation again after
// them. With the add mode it makes no blend-equation call at all.
#include "framework/sprite/ZQSprite.h"

class ZQSpriteBlendEquation : public ZQSprite {
public:
    enum Mode : int { kAdd = 0, kSubtract = 1, kReverseSubtract = 2 };

    // Returned whether or not the file loaded (premultiplied).
    static ZQSpriteBlendEquation* create(const char* file);

    void setBlendGlFuncAdd() { _mode = kAdd; }
    void setBlendGlFuncSubtract() { _mode = kSubtract; }
    void setBlendGlFuncReverseSutract() { _mode = kReverseSubtract; }
    int getBlendMode() const { return _mode; }

    using ZQSprite::visit;
    void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) override;

protected:
    // Run by the renderer before and after the node's and its children's commands.
    virtual void onBeforeVisitScissor();
    virtual void onAfterVisitScissor();

private:
    int _mode = kAdd;
};
