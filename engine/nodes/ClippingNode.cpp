#include "engine/nodes/ClippingNode.h"

#include "engine/platform/Log.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLState.h"
#include "engine/renderer/RenderCommand.h"
#include "engine/renderer/Renderer.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

namespace {

// The stencil layer of the clipping node whose commands run now; -1 outside any.
int s_layer = -1;

// Visits the node and its descendants, in order.
void forEachInTree(Node* node, const std::function<void(Node*)>& visit) {
    visit(node);
    for (Node* child : node->getChildren()) forEachInTree(child, visit);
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
    const Renderer::GroupId group = renderer->beginGroup(
        _globalZOrder, [this] { onBeforeVisit(); }, [this] { onAfterVisit(); }, false, this);
    visitStencil(renderer, stencilTransform, parentFlags | FLAGS_TRANSFORM_DIRTY);
    CustomCommand afterStencil;
    afterStencil.init(_globalZOrder);
    afterStencil.setOwner(this);
    afterStencil.func = [this] { onAfterDrawStencil(); };
    renderer->addCommand(afterStencil);
    Node::visit(renderer, parentTransform, parentFlags);
    // The stencil again, giving this layer's bit back to 0 where it set it: the bit is 0
    // everywhere outside a running clipping node, so no node clears the whole target.
    CustomCommand beforeCleanup;
    beforeCleanup.init(_globalZOrder);
    beforeCleanup.setOwner(this);
    beforeCleanup.func = [this] { onBeforeStencilCleanup(); };
    renderer->addCommand(beforeCleanup);
    visitStencil(renderer, stencilTransform, parentFlags | FLAGS_TRANSFORM_DIRTY);
    renderer->endGroup(group);
}

// The stencil draws with the discard program while the threshold is below 1; its own
// programs come back at once (queued commands keep the ones they were given).
void ClippingNode::visitStencil(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    std::vector<std::pair<Node*, RefPtr<GLProgramState>>> own;
    if (_alphaThreshold < 1.0f) {
        if (!_alphaTestState) {
            _alphaTestState = GLProgramState::create(
                GLProgramCache::getInstance()->getGLProgram(GLProgramCache::SHADER_ALPHA_TEST_NO_MVP));
        }
        _alphaTestState->setUniformFloat("u_alphaValue", _alphaThreshold);
        forEachInTree(_stencil.get(), [&](Node* node) {
            if (!node->getGLProgramState()) return;
            own.emplace_back(node, node->getGLProgramState());
            node->setGLProgramState(_alphaTestState.get());
        });
    }
    _stencil->visit(renderer, transform, flags);
    for (auto& [node, state] : own) node->setGLProgramState(state.get());
}

void ClippingNode::onBeforeVisit() {
    GLint bits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &bits);
    glGetBooleanv(GL_COLOR_WRITEMASK, _saved.colorMask);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &_saved.depthMask);
    _clipping = s_layer + 1 < bits;
    // The stencil never shows, clipping or not.
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    if (!_clipping) {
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

    // This layer's bit is 0 everywhere (a cleared target, and every clipping node gives back
    // what it set); the stencil's pixels set it.
    const GLint bit = 1 << s_layer;
    gl::noteDepthStencilUse();
    _layerBit = bit;
    _layerMask = bit | (bit - 1);
    glEnable(GL_STENCIL_TEST);
    glStencilMask(static_cast<GLuint>(bit));
    glStencilFunc(GL_NEVER, bit, static_cast<GLuint>(bit));
    glStencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
}

void ClippingNode::onAfterDrawStencil() {
    glColorMask(_saved.colorMask[0], _saved.colorMask[1], _saved.colorMask[2], _saved.colorMask[3]);
    glDepthMask(_saved.depthMask);
    if (!_clipping) return;
    // Shown where every outer layer's bit is set and this layer's bit is set (inside the
    // stencil) or, inverted, clear (outside it).
    const GLint bit = _layerBit;
    glStencilMask(0);
    glStencilFunc(GL_EQUAL, _inverted ? _layerMask & ~bit : _layerMask, static_cast<GLuint>(_layerMask));
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void ClippingNode::onBeforeStencilCleanup() {
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    if (!_clipping) return;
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
    glStencilFunc(static_cast<GLenum>(_saved.func), _saved.ref, static_cast<GLuint>(_saved.valueMask));
    glStencilOp(static_cast<GLenum>(_saved.fail), static_cast<GLenum>(_saved.depthFail),
                static_cast<GLenum>(_saved.depthPass));
    glStencilMask(static_cast<GLuint>(_saved.writeMask));
    if (!_saved.stencilTest) glDisable(GL_STENCIL_TEST);
    --s_layer;
    _clipping = false;
}

}  // namespace engine
