#pragma once
// Programs by key (main thread). The built-in programs are built on first use of the cache
// under the keys below; code adds its own programs under keys of its choosing.
//
// The built-in programs need the GL context: the first use makes it (GLContext::getInstance)
// when it does not exist yet. When there is no context, or a built-in program fails to build,
// the cache answers without it (null for its key), logs the failure once and tries again on
// the next use, so that a process that asked too early still draws once the context is there.
#include "engine/base/RefPtr.h"
#include "engine/renderer/GLProgram.h"

#include <map>
#include <set>
#include <string>
#include <string_view>

namespace engine {

class GLProgramCache {
public:
    // Built-in programs (sources in Shaders.h).
    static const char* const SHADER_POSITION_TEXTURE_COLOR;         // with u_mvp
    static const char* const SHADER_POSITION_TEXTURE_COLOR_NO_MVP;  // default for sprites
    static const char* const SHADER_POSITION_COLOR;
    static const char* const SHADER_POSITION_UCOLOR;
    static const char* const SHADER_ALPHA_TEST_NO_MVP;
    static const char* const SHADER_POSITION_TEXTURE_GRAY_NO_MVP;
    static const char* const SHADER_LABEL_NORMAL;
    static const char* const SHADER_LABEL_OUTLINE;
    static const char* const SHADER_SKIN_POSITION_TEXTURE_COLOR;  // skinned 3D models
    static const char* const SHADER_SKIN_POSITION_COLOR;

    static GLProgramCache* getInstance();

    // The program under the key, or null (looked up without making a string of the key).
    GLProgram* getGLProgram(std::string_view key);
    // Stores (retains) the program under the key, releasing any program stored there before.
    void addGLProgram(GLProgram* program, const std::string& key);
    void removeGLProgram(const std::string& key);
    size_t size() const { return _programs.size(); }

private:
    GLProgramCache() = default;
    void loadDefaultPrograms();

    bool _defaultsLoaded = false;  // every built-in program is there
    bool _loggedNoContext = false;
    std::set<std::string> _loggedFailures;  // built-in keys whose failure was logged
    std::map<std::string, RefPtr<GLProgram>, std::less<>> _programs;
};

}  // namespace engine
