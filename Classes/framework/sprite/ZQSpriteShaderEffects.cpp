// Fragment shaders (GLSL ES 1.00) of the shader sprites and the effects' uniforms.
#include "framework/sprite/ZQSpriteShaderEffects.h"

#include "engine/renderer/GLProgramState.h"

#include <string>

namespace {

// Every fragment source starts with this text. GLSL ES gives floats no default precision in a
// fragment shader, so the precision block has to stand before the first float declaration.
const char* const kHeader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
varying vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
)";

// Hue, saturation and lightness in 0..1.
const char* const kHsl = R"(
vec3 rgbToHsl(vec3 c) {
    float high = max(max(c.r, c.g), c.b);
    float low = min(min(c.r, c.g), c.b);
    float d = high - low;
    float l = (high + low) * 0.5;
    if (d == 0.0) return vec3(0.0, 0.0, l);
    float s = l < 0.5 ? d / (high + low) : d / (2.0 - high - low);
    vec3 delta = ((vec3(high) - c) / 6.0 + d / 2.0) / d;
    float h;
    if (c.r == high) h = delta.b - delta.g;
    else if (c.g == high) h = 1.0 / 3.0 + delta.r - delta.b;
    else h = 2.0 / 3.0 + delta.g - delta.r;
    if (h < 0.0) h += 1.0;
    else if (h > 1.0) h -= 1.0;
    return vec3(h, s, l);
}
float hueToChannel(float f1, float f2, float h) {
    if (h < 0.0) h += 1.0;
    else if (h > 1.0) h -= 1.0;
    if (6.0 * h < 1.0) return f1 + (f2 - f1) * 6.0 * h;
    if (2.0 * h < 1.0) return f2;
    if (3.0 * h < 2.0) return f1 + (f2 - f1) * (2.0 / 3.0 - h) * 6.0;
    return f1;
}
vec3 hslToRgb(vec3 hsl) {
    if (hsl.y == 0.0) return vec3(hsl.z);
    float f2 = hsl.z < 0.5 ? hsl.z * (1.0 + hsl.y) : hsl.z + hsl.y - hsl.y * hsl.z;
    float f1 = 2.0 * hsl.z - f2;
    return vec3(hueToChannel(f1, f2, hsl.x + 1.0 / 3.0), hueToChannel(f1, f2, hsl.x),
                hueToChannel(f1, f2, hsl.x - 1.0 / 3.0));
}
)";

// An HSL blend with the mask; MIXED(th, mh) picks the components from T's and M's.
std::string hslBlend(const char* mixed) {
    // The mix is pasted in as a macro body: kHsl ends in a line break, so #define starts its own
    // line, and the break opening the next literal ends it. Mix text passed in must therefore stay
    // on one line. Fully transparent texels return early, before their colour is turned into a
    // hue.
    return std::string(kHeader) + "uniform sampler2D u_mask;\n" + kHsl + "#define MIXED(th, mh) " + mixed + R"(
void main() {
    vec4 t = texture2D(u_texture, v_texCoord);
    vec4 m = texture2D(u_mask, v_texCoord);
    if (t.a == 0.0 || m.a == 0.0) {
        gl_FragColor = v_color * t;
        return;
    }
    vec3 th = rgbToHsl(t.rgb);
    vec3 mh = rgbToHsl(m.rgb);
    gl_FragColor = v_color * vec4(hslToRgb(MIXED(th, mh)), t.a);
}
)";
}

// A per-channel blend with the mask; BLEND(t, m) gives the colour.
std::string channelBlend(const char* blend) {
    // BLEND is called with t.rgb and m.rgb, so t.r inside a blend text becomes t.rgb.r. In the
    // overlay a mask value of 0.5 leaves the picture as it is: t = 0.25 gives 2 x 0.25 x 0.5 =
    // 0.25, and t = 0.75 gives 1 - 2 x 0.25 x 0.5 = 0.75.
    return std::string(kHeader) + "uniform sampler2D u_mask;\n" + R"(
float overlayChannel(float t, float m) {
    return t < 0.5 ? 2.0 * t * m : 1.0 - 2.0 * (1.0 - t) * (1.0 - m);
}
#define BLEND(t, m) )" +
           blend + R"(
void main() {
    vec4 t = texture2D(u_texture, v_texCoord);
    vec4 m = texture2D(u_mask, v_texCoord);
    gl_FragColor = v_color * vec4(BLEND(t.rgb, m.rgb), t.a);
}
)";
}

}  // namespace

// The text is assembled on the first call and kept in a function static, so the returned pointer
// stays valid after the call. A grey mask has hue 0 from rgbToHsl, which turns the coloured parts
// of the picture red.
const char* ZQSpriteShaderHue::shaderSource() {
    static const std::string text = hslBlend("vec3(mh.x, th.y, th.z)");
    return text.c_str();
}

// A grey mask has saturation 0, so hslToRgb returns the picture's lightness in all three channels.
const char* ZQSpriteShaderSaturation::shaderSource() {
    static const std::string text = hslBlend("vec3(th.x, mh.y, th.z)");
    return text.c_str();
}

// Only the lightness survives from the picture; a grey mask therefore gives a grey picture and a
// coloured one tints it.
const char* ZQSpriteShaderColor::shaderSource() {
    static const std::string text = hslBlend("vec3(mh.x, mh.y, th.z)");
    return text.c_str();
}

// Where the picture is grey its saturation is 0, and the result is the mask's lightness as a grey.
const char* ZQSpriteShaderLuminosity::shaderSource() {
    static const std::string text = hslBlend("vec3(th.x, th.y, mh.z)");
    return text.c_str();
}

// Each channel chooses its own branch, so one texel can be darkened in red and lightened in blue.
const char* ZQSpriteShaderOverlay::shaderSource() {
    static const std::string text =
        channelBlend("vec3(overlayChannel(t.r, m.r), overlayChannel(t.g, m.g), overlayChannel(t.b, m.b))");
    return text.c_str();
}

// A white mask leaves the picture unchanged and a black one makes it black; the parentheses keep
// the product one term after the macro is expanded.
const char* ZQSpriteShaderMultiply::shaderSource() {
    static const std::string text = channelBlend("(t * m)");
    return text.c_str();
}

// A black mask leaves the picture unchanged and a white one makes it white; two halves give 1 -
// 0.5 x 0.5 = 0.75.
const char* ZQSpriteShaderScreen::shaderSource() {
    static const std::string text = channelBlend("(1.0 - (1.0 - t) * (1.0 - m))");
    return text.c_str();
}

// The tint's lightness is a factor, so the default black tint draws the sprite black until
// setMaskColor is called. A white tint has saturation 0 and lightness 1, which gives a grey
// picture with its own lightness.
const char* ZQSpriteShaderColorHSL::shaderSource() {
    static const std::string text = std::string(kHeader) + kHsl + R"(
uniform float s_scale;
uniform float l_scale;
uniform vec3 c_mask;
void main() {
    vec4 t = texture2D(u_texture, v_texCoord);
    vec3 th = rgbToHsl(t.rgb);
    vec3 ch = rgbToHsl(c_mask);
    vec3 hsl = vec3(ch.x, ch.y * th.y * s_scale, th.z * ch.z * l_scale);
    gl_FragColor = v_color * vec4(hslToRgb(hsl), t.a);
}
)";
    return text.c_str();
}

// GLSL ES 1.00 wants constant loop bounds, hence the fixed limit with a break. With radius 5 and 3
// samples the step is 5/3 and the offsets are -10/3, -5/3, 0, 5/3 and 10/3 on each axis, 25 reads
// in all. With radius 40 and 40 samples the step of 1 is raised to 40/32 = 1.25, so 63 steps still
// reach 38.75 on the far side.
const char* ZQSpriteShaderBlur::shaderSource() {
    static const std::string text = std::string(kHeader) + R"(
uniform vec2 resolution;
uniform float blurRadius;
uniform float sampleNum;
uniform float sampleStep;
const int kMaxSamples = 64;
void main() {
    float r = blurRadius;
    // At most 32 samples each side of the centre fit the loop: more would leave the far side
    // out and shift the picture.
    float stepSize = max(sampleStep, r / float(kMaxSamples / 2));
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int i = 1; i < kMaxSamples; ++i) {
        float x = -r + stepSize * float(i);
        if (x >= r) break;
        for (int j = 1; j < kMaxSamples; ++j) {
            float y = -r + stepSize * float(j);
            if (y >= r) break;
            float weight = (r - abs(x)) * (r - abs(y));
            sum += texture2D(u_texture, v_texCoord + vec2(x, y) * resolution) * weight;
            total += weight;
        }
    }
    vec4 blurred = total > 0.0 ? sum / total : texture2D(u_texture, v_texCoord);
    gl_FragColor = blurred * v_color;
}
)";
    return text.c_str();
}

// Gives the same picture as the blur at its defaults, with the numbers worked in: offsets are
// multiples of 5/3 texels and the axis weights are 1, 2, 3, 2, 1. They add up to 9 on each axis,
// hence the division by 9 x 9 = 81.
const char* ZQSpriteShaderBlurQuick::shaderSource() {
    static const std::string text = std::string(kHeader) + R"(
uniform vec2 resolution;
void main() {
    vec4 sum = vec4(0.0);
    for (int i = 0; i < 5; ++i) {
        float x = float(i) - 2.0;
        for (int j = 0; j < 5; ++j) {
            float y = float(j) - 2.0;
            float weight = (3.0 - abs(x)) * (3.0 - abs(y));
            sum += texture2D(u_texture, v_texCoord + vec2(x, y) * (5.0 / 3.0) * resolution) * weight;
        }
    }
    gl_FragColor = sum / 81.0 * v_color;
}
)";
    return text.c_str();
}

// The cell grid comes from gl_FragCoord, so it is fixed to the window and a moving sprite slides
// under it. The cost grows with the square of the cell: 12 means 144 texture reads for each
// fragment.
const char* ZQSpriteShaderMosaic::shaderSource() {
    static const std::string text = std::string(kHeader) + R"(
uniform vec2 resolution;
uniform float mosaic;
const int kMaxCell = 64;
void main() {
    vec2 inCell = mod(floor(gl_FragCoord.xy), mosaic);
    vec4 sum = vec4(0.0);
    float samples = 0.0;
    for (int x = 0; x < kMaxCell; ++x) {
        if (float(x) >= mosaic) break;
        for (int y = 0; y < kMaxCell; ++y) {
            if (float(y) >= mosaic) break;
            sum += texture2D(u_texture, v_texCoord - (inCell + vec2(float(x), float(y))) / resolution);
            samples += 1.0;
        }
    }
    // The average of the samples taken: a cell wider than the loop (or of a fractional size)
    // keeps the picture's brightness.
    gl_FragColor = sum / max(samples, 1.0);
}
)";
    return text.c_str();
}

// ---------------------------------------------------------------- parameters

void ZQSpriteShaderColorHSL::onDrawBindParameters(engine::GLProgramState* state) {
    // The names must match the uniforms declared in the source above. The setters only store
    // values, which take effect here at the next draw.
    state->setUniformFloat("s_scale", _saturationScale);
    state->setUniformFloat("l_scale", _luminosityScale);
    // Bytes become the 0..1 range the shader works in; 51 turns into 0.2.
    state->setUniformVec3("c_mask", _tint.r / 255.0f, _tint.g / 255.0f, _tint.b / 255.0f);
}

// The shader relies on a positive radius: at 0 no sample would lie inside the square.
void ZQSpriteShaderBlur::setBlurRadius(float radius) {
    if (radius > 0) _radius = radius;
}

// At exactly 1 the step would equal the radius and only the centre would be sampled, so nothing
// would blur. The limit also keeps the division in getBlurSampleStep away from zero.
void ZQSpriteShaderBlur::setBlurSampleNum(float samples) {
    if (samples > 1) _samples = samples;
}

// Runs at the end of initialisation, so parameters must be set after the sprite is created;
// initialising it again brings the defaults back.
void ZQSpriteShaderBlur::onInitShaderEnded() {
    _radius = 5;
    _samples = 3;
}

// Texel size of the sprite's texture, for offsets in texels.
static engine::Vec2 texelSize(const engine::Vec2& pixels) {
    // An empty texture gives 0, so all samples fall on the fragment itself instead of dividing by
    // zero. A width of 256 gives 0.00390625.
    return engine::Vec2(pixels.x > 0 ? 1.0f / pixels.x : 0.0f, pixels.y > 0 ? 1.0f / pixels.y : 0.0f);
}

// Here resolution carries the size of one texel, which the shader multiplies by; the mosaic's
// uniform of the same name carries the size in pixels.
void ZQSpriteShaderBlur::onDrawBindParameters(engine::GLProgramState* state) {
    state->setUniformVec2("resolution", texelSize(texturePixels()));
    state->setUniformFloat("blurRadius", _radius);
    state->setUniformFloat("sampleNum", _samples);
    state->setUniformFloat("sampleStep", getBlurSampleStep());
}

void ZQSpriteShaderBlurQuick::onDrawBindParameters(engine::GLProgramState* state) {
    state->setUniformVec2("resolution", texelSize(texturePixels()));
}

// The shader takes a remainder by the cell size, which has no defined result for 0.
void ZQSpriteShaderMosaic::setMosaic(float cell) {
    if (cell > 0) _cell = cell;
}

void ZQSpriteShaderMosaic::onInitShaderEnded() { _cell = 12; }

void ZQSpriteShaderMosaic::onDrawBindParameters(engine::GLProgramState* state) {
    // The whole size in pixels, because this shader divides its texel offsets by it.
    state->setUniformVec2("resolution", texturePixels());
    state->setUniformFloat("mosaic", _cell);
}
