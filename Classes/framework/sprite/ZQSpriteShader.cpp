/*
 * Gives a sprite its own fragment shader, with programs cached by name and shared between sprites.
 * initWithTexture gets or builds the program, looks up the mask uniform and then calls
 * onInitShaderEnded. At each draw, onDraw binds the mask and lets onDrawBindParameters set the
 * remaining uniforms before the base class draws.
 */
#include "framework/sprite/ZQSpriteShader.h"

#include "framework/utils/GameLog.h"

#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Shaders.h"
#include "engine/renderer/Texture2D.h"

#include <string>
#include <unordered_map>

namespace {

// Lives as long as the process (and its GL context).
std::unordered_map<std::string, engine::RefPtr<engine::GLProgram>>& programs() {
    static auto* cache = new std::unordered_map<std::string, engine::RefPtr<engine::GLProgram>>();
    return *cache;
}

}  // namespace

engine::GLProgram* ZQSpriteShader::addShader(const char* name, const char* fragmentSource) {
    const std::string key = name ? name : "";
    // A cached name wins and fragmentSource is then ignored, so different effects need different
    // names. A failed build is not stored, and the next call tries again.
    if (engine::GLProgram* cached = getShader(key.c_str())) return cached;
    engine::GLProgram* program =
        engine::GLProgram::createWithByteArrays(engine::shaders::POSITION_TEXTURE_COLOR_NO_MVP_VERT, fragmentSource);
    if (!program) {
        game_log::error("addShader", "cannot build the shader " + key);
        return nullptr;
    }
    programs()[key] = program;
    return program;
}

engine::GLProgram* ZQSpriteShader::getShader(const char* name) {
    const auto it = programs().find(name ? name : "");
    return it == programs().end() ? nullptr : it->second.get();
}

bool ZQSpriteShader::initWithTexture(engine::Texture2D* texture, const engine::Rect& rect, bool rotated) {
    if (!ZQSpriteBlendEquation::initWithTexture(texture, rect, rotated)) return false;
    engine::GLProgram* program = addShader(getShaderName(), getShaderFrag());
    if (!program) return true;  // drawn with the default program
    _maskLocation = program->getUniformLocation("u_mask");
    // The program is shared but the state is created per sprite, so one sprite's uniform values do
    // not overwrite another's.
    setGLProgramState(engine::GLProgramState::create(program));
    onInitShaderEnded();
    return true;
}

void ZQSpriteShader::setMaskTexture(engine::Texture2D* texture) {
    // Needed only when a mask was set before; replacing one mask by another just rebinds at the
    // next draw.
    if (!texture && _mask && getGLProgram()) {
        // A fresh state forgets the old mask's binding.
        setGLProgramState(engine::GLProgramState::create(getGLProgram()));
    }
    _mask = texture;
}

engine::Vec2 ZQSpriteShader::texturePixels() const {
    engine::Texture2D* texture = getTexture();
    if (!texture) return engine::Vec2::ZERO;
    return engine::Vec2(static_cast<float>(texture->getPixelsWide()), static_cast<float>(texture->getPixelsHigh()));
}

void ZQSpriteShader::draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) {
    // Uniforms go into the state before the base class issues the draw that uses them.
    onDraw(transform, flags);
    ZQSpriteBlendEquation::draw(renderer, transform, flags);
}

void ZQSpriteShader::onDraw(const engine::Mat4&, uint32_t) {
    engine::GLProgramState* state = getGLProgramState();
    // Only the effect's own program takes its uniforms (not the shared grey one).
    if (!state || state->getGLProgram() != getShader(getShaderName())) return;
    // GL reports location -1 for a uniform the linked program does not use, and such a shader gets
    // no mask.
    if (_mask && _maskLocation != -1) state->setUniformTexture("u_mask", _mask.get());
    onDrawBindParameters(state);
}
