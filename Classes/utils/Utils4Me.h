#pragma once
// Screen geometry, node utilities and the server URL, shared by the views and models.
// Stateless; everything in the engine's design coordinates.
//
// The visible rectangle is the engine's, shrunk on tall (notched) screens: when isIphoneX()
// its origin rises by 30 and its height drops by 94, keeping 30 units free at the bottom and
// 64 at the top. Every corner, middle and size below derives from that rectangle.
#include "engine/math/Geometry.h"
#include "engine/math/Vec.h"

#include <string>

namespace engine {
class Label;
class Layer;
class Node;
class ProgressTimer;
class Sprite;
}  // namespace engine

class Utils4Me {
public:
    Utils4Me() = delete;

    // --- Screen geometry -----------------------------------------------------------------
    // The engine's window size (the design resolution).
    static engine::Size getWinSize();
    // Tall screen: visible height / width at least 2.1653645, or nearer to it than to 16:9.
    static bool isIphoneX();
    static engine::Rect getVisibleRect();
    static engine::Size getVisibleSize();
    static engine::Vec2 getOrigin();
    static engine::Vec2 getLeftAndBottom();
    static engine::Vec2 getLeftAndTop();
    static engine::Vec2 getRightAndBottom();
    static engine::Vec2 getRightAndTop();
    static engine::Vec2 getTopAndMiddle();
    static engine::Vec2 getdownAndMiddle();
    static engine::Vec2 getWinMiddle();
    // Tablet shape: height / width of getVisibleSize() nearer 4:3 than the tall phone shape.
    static bool isIpad();

    // --- Nodes ---------------------------------------------------------------------------
    // Anchors the node at its centre, counted for its position, and puts that centre at the
    // point of its parent's space.
    static void placeCentred(engine::Node* node, const engine::Vec2& point);
    // Moves the node to another parent (held meanwhile, keeping its local z order): at the
    // same place on screen, or with centre at the middle of the new parent's content.
    static void changeLayer(engine::Node* node, engine::Node* newParent, bool centre);
    // Depth first: a direct child of that name, else each child's subtree in child order;
    // null when none. The second form searches the running scene when node is null.
    static engine::Node* getChildByName(engine::Node* node, const std::string& name);
    static engine::Node* getChildByName(const std::string& name, engine::Node* node);
    // The same search; null also when the node found is not of that kind.
    static engine::Sprite* getSprite(const std::string& name, engine::Node* node);
    static engine::Layer* getLayer(const std::string& name, engine::Node* node);
    static engine::Label* getLabel(const std::string& name, engine::Node* node);
    // A new label like the template (from the style sheet when the template carries a text
    // id or style name as its user object, at half its font size; else with its own font,
    // box, alignment, outline and shadow), drawn in the template's text colour and scale as
    // they are now, with its name, the text, its position, anchor and z order, added to
    // parent; null when its font does not load. The template is untouched.
    static engine::Label* cloneLabel(engine::Label* templateLabel, const std::string& text, engine::Node* parent);
    // Replaces the sprite by a bar progress timer on its picture filling from the left, at
    // 0 percent, with its anchor, position, scale, parent and z order; the sprite leaves its
    // parent. Null for a null sprite.
    static engine::ProgressTimer* createProgressBySp(engine::Sprite* sprite);

    // The node's touch rectangle (content rectangle in world space for framework sprites,
    // layers and skeletons; the bounding box in world space otherwise), its origin in
    // space's coordinates when space is given, scaled about its centre. Zero for null.
    static engine::Rect getCollideRectInNode(engine::Node* node, engine::Node* space, const engine::Size& scale);
    // Whether the rectangles of a and b, both in b's parent's space, intersect.
    static bool isNodeIntersectOtherNode(engine::Node* a, engine::Node* b, const engine::Size& scaleA,
                                         const engine::Size& scaleB);

    struct SavedPlacement {
        engine::Vec2 anchor;
        engine::Vec2 position;
        int zOrder = 0;
        engine::Node* parent = nullptr;
    };
    struct SavedTransform {
        engine::Vec2 anchor;
        engine::Vec2 position;
        engine::Vec2 scale;
        float rotation = 0;
    };
    static SavedPlacement saveData(engine::Node* node);
    // Anchor, position and z order from the snapshot; added to its parent.
    static void setSaveData(engine::Node* node, const SavedPlacement& saved);
    static SavedTransform copyProperties(engine::Node* node);
    static void useProperties(engine::Node* node, const SavedTransform& saved);

    // --- Server --------------------------------------------------------------------------
    // The game-server base URL (with server true, else ""), "/", the command.
    static std::string concatURL(const std::string& command, bool server);
};
