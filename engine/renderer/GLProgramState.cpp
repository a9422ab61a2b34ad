/*
 * Stores uniform values by name for one program and sends them to GL when something draws with the
 * state. Setters find or create the entry for a name, compare the new value with the stored one
 * and raise the content version when it differs, which tells the renderer that an old frame can't
 * be reused. apply() then makes the program current, sets its standard uniforms and walks the
 * entries. A main-thread map holds the shared states, one for a program, until a purge finds that
 * nothing else refers to them.
 */
#include "engine/renderer/GLProgramState.h"

#include "engine/base/Macros.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLState.h"
#include "engine/scene/Director.h"

#include <cstring>
#include <unordered_map>

namespace engine {

namespace {
// Creates the map and registers the purge hook together on first use, so the hook is added once.
// The raw pointer is a sound key because the state stored under it retains its program: the
// address can't pass to another program while the entry exists.
std::unordered_map<GLProgram*, RefPtr<GLProgramState>>& sharedStates() {
    ENGINE_ASSERT_MAIN_THREAD();
    static std::unordered_map<GLProgram*, RefPtr<GLProgramState>>* states = nullptr;
    if (!states) {
        states = new std::unordered_map<GLProgram*, RefPtr<GLProgramState>>();  // lives for the process
        // Texture uniforms hold textures; the texture cache's purge runs after this one, so
        // the textures only the dropped states held go in the same purge.
        Director::getInstance()->addPurgeHook(states, [] { GLProgramState::removeUnusedSharedStates(); });
    }
    return *states;
}
}  // namespace

GLProgramState* GLProgramState::create(GLProgram* program) { return createWith<GLProgramState>(program); }

bool GLProgramState::init(GLProgram* program) {
    if (!program) return false;
    _program = program;
    gl::noteContentChange();
    return true;
}

GLProgramState* GLProgramState::getOrCreateWithGLProgram(GLProgram* program) {
    if (!program) return nullptr;
    auto& states = sharedStates();
    auto it = states.find(program);
    if (it != states.end()) return it->second.get();
    GLProgramState* state = create(program);
    states[program] = state;
    return state;
}

// A key without a program comes back as null from the cache, and getOrCreateWithGLProgram() passes
// that on as null.
GLProgramState* GLProgramState::getOrCreateWithGLProgramName(std::string_view key) {
    return getOrCreateWithGLProgram(GLProgramCache::getInstance()->getGLProgram(key));
}

void GLProgramState::removeUnusedSharedStates() {
    auto& states = sharedStates();
    for (auto it = states.begin(); it != states.end();) {
        // A count of 1 means the map holds the last reference. erase() releases it and returns the
        // next entry, so the loop must not advance in that case.
        if (it->second->getReferenceCount() == 1) it = states.erase(it);
        else ++it;
    }
}

// A value that changes (or a uniform that is new) is a change of what draws with the state
// look like (gl::noteContentChange); setting the value a uniform holds is not.
GLProgramState::Uniform& GLProgramState::uniform(const std::string& name, Kind kind) {
    // Linear search by name. The reference returned points into _uniforms, so it holds only until
    // another new name makes the vector grow.
    for (Uniform& u : _uniforms)
        if (u.name == name) {
            // One name has one entry whatever its type, so setting it with another kind changes
            // which GL call sends it, even if the stored numbers stay equal.
            if (u.kind != kind) gl::noteContentChange();
            u.kind = kind;
            return u;
        }
    gl::noteContentChange();
    Uniform u;
    u.name = name;
    u.kind = kind;
    // Looked up once, when the entry is made. A name the program lacks gives a negative location,
    // which applyUniforms() skips.
    u.location = _program->getUniformLocation(name);
    _uniforms.push_back(std::move(u));
    return _uniforms.back();
}

// Stores count floats, at most the 16 that the entry has room for. A new entry starts as zeros, so
// setting a new uniform to 0 returns at the comparison; uniform() has already noted the change and
// the zeros are still sent. The comparison is by bytes, so -0.0 counts as different from 0.0.
void GLProgramState::setFloats(const std::string& name, Kind kind, const float* values, int count) {
    Uniform& u = uniform(name, kind);
    const size_t bytes = sizeof(float) * static_cast<size_t>(count);
    if (std::memcmp(u.values, values, bytes) == 0) return;
    std::memcpy(u.values, values, bytes);
    gl::noteContentChange();
}

void GLProgramState::setUniformInt(const std::string& name, int value) {
    Uniform& u = uniform(name, Kind::INT);
    if (u.intValue == value) return;
    u.intValue = value;
    gl::noteContentChange();
}

void GLProgramState::setUniformFloat(const std::string& name, float value) { setFloats(name, Kind::FLOAT, &value, 1); }

void GLProgramState::setUniformVec2(const std::string& name, const Vec2& value) {
    const float v[2] = {value.x, value.y};
    setFloats(name, Kind::VEC2, v, 2);
}

void GLProgramState::setUniformVec3(const std::string& name, const Vec3& value) {
    const float v[3] = {value.x, value.y, value.z};
    setFloats(name, Kind::VEC3, v, 3);
}

void GLProgramState::setUniformVec4(const std::string& name, const Vec4& value) {
    const float v[4] = {value.x, value.y, value.z, value.w};
    setFloats(name, Kind::VEC4, v, 4);
}

void GLProgramState::setUniformMat4(const std::string& name, const Mat4& value) {
    setFloats(name, Kind::MAT4, value.m, 16);
}

GLProgramState::Uniform& GLProgramState::textureUniform(const std::string& name) {
    for (Uniform& u : _uniforms)
        if (u.name == name && u.kind == Kind::TEXTURE) return u;
    Uniform& u = uniform(name, Kind::TEXTURE);
    // Units start at 1 and a uniform keeps its unit when its texture changes. With a limit of 8,
    // the first seven texture uniforms get units 1 to 7 and further ones stay at 7, because
    // gl::bindTexture2DN() ignores units from 8 on.
    u.textureUnit = _nextTextureUnit < gl::kMaxTextureUnits ? _nextTextureUnit++ : gl::kMaxTextureUnits - 1;
    return u;
}

void GLProgramState::setUniformTexture(const std::string& name, Texture2D* texture) {
    Uniform& u = textureUniform(name);
    // The GL name is compared as well as the object, so a Texture2D that has since got another
    // name is stored anew. Null is stored as name 0 and keeps the entry and its unit.
    if (u.texture == texture && u.textureName == (texture ? texture->getName() : 0)) return;
    u.texture = texture;
    u.textureName = texture ? texture->getName() : 0;
    gl::noteContentChange();
}

void GLProgramState::setUniformTexture(const std::string& name, GLuint textureName) {
    Uniform& u = textureUniform(name);
    // A held Texture2D has to be let go even when its GL name equals the new one, hence the test
    // for no object. From here on the caller must keep the GL texture alive, since the state holds
    // just a number.
    if (!u.texture && u.textureName == textureName) return;
    u.texture = nullptr;
    u.textureName = textureName;
    gl::noteContentChange();
}

int GLProgramState::getTextureUnit(const std::string& name) const {
    for (const Uniform& u : _uniforms)
        if (u.name == name && u.kind == Kind::TEXTURE) return static_cast<int>(u.textureUnit);
    return -1;
}

void GLProgramState::apply(const Mat4& modelView) {
    applyGLProgram(modelView);
    applyUniforms();
}

// use() comes first because glUniform calls act on the program that is current.
void GLProgramState::applyGLProgram(const Mat4& modelView) {
    _program->use();
    _program->setUniformsForBuiltins(modelView);
}

// Needs the state's program to be in use already, as apply() arranges; called alone, it would send
// these locations to whichever program is current.
void GLProgramState::applyUniforms() {
    GLProgram* p = _program.get();
    for (const Uniform& u : _uniforms) {
        if (u.location < 0) continue;
        const float* v = u.values;
        switch (u.kind) {
            case Kind::INT: p->setUniformLocationWith1i(u.location, u.intValue); break;
            case Kind::FLOAT: p->setUniformLocationWith1f(u.location, v[0]); break;
            case Kind::VEC2: p->setUniformLocationWith2f(u.location, v[0], v[1]); break;
            case Kind::VEC3: p->setUniformLocationWith3f(u.location, v[0], v[1], v[2]); break;
            case Kind::VEC4: p->setUniformLocationWith4f(u.location, v[0], v[1], v[2], v[3]); break;
            case Kind::MAT4: p->setUniformLocationWithMatrix4fv(u.location, v); break;
            case Kind::TEXTURE:
                gl::bindTexture2DN(u.textureUnit, u.textureName);
                // A sampler uniform takes the number of the texture unit, not the GL name of the
                // texture, which the bind above has put on that unit.
                p->setUniformLocationWith1i(u.location, static_cast<GLint>(u.textureUnit));
                break;
        }
    }
}

}  // namespace engine
