#pragma once
// A framework sprite drawn with a fragment shader of its own, chosen by the subclass, with an
// optional second texture (the mask, uniform "u_mask") and per-effect uniforms.
//
// Programs are built once per shader name for the whole process, from the engine's
// position-texture-colour vertex shader without model-view matrix and the subclass's
// fragment source, and shared by every sprite of that effect. Each sprite draws with a
// program state of its own, so its mask and parameters never leak to another sprite.
//
// The effect classes are in ZQSpriteShaderEffects.h.
#include "framework/sprite/ZQSpriteBlendEquation.h"

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {
class GLProgram;
class GLProgramState;
class Texture2D;
}  // namespace engine

class ZQSpriteShader : public ZQSpriteBlendEquation {
public:
    // The program cached under name, built from the fragment source on first use; null
    // (logged) when it does not compile or link.
    static engine::GLProgram* addShader(const char* name, const char* fragmentSource);
    // The cached program, or null.
    static engine::GLProgram* getShader(const char* name);

    // Retained; null clears the mask.
    void setMaskTexture(engine::Texture2D* texture);
    engine::Texture2D* getMaskTexture() const { return _mask.get(); }

    // Every initialisation ends here: the engine sprite's, then the effect's program.
    bool initWithTexture(engine::Texture2D* texture, const engine::Rect& rect, bool rotated) override;
    using ZQSpriteBlendEquation::initWithTexture;
    void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override;

protected:
    virtual const char* getShaderFrag() const = 0;
    virtual const char* getShaderName() const = 0;
    virtual void onInit() {}
    // Sets the effect's uniforms on the sprite's program state before it is drawn.
    virtual void onDrawBindParameters(engine::GLProgramState*) {}
    // After the program was set (effects put their parameters to their defaults).
    virtual void onInitShaderEnded() {}
    virtual void onDraw(const engine::Mat4& transform, uint32_t flags);

    // Size of the sprite's texture in pixels.
    engine::Vec2 texturePixels() const;

    template <typename T>
    static T* createFromFile(const char* file) {
        return engine::createWithInit<T>([file](T* sprite) { return sprite->initWithFile(file, true); });
    }
    template <typename T>
    static T* createFromTexture(engine::Texture2D* texture) {
        return engine::createWithInit<T>([texture](T* sprite) { return sprite->initWithTexture(texture); });
    }

private:
    engine::RefPtr<engine::Texture2D> _mask;
    int _maskLocation = -1;
};

// The creation functions and program of one effect class T, which names its shader with
// kShaderName and gives its source with shaderSource().
template <typename T>
class ZQSpriteShaderKind : public ZQSpriteShader {
public:
    static T* create(const char* file) { return createFromFile<T>(file); }
    static T* createWithTexture(engine::Texture2D* texture) { return createFromTexture<T>(texture); }
    static engine::GLProgram* getShader() { return addShader(T::kShaderName, T::shaderSource()); }

protected:
    const char* getShaderFrag() const override { return T::shaderSource(); }
    const char* getShaderName() const override { return T::kShaderName; }
};
