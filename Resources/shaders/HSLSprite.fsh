// The HSL sprite's adjustment (GLSL ES 1.00, paired with the engine's position-texture-colour
// vertex shader without model-view matrix).
//   uH  hue rotation in degrees (360 is a full turn)
//   uS  saturation change in 255ths, added and clamped to 0..1
//   uL  lightness change in 255ths, added and clamped to 0..1
// The texture is premultiplied: the colour is divided by alpha before the change and
// multiplied again after it. The vertex colour applies on top.
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif

varying vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform float uH;
uniform float uS;
uniform float uL;

vec3 rgbToHsl(vec3 c) {
    float high = max(max(c.r, c.g), c.b);
    float low = min(min(c.r, c.g), c.b);
    float d = high - low;
    float l = (high + low) * 0.5;
    if (d == 0.0) return vec3(0.0, 0.0, l);
    float s = l < 0.5 ? d / (high + low) : d / (2.0 - high - low);
    float h;
    if (c.r == high) h = (c.g - c.b) / d;
    else if (c.g == high) h = 2.0 + (c.b - c.r) / d;
    else h = 4.0 + (c.r - c.g) / d;
    return vec3(fract(h / 6.0), s, l);
}

float channel(float f1, float f2, float h) {
    h = fract(h);
    if (6.0 * h < 1.0) return f1 + (f2 - f1) * 6.0 * h;
    if (2.0 * h < 1.0) return f2;
    if (3.0 * h < 2.0) return f1 + (f2 - f1) * (2.0 / 3.0 - h) * 6.0;
    return f1;
}

vec3 hslToRgb(vec3 hsl) {
    if (hsl.y == 0.0) return vec3(hsl.z);
    float f2 = hsl.z < 0.5 ? hsl.z * (1.0 + hsl.y) : hsl.z + hsl.y - hsl.y * hsl.z;
    float f1 = 2.0 * hsl.z - f2;
    return vec3(channel(f1, f2, hsl.x + 1.0 / 3.0), channel(f1, f2, hsl.x), channel(f1, f2, hsl.x - 1.0 / 3.0));
}

void main() {
    vec4 t = texture2D(u_texture, v_texCoord);
    if (t.a == 0.0) {
        gl_FragColor = vec4(0.0);
        return;
    }
    vec3 hsl = rgbToHsl(min(t.rgb / t.a, vec3(1.0)));
    hsl.x = fract(hsl.x + uH / 360.0);
    hsl.y = clamp(hsl.y + uS / 255.0, 0.0, 1.0);
    hsl.z = clamp(hsl.z + uL / 255.0, 0.0, 1.0);
    gl_FragColor = v_color * vec4(hslToRgb(hsl) * t.a, t.a);
}
