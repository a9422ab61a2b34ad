/*
 * Holds colours in three forms (bytes without alpha, bytes with alpha, floats) and pairs of GL
 * blend factors. The one-argument conversions between the forms are explicit, so alpha or
 * precision is not lost unnoticed. BlendFunc accepts any two numbers; gl_blend::isFactor() is the
 * test to make before a number from outside goes into one.
 */
#pragma once
// Colours and blend functions.
#include <cstdint>

namespace engine {

// Declared ahead because the constructors of Color3B name both types before their definitions.
struct Color4B;
struct Color4F;

struct Color3B {
    uint8_t r = 0, g = 0, b = 0;
    constexpr Color3B() = default;
    constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    explicit Color3B(const Color4B& c);
    explicit Color3B(const Color4F& c);
    bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Color3B& o) const { return !(*this == o); }

    static const Color3B WHITE, BLACK, RED, GREEN, BLUE, YELLOW, MAGENTA, ORANGE, GRAY;
};

struct Color4B {
    // A default colour is fully transparent, as alpha starts at 0; BLACK has alpha 255.
    uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr Color4B() = default;
    constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    Color4B(const Color3B& c, uint8_t a_) : r(c.r), g(c.g), b(c.b), a(a_) {}
    explicit Color4B(const Color4F& c);
    bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Color4B& o) const { return !(*this == o); }

    static const Color4B WHITE, BLACK, RED, GREEN, BLUE, YELLOW, MAGENTA, ORANGE, GRAY;
};

struct Color4F {
    // Components are not held to 0..1 here; a value outside that range stays until a conversion to
    // bytes clamps it.
    float r = 0, g = 0, b = 0, a = 0;
    constexpr Color4F() = default;
    constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Opaque unless told otherwise. Byte 51 becomes 0.2, and the way back rounds 0.2 * 255 to 51
    // again.
    explicit Color4F(const Color3B& c, float a_ = 1.0f) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(a_) {}
    explicit Color4F(const Color4B& c) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}
    // Exact comparison, without a tolerance: 0.5 and 127 / 255 are different colours.
    bool operator==(const Color4F& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Color4F& o) const { return !(*this == o); }

    static const Color4F WHITE, BLACK, RED, GREEN, BLUE, YELLOW, MAGENTA, ORANGE, GRAY;
};

// GL blend factors used by the game.
namespace gl_blend {
constexpr unsigned int ZERO = 0;
constexpr unsigned int ONE = 1;
constexpr unsigned int SRC_COLOR = 0x0300;
constexpr unsigned int ONE_MINUS_SRC_COLOR = 0x0301;
constexpr unsigned int SRC_ALPHA = 0x0302;            // 770
constexpr unsigned int ONE_MINUS_SRC_ALPHA = 0x0303;  // 771
constexpr unsigned int DST_ALPHA = 0x0304;            // 772
constexpr unsigned int ONE_MINUS_DST_ALPHA = 0x0305;
constexpr unsigned int DST_COLOR = 0x0306;
constexpr unsigned int ONE_MINUS_DST_COLOR = 0x0307;
constexpr unsigned int SRC_ALPHA_SATURATE = 0x0308;
// The constant colour and alpha factors and their complements: 0x8001..0x8004.
constexpr unsigned int CONSTANT_COLOR = 0x8001;
constexpr unsigned int ONE_MINUS_CONSTANT_ALPHA = 0x8004;

// Whether a number read from a file is one of the factors above (files hold them as numbers;
// anything else would reach GL as an invalid enumeration).
constexpr bool isFactor(double value) {
    // The negated form turns NaN away, since each comparison with it is false. This must come
    // before the cast, which is undefined for a value that does not fit the unsigned type.
    if (!(value >= 0 && value <= ONE_MINUS_CONSTANT_ALPHA)) return false;  // NaN included
    const auto factor = static_cast<unsigned int>(value);
    // The cast cuts a fraction, which then no longer matches: 770.5 becomes 770 and is refused.
    if (factor != value) return false;
    // Three ranges with gaps between them: 0..1, 768..776 and 32769..32772, so 2 and 777 fail. The
    // last needs no upper bound here because the first test has set it.
    return factor <= ONE || (factor >= SRC_COLOR && factor <= SRC_ALPHA_SATURATE) || factor >= CONSTANT_COLOR;
}
}  // namespace gl_blend

// The default pair equals ALPHA_PREMULTIPLIED, so it suits colours already multiplied by their
// alpha. GL multiplies the source by src and the destination by dst before it combines them.
struct BlendFunc {
    unsigned int src = gl_blend::ONE;
    unsigned int dst = gl_blend::ONE_MINUS_SRC_ALPHA;

    bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    bool operator!=(const BlendFunc& o) const { return !(*this == o); }

    static const BlendFunc DISABLE;              // (1, 0)
    static const BlendFunc ALPHA_PREMULTIPLIED;  // (1, 771)
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;  // (770, 771)
    static const BlendFunc ADDITIVE;             // (770, 1)
    static const BlendFunc ADDITIVE_PREMULTIPLIED;   // (1, 1)
    static const BlendFunc DESTINATION_ALPHA;    // (772, 0)
    static const BlendFunc ERASER;               // (0, 771)
};

}  // namespace engine
