/*
 * Brings up the one OpenGL ES 2 context on first request and keeps what the driver reports about
 * itself. getInstance() makes a single attempt: init() opens a surfaceless EGL display, picks a
 * config, makes the context current, copies the driver's strings and then has detectCapabilities()
 * turn the extension list into flags. The order matters, since GL strings and limits can be
 * queried only with a current context, and the flags are parsed from the stored list.
 */
#include "engine/renderer/GLContext.h"

#include "engine/base/Macros.h"
#include "engine/platform/Log.h"
#include "engine/renderer/GL.h"
#include "engine/scene/View.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdlib>
#include <sstream>

namespace engine {

namespace {
GLContext* g_instance = nullptr;

// eglGetError() also resets the stored error, so this is called once per failure, before another
// EGL call can replace the code.
const char* eglErrorText() {
    switch (eglGetError()) {
        case EGL_SUCCESS: return "success";
        case EGL_NOT_INITIALIZED: return "not initialised";
        case EGL_BAD_ACCESS: return "bad access";
        case EGL_BAD_ALLOC: return "bad alloc";
        case EGL_BAD_ATTRIBUTE: return "bad attribute";
        case EGL_BAD_CONFIG: return "bad config";
        case EGL_BAD_CONTEXT: return "bad context";
        case EGL_BAD_DISPLAY: return "bad display";
        case EGL_BAD_MATCH: return "bad match";
        case EGL_BAD_PARAMETER: return "bad parameter";
        default: return "other error";
    }
}

// glGetString() returns null on error; that becomes an empty string, since a std::string cannot be
// built from a null pointer.
std::string glText(GLenum name) {
    const GLubyte* text = glGetString(name);
    return text ? reinterpret_cast<const char*>(text) : "";
}
}  // namespace

GLContext* GLContext::getInstance() {
    if (!gl::checkThread("GLContext::getInstance")) return nullptr;
    // The flag is set before init() runs, so a failed start is not repeated: later calls return
    // null at once. An off-thread call returns before reaching it and does not use up the attempt.
    static bool tried = false;
    if (!tried) {
        tried = true;
        auto* context = new GLContext();
        if (context->init()) g_instance = context;
        else delete context;
    }
    return g_instance;
}

bool GLContext::isCreated() { return g_instance != nullptr; }

bool GLContext::init() {
    // The driver's shader disk cache stays off unless the environment asks for it: its
    // writer thread can still run when the process exits (leak checkers then fail), and
    // the cache would be written outside the engine's folders.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        log::error("GL: eglGetPlatformDisplayEXT is not available");
        return false;
    }
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        log::error("GL: no surfaceless EGL display (%s)", eglErrorText());
        return false;
    }
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        log::error("GL: OpenGL ES is not available (%s)", eglErrorText());
        return false;
    }
    const GLContextAttrs attrs = View::getGLContextAttrs();
    // EGL_SURFACE_TYPE defaults to window support; the 0 mask lifts that demand, so configs
    // without any surface type match too. The colour sizes are minimums.
    const EGLint configAttrs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_SURFACE_TYPE, 0,
                                  EGL_RED_SIZE, attrs.redBits, EGL_GREEN_SIZE, attrs.greenBits,
                                  EGL_BLUE_SIZE, attrs.blueBits, EGL_ALPHA_SIZE, attrs.alphaBits,
                                  EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // Finding no config is not fatal: the context is then requested without one, and a driver that
    // refuses this fails at the context check below.
    if (!eglChooseConfig(display, configAttrs, &config, 1, &count) || count == 0) config = EGL_NO_CONFIG_KHR;
    const EGLint contextAttrs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttrs);
    if (context == EGL_NO_CONTEXT) {
        log::error("GL: cannot create a GLES 2 context (%s)", eglErrorText());
        return false;
    }
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        log::error("GL: surfaceless make-current failed (%s)", eglErrorText());
        eglDestroyContext(display, context);
        return false;
    }
    _display = display;
    _context = context;
    _renderer = glText(GL_RENDERER);
    _version = glText(GL_VERSION);
    _extensions = glText(GL_EXTENSIONS);
    log::info("GL: EGL %d.%d, %s, %s", major, minor, _renderer.c_str(), _version.c_str());
    log::info("GL extensions: %s", _extensions.c_str());
    detectCapabilities();
    return true;
}

void GLContext::detectCapabilities() {
    GLCapabilities caps;
    caps.npotRepeat = hasExtension("GL_OES_texture_npot");
    caps.vertexArrayObject = hasExtension("GL_OES_vertex_array_object");
    caps.packedDepthStencil = hasExtension("GL_OES_packed_depth_stencil");
    caps.depth24 = hasExtension("GL_OES_depth24");
    caps.framebufferFlipY = hasExtension("GL_MESA_framebuffer_flip_y");
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &caps.maxTextureSize);
    if (!caps.npotRepeat)
        log::warn("GL: GL_OES_texture_npot missing: repeat wrap on non-power-of-two textures is refused");
    if (!caps.packedDepthStencil)
        log::warn("GL: GL_OES_packed_depth_stencil missing: depth and stencil use separate buffers");
    log::info("GL: shareable VAO %s, max texture size %d", caps.vertexArrayObject ? "yes" : "no",
              caps.maxTextureSize);
    // _detected keeps the driver's real answer, so restoreCapabilities() can undo an override of
    // _capabilities.
    _detected = caps;
    _capabilities = caps;
}

bool GLContext::hasExtension(const std::string& name) const {
    // Compares whole words, because one extension name can begin another: a substring search for
    // GL_OES_depth would succeed on GL_OES_depth24.
    std::istringstream words(_extensions);
    std::string word;
    while (words >> word)
        if (word == name) return true;
    return false;
}

}  // namespace engine
