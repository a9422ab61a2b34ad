/*
 * Holds the GLSL text of the built-in vertex and fragment stages as constant strings; nothing is
 * compiled or linked here. A vertex stage passes data on only through v_color and v_texCoord, so a
 * fragment stage that reads v_texCoord cannot link with a vertex stage that does not declare it.
 * The attribute and uniform names are the contract with the code that binds them, so renaming one
 * here means renaming it there too. The two skinning stages share one function, pasted in front of
 * their own text by a macro.
 */
#include "engine/renderer/Shaders.h"

namespace engine {
namespace shaders {

const char* const POSITION_TEXTURE_COLOR_VERT = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_mvp;
varying vec4 v_color;
varying vec2 v_texCoord;
void main() {
    gl_Position = u_mvp * a_position;
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

// One projection serves every vertex here, so quads of differently placed nodes can share a draw
// call once their vertices are in world space.
const char* const POSITION_TEXTURE_COLOR_NO_MVP_VERT = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_projection;
varying vec4 v_color;
varying vec2 v_texCoord;
void main() {
    gl_Position = u_projection * a_position;
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

// The product is taken per component: a tint of (1, 1, 1, 0.5) on a texel (0.8, 0.4, 0.2, 1) gives
// (0.8, 0.4, 0.2, 0.5). The tint's alpha does not scale the colour, so a premultiplied result
// needs a tint that is premultiplied already.
const char* const POSITION_TEXTURE_COLOR_FRAG = R"(
varying vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = v_color * texture2D(u_texture, v_texCoord);
}
)";

const char* const POSITION_COLOR_VERT = R"(
attribute vec4 a_position;
attribute vec4 a_color;
uniform mat4 u_mvp;
varying vec4 v_color;
void main() {
    gl_Position = u_mvp * a_position;
    v_color = a_color;
}
)";

const char* const POSITION_COLOR_FRAG = R"(
varying vec4 v_color;
void main() {
    gl_FragColor = v_color;
}
)";

// Writes no varyings, because the colour is one uniform for the whole draw. The point size matters
// for point primitives only.
const char* const POSITION_UCOLOR_VERT = R"(
attribute vec4 a_position;
uniform mat4 u_mvp;
uniform float u_pointSize;
void main() {
    gl_Position = u_mvp * a_position;
    gl_PointSize = u_pointSize;
}
)";

const char* const POSITION_UCOLOR_FRAG = R"(
uniform vec4 u_color;
void main() {
    gl_FragColor = u_color;
}
)";

const char* const ALPHA_TEST_FRAG = R"(
varying vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform float u_alphaValue;
void main() {
    vec4 texel = texture2D(u_texture, v_texCoord);
    if (texel.a < u_alphaValue) discard;
    gl_FragColor = v_color * texel;
}
)";

// The tint is applied before the grey is taken. The weights add up to 1, so white stays white,
// while pure red becomes 0.299 in all three channels.
const char* const GRAY_FRAG = R"(
varying vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    vec4 c = v_color * texture2D(u_texture, v_texCoord);
    float g = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    gl_FragColor = vec4(g, g, g, c.a);
}
)";

const char* const LABEL_NORMAL_FRAG = R"(
varying vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform vec4 u_textColor;
void main() {
    float alpha = u_textColor.a * texture2D(u_texture, v_texCoord).a;
    gl_FragColor = v_color * vec4(u_textColor.rgb * alpha, alpha);
}
)";

const char* const LABEL_OUTLINE_FRAG = R"(
varying vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform vec4 u_textColor;
uniform vec4 u_effectColor;
void main() {
    vec4 texel = texture2D(u_texture, v_texCoord);
    float fill = u_textColor.a * texel.r;
    float outline = u_effectColor.a * texel.g;
    vec4 color = vec4(u_textColor.rgb * fill, fill) + vec4(u_effectColor.rgb * outline, outline) * (1.0 - fill);
    gl_FragColor = v_color * color;
}
)";

// Shared by both skinning stages.
#define SALON_SKIN_FUNCTION                                                         \
    "attribute vec4 a_blendIndex;\n"                                                \
    "attribute vec4 a_blendWeight;\n"                                               \
    "uniform vec4 u_matrixPalette[180];\n"                                          \
    "vec4 skinPosition(vec4 p) {\n"                                                 \
    "    vec4 r0 = vec4(0.0); vec4 r1 = vec4(0.0); vec4 r2 = vec4(0.0);\n"           \
    "    for (int k = 0; k < 4; ++k) {\n"                                            \
    "        float w = k == 0 ? a_blendWeight.x : k == 1 ? a_blendWeight.y\n"        \
    "                : k == 2 ? a_blendWeight.z : a_blendWeight.w;\n"               \
    "        float b = k == 0 ? a_blendIndex.x : k == 1 ? a_blendIndex.y\n"          \
    "                : k == 2 ? a_blendIndex.z : a_blendIndex.w;\n"                 \
    "        int i = int(b + 0.5) * 3;\n"                                            \
    "        r0 += u_matrixPalette[i] * w;\n"                                        \
    "        r1 += u_matrixPalette[i + 1] * w;\n"                                    \
    "        r2 += u_matrixPalette[i + 2] * w;\n"                                    \
    "    }\n"                                                                       \
    "    return vec4(dot(r0, p), dot(r1, p), dot(r2, p), 1.0);\n"                    \
    "}\n"

// The bone index arrives as a float, so 0.5 is added before truncation to land on the nearest
// whole bone. Bone 59 starts at vector 177 and uses 177 to 179, the last of the 180. The weights
// are not normalised: they must add up to 1, or the translation shrinks with them, and four zero
// weights put the vertex at the origin.
const char* const SKIN_POSITION_TEXTURE_COLOR_VERT = SALON_SKIN_FUNCTION R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_mvp;
varying vec4 v_color;
varying vec2 v_texCoord;
void main() {
    gl_Position = u_mvp * skinPosition(vec4(a_position.xyz, 1.0));
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

const char* const SKIN_POSITION_COLOR_VERT = SALON_SKIN_FUNCTION R"(
attribute vec4 a_position;
attribute vec4 a_color;
uniform mat4 u_mvp;
varying vec4 v_color;
void main() {
    gl_Position = u_mvp * skinPosition(vec4(a_position.xyz, 1.0));
    v_color = a_color;
}
)";

#undef SALON_SKIN_FUNCTION

}  // namespace shaders
}  // namespace engine
