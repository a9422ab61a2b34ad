#pragma once
// A framework sprite drawn with a hue, saturation and lightness adjustment, values taken
// from the in-code item table (ItemTemplate's "hue,saturation,lightness" texts).
//
// The fragment shader is a resource file that the user names with addShader(); the pack's
// is "shaders/HSLSprite.fsh". It receives three float uniforms:
//   uH  hue rotation in degrees around the colour wheel (any value; 360 is a full turn)
//   uS  saturation change in 255ths, added to the texture's saturation (0 to 1) and clamped
//   uL  lightness change in 255ths, added to the texture's lightness and clamped
// so the values 0, 0, 0 (those of a new sprite) draw the texture unchanged. Alpha stays the
// texture's, and the vertex colour (the node's colour and opacity) applies on top. The
// shader expects premultiplied-alpha textures, the sprites' default.
//
// Until addShader() succeeds the sprite draws with the default sprite program and its
// values reach no shader. Each sprite draws with a program state of its own, so its values
// never show on another HSL sprite.
#include "framework/sprite/ZQSprite.h"

#include "engine/base/RefPtr.h"

#include <string>

namespace engine {
class GLProgram;
class Texture2D;
}  // namespace engine

class HSLSprite : public ZQSprite {
public:
    // ZQSprite::initWithFile(file, premultiplied); null when it fails.
    static HSLSprite* create(const std::string& file, bool premultiplied);
    // The whole texture; the float is not used.
    static HSLSprite* createWithTexture(engine::Texture2D* texture, float unused);

    virtual float getFhue() const { return _hue; }
    virtual float getFsat() const { return _saturation; }
    virtual float getL() const { return _lightness; }
    // The mask texture: kept, not passed to the shader.
    virtual engine::Texture2D* getCTexture() const { return _mask.get(); }
    // Hue, saturation and lightness back to 0.
    virtual void setupDefaultSettings();
    // Sets "uH", "uS" and "uL" on the sprite's HSL program state.
    virtual void onDrawBindParameters();
    virtual void onDraw(const engine::Mat4& transform, uint32_t flags);
    // Takes the values of the item's HSL text; an unknown item, an empty text or one of
    // fewer than three comma-separated parts changes nothing (the last logged).
    virtual void setHSLParameters(const char* itemId);
    // A texture other than the current one replaces it; null is ignored.
    virtual void setMaskTexture(engine::Texture2D* texture);
    // Draws with the program of the fragment shader file, built once and kept in the
    // engine's program cache under the file's name. The name is not used. False (logged)
    // when the file is missing or the shader does not build; the program stays as it was.
    virtual bool addShader(const char* name, const char* fragmentFile);

    void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) override;
    bool initWithTexture(engine::Texture2D* texture, const engine::Rect& rect, bool rotated) override;
    using ZQSprite::initWithTexture;

private:
    float _hue = 0, _saturation = 0, _lightness = 0;
    engine::RefPtr<engine::Texture2D> _mask;
    engine::RefPtr<engine::GLProgram> _hslProgram;
};
