/*
 * Decides whether a sprite paints over the whole window and marks the nodes beneath it so that
 * they can be skipped. hidesWindow combines the tests of the sprite's picture, its ancestors and
 * its quad; a doubtful case answers false, which costs drawing time but no pixels. collectHidden
 * uses that answer while walking up the tree, and coverSiblingsBelow applies it to one level. The
 * covered flag is both written here and read back by shownUnclipped, so a covered sprite cannot
 * itself hide others.
 */
#include "framework/sprite/ZQOpaqueCover.h"

#include "framework/widgets/ZQLayer.h"

#include "engine/base/Types.h"
#include "engine/math/Mat4.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/Sprite.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <algorithm>

namespace zq_cover {

namespace {

// Blends that give the source colour wherever the source alpha is 255.
bool keepsOpaqueSource(const engine::BlendFunc& blend) {
    // At alpha 255 both alpha blends weight the destination by 1 - 1 = 0, and a disabled blend
    // ignores it. An additive blend would let the nodes below shine through.
    return blend == engine::BlendFunc::DISABLE || blend == engine::BlendFunc::ALPHA_PREMULTIPLIED ||
           blend == engine::BlendFunc::ALPHA_NON_PREMULTIPLIED;
}

bool clips(const engine::Node* node) {
    if (dynamic_cast<const engine::ClippingNode*>(node)) return true;
    const auto* layer = dynamic_cast<const ZQLayer*>(node);
    return layer && layer->isClipAreaEnabled();
}

// Drawn as the running scene draws it: every ancestor shown, none clipping, the root the
// running scene itself.
bool shownUnclipped(const engine::Node& sprite) {
    if (!sprite.isVisible() || sprite.isCovered()) return false;
    const engine::Node* node = &sprite;
    for (const engine::Node* parent = sprite.getParent(); parent; parent = parent->getParent()) {
        if (!parent->isVisible() || parent->isCovered() || clips(parent)) return false;
        node = parent;
    }
    // node is now the topmost ancestor. A sprite outside the running scene's tree ends at another
    // root and fails here.
    return node == engine::Director::getInstance()->getRunningScene();
}

// The quad in world space, not turned or skewed, contains the window (design units: the
// frame's projection maps them onto the whole viewport).
bool quadFillsWindow(const engine::Sprite& sprite) {
    const engine::Mat4 world = sprite.getNodeToWorldTransform();
    const float* m = world.m;
    // m is column-major: m[1] and m[4] mix x and y, and m[3], m[7] and m[15] carry perspective.
    // The comparison is exact, so even a tiny turn makes the answer false.
    if (m[1] != 0 || m[4] != 0 || m[3] != 0 || m[7] != 0 || m[15] != 1) return false;
    const engine::V3F_C4B_T2F_Quad& quad = sprite.getQuad();
    const engine::Vec3 corners[] = {quad.bl.vertices, quad.br.vertices, quad.tl.vertices, quad.tr.vertices};
    float left = 0, right = 0, bottom = 0, top = 0;
    for (size_t i = 0; i < 4; ++i) {
        const engine::Vec3 p = world.transformPoint(corners[i]);
        // Minimum and maximum are taken over the corners because a negative scale swaps left with
        // right or bottom with top. In a 960 x 640 window, a 1000 x 700 quad centred at 480, 320
        // spans -20 to 980 and -30 to 670 and passes; centred at 510 its left edge is 10 and it
        // fails.
        left = i == 0 ? p.x : std::min(left, p.x);
        right = i == 0 ? p.x : std::max(right, p.x);
        bottom = i == 0 ? p.y : std::min(bottom, p.y);
        top = i == 0 ? p.y : std::max(top, p.y);
    }
    const engine::Size window = engine::Director::getInstance()->getWinSize();
    return left <= 0 && bottom <= 0 && right >= window.width && top >= window.height;
}

// The highest global z of the node and its descendants.
float highestGlobalZ(const engine::Node& node) {
    float highest = node.getGlobalZOrder();
    for (const engine::Node* child : node.getChildren()) highest = std::max(highest, highestGlobalZ(*child));
    return highest;
}

}  // namespace

bool hidesWindow(const engine::Sprite& sprite) {
    const engine::Texture2D* texture = sprite.getTexture();
    if (!texture || !texture->isOpaque() || sprite.getDisplayedOpacity() != 255) return false;
    const engine::Rect& rect = sprite.getTextureRect();
    if (rect.size.width <= 0 || rect.size.height <= 0) return false;  // drawn as nothing
    if (!keepsOpaqueSource(sprite.getBlendFunc())) return false;
    engine::GLProgram* standard =
        engine::GLProgramCache::getInstance()->getGLProgram(engine::GLProgramCache::SHADER_POSITION_TEXTURE_COLOR_NO_MVP);
    // Another program could write a different alpha or discard pixels, so an opaque texture would
    // prove nothing.
    if (!standard || sprite.getGLProgram() != standard) return false;
    return shownUnclipped(sprite) && quadFillsWindow(sprite);
}

void collectHidden(engine::Sprite& cover, const engine::Node* top, std::vector<engine::Node*>& hidden) {
    bool below = false;  // top is an ancestor
    // A null top never matches, so the walk ends at the root with below false and nothing is
    // collected.
    for (const engine::Node* node = cover.getParent(); node && !below; node = node->getParent()) below = node == top;
    if (!below || !hidesWindow(cover)) return;
    const float coverZ = cover.getGlobalZOrder();
    for (engine::Node* node = &cover; node != top; node = node->getParent()) {
        engine::Node* parent = node->getParent();
        // The child list must be in drawing order before the loop below can take its position as
        // "drawn earlier".
        parent->sortAllChildren();
        for (engine::Node* sibling : parent->getChildren()) {
            if (sibling == node) break;  // the rest is drawn after it
            // With the cover at global z 0 and children A, B, cover, C, where B holds a node at
            // global z 1, only A is collected: B's node is drawn later than the cover, and C comes
            // after the break.
            if (highestGlobalZ(*sibling) <= coverZ) hidden.push_back(sibling);
        }
    }
}

int coverSiblingsBelow(engine::Sprite& cover) {
    engine::Node* parent = cover.getParent();
    if (!parent) return 0;
    std::vector<engine::Node*> hidden;
    collectHidden(cover, parent, hidden);
    // The marks are cleared and set afresh at each call, so a sibling that moved above the cover,
    // or a cover that stopped hiding the window, leaves no stale mark. An empty list therefore
    // uncovers them all.
    for (engine::Node* sibling : parent->getChildren())
        if (sibling != &cover) sibling->setCovered(false);
    for (engine::Node* sibling : hidden) sibling->setCovered(true);
    return static_cast<int>(hidden.size());
}

void uncoverSiblings(engine::Sprite& cover) {
    engine::Node* parent = cover.getParent();
    if (!parent) return;
    for (engine::Node* sibling : parent->getChildren())
        if (sibling != &cover) sibling->setCovered(false);
}

}  // namespace zq_cover
