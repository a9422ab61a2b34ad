#pragma once
// Programs by key (main thread). The built-in programs are built on first use of the cache
// under the keys below; code adds its own programs under keys of its choosing.
#include "engine/base/RefPtr.h"
#include "engine/renderer/GLProgram.h"

#include <map>
#include <string>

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

    static GLProgramCache* getInstance();

    // The program under the key, or null.
    GLProgram* getGLProgram(const std::string& key);
    // Stores (retains) the program under the key, releasing any program stored there before.
    void addGLProgram(GLProgram* program, const std::string& key);
    void removeGLProgram(const std::string& key);
    size_t size() const { return _programs.size(); }

private:
    GLProgramCache() = default;
    void loadDefaultPrograms();

    bool _defaultsLoaded = false;
    std::map<std::string, RefPtr<GLProgram>> _programs;
};

}  // namespace engine
