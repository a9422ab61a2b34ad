#include "engine/nodes/ClippingNode.h"

#include "engine/base/Data.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/Log.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLState.h"
#include "engine/renderer/MatrixStack.h"
#include "engine/renderer/RenderCommand.h"
#include "engine/renderer/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

namespace {

// The stencil layer of the clipping node whose commands run now; -1 outside any.
int s_layer = -1;
// Clipping nodes being visited around the one visiting now: 0 for an outermost node.
int s_visitDepth = 0;
// The id of the outermost node running (the nested ones test it too).
GLint s_outerId = 0;

// The stencil's eight bits: the low five hold the id of the outermost node running, the
// high three one bit per nested level.
constexpr GLint kIdMask = 0x1F;
constexpr GLint kLastId = kIdMask;
constexpr int kFirstNestedBit = 5;
constexpr int kStencilBitsNeeded = 8;

// Per target (framebuffer name): the next id, and the window rectangle holding every id
// written since the target's ids began again (unbounded: the whole target).
struct TargetIds {
    GLuint frameBuffer = 0;
    GLint next = 1;
    // The last outermost stencil pass on the target, while its pixels still hold its id
    // (no direct GL since, which may have cleared or drawn into the stencil).
    bool lastValid = false;
    ClippingNode::StencilShape last;
    GLint lastId = 0;
    unsigned lastGeneration = 0;
    bool dirty = false, dirtyBounded = true;
    GLint dirtyBox[4] = {0, 0, 0, 0};  // x0, y0, x1, y1
};
std::vector<TargetIds> s_targets;

TargetIds& targetIds() {
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    for (TargetIds& target : s_targets) {
        if (target.frameBuffer == static_cast<GLuint>(bound)) return target;
    }
    s_targets.emplace_back();
    s_targets.back().frameBuffer = static_cast<GLuint>(bound);
    return s_targets.back();
}

// A fresh id for an outermost node. When the ids run out, the part of the target that holds
// ids is cleared (id bits and nested bits, which are 0 there anyway) and they begin again.
GLint takeId(TargetIds& target, const GLint* box) {
    if (target.next > kLastId) {
        if (target.dirty) {
            const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
            GLint savedBox[4];
            glGetIntegerv(GL_SCISSOR_BOX, savedBox);
            if (target.dirtyBounded) {
                const GLint* d = target.dirtyBox;
                glEnable(GL_SCISSOR_TEST);
                glScissor(d[0], d[1], d[2] - d[0], d[3] - d[1]);
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            glStencilMask(0xFF);
            glClearStencil(0);
            glClear(GL_STENCIL_BUFFER_BIT);
            glScissor(savedBox[0], savedBox[1], savedBox[2], savedBox[3]);
            if (scissor) glEnable(GL_SCISSOR_TEST);
            else glDisable(GL_SCISSOR_TEST);
        }
        target.next = 1;
        target.lastValid = false;
        target.dirty = false;
        target.dirtyBounded = true;
    }
    if (!box) {
        target.dirtyBounded = false;
    } else if (target.dirtyBounded) {
        GLint* d = target.dirtyBox;
        if (!target.dirty) {
            d[0] = box[0], d[1] = box[1], d[2] = box[0] + box[2], d[3] = box[1] + box[3];
        } else {
            d[0] = std::min(d[0], box[0]), d[1] = std::min(d[1], box[1]);
            d[2] = std::max(d[2], box[0] + box[2]), d[3] = std::max(d[3], box[1] + box[3]);
        }
    }
    target.dirty = true;
    return target.next++;
}

// Visits the node and its descendants, in order.
void forEachInTree(Node* node, const std::function<void(Node*)>& visit) {
    visit(node);
    for (Node* child : node->getChildren()) forEachInTree(child, visit);
}

// The window rectangle (x, y, width, height, whole pixels, a pixel of margin) holding the
// corners as the current projection and viewport place them; false when a corner lies at or
// behind the eye (no bounded rectangle).
bool windowBox(const std::array<Vec3, 4>& corners, GLint box[4]) {
    const Mat4& projection = matrix_stack::top(MatrixStackType::PROJECTION);
    const Rect viewport = gl::getViewport();
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const Vec3& corner : corners) {
        const Vec4 clip = projection.transformVector(Vec4(corner.x, corner.y, corner.z, 1.0f));
        if (!(clip.w > 1e-6f)) return false;
        const float x = viewport.origin.x + (clip.x / clip.w + 1.0f) * 0.5f * viewport.size.width;
        const float y = viewport.origin.y + (clip.y / clip.w + 1.0f) * 0.5f * viewport.size.height;
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    if (!(x1 - x0 < 1e7f && y1 - y0 < 1e7f)) return false;
    box[0] = static_cast<GLint>(std::floor(x0)) - 1;
    box[1] = static_cast<GLint>(std::floor(y0)) - 1;
    box[2] = static_cast<GLint>(std::ceil(x1)) + 1 - box[0];
    box[3] = static_cast<GLint>(std::ceil(y1)) + 1 - box[1];
    return true;
}

}  // namespace

ClippingNode* ClippingNode::create() { return createWith<ClippingNode>(); }

ClippingNode* ClippingNode::create(Node* stencil) {
    return createWithInit<ClippingNode>([&](ClippingNode* node) { return node->init(stencil); });
}

bool ClippingNode::init() { return init(nullptr); }

bool ClippingNode::init(Node* stencil) {
    if (!Node::init()) return false;
    setStencil(stencil);
    return true;
}

void ClippingNode::setStencil(Node* stencil) {
    if (_stencil.get() == stencil) return;
    if (_stencil && _running) {
        _stencil->onExitTransitionDidStart();
        _stencil->onExit();
    }
    _stencil = stencil;
    if (_stencil && _running) {
        _stencil->onEnter();
        if (_transitionFinished) _stencil->onEnterTransitionDidFinish();
    }
}

void ClippingNode::setAlphaThreshold(float threshold) { _alphaThreshold = std::clamp(threshold, 0.0f, 1.0f); }

void ClippingNode::onEnter() {
    Node::onEnter();
    if (_stencil) _stencil->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (_stencil) _stencil->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart() {
    if (_stencil) _stencil->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    if (_stencil) _stencil->onExit();
    Node::onExit();
}

void ClippingNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible) return;
    if (!_stencil || !renderer) {
        Node::visit(renderer, parentTransform, parentFlags);
        return;
    }
    // Nothing to clip: no stencil work either.
    if (getChildrenCount() == 0) return;
    const Mat4 stencilTransform = parentTransform * getNodeToParentTransform();
    // A plain sprite's stencil sets no pixel outside its quad: its window rectangle bounds the
    // part of the target an outermost node's id is written to, and the children are cut to it
    // (a scissor), so the driver never rasterizes what the stencil test rejects anyway (a
    // polish sprite many times the nail's size). Inverted clipping shows outside the stencil
    // and is not cut.
    // An outermost node whose target still holds the ids of an equal stencil drawn just before
    // (the layers of one nail) takes that id and skips its stencil pass.
    StencilShape shape;
    auto* sprite = dynamic_cast<Sprite*>(_stencil.get());
    if (sprite && sprite->getChildrenCount() == 0 && sprite->isVisible()) {
        const Mat4 world = stencilTransform * sprite->getNodeToParentTransform();
        shape.quad = sprite->getQuad();
        const V3F_C4B_T2F_Quad& quad = shape.quad;
        shape.corners = {world.transformPoint(quad.bl.vertices), world.transformPoint(quad.br.vertices),
                         world.transformPoint(quad.tl.vertices), world.transformPoint(quad.tr.vertices)};
        shape.texture = sprite->getTexture();
        shape.threshold = _alphaThreshold;
        shape.program = _alphaThreshold < 1.0f ? nullptr : sprite->getGLProgramState();
        shape.known = true;
    }
    const bool outermost = s_visitDepth == 0;
    const Renderer::GroupId group = renderer->beginGroup(
        _globalZOrder, [this, outermost, shape] { onBeforeVisit(outermost, shape); }, [this] { onAfterVisit(); },
        false, this, true);
    // What the callbacks draw depends on this key, the commands queued with them and the GL
    // state they find: a frame of equal keys and commands draws the same pixels (the ids the
    // stencil gets, and whether an id still in place spares a stencil pass, change no pixel).
    std::string key;
    appendBytes(key, outermost);
    appendBytes(key, _inverted);
    appendBytes(key, _alphaThreshold);
    appendBytes(key, shape.known);
    if (shape.known) {
        appendBytes(key, shape.quad);
        for (const Vec3& corner : shape.corners) appendBytes(key, corner);
        appendBytes(key, shape.texture);
        appendBytes(key, shape.program);
        appendBytes(key, shape.threshold);
    }
    renderer->setGroupKey(group, key);
    const Renderer::GroupId stencilPass =
        renderer->beginConditionalGroup(_globalZOrder, [this] { return !_reused; }, this);
    renderer->setGroupKey(stencilPass, "stencil pass");
    visitStencil(renderer, stencilTransform, parentFlags | FLAGS_TRANSFORM_DIRTY);
    renderer->endGroup(stencilPass);
    CustomCommand afterStencil;
    afterStencil.init(_globalZOrder);
    afterStencil.setOwner(this);
    afterStencil.keepsStateCache = true;
    afterStencil.func = [this] { onAfterDrawStencil(); };
    afterStencil.key = "after stencil";
    renderer->addCommand(afterStencil);
    ++s_visitDepth;
    Node::visit(renderer, parentTransform, parentFlags);
    --s_visitDepth;
    if (!outermost) {
        // The stencil again, giving this level's bit back to 0 where it set it: the bit is 0
        // everywhere outside a running nested node.
        CustomCommand beforeCleanup;
        beforeCleanup.init(_globalZOrder);
        beforeCleanup.setOwner(this);
        beforeCleanup.keepsStateCache = true;
        beforeCleanup.func = [this] { onBeforeStencilCleanup(); };
        beforeCleanup.key = "before cleanup";
        renderer->addCommand(beforeCleanup);
        visitStencil(renderer, stencilTransform, parentFlags | FLAGS_TRANSFORM_DIRTY);
    }
    renderer->endGroup(group);
}

// The stencil draws with the discard program while the threshold is below 1; its own
// programs come back at once (queued commands keep the ones they were given).
void ClippingNode::visitStencil(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    Node* stencil = _stencil.get();
    if (_alphaThreshold >= 1.0f) {
        stencil->visit(renderer, transform, flags);
        return;
    }
    if (!_alphaTestState) {
        _alphaTestState = GLProgramState::create(
            GLProgramCache::getInstance()->getGLProgram(GLProgramCache::SHADER_ALPHA_TEST_NO_MVP));
        _alphaTestValue = -1.0f;
    }
    if (_alphaTestValue != _alphaThreshold) {
        _alphaTestState->setUniformFloat("u_alphaValue", _alphaThreshold);
        _alphaTestValue = _alphaThreshold;
    }
    if (stencil->getChildrenCount() == 0) {
        // A single node (a sprite): no list of programs to keep.
        const RefPtr<GLProgramState> own = stencil->getGLProgramState();
        if (own) stencil->setGLProgramState(_alphaTestState.get());
        stencil->visit(renderer, transform, flags);
        if (own) stencil->setGLProgramState(own.get());
        return;
    }
    std::vector<std::pair<Node*, RefPtr<GLProgramState>>> own;
    forEachInTree(stencil, [&](Node* node) {
        if (!node->getGLProgramState()) return;
        own.emplace_back(node, node->getGLProgramState());
        node->setGLProgramState(_alphaTestState.get());
    });
    stencil->visit(renderer, transform, flags);
    for (auto& [node, state] : own) node->setGLProgramState(state.get());
}

bool ClippingNode::StencilShape::operator==(const StencilShape& other) const {
    return known && other.known && texture == other.texture && program == other.program &&
           threshold == other.threshold && corners == other.corners &&
           std::memcmp(&quad, &other.quad, sizeof quad) == 0;
}

void ClippingNode::onBeforeVisit(bool outermost, const StencilShape& shape) {
    GLint bits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &bits);
    glGetBooleanv(GL_COLOR_WRITEMASK, _saved.colorMask);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &_saved.depthMask);
    // An outermost node runs outside any other (its stencil is never drawn twice, so it can
    // only run at the top); a nested one takes the next free bit.
    const int level = s_layer + 1;
    _outermost = outermost;
    _clipping = bits >= kStencilBitsNeeded && (outermost ? level == 0 : level >= 1 && kFirstNestedBit + level - 1 < bits);
    _reused = false;
    if (!_clipping) {
        // The stencil never shows, clipping or not.
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glDepthMask(GL_FALSE);
        if (!_warnedUnclipped) {
            log::warn("ClippingNode: the target has no stencil bit left (%d bits); children draw unclipped", bits);
            _warnedUnclipped = true;
        }
        return;
    }
    ++s_layer;
    _saved.stencilTest = glIsEnabled(GL_STENCIL_TEST);
    glGetIntegerv(GL_STENCIL_WRITEMASK, &_saved.writeMask);
    glGetIntegerv(GL_STENCIL_FUNC, &_saved.func);
    glGetIntegerv(GL_STENCIL_REF, &_saved.ref);
    glGetIntegerv(GL_STENCIL_VALUE_MASK, &_saved.valueMask);
    glGetIntegerv(GL_STENCIL_FAIL, &_saved.fail);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &_saved.depthFail);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &_saved.depthPass);
    _scissored = false;
    _hasBox = shape.known && windowBox(shape.corners, _box);
    // The stencil pass writes ids or a level's bit: the frame's next clear must clear them.
    gl::noteDepthStencilUse();
    glEnable(GL_STENCIL_TEST);
    if (_outermost) {
        // A fresh id: no pixel of the target holds it, and the stencil's pixels get it, so
        // nothing needs giving back afterwards.
        TargetIds& target = targetIds();
        const unsigned generation = gl::directGLGeneration();
        _reused = target.lastValid && target.lastGeneration == generation && shape == target.last;
        _layerBit = 0;
        _layerMask = kIdMask;
        if (_reused) {
            // No stencil pass: nothing to set up for one (the test its children make is set
            // after it, colour writes never went off).
            _id = target.lastId;
            return;
        }
        _id = takeId(target, _hasBox ? _box : nullptr);
        target.lastValid = shape.known;
        target.last = shape;
        target.lastId = _id;
        target.lastGeneration = generation;
        glStencilMask(static_cast<GLuint>(kIdMask));
        glStencilFunc(GL_NEVER, _id, static_cast<GLuint>(kIdMask));
    } else {
        // This level's bit is 0 everywhere (every nested node gives back what it set); the
        // stencil's pixels set it.
        const GLint bit = 1 << (kFirstNestedBit + s_layer - 1);
        _id = s_outerId;
        _layerBit = bit;
        _layerMask = kIdMask | bit | ((bit - 1) & ~kIdMask);
        glStencilMask(static_cast<GLuint>(bit));
        glStencilFunc(GL_NEVER, bit, static_cast<GLuint>(bit));
    }
    // The stencil never shows.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    glStencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
}

void ClippingNode::onAfterDrawStencil() {
    glColorMask(_saved.colorMask[0], _saved.colorMask[1], _saved.colorMask[2], _saved.colorMask[3]);
    glDepthMask(_saved.depthMask);
    if (!_clipping) return;
    glStencilMask(0);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    if (_outermost) {
        // Shown where the stencil wrote the id or, inverted, everywhere else.
        s_outerId = _id;
        glStencilFunc(_inverted ? GL_NOTEQUAL : GL_EQUAL, _id, static_cast<GLuint>(kIdMask));
    } else {
        // Shown where the outermost node's id and every outer level's bit are set and this
        // level's bit is set (inside the stencil) or, inverted, clear (outside it).
        const GLint all = _layerMask & ~kIdMask;
        glStencilFunc(GL_EQUAL, _id | (_inverted ? all & ~_layerBit : all), static_cast<GLuint>(_layerMask));
    }
    if (!_inverted && _hasBox) {
        GLint box[4] = {_box[0], _box[1], _box[2], _box[3]};
        _saved.scissorTest = glIsEnabled(GL_SCISSOR_TEST);
        glGetIntegerv(GL_SCISSOR_BOX, _saved.scissorBox);
        if (_saved.scissorTest) {
            // Inside an outer scissor: the overlap (possibly empty).
            const GLint* outer = _saved.scissorBox;
            const GLint x0 = std::max(box[0], outer[0]), y0 = std::max(box[1], outer[1]);
            const GLint x1 = std::min(box[0] + box[2], outer[0] + outer[2]);
            const GLint y1 = std::min(box[1] + box[3], outer[1] + outer[3]);
            box[0] = x0;
            box[1] = y0;
            box[2] = std::max(0, x1 - x0);
            box[3] = std::max(0, y1 - y0);
        }
        glEnable(GL_SCISSOR_TEST);
        glScissor(box[0], box[1], box[2], box[3]);
        _scissored = true;
    }
}

void ClippingNode::restoreScissor() {
    if (!_scissored) return;
    glScissor(_saved.scissorBox[0], _saved.scissorBox[1], _saved.scissorBox[2], _saved.scissorBox[3]);
    if (!_saved.scissorTest) glDisable(GL_SCISSOR_TEST);
    _scissored = false;
}

void ClippingNode::onBeforeStencilCleanup() {
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    if (!_clipping) return;
    restoreScissor();
    const GLint bit = _layerBit;
    // The stencil pass's test and operation with reference 0: only the reference differs
    // from the pass that set the bit, so drivers keep their compiled state.
    glStencilMask(static_cast<GLuint>(bit));
    glStencilFunc(GL_NEVER, 0, static_cast<GLuint>(bit));
    glStencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
}

void ClippingNode::onAfterVisit() {
    glColorMask(_saved.colorMask[0], _saved.colorMask[1], _saved.colorMask[2], _saved.colorMask[3]);
    glDepthMask(_saved.depthMask);
    if (!_clipping) return;
    restoreScissor();
    glStencilFunc(static_cast<GLenum>(_saved.func), _saved.ref, static_cast<GLuint>(_saved.valueMask));
    glStencilOp(static_cast<GLenum>(_saved.fail), static_cast<GLenum>(_saved.depthFail),
                static_cast<GLenum>(_saved.depthPass));
    glStencilMask(static_cast<GLuint>(_saved.writeMask));
    if (!_saved.stencilTest) glDisable(GL_STENCIL_TEST);
    --s_layer;
    _clipping = false;
}

}  // namespace engine
