#pragma once
// The shader sprite effects. T is the sprite's texture at the fragment, M the mask texture
// at the same texture coordinate, V the vertex colour (the node's colour and opacity):
//
//   hue, saturation, color, luminosity  the colour with some of hue, saturation and lightness
//                 taken from M and the rest from T (hue: M's hue; saturation: M's saturation;
//                 color: M's hue and saturation; luminosity: M's lightness), T's alpha, times V;
//                 V x T where M or T is fully transparent
//   overlay       per channel 2 T M for T < 0.5, else 1 - 2 (1 - T)(1 - M); T's alpha; times V
//   multiply      T M; screen 1 - (1 - T)(1 - M); T's alpha; times V
//   colorhsl      the tint's hue, saturation = tint's x T's x s_scale, lightness = T's x
//                 tint's x l_scale; T's alpha; times V (no mask)
//   blur          a weighted average over a square of samples around the fragment
//   blurQuick     a fixed 5 x 5 filter
//   mosaic        the average of the c x c cell the fragment lies in (c the cell size, in
//                 texels); V is not applied
#include "framework/sprite/ZQSpriteShader.h"

#include "engine/base/Types.h"

class ZQSpriteShaderHue : public ZQSpriteShaderKind<ZQSpriteShaderHue> {
public:
    static constexpr const char* kShaderName = "hue";
    static const char* shaderSource();
};

class ZQSpriteShaderSaturation : public ZQSpriteShaderKind<ZQSpriteShaderSaturation> {
public:
    static constexpr const char* kShaderName = "saturation";
    static const char* shaderSource();
};

class ZQSpriteShaderLuminosity : public ZQSpriteShaderKind<ZQSpriteShaderLuminosity> {
public:
    static constexpr const char* kShaderName = "luminosity";
    static const char* shaderSource();
};

class ZQSpriteShaderColor : public ZQSpriteShaderKind<ZQSpriteShaderColor> {
public:
    static constexpr const char* kShaderName = "color";
    static const char* shaderSource();
};

class ZQSpriteShaderOverlay : public ZQSpriteShaderKind<ZQSpriteShaderOverlay> {
public:
    static constexpr const char* kShaderName = "overlay";
    static const char* shaderSource();
};

class ZQSpriteShaderMultiply : public ZQSpriteShaderKind<ZQSpriteShaderMultiply> {
public:
    static constexpr const char* kShaderName = "multiply";
    static const char* shaderSource();
};

class ZQSpriteShaderScreen : public ZQSpriteShaderKind<ZQSpriteShaderScreen> {
public:
    static constexpr const char* kShaderName = "screen";
    static const char* shaderSource();
};

class ZQSpriteShaderColorHSL : public ZQSpriteShaderKind<ZQSpriteShaderColorHSL> {
public:
    static constexpr const char* kShaderName = "colorhsl";
    static const char* shaderSource();

    void setSaturationScale(float scale) { _saturationScale = scale; }
    float getSaturationScale() const { return _saturationScale; }
    void setLuminosityScale(float scale) { _luminosityScale = scale; }
    float getLuminosityScale() const { return _luminosityScale; }
    void setMaskColor(const engine::Color3B& color) { _tint = color; }
    const engine::Color3B& getMaskColor() const { return _tint; }

protected:
    void onDrawBindParameters(engine::GLProgramState* state) override;

private:
    float _saturationScale = 1;
    float _luminosityScale = 1;
    engine::Color3B _tint = engine::Color3B::BLACK;
};

// Samples at offsets from -radius + step while below radius, step = radius / sample number
// (texels), weighted (radius - |x|)(radius - |y|).
class ZQSpriteShaderBlur : public ZQSpriteShaderKind<ZQSpriteShaderBlur> {
public:
    static constexpr const char* kShaderName = "blur";
    static const char* shaderSource();

    // Values <= 0 are ignored.
    void setBlurRadius(float radius);
    float getBlurRadius() const { return _radius; }
    // Values <= 1 are ignored; above 32 the blur samples 32 times on each side of the centre.
    void setBlurSampleNum(float samples);
    float getBlurSampleNum() const { return _samples; }
    float getBlurSampleStep() const { return _radius / _samples; }

protected:
    void onInitShaderEnded() override;
    void onDrawBindParameters(engine::GLProgramState* state) override;

private:
    float _radius = 5;
    float _samples = 3;
};

class ZQSpriteShaderBlurQuick : public ZQSpriteShaderKind<ZQSpriteShaderBlurQuick> {
public:
    static constexpr const char* kShaderName = "blurQuick";
    static const char* shaderSource();

protected:
    void onDrawBindParameters(engine::GLProgramState* state) override;
};

class ZQSpriteShaderMosaic : public ZQSpriteShaderKind<ZQSpriteShaderMosaic> {
public:
    static constexpr const char* kShaderName = "mosaic";
    static const char* shaderSource();

    // The cell size in texels; values <= 0 are ignored. Each fragment averages at most 64 x 64
    // texels of its cell.
    void setMosaic(float cell);
    float getMosaic() const { return _cell; }

protected:
    void onInitShaderEnded() override;
    void onDrawBindParameters(engine::GLProgramState* state) override;

private:
    float _cell = 12;
};
