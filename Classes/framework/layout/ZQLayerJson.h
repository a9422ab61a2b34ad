#pragma once
// A layer built from a layout file of the UI editor, with its parts found by name.
//
//   ZQLayerJson* layout = ZQLayerJson::create("game/json/Nailpopup.json");  // either format
//   if (!layout) return false;                       // missing or malformed file (logged)
//   ZQSprite* close = layout->getSubSprite("button_close");
//
// The editor wrote two versions of its format; ZQLayerJson1x reads the first (recognised by a
// top-level "widgetTree"), ZQLayerJson2x the second. Keys of the files are found without
// regard to case, the first match winning (engine/data/JsonTree.h); names of nodes are
// compared byte for byte.
//
// The registry. Every node a reader builds, except the layout itself, is registered under its
// editor name as soon as its own options are applied and before its children are read, so
// the registry lists the tree in pre-order. Names may repeat: a lookup by name finds the
// earlier pair; the later one is reached by index. A nested layout is registered under its
// own name; what is inside it is registered only in its own registry. The registry does not
// keep its nodes alive (the scene graph owns them), and it never hands out a node that has
// been destroyed: such a pair leaves the registry by itself.
//
// Numbers of the files (sizes, positions, scales, font and outline sizes, frame numbers,
// ranges, speeds) are held to the ranges of framework/layout/ZQLayoutValues.h: a value outside
// is clamped into its range with one logged error naming the file and the field, and the node
// keeps loading; a blend number that is no GL blend factor takes the default, logged.
//
// Main thread only, except the static file helpers, which keep no state and are also used
// by the layout preloader's workers.
#include "framework/widgets/ZQLayer.h"

#include "engine/base/Data.h"
#include "engine/base/WeakRef.h"
#include "engine/data/JsonTree.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Label;
class ParticleSystem;
class TMXTiledMap;
}  // namespace engine
class ZQActionTimeline;
class ZQButton;
class ZQScrollLayer;
class ZQSkeletonAnimation;
class ZQSprite;
class ZQSpriteImageView;

// The kind of a layout object, shared by both readers, the preloader and the styled layouts.
enum JsonNodeType : int {
    JsonNodeTypeNone = 0,
    JsonNodeTypeLayer = 1,
    JsonNodeTypeSprite = 2,
    JsonNodeTypeButton = 3,
    JsonNodeTypeLabel = 4,
    JsonNodeTypeSpine = 5,
    JsonNodeTypeBMFont = 6,
    JsonNodeTypeScrollView = 7,
    JsonNodeTypeListView = 8,
    JsonNodeTypePageView = 9,
    JsonNodeTypeImageView = 10,
    JsonNodeTypeParticle = 11,
    JsonNodeTypeLayerJson = 12,
    JsonNodeTypeTMXTiledMap = 13,
};

class ZQLayerJson : public ZQLayer {
public:
    // Every layout timeline action and every play of it.
    static constexpr int kTimelineActionTag = 32019;
    // The backgrounds that layout panels put on their protected node.
    static constexpr int kBackgroundTag = 32020;

    using AnimationStarted = std::function<void(ZQActionTimeline*)>;

    // A kind and the name a format gives it.
    struct KindName {
        const char* name;
        int kind;
    };

    // --- files (static, stateless)
    // Reads and parses the file and builds the reader of its version; null (and one logged
    // error naming the file) when it cannot be read or parsed or its reader fails.
    static ZQLayerJson* create(const char* file);
    // The file's bytes, found through the search paths and read through the file utilities
    // (so a scrambled resource arrives plain); empty when missing.
    static engine::Data readJsonFileData(const char* file);
    // The parsed file; null, with one logged error naming the file, when there are no bytes
    // or they do not parse.
    static std::unique_ptr<engine::JsonTree> readJsonFromFile(const char* file);
    // True when the document has a top-level "widgetTree": the first format.
    static bool isJson1x(const engine::JsonNode& root);
    // The index-th child of an array or object (0 or less: the first); absent past the end.
    static engine::JsonNode Json_getItemAt(const engine::JsonNode& tree, int index);
    // The key absent: the default; present: true only for JSON true.
    static bool Json_getBool(const engine::JsonNode& tree, const char* key, bool defaultValue);

    // --- registry lookups (names compared byte for byte)
    int getSubNodeCount() const;
    // Index of the first pair of that name; -1 when none.
    int getSubNodeIndexByKey(const char* name) const;
    // Null when the index is out of range.
    engine::Node* getSubNodeByIndex(int index) const;
    engine::Node* getSubNode(const char* name) const { return getSubNodeByIndex(getSubNodeIndexByKey(name)); }
    // The name of the first pair holding the node; null when it is not registered.
    const char* getSubKeyByNode(engine::Node* node) const;
    const char* getSubKeyByIndex(int index) const;
    const std::string& getJsonFileName() const { return _jsonFileName; }

    // The registered node as T (a checked down-cast): null when absent or of another kind.
    template <class T>
    T* getSubNodeAs(const char* name) const {
        return dynamic_cast<T*>(getSubNode(name));
    }
    ZQBase* getSubBase(const char* name) const { return convertToZQBase(getSubNode(name)); }
    // Also image views and buttons.
    ZQSprite* getSubSprite(const char* name) const;
    // Also buttons.
    ZQSpriteImageView* getSubImageView(const char* name) const;
    // Also nested layouts.
    ZQLayer* getSubLayer(const char* name) const { return getSubNodeAs<ZQLayer>(name); }
    ZQButton* getSubButton(const char* name) const;
    // Either label kind.
    engine::Label* getSubLabel(const char* name) const;
    ZQLayerJson* getSubLayerJson(const char* name) const { return getSubNodeAs<ZQLayerJson>(name); }
    ZQSkeletonAnimation* getSubSkeleton(const char* name) const;
    // Scroll, list and page views.
    ZQScrollLayer* getSubScrollLayer(const char* name) const;
    engine::ParticleSystem* getSubParticle(const char* name) const;
    engine::TMXTiledMap* getSubTMXTiledMap(const char* name) const;

    // --- registry editing
    // Appends the pair; an existing pair of the name keeps winning the lookups.
    void addSubNode(const char* name, engine::Node* node);
    // The first pair of the name now holds node (node is not added to the scene); an unknown
    // name appends the pair.
    void setSubNode(const char* name, engine::Node* node);
    // Puts node in the place of the first node registered under name: it takes the old
    // node's name (and, with copyProperties, position, uniform scale, rotation, opacity and
    // colour), is added to the old node's parent with the old z order and tag, the old node is
    // removed with cleanup and the pair holds node. An old node without a parent only has its
    // pair swapped. Nothing for an unknown name or the registered node itself.
    void replaceSubNode(const char* name, engine::Node* node, bool copyProperties);
    // Removes the named node from its parent and erases its pair (later pairs move down).
    void removeSubNode(const char* name, bool cleanup);
    // The named node's click handler and feedback (0 none, 1 default, other: unchanged),
    // swallowing and priority; its ZQBase part, null when absent or not touchable.
    ZQBase* setSubNodeOnClick(const char* name, const TouchCallback& onClick, int clickEffect, int touchPriority,
                              bool swallow);

    // --- what the readers supply
    // A new node of the kind (file names for the kinds that need them: a skeleton's file and
    // atlas; horizontal chooses the scroll axis), or null.
    virtual engine::Node* createJsonNodeByType(const char* name, int type, const char* file1, const char* file2,
                                               bool horizontal);
    // Called after each node and its children are read.
    virtual void readJsonNodeCompleted(const char* name, engine::Node* node);
    virtual ZQActionTimeline* playAllAnimation(bool stopOthers, bool loop, engine::Node* target,
                                               const AnimationStarted& onStarted) = 0;
    virtual ZQActionTimeline* playAnimation(const char* name, bool stopOthers, bool loop, engine::Node* target,
                                            const AnimationStarted& onStarted) = 0;
    virtual ZQActionTimeline* playAnimationOnly(const char* name, bool stopOthers, bool loop, engine::Node* target,
                                                const AnimationStarted& onStarted);
    virtual ZQActionTimeline* playAnimationFramesOnly(const char* name, bool stopOthers, bool loop,
                                                      engine::Node* target, const AnimationStarted& onStarted);
    virtual ZQActionTimeline* playAnimationRelative(engine::Node* target, const char* name, bool stopOthers, bool loop,
                                                    const AnimationStarted& onStarted);
    virtual void stopAllAnimation() = 0;
    // Seconds.
    virtual float getAnimationDuration(const char* name) = 0;
    virtual ZQActionTimeline* getActionTimeline() const;
    // Stores the file name, removes every child with cleanup and empties the registry; the
    // readers call it first, so loading again starts from an empty layer.
    virtual bool initFromJson(const engine::JsonNode& root, const char* file);

protected:
    ZQLayerJson() = default;

    // The kind whose name the object's string member key holds exactly; none otherwise.
    template <size_t N>
    static int kindByName(const engine::JsonNode& object, const char* key, const KindName (&kinds)[N]) {
        return kindByName(object, key, kinds, N);
    }
    static int kindByName(const engine::JsonNode& object, const char* key, const KindName* kinds, size_t count);
    // Turns on cascading colour and opacity (a colour or opacity set on the node reaches its
    // children); null stays null.
    static engine::Node* cascading(engine::Node* node);

    // Applies the properties that replaceSubNode copies.
    static void copyNodeProperties(engine::Node* from, engine::Node* to);
    // A vertical list's rule: when the top edge of its first child (y plus height times one
    // minus anchor y) lies above the list's height, every child moves down by the difference
    // and framework children save their position again.
    static void alignListChildrenToTop(engine::Node* list);

private:
    struct SubNode {
        engine::Node* node = nullptr;
        engine::WeakRef<engine::Node> alive;
        bool destroyed() const { return node && !alive.get(); }
    };
    // Drops the pairs whose node has been destroyed.
    void dropDestroyedSubNodes() const;
    void eraseSubNode(size_t index) const;

    std::string _jsonFileName;
    mutable std::vector<std::string> _subNodeNames;
    mutable std::vector<SubNode> _subNodes;
};
