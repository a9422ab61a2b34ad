/*
 * Keeps linked programs in a map by key and fills in the built-in ones from the shader sources
 * when they are needed. Lookups and additions run loadDefaultPrograms() first, until one pass has
 * found or built the whole table; after that the flag _defaultsLoaded makes them plain map
 * operations. The map holds a reference to what it stores, so the pointers handed out stay valid
 * while their key does.
 */
#include "engine/renderer/GLProgramCache.h"

#include "engine/base/Macros.h"
#include "engine/platform/Log.h"
#include "engine/renderer/GLContext.h"
#include "engine/renderer/Shaders.h"

namespace engine {

const char* const GLProgramCache::SHADER_POSITION_TEXTURE_COLOR = "ShaderPositionTextureColor";
const char* const GLProgramCache::SHADER_POSITION_TEXTURE_COLOR_NO_MVP = "ShaderPositionTextureColor_noMVP";
const char* const GLProgramCache::SHADER_POSITION_COLOR = "ShaderPositionColor";
const char* const GLProgramCache::SHADER_POSITION_UCOLOR = "ShaderPosition_uColor";
const char* const GLProgramCache::SHADER_ALPHA_TEST_NO_MVP = "ShaderPositionTextureColorAlphaTest_noMVP";
const char* const GLProgramCache::SHADER_POSITION_TEXTURE_GRAY_NO_MVP = "ShaderPositionTextureGray_noMVP";
const char* const GLProgramCache::SHADER_LABEL_NORMAL = "ShaderLabelNormal";
const char* const GLProgramCache::SHADER_LABEL_OUTLINE = "ShaderLabelOutline";
const char* const GLProgramCache::SHADER_SKIN_POSITION_TEXTURE_COLOR = "ShaderSkinPositionTextureColor";
const char* const GLProgramCache::SHADER_SKIN_POSITION_COLOR = "ShaderSkinPositionColor";

GLProgramCache* GLProgramCache::getInstance() {
    ENGINE_ASSERT_MAIN_THREAD();
    static GLProgramCache* instance = new GLProgramCache();  // lives for the process, like the context
    return instance;
}

// Makes one pass over the table of built-ins and builds those whose key is not in the map yet.
// Returning early without a context leaves _defaultsLoaded false, which is what makes the next
// lookup or addition come back here.
void GLProgramCache::loadDefaultPrograms() {
    // Without a context nothing compiles: the programs load on a later ask, once it exists.
    if (!GLContext::getInstance()) {
        if (!_loggedNoContext) log::error("GLProgramCache: no GL context, the built-in programs are not loaded yet");
        _loggedNoContext = true;
        return;
    }
    struct Builtin {
        const char* key;
        const char* vertex;
        const char* fragment;
    };
    const Builtin builtins[] = {
        {SHADER_POSITION_TEXTURE_COLOR, shaders::POSITION_TEXTURE_COLOR_VERT, shaders::POSITION_TEXTURE_COLOR_FRAG},
        {SHADER_POSITION_TEXTURE_COLOR_NO_MVP, shaders::POSITION_TEXTURE_COLOR_NO_MVP_VERT,
         shaders::POSITION_TEXTURE_COLOR_FRAG},
        {SHADER_POSITION_COLOR, shaders::POSITION_COLOR_VERT, shaders::POSITION_COLOR_FRAG},
        {SHADER_POSITION_UCOLOR, shaders::POSITION_UCOLOR_VERT, shaders::POSITION_UCOLOR_FRAG},
        {SHADER_ALPHA_TEST_NO_MVP, shaders::POSITION_TEXTURE_COLOR_NO_MVP_VERT, shaders::ALPHA_TEST_FRAG},
        {SHADER_POSITION_TEXTURE_GRAY_NO_MVP, shaders::POSITION_TEXTURE_COLOR_NO_MVP_VERT, shaders::GRAY_FRAG},
        {SHADER_LABEL_NORMAL, shaders::POSITION_TEXTURE_COLOR_NO_MVP_VERT, shaders::LABEL_NORMAL_FRAG},
        {SHADER_LABEL_OUTLINE, shaders::POSITION_TEXTURE_COLOR_NO_MVP_VERT, shaders::LABEL_OUTLINE_FRAG},
        {SHADER_SKIN_POSITION_TEXTURE_COLOR, shaders::SKIN_POSITION_TEXTURE_COLOR_VERT,
         shaders::POSITION_TEXTURE_COLOR_FRAG},
        {SHADER_SKIN_POSITION_COLOR, shaders::SKIN_POSITION_COLOR_VERT, shaders::POSITION_COLOR_FRAG},
    };
    bool loaded = true;
    for (const Builtin& builtin : builtins) {
        // A repeated pass fills gaps only: if nine of the ten were built and one failed, the next
        // pass compiles just that one. It also keeps a program the game stored under a built-in
        // key while the built-in was absent.
        if (_programs.count(builtin.key)) continue;  // built before, or stored by the game
        GLProgram* program = GLProgram::createWithByteArrays(builtin.vertex, builtin.fragment);
        if (program) {
            _programs[builtin.key] = program;
            continue;
        }
        loaded = false;
        // insert() reports true the first time a key goes into the set, so a shader that fails on
        // each pass is logged once.
        if (_loggedFailures.insert(builtin.key).second)
            log::error("GLProgramCache: built-in program %s failed, tried again on the next ask", builtin.key);
    }
    // Set after the whole loop: a single failure keeps the flag false, and later asks go through
    // the table again.
    _defaultsLoaded = loaded;
}

GLProgram* GLProgramCache::getGLProgram(std::string_view key) {
    if (!_defaultsLoaded) loadDefaultPrograms();
    // The map's std::less<> compares a string_view with the stored strings directly, so no
    // temporary string is built here.
    auto it = _programs.find(key);
    // The pointer is borrowed from the map's reference; a caller that keeps it beyond a removal or
    // replacement of the key must retain it.
    return it == _programs.end() ? nullptr : it->second.get();
}

void GLProgramCache::addGLProgram(GLProgram* program, const std::string& key) {
    if (!_defaultsLoaded) loadDefaultPrograms();
    if (!program) return;
    _programs[key] = program;
}

// An unknown key is ignored. Once _defaultsLoaded is set, a removed built-in is not built again,
// and its key answers null until a program is added under it.
void GLProgramCache::removeGLProgram(const std::string& key) { _programs.erase(key); }

}  // namespace engine
