#pragma once
// A node whose children show only where its stencil draws, through the stencil buffer.
//
// The stencil is a node (usually a sprite) drawn with the clipping node's transform but
// never shown. With an alpha threshold below 1 only its pixels whose alpha is at least the
// threshold count (a discard shader replaces the stencil nodes' programs while they draw);
// at 1 everything the stencil draws counts. Inverted shows the children outside the stencil
// instead. Clipping nodes nest: inside another, children show only where both stencils
// allow (up to one level per stencil bit).
//
// Each node uses one stencil bit (its nesting depth) and gives it back: the stencil drawn a
// second time after the children resets the bit where the first pass set it, so the bit is 0
// outside a running node and no node clears the target's stencil (a target starts cleared,
// as the frame and render textures with a stencil do). A node without children draws nothing,
// not even its stencil.
//
// A target without a stencil buffer (a plain render texture), or nesting deeper than its
// bits, cannot clip: the node logs that once and draws its children unclipped. The GL
// stencil, colour-mask and depth-mask state is put back after the node's drawing in every
// case. Without a stencil node the children draw unclipped.
#include "engine/base/RefPtr.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/scene/Node.h"

namespace engine {

class ClippingNode : public Node {
public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);

    bool init() override;
    virtual bool init(Node* stencil);

    Node* getStencil() const { return _stencil.get(); }
    void setStencil(Node* stencil);
    // Clamped to [0, 1].
    void setAlphaThreshold(float threshold);
    float getAlphaThreshold() const { return _alphaThreshold; }
    void setInverted(bool inverted) { _inverted = inverted; }
    bool isInverted() const { return _inverted; }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;

    using Node::visit;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

private:
    struct SavedState {
        GLboolean stencilTest = GL_FALSE;
        GLint writeMask = 0, func = GL_ALWAYS, ref = 0, valueMask = 0;
        GLint fail = GL_KEEP, depthFail = GL_KEEP, depthPass = GL_KEEP;
        GLboolean depthMask = GL_TRUE;
        GLboolean colorMask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    };

    void visitStencil(Renderer* renderer, const Mat4& transform, uint32_t flags);
    void onBeforeVisit();
    void onAfterDrawStencil();
    void onBeforeStencilCleanup();
    void onAfterVisit();

    RefPtr<Node> _stencil;
    float _alphaThreshold = 1.0f;
    bool _inverted = false;
    RefPtr<GLProgramState> _alphaTestState;

    // Set while the node's commands run.
    bool _clipping = false;
    GLint _layerBit = 0;   // this node's stencil bit
    GLint _layerMask = 0;  // it and every outer node's bit
    SavedState _saved;
    bool _warnedUnclipped = false;
};

}  // namespace engine
