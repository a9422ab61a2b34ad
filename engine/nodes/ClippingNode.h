#pragma once
// A node whose children show only where its stencil draws, through the stencil buffer.
//
// The stencil is a node (usually a sprite) drawn with the clipping node's transform but
// never shown. With an alpha threshold below 1 only its pixels whose alpha is at least the
// threshold count (a discard shader replaces the stencil nodes' programs while they draw);
// at 1 everything the stencil draws counts. Inverted shows the children outside the stencil
// instead. Clipping nodes nest: inside another, children show only where both stencils
// allow (up to four levels).
//
// The stencil buffer's eight bits: an outermost clipping node (inside no other) draws its
// stencil once, writing a fresh id (1 to 31, in the low five bits) that no other pixel of the
// target holds, and its children test that id, so nothing is given back afterwards; when the
// ids run out, the part of the target they were written to is cleared (one clear per 31
// nodes) and they begin again. A nested node takes one of the high three bits (its level)
// and gives it back: the stencil drawn a second time after the children resets the bit
// where the first pass set it. No node clears the target otherwise (a target starts cleared,
// as the frame and render textures with a stencil do). A node without children draws
// nothing, not even its stencil. When the stencil is a plain sprite, the children are also
// cut (scissor) to its window rectangle, where the stencil test would leave them anyway, and
// an outermost node that follows one with an equal stencil (the same texture, quad, place and
// threshold: the layers of one nail) on the same target, with no direct GL between
// (gl::directGLGeneration), takes that node's id and draws no stencil pass of its own.
//
// A target without an eight-bit stencil buffer (a plain render texture), or nesting deeper
// than four levels, cannot clip: the node logs that once and draws its children unclipped.
// The GL stencil, scissor, colour-mask and depth-mask state is put back after the node's
// drawing in every case. Without a stencil node the children draw unclipped.
#include "engine/base/RefPtr.h"
#include "engine/renderer/GL.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/RenderCommand.h"
#include "engine/scene/Node.h"

#include <array>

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
        GLboolean scissorTest = GL_FALSE;
        GLint scissorBox[4] = {0, 0, 0, 0};
    };

public:
    // What an outermost node's stencil pass writes, when the stencil is a plain sprite: its
    // quad in world space and how it is drawn. Two equal shapes write the same pixels.
    struct StencilShape {
        bool known = false;
        std::array<Vec3, 4> corners;
        V3F_C4B_T2F_Quad quad;
        const Texture2D* texture = nullptr;
        const GLProgramState* program = nullptr;  // its own program (threshold 1)
        float threshold = 1.0f;
        bool operator==(const StencilShape& other) const;
    };

private:

    void visitStencil(Renderer* renderer, const Mat4& transform, uint32_t flags);
    void onBeforeVisit(bool outermost, const StencilShape& shape);
    void onAfterDrawStencil();
    void onBeforeStencilCleanup();
    void onAfterVisit();
    void restoreScissor();

    RefPtr<Node> _stencil;
    float _alphaThreshold = 1.0f;
    bool _inverted = false;
    RefPtr<GLProgramState> _alphaTestState;
    float _alphaTestValue = -1.0f;  // the threshold _alphaTestState holds

    // Set while the node's commands run.
    bool _clipping = false;
    bool _outermost = false;
    bool _reused = false;   // the target still held an equal stencil's id: no stencil pass
    GLint _id = 0;          // the outermost node's id
    GLint _layerBit = 0;    // a nested node's stencil bit
    GLint _layerMask = 0;   // the id bits and the bits up to this node's
    bool _hasBox = false;   // _box holds the stencil's window rectangle (x, y, width, height)
    GLint _box[4] = {0, 0, 0, 0};
    bool _scissored = false;  // the children cut to _box
    SavedState _saved;
    bool _warnedUnclipped = false;
};

}  // namespace engine
