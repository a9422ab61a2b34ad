#pragma once
// A full-window opaque view lets what lies under it go undrawn.
//
// A view that fills the window with an opaque picture (the single-finger editor over the
// hand scene) hides every node drawn before it; drawing those nodes each frame only to paint
// over them costs the software driver a whole screen or more per frame. coverSiblingsBelow
// marks them covered (engine::Node::setCovered) while the view hides them, so the frame
// shows the same pixels without them; it changes nothing else about them (they stay visible
// to the game, touchable, their actions and updates run).
//
// Call it once per frame before the view's parent is visited (the state it reads, such as
// visibility, position and opacity, may change between frames), and uncoverSiblings when the
// view goes away for good. A view over a whole scene (a full-screen dialogue) hides more than
// its own siblings: collectHidden finds everything drawn before it up to a given ancestor
// (PBase::addWindowCover covers those each frame).
#include <vector>

namespace engine {
class Node;
class Sprite;
}  // namespace engine

namespace zq_cover {

// True when the sprite, drawn now in the running scene, paints every pixel of the window
// with alpha 255, so nothing drawn before it shows: it and all its ancestors are visible and
// not covered, its scene is the running one (no transition moves it), no ancestor clips it
// (a clipping node, a layer's clip rectangle), its texture is opaque (Texture2D::isOpaque),
// its displayed opacity is 255, its blend keeps its own colour where its alpha is 255
// (none, or either alpha blend), it draws with the sprites' default program, and its quad,
// not turned or skewed, reaches every edge of the window.
bool hidesWindow(const engine::Sprite& sprite);

// The nodes the cover hides, walking up from it to top (an ancestor, not included): at each
// level the siblings drawn before the node on the way (before it among their parent's sorted
// children, none of their nodes of a higher global z than the cover's). Appended to hidden;
// nothing when hidesWindow is false or top is not an ancestor of the cover.
void collectHidden(engine::Sprite& cover, const engine::Node* top, std::vector<engine::Node*>& hidden);

// Covers the cover's siblings that are drawn before it (before it among its parent's sorted
// children, no node of theirs of a higher global z than the cover's) while hidesWindow
// holds, and uncovers every sibling otherwise. Returns how many siblings are covered.
int coverSiblingsBelow(engine::Sprite& cover);

// Uncovers every sibling of the node.
void uncoverSiblings(engine::Sprite& cover);

}  // namespace zq_cover
