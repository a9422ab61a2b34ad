#pragma once
// The process's GL context: OpenGL ES 2 through EGL on Mesa's surfaceless platform, with no
// window and no surface. Frames draw into framebuffer objects (FrameBuffer); the "default
// framebuffer" is one of them, sized by the view.
//
// The context is created on the first getInstance() call, which must come from the main
// thread; it stays current on the main thread for the life of the process. The driver's
// shader disk cache is off unless MESA_SHADER_CACHE_DISABLE says otherwise. Start-up logs
// the renderer, the version and the extension list, and warns about missing features the
// engine relies on (repeat on non-power-of-two textures, packed depth-stencil).
//
// The colour bits come from the view's context attributes (View::setGLContextAttrs, set by
// the application before the context exists); its depth and stencil bits size the default
// framebuffer's depth-stencil buffer.
#include <string>

namespace engine {

struct GLCapabilities {
    bool npotRepeat = false;          // GL_OES_texture_npot: repeat wrap on any size
    bool vertexArrayObject = false;   // GL_OES_vertex_array_object: shareable VAOs
    bool packedDepthStencil = false;  // GL_OES_packed_depth_stencil
    bool depth24 = false;             // GL_OES_depth24
    bool framebufferFlipY = false;    // GL_MESA_framebuffer_flip_y: framebuffers stored top-down
    int maxTextureSize = 0;
};

class GLContext {
public:
    // The context, created and made current on first use; null when EGL or GLES 2 is not
    // available (logged) or when called off the main thread.
    static GLContext* getInstance();
    // True once getInstance() has made the context (it makes none itself).
    static bool isCreated();

    const GLCapabilities& getCapabilities() const { return _capabilities; }
    bool supportsShareableVAO() const { return _capabilities.vertexArrayObject; }
    bool hasExtension(const std::string& name) const;
    const std::string& getExtensions() const { return _extensions; }
    const std::string& getRendererName() const { return _renderer; }
    const std::string& getVersion() const { return _version; }

    // Tests only: pretend the driver lacks (or has) features; restoreCapabilities() undoes it.
    void overrideCapabilities(const GLCapabilities& capabilities) { _capabilities = capabilities; }
    void restoreCapabilities() { _capabilities = _detected; }

private:
    GLContext() = default;
    bool init();
    void detectCapabilities();

    void* _display = nullptr;
    void* _context = nullptr;
    std::string _extensions, _renderer, _version;
    GLCapabilities _detected, _capabilities;
};

}  // namespace engine
