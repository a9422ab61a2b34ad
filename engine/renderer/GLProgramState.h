#pragma once
// A program with the uniform values one node (or a group of nodes) draws with.
//
// getOrCreateWithGLProgram() gives the one state shared by everything that draws with that
// program (values set on it are seen by all of them); create() gives a state of one's own.
// Texture uniforms take the next free texture unit from 1 on (unit 0 is u_texture, the
// node's own texture) and keep a Texture2D alive while set.
//
// apply(modelView) uses the program, sets the standard uniforms for the transform (see
// GLProgram::setUniformsForBuiltins) and then the state's values, binding its textures.
// Values for names the program does not have are kept but never sent.
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/math/Mat4.h"
#include "engine/math/Vec.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/Texture2D.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GLProgramState : public Ref {
public:
    static GLProgramState* create(GLProgram* program);
    static GLProgramState* getOrCreateWithGLProgram(GLProgram* program);
    static GLProgramState* getOrCreateWithGLProgramName(std::string_view key);
    // Drops the shared states nothing else holds (the director's purge does it).
    static void removeUnusedSharedStates();

    GLProgram* getGLProgram() const { return _program.get(); }

    void setUniformInt(const std::string& name, int value);
    void setUniformFloat(const std::string& name, float value);
    void setUniformVec2(const std::string& name, const Vec2& value);
    void setUniformVec3(const std::string& name, const Vec3& value);
    void setUniformVec3(const std::string& name, float x, float y, float z) { setUniformVec3(name, Vec3(x, y, z)); }
    void setUniformVec4(const std::string& name, const Vec4& value);
    void setUniformMat4(const std::string& name, const Mat4& value);
    void setUniformTexture(const std::string& name, Texture2D* texture);
    void setUniformTexture(const std::string& name, GLuint textureName);

    // The texture unit of a texture uniform, or -1 when the name holds none.
    int getTextureUnit(const std::string& name) const;

    void apply(const Mat4& modelView);
    void applyGLProgram(const Mat4& modelView);
    void applyUniforms();

    GLProgramState() = default;
    bool init(GLProgram* program);

private:
    enum class Kind { INT, FLOAT, VEC2, VEC3, VEC4, MAT4, TEXTURE };
    struct Uniform {
        std::string name;
        GLint location = -1;
        Kind kind = Kind::FLOAT;
        float values[16] = {};
        int intValue = 0;
        GLuint textureUnit = 0;
        GLuint textureName = 0;
        RefPtr<Texture2D> texture;
    };
    Uniform& uniform(const std::string& name, Kind kind);
    void setFloats(const std::string& name, Kind kind, const float* values, int count);
    Uniform& textureUniform(const std::string& name);

    RefPtr<GLProgram> _program;
    std::vector<Uniform> _uniforms;
    GLuint _nextTextureUnit = 1;
};

}  // namespace engine
