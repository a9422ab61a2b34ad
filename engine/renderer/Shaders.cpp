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

}  // namespace shaders
}  // namespace engine
