/*
 * Turns a loaded model into meshes, keeps the model's pose and draws the visible meshes through
 * the renderer. The init methods replace the meshes, model and pose together. draw() only queues a
 * command; onDraw() does the GL work when the renderer runs it, choosing a program for each mesh.
 * The pose and the bone palette are tied by _paletteDirty: a new model or editPose() sets it, and
 * getBonePalette() recomputes and clears it.
 */
#include "engine/nodes/Sprite3D.h"

#include "engine/platform/Log.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLState.h"
#include "engine/renderer/RenderCommand.h"
#include "engine/renderer/Shaders.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

#include <vector>

namespace engine {

Sprite3D* Sprite3D::create(const std::string& modelPath) {
    return createWithInit<Sprite3D>([&modelPath](Sprite3D* sprite) { return sprite->initWithFile(modelPath); });
}

Sprite3D* Sprite3D::create(const std::string& modelPath, const std::string& texturePath) {
    Sprite3D* sprite = create(modelPath);
    // Only a failed model gives null: when the texture does not load, the sprite is still
    // returned, without that texture.
    if (sprite) sprite->setTexture(texturePath);
    return sprite;
}

Sprite3D* Sprite3D::createWithModel(std::shared_ptr<const ModelData> model) {
    return createWithInit<Sprite3D>([&model](Sprite3D* sprite) { return sprite->initWithModel(std::move(model)); });
}

bool Sprite3D::initWithFile(const std::string& modelPath) { return initWithModel(loadModel(modelPath)); }

bool Sprite3D::initWithModel(std::shared_ptr<const ModelData> model) {
    if (!model || !model->validate()) return false;
    // The new meshes are gathered in a local list, so a failure leaves the current meshes, model
    // and pose as they were. Parts that Mesh::create refuses are left out, so getMeshCount() can
    // be smaller than the model's own mesh count.
    Vector<Mesh*> meshes;
    for (const MeshData& data : model->meshes) {
        if (Mesh* mesh = Mesh::create(data)) meshes.pushBack(mesh);
    }
    if (meshes.empty()) return false;
    _meshes = meshes;
    _model = std::move(model);
    // The argument has been moved from by now, so the pose is reset from _model.
    _pose.reset(*_model);
    _paletteDirty = true;
    return true;
}

const std::vector<float>& Sprite3D::getBonePalette() {
    // Without a model the flag stays set and the empty palette is returned. The reference is to a
    // member that the next recomputation overwrites.
    if (_paletteDirty && _model) {
        _pose.computePalette(*_model, &_palette);
        _paletteDirty = false;
    }
    return _palette;
}

void Sprite3D::setTexture(const std::string& texturePath) {
    Texture2D* texture = TextureCache::getInstance()->addImage(texturePath);
    if (!texture) {
        log::error("Sprite3D: texture %s does not load", texturePath.c_str());
        return;
    }
    setTexture(texture);
}

void Sprite3D::setTexture(Texture2D* texture) {
    for (Mesh* mesh : _meshes) mesh->setTexture(texture);
    // This replaces any blend function set before, so a custom setBlendFunc() has to follow
    // setTexture().
    _blendFunc = !texture || texture->hasPremultipliedAlpha() ? BlendFunc::ALPHA_PREMULTIPLIED
                                                              : BlendFunc::ALPHA_NON_PREMULTIPLIED;
}

Mesh* Sprite3D::getMeshByName(const std::string& name) const {
    for (Mesh* mesh : _meshes) {
        if (mesh->getName() == name) return mesh;
    }
    return nullptr;
}

AABB Sprite3D::getAABB() const {
    AABB box;
    for (const Mesh* mesh : _meshes) {
        if (mesh->isVisible()) box.merge(mesh->getAABB());
    }
    return box;
}

Rect Sprite3D::getBoundingBox() const {
    AABB box = getAABB();
    if (box.isEmpty()) return Rect::ZERO;
    box.transform(getNodeToParentTransform());
    return Rect(box.min.x, box.min.y, box.max.x - box.min.x, box.max.y - box.min.y);
}

void Sprite3D::draw(Renderer* renderer, const Mat4& transform, uint32_t) {
    if (!renderer || _meshes.empty()) return;
    CustomCommand command;
    command.init(getGlobalZOrder());
    command.setOwner(this);
    // The transform is captured by value because the command runs after draw() has returned. Pose,
    // colour, opacity and mesh visibility are read when it runs, so later changes in the same
    // frame still show.
    command.func = [this, renderer, transform] { onDraw(renderer, transform); };
    renderer->addCommand(command);
}

void Sprite3D::onDraw(Renderer* renderer, const Mat4& transform) {
    GLProgramCache* programs = GLProgramCache::getInstance();
    GLProgram* textured = programs->getGLProgram(GLProgramCache::SHADER_POSITION_TEXTURE_COLOR);
    GLProgram* plain = programs->getGLProgram(GLProgramCache::SHADER_POSITION_COLOR);
    GLProgram* skinTextured = programs->getGLProgram(GLProgramCache::SHADER_SKIN_POSITION_TEXTURE_COLOR);
    GLProgram* skinPlain = programs->getGLProgram(GLProgramCache::SHADER_SKIN_POSITION_COLOR);
    // One missing program skips the whole model, even if none of its meshes would use it.
    if (!textured || !plain || !skinTextured || !skinPlain) return;
    static_assert(ModelData::kMaxBones * 3 <= shaders::kSkinPaletteVectors, "the bone array holds every bone");
    const std::vector<float>& palette = getBonePalette();
    const float alpha = getDisplayedOpacity() / 255.0f;
    // A source factor of ONE expects colour already multiplied by alpha. White at opacity 51 has
    // alpha 51 / 255 = 0.2 and becomes (0.2, 0.2, 0.2, 0.2).
    const bool premultiply = _blendFunc.src == gl_blend::ONE;
    Color4F color(getDisplayedColor(), alpha);
    if (premultiply) color = Color4F(color.r * alpha, color.g * alpha, color.b * alpha, alpha);

    gl::setDepthTestEnabled(true);
    gl::blendFunc(_blendFunc);
    for (Mesh* mesh : _meshes) {
        if (!mesh->isVisible()) continue;
        GLProgram* program = mesh->isSkinned() ? (mesh->getTexture() ? skinTextured : skinPlain)
                                               : (mesh->getTexture() ? textured : plain);
        // The program must be in use before its uniforms are set, since GL writes them to the
        // current program.
        program->use();
        program->setUniformsForBuiltins(transform);
        if (mesh->isSkinned()) {
            // The count is in four-float vectors, three for each bone: 2 bones are 24 floats, so 6
            // vectors.
            program->setUniformLocationWith4fv(program->getUniformLocation("u_matrixPalette"), palette.data(),
                                               static_cast<GLsizei>(palette.size() / 4));
        }
        mesh->draw(color);
        renderer->addDrawnBatches(1);
        renderer->addDrawnVertices(mesh->getIndexCount());
    }
    gl::setDepthTestEnabled(false);
}

}  // namespace engine
