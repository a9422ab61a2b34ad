#pragma once
// A linked GLSL ES 1.00 program.
//
// Fixed names. Every engine program, and every shader written to pair with the engine's
// vertex shaders, uses these names:
//   attributes  a_position (location 0, vec4), a_color (location 1, vec4 normalised from
//               4 bytes), a_texCoord (location 2, vec2); skinning programs also
//               a_blendIndex (location 3, vec4) and a_blendWeight (location 4, vec4)
//   varyings    v_color (vec4), v_texCoord (vec2)
//   uniforms    u_texture (sampler2D, texture unit 0: the node's texture)
//               u_mvp (mat4: projection * model-view), u_projection (mat4)
// Further texture uniforms (a mask, say) are set through GLProgramState, which gives each
// the next free texture unit from 1 on. A fragment source without a precision statement
// gets "precision mediump float;" in front of it.
//
// createWithByteArrays() compiles both stages, binds the five attributes to their
// locations, links and reads the standard uniforms; on failure it logs the info log and
// returns null. The two-step form (initWithByteArrays, then link and updateUniforms) lets
// a caller bind more attributes between the steps.
#include "engine/base/Ref.h"
#include "engine/math/Mat4.h"
#include "engine/math/Vec.h"
#include "engine/renderer/GL.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class GLProgram : public Ref {
public:
    static const char* const ATTRIBUTE_NAME_POSITION;   // "a_position"
    static const char* const ATTRIBUTE_NAME_COLOR;      // "a_color"
    static const char* const ATTRIBUTE_NAME_TEX_COORD;  // "a_texCoord"
    static const char* const ATTRIBUTE_NAME_BLEND_INDEX;   // "a_blendIndex"
    static const char* const ATTRIBUTE_NAME_BLEND_WEIGHT;  // "a_blendWeight"
    static const char* const UNIFORM_NAME_MVP_MATRIX;   // "u_mvp"
    static const char* const UNIFORM_NAME_P_MATRIX;     // "u_projection"
    static const char* const UNIFORM_NAME_SAMPLER0;     // "u_texture"

    static GLProgram* createWithByteArrays(const char* vertexSource, const char* fragmentSource);

    // Compiles both stages and binds the fixed attribute locations; false (logged) on failure.
    bool initWithByteArrays(const char* vertexSource, const char* fragmentSource);
    void bindAttribLocation(const std::string& name, GLuint index);
    // Links; false (logged with the info log) on failure.
    bool link();
    // Reads the locations of the standard uniforms and points u_texture at unit 0.
    void updateUniforms();

    void use();
    GLuint getProgram() const { return _program; }
    bool isLinked() const { return _linked; }
    GLint getUniformLocation(const std::string& name) const;
    GLint getAttribLocation(const std::string& name) const;

    // Standard uniforms: u_projection from the projection stack, u_mvp = projection * mv.
    // Without an argument the model-view comes from the model-view stack.
    void setUniformsForBuiltins();
    void setUniformsForBuiltins(const Mat4& modelView);

    // Uniform setters for the program in use; a value equal to the last one set is skipped.
    void setUniformLocationWith1i(GLint location, GLint value);
    void setUniformLocationWith1f(GLint location, GLfloat value);
    void setUniformLocationWith2f(GLint location, GLfloat x, GLfloat y);
    void setUniformLocationWith3f(GLint location, GLfloat x, GLfloat y, GLfloat z);
    void setUniformLocationWith4f(GLint location, GLfloat x, GLfloat y, GLfloat z, GLfloat w);
    void setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrix);
    // An array of vec4 (count of them); not cached, as these change with every draw.
    void setUniformLocationWith4fv(GLint location, const GLfloat* values, GLsizei count);

    std::string getProgramLog() const;

    // Cached uniform values no longer match GL (a custom command set uniforms directly).
    static void invalidateUniformCaches();

    GLProgram() = default;
    ~GLProgram() override;

private:
    bool compile(GLuint* shader, GLenum type, const char* source);
    bool uniformChanged(GLint location, const void* data, size_t bytes);

    GLuint _program = 0;
    GLuint _vertexShader = 0;
    GLuint _fragmentShader = 0;
    bool _linked = false;
    GLint _mvpLocation = -1;
    GLint _projectionLocation = -1;
    GLint _sampler0Location = -1;
    struct CachedUniform {
        unsigned int generation = 0;
        std::vector<unsigned char> bytes;
    };
    std::unordered_map<GLint, CachedUniform> _uniformCache;
};

}  // namespace engine
