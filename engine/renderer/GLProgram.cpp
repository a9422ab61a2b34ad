/*
 * Compiles a vertex and a fragment shader, links them into a program and uploads uniforms, where
 * single values and matrices are skipped if their bytes equal the last ones sent.
 * createWithByteArrays() runs the required order: compile and attach, bind attribute slots, link,
 * then look up uniform locations. Each cached value carries a generation number shared by all
 * programs, so one increment makes them all stale. Uniform setters write to the program GL has in
 * use, so use() must come before them.
 */
#include "engine/renderer/GLProgram.h"

#include "engine/base/MainThread.h"
#include "engine/platform/Log.h"
#include "engine/renderer/GLState.h"
#include "engine/renderer/MatrixStack.h"

#include <cstring>

namespace engine {

const char* const GLProgram::ATTRIBUTE_NAME_POSITION = "a_position";
const char* const GLProgram::ATTRIBUTE_NAME_COLOR = "a_color";
const char* const GLProgram::ATTRIBUTE_NAME_TEX_COORD = "a_texCoord";
const char* const GLProgram::ATTRIBUTE_NAME_BLEND_INDEX = "a_blendIndex";
const char* const GLProgram::ATTRIBUTE_NAME_BLEND_WEIGHT = "a_blendWeight";
const char* const GLProgram::UNIFORM_NAME_MVP_MATRIX = "u_mvp";
const char* const GLProgram::UNIFORM_NAME_P_MATRIX = "u_projection";
const char* const GLProgram::UNIFORM_NAME_SAMPLER0 = "u_texture";

namespace {
unsigned int g_uniformGeneration = 1;

// GLSL ES fragment shaders need a default float precision.
std::string withPrecision(const char* source, GLenum type) {
    std::string text = source ? source : "";
    if (type != GL_FRAGMENT_SHADER || text.find("precision ") != std::string::npos) return text;
    const char* header = "precision mediump float;\n";
    // A #version line must stay ahead of other statements, so the precision goes after it: with
    // "#version 100" the newline is at index 12 and the header is inserted at 13. A version line
    // without a newline gets one first.
    if (text.compare(0, 8, "#version") == 0) {
        size_t eol = text.find('\n');
        if (eol == std::string::npos) return text + "\n" + header;
        return text.insert(eol + 1, header);
    }
    return header + text;
}

// The info log of a shader or a program, read with the matching pair of GL functions.
std::string infoLog(GLuint object, void (*getLength)(GLuint, GLenum, GLint*),
                    void (*getLog)(GLuint, GLsizei, GLsizei*, GLchar*)) {
    GLint length = 0;
    getLength(object, GL_INFO_LOG_LENGTH, &length);
    // The length GL reports counts the terminating zero, so 1 means an empty log. The resize below
    // drops that zero from the string.
    if (length <= 1) return "";
    std::string text(static_cast<size_t>(length), '\0');
    getLog(object, length, nullptr, &text[0]);
    text.resize(std::strlen(text.c_str()));
    return text;
}
}  // namespace

GLProgram* GLProgram::createWithByteArrays(const char* vertexSource, const char* fragmentSource) {
    auto* program = new GLProgram();
    if (program->initWithByteArrays(vertexSource, fragmentSource) && program->link()) {
        program->updateUniforms();
        program->autorelease();
        return program;
    }
    // Deleting goes through the destructor, which frees whichever shaders and program were made
    // before the failure.
    delete program;
    return nullptr;
}

GLProgram::~GLProgram() {
    if (!_program && !_vertexShader && !_fragmentShader) return;
    // The ids are copied into the lambda because, handed over from a worker, it may run after this
    // object is gone; it must not touch members.
    const GLuint program = _program, vertex = _vertexShader, fragment = _fragmentShader;
    auto destroy = [program, vertex, fragment] {
        if (vertex) glDeleteShader(vertex);
        if (fragment) glDeleteShader(fragment);
        if (program) gl::deleteProgram(program);
    };
    if (isMainThread()) destroy();
    else runOnMainThread(destroy);  // the last reference went on a worker
}

bool GLProgram::initWithByteArrays(const char* vertexSource, const char* fragmentSource) {
    if (!gl::checkThread("GLProgram::initWithByteArrays")) return false;
    if (_program) return false;
    if (!compile(&_vertexShader, GL_VERTEX_SHADER, vertexSource)) return false;
    if (!compile(&_fragmentShader, GL_FRAGMENT_SHADER, fragmentSource)) return false;
    _program = glCreateProgram();
    glAttachShader(_program, _vertexShader);
    glAttachShader(_program, _fragmentShader);
    // Attribute slots take effect at the next link, so they are bound before link() is called.
    // Fixed slots let the same vertex layout serve different programs.
    bindAttribLocation(ATTRIBUTE_NAME_POSITION, gl::VERTEX_ATTRIB_POSITION);
    bindAttribLocation(ATTRIBUTE_NAME_COLOR, gl::VERTEX_ATTRIB_COLOR);
    bindAttribLocation(ATTRIBUTE_NAME_TEX_COORD, gl::VERTEX_ATTRIB_TEX_COORD);
    bindAttribLocation(ATTRIBUTE_NAME_BLEND_INDEX, gl::VERTEX_ATTRIB_BLEND_INDEX);
    bindAttribLocation(ATTRIBUTE_NAME_BLEND_WEIGHT, gl::VERTEX_ATTRIB_BLEND_WEIGHT);
    return true;
}

// The new id is stored through the pointer even when compiling fails, so the destructor can delete
// it.
bool GLProgram::compile(GLuint* shader, GLenum type, const char* source) {
    if (!source) {
        log::error("GLProgram: no %s shader source", type == GL_VERTEX_SHADER ? "vertex" : "fragment");
        return false;
    }
    const std::string text = withPrecision(source, type);
    const char* sources[] = {text.c_str()};
    *shader = glCreateShader(type);
    glShaderSource(*shader, 1, sources, nullptr);
    glCompileShader(*shader);
    GLint status = GL_FALSE;
    glGetShaderiv(*shader, GL_COMPILE_STATUS, &status);
    if (status == GL_TRUE) return true;
    log::error("GLProgram: %s shader does not compile: %s", type == GL_VERTEX_SHADER ? "vertex" : "fragment",
               infoLog(*shader, glGetShaderiv, glGetShaderInfoLog).c_str());
    return false;
}

void GLProgram::bindAttribLocation(const std::string& name, GLuint index) {
    if (_program) glBindAttribLocation(_program, index, name.c_str());
}

bool GLProgram::link() {
    if (!gl::checkThread("GLProgram::link") || !_program) return false;
    glLinkProgram(_program);
    gl::noteContentChange();
    GLint status = GL_FALSE;
    glGetProgramiv(_program, GL_LINK_STATUS, &status);
    _linked = status == GL_TRUE;
    if (!_linked) log::error("GLProgram: link failed: %s", getProgramLog().c_str());
    return _linked;
}

std::string GLProgram::getProgramLog() const {
    return _program ? infoLog(_program, glGetProgramiv, glGetProgramInfoLog) : "";
}

// Locations are assigned by the linker, so this runs after link(). The program is put in use
// before the sampler is set to texture unit 0; a shader without that uniform has location -1 and
// the set does nothing.
void GLProgram::updateUniforms() {
    if (!_linked) return;
    _mvpLocation = getUniformLocation(UNIFORM_NAME_MVP_MATRIX);
    _projectionLocation = getUniformLocation(UNIFORM_NAME_P_MATRIX);
    _sampler0Location = getUniformLocation(UNIFORM_NAME_SAMPLER0);
    use();
    setUniformLocationWith1i(_sampler0Location, 0);
}

void GLProgram::use() { gl::useProgram(_program); }

GLint GLProgram::getUniformLocation(const std::string& name) const {
    return _linked ? glGetUniformLocation(_program, name.c_str()) : -1;
}

GLint GLProgram::getAttribLocation(const std::string& name) const {
    return _linked ? glGetAttribLocation(_program, name.c_str()) : -1;
}

void GLProgram::setUniformsForBuiltins() { setUniformsForBuiltins(matrix_stack::top(MatrixStackType::MODELVIEW)); }

void GLProgram::setUniformsForBuiltins(const Mat4& modelView) {
    const Mat4& projection = matrix_stack::top(MatrixStackType::PROJECTION);
    if (_projectionLocation >= 0) setUniformLocationWithMatrix4fv(_projectionLocation, projection.m);
    if (_mvpLocation >= 0) {
        // The product applies modelView to a vertex first and projection second; it is computed
        // only when the shader uses it.
        const Mat4 mvp = projection * modelView;
        setUniformLocationWithMatrix4fv(_mvpLocation, mvp.m);
    }
}

// Returns true when the caller must upload. The bytes are recorded as sent before that happens, so
// a true result has to be followed by the glUniform call. Length counts too: a matrix is 64 bytes,
// a single float 4. A missing uniform (-1) returns false.
bool GLProgram::uniformChanged(GLint location, const void* data, size_t bytes) {
    if (location < 0) return false;
    CachedUniform& cached = _uniformCache[location];
    if (cached.generation == g_uniformGeneration && cached.bytes.size() == bytes &&
        std::memcmp(cached.bytes.data(), data, bytes) == 0)
        return false;
    cached.generation = g_uniformGeneration;
    gl::noteContentChange();
    const auto* begin = static_cast<const unsigned char*>(data);
    cached.bytes.assign(begin, begin + bytes);
    return true;
}

// Nothing is erased: entries stored under the old number, say 1, stop matching once it is 2, so
// the next set of each cached uniform uploads again even with equal bytes.
void GLProgram::invalidateUniformCaches() {
    ++g_uniformGeneration;
    gl::noteContentChange();
}

void GLProgram::setUniformLocationWith1i(GLint location, GLint value) {
    if (uniformChanged(location, &value, sizeof value)) glUniform1i(location, value);
}

void GLProgram::setUniformLocationWith1f(GLint location, GLfloat value) {
    if (uniformChanged(location, &value, sizeof value)) glUniform1f(location, value);
}

void GLProgram::setUniformLocationWith2f(GLint location, GLfloat x, GLfloat y) {
    const GLfloat v[2] = {x, y};
    if (uniformChanged(location, v, sizeof v)) glUniform2fv(location, 1, v);
}

void GLProgram::setUniformLocationWith3f(GLint location, GLfloat x, GLfloat y, GLfloat z) {
    const GLfloat v[3] = {x, y, z};
    if (uniformChanged(location, v, sizeof v)) glUniform3fv(location, 1, v);
}

void GLProgram::setUniformLocationWith4f(GLint location, GLfloat x, GLfloat y, GLfloat z, GLfloat w) {
    const GLfloat v[4] = {x, y, z, w};
    if (uniformChanged(location, v, sizeof v)) glUniform4fv(location, 1, v);
}

// The count is in vec4s, so values must hold 4 * count floats: 12 for a count of 3.
void GLProgram::setUniformLocationWith4fv(GLint location, const GLfloat* values, GLsizei count) {
    if (location < 0 || count <= 0) return;
    glUniform4fv(location, count, values);
    gl::noteContentChange();
}

// OpenGL ES 2 accepts only GL_FALSE for transpose, so the 16 floats are read as four columns in
// stored order.
void GLProgram::setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrix) {
    if (uniformChanged(location, matrix, sizeof(GLfloat) * 16)) glUniformMatrix4fv(location, 1, GL_FALSE, matrix);
}

}  // namespace engine
