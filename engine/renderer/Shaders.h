#pragma once
// Sources of the engine's built-in shaders (GLSL ES 1.00, names as in GLProgram.h).
//
//   POSITION_TEXTURE_COLOR_VERT         u_mvp * a_position; passes v_color, v_texCoord
//   POSITION_TEXTURE_COLOR_NO_MVP_VERT  u_projection * a_position, for vertices already in
//                                       world space (queued quads); the vertex stage to pair
//                                       with custom fragment shaders of textured sprites
//   POSITION_TEXTURE_COLOR_FRAG         v_color * texture
//   POSITION_COLOR_VERT / _FRAG         u_mvp * a_position, v_color
//   POSITION_UCOLOR_VERT / _FRAG        u_mvp * a_position, gl_PointSize = u_pointSize,
//                                       colour u_color
//   ALPHA_TEST_FRAG                     v_color * texture, discarded where the texture's
//                                       alpha is below u_alphaValue (clipping stencils)
//   GRAY_FRAG                           v_color * texture turned grey: 0.299 R + 0.587 G +
//                                       0.114 B, alpha kept (the grey state of nodes)
//   LABEL_NORMAL_FRAG                   glyph atlas (alpha = coverage) in u_textColor, times
//                                       v_color; premultiplied output. A shadow pass uses it
//                                       with the shadow colour as u_textColor.
//   LABEL_OUTLINE_FRAG                  glyph atlas with red = fill and green = outline
//                                       coverage: u_textColor over u_effectColor
//   SKIN_POSITION_TEXTURE_COLOR_VERT    u_mvp * (skinned a_position); v_color, v_texCoord
//   SKIN_POSITION_COLOR_VERT            u_mvp * (skinned a_position); v_color
// The skinning stages blend the bone matrices that a_blendIndex names by a_blendWeight; the
// matrices are u_matrixPalette, three vec4 a bone (the rows of its upper 3 x 4 part).
namespace engine {
namespace shaders {

constexpr int kSkinPaletteVectors = 180;  // 60 bones
extern const char* const SKIN_POSITION_TEXTURE_COLOR_VERT;
extern const char* const SKIN_POSITION_COLOR_VERT;

extern const char* const POSITION_TEXTURE_COLOR_VERT;
extern const char* const POSITION_TEXTURE_COLOR_NO_MVP_VERT;
extern const char* const POSITION_TEXTURE_COLOR_FRAG;
extern const char* const POSITION_COLOR_VERT;
extern const char* const POSITION_COLOR_FRAG;
extern const char* const POSITION_UCOLOR_VERT;
extern const char* const POSITION_UCOLOR_FRAG;
extern const char* const ALPHA_TEST_FRAG;
extern const char* const GRAY_FRAG;
extern const char* const LABEL_NORMAL_FRAG;
extern const char* const LABEL_OUTLINE_FRAG;

}  // namespace shaders
}  // namespace engine
