/*
 * Keeps three colour adjustments per sprite and hands them to a fragment shader just before the
 * sprite is drawn. addShader installs the program and a state of the sprite's own,
 * setHSLParameters fills the values from the item table, and draw copies them into that state. The
 * two setters can be called in either order, because the values are read again at every draw.
 */
#include "kit/HSLSprite.h"

#include "framework/utils/GameLog.h"
#include "kit/ItemTemplate.h"

#include "framework/utils/ZQUtils.h"


#include "engine/platform/FileUtils.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Shaders.h"
#include "engine/renderer/Texture2D.h"

#include <cstdlib>
#include <vector>

HSLSprite* HSLSprite::create(const std::string& file, bool premultiplied) {
    return engine::createWithInit<HSLSprite>(
        [&](HSLSprite* sprite) { return sprite->ZQSprite::initWithFile(file.c_str(), premultiplied); });
}

// A null texture gives an empty rectangle and is passed on, so the base class's init decides
// whether creation fails.
HSLSprite* HSLSprite::createWithTexture(engine::Texture2D* texture, float) {
    return engine::createWithInit<HSLSprite>([texture](HSLSprite* sprite) {
        const engine::Size size = texture ? texture->getContentSize() : engine::Size::ZERO;
        return sprite->initWithTexture(texture, engine::Rect(engine::Vec2::ZERO, size), false);
    });
}

// Initialising again with a texture puts the values back to 0, so setHSLParameters has to come
// after it.
bool HSLSprite::initWithTexture(engine::Texture2D* texture, const engine::Rect& rect, bool rotated) {
    if (!ZQSprite::initWithTexture(texture, rect, rotated)) return false;
    setupDefaultSettings();
    return true;
}

void HSLSprite::setupDefaultSettings() { _hue = _saturation = _lightness = 0; }

void HSLSprite::setMaskTexture(engine::Texture2D* texture) {
    // The mask is held by a reference, and null can't clear it: once set, it can only be replaced.
    if (texture && texture != _mask.get()) _mask = texture;
}

// The cache key is the file name as given, while the resolved path is used only for reading. The
// same file named in two ways would therefore be built twice. Nothing on the sprite changes until
// a program is at hand, so a failure leaves its current state in place.
bool HSLSprite::addShader(const char*, const char* fragmentFile) {
    const std::string file = fragmentFile ? fragmentFile : "";
    engine::GLProgramCache* cache = engine::GLProgramCache::getInstance();
    engine::GLProgram* program = cache->getGLProgram(file);
    if (!program) {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        const std::string source = files->getStringFromFile(files->fullPathForFilename(file));
        if (source.empty()) {
            game_log::error("HSLSprite::addShader", "no shader file " + file);
            return false;
        }
        program = engine::GLProgram::createWithByteArrays(engine::shaders::POSITION_TEXTURE_COLOR_NO_MVP_VERT,
                                                          source.c_str());
        if (!program) {
            game_log::error("HSLSprite::addShader", "the shader " + file + " does not build");
            return false;
        }
        cache->addGLProgram(program, file);
    }
    _hslProgram = program;
    // A new state per sprite keeps the uniforms apart even though the program is shared.
    setGLProgramState(engine::GLProgramState::create(program));
    return true;
}

void HSLSprite::setHSLParameters(const char* itemId) {
    const ItemTemplate* item = ConfigDataTemplate<ItemTemplate>::find(itemId ? itemId : "");
    // A null id is looked up as an empty one.
    if (!item || item->hsl.empty()) return;
    std::vector<std::string> parts;
    ZQUtils::split(item->hsl, ",", parts);
    if (parts.size() < 3) {
        game_log::error("HSLSprite::setHSLParameters", item->id + " has no three values in \"" + item->hsl + "\"");
        return;
    }
    // Only whole numbers are taken: atoi stops at the first character that doesn't fit, so "12.7"
    // gives 12 and a text without leading digits gives 0. "101,50,0" sets hue 101, saturation 50
    // and lightness 0. Parts after the third are ignored.
    _hue = static_cast<float>(std::atoi(parts[0].c_str()));
    _saturation = static_cast<float>(std::atoi(parts[1].c_str()));
    _lightness = static_cast<float>(std::atoi(parts[2].c_str()));
}

void HSLSprite::onDrawBindParameters() {
    engine::GLProgramState* state = getGLProgramState();
    // Only the HSL program takes the values (not the grey one, say).
    if (!state || !_hslProgram || state->getGLProgram() != _hslProgram.get()) return;
    state->setUniformFloat("uH", _hue);
    state->setUniformFloat("uS", _saturation);
    state->setUniformFloat("uL", _lightness);
}

void HSLSprite::onDraw(const engine::Mat4&, uint32_t) { onDrawBindParameters(); }

void HSLSprite::draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) {
    // The values go into the sprite's own state, which the renderer applies with its quad.
    onDraw(transform, flags);
    ZQSprite::draw(renderer, transform, flags);
}
