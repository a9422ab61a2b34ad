#pragma once
// The reader of the UI editor's second layout format: "Content" / "Content" / "ObjectData"
// holds the node tree, "Animation" and "AnimationList" beside it the timeline.
//
//   ZQLayerJson2x* layout = ZQLayerJson2x::create("game/json/Nailpopup.json");
//   layout->playAnimation("show", true, false, nullptr, nullptr);
//
// Reading an object: its kind ("ctype") picks the kind's option reader, which runs first (on
// the node the factory made, or making the node itself); the node then gets its name and the
// general options and is registered; then its children are read and added at z 10, 20, 30...
// A "ctype" that no reader knows skips the object and what is below it (at the root only the
// children are read). Positions, scales, anchors, rotations and sizes are cut to two decimals
// toward zero.
//
// The option readers are virtual and call one another through their slots (the image-view
// reader runs the sprite reader, the button reader the image-view reader, the scroll-layer
// reader the layer reader), so a subclass's override takes effect everywhere.
//
// The loaded timeline is kept as loaded, bound to the layout and paused on frame 0; every play
// runs a clone of it tagged 32019 (ZQActionTimeline.h).
#include "framework/layout/ZQLayerJson.h"

struct PreloadJsonResourceInfo;

class ZQLayerJson2x : public ZQLayerJson {
public:
    // A nested layout may not include itself, directly or through others, nor nest deeper.
    static constexpr int kMaxNestingDepth = 16;

    // Null when the file cannot be read or parsed.
    static ZQLayerJson2x* create(const char* file);
    ZQLayerJson2x() = default;
    ~ZQLayerJson2x() override;

    virtual bool initFromJsonFile(const char* file);
    bool initFromJson(const engine::JsonNode& root, const char* file) override;
    engine::Node* createJsonNodeByType(const char* name, int type, const char* file1, const char* file2,
                                       bool horizontal) override;

    // The kind of an object by its "ctype".
    static int getJsonNodeType(const engine::JsonNode& object);

    // --- the layout preloader's scan (any thread, no state): the pictures, skeletons (with
    // their atlas pages) and nested layouts the document names. Files must exist, except
    // nested layouts, which are taken as named. Objects marked "EditorOnly" or "LayoutOnly"
    // (sprites, skeletons) are passed over with their children.
    static void parseJsonPreloadRoot(PreloadJsonResourceInfo* record, const engine::JsonNode& root);
    static void parseJsonPreloadNode(PreloadJsonResourceInfo* record, const engine::JsonNode& object);
    // The "Path" of the object's member key into the pictures.
    static void parseJsonPreloadNodeFilePath(PreloadJsonResourceInfo* record, const engine::JsonNode& object,
                                             const char* key);
    // The pictures of the texture keyframes.
    static void parseJsonPreloadNodeAnimations(PreloadJsonResourceInfo* record, const engine::JsonNode& timelines);

    // --- timeline
    ZQActionTimeline* getActionTimeline() const override { return _timeline; }
    // The whole timeline.
    ZQActionTimeline* playAllAnimation(bool stopOthers, bool loop, engine::Node* target,
                                       const AnimationStarted& onStarted) override;
    // A named range; a null or empty name plays the whole timeline without calling onStarted.
    ZQActionTimeline* playAnimation(const char* name, bool stopOthers, bool loop, engine::Node* target,
                                    const AnimationStarted& onStarted) override;
    // A named range with the tracks outside it dropped.
    ZQActionTimeline* playAnimationOnly(const char* name, bool stopOthers, bool loop, engine::Node* target,
                                        const AnimationStarted& onStarted) override;
    // A named range with the tracks and the keyframes outside it dropped.
    ZQActionTimeline* playAnimationFramesOnly(const char* name, bool stopOthers, bool loop, engine::Node* target,
                                              const AnimationStarted& onStarted) override;
    virtual ZQActionTimeline* playAnimationFramesOnly(const char* name, bool stopOthers, bool loop,
                                                      engine::Node* target, const AnimationStarted& onStarted,
                                                      bool dropFrames);
    // On target, every position keyframe moved by target's position; null name: the whole
    // timeline, otherwise the range with the tracks and keyframes outside it dropped.
    ZQActionTimeline* playAnimationRelative(engine::Node* target, const char* name, bool stopOthers, bool loop,
                                            const AnimationStarted& onStarted) override;
    // Ends every play running on the layout (not those running on other targets).
    void stopAllAnimation() override;
    float getAnimationDuration(const char* name) override;

    // --- option readers: those given a node apply options to it and return it (null: skip
    // the object, another node: it stands in its place); those given a name make the node.
    virtual engine::Node* readJsonNodeOptionsGeneral(const engine::JsonNode& object, engine::Node* node, int kind);
    virtual engine::Node* readJsonNodeOptionsLayer(const engine::JsonNode& object, engine::Node* node);
    virtual engine::Node* readJsonNodeOptionsSprite(const engine::JsonNode& object, engine::Node* node);
    virtual engine::Node* readJsonNodeOptionsImageView(const engine::JsonNode& object, engine::Node* node);
    virtual engine::Node* readJsonNodeOptionsButton(const engine::JsonNode& object, engine::Node* node);
    virtual engine::Node* readJsonNodeOptionsParticle(const engine::JsonNode& object, const char* name);
    virtual engine::Node* readJsonNodeOptionsSpine(const engine::JsonNode& object, const char* name);
    virtual engine::Node* readJsonNodeOptionsLabel(const engine::JsonNode& object, engine::Node* node);
    virtual engine::Node* readJsonNodeOptionsBMFont(const engine::JsonNode& object, engine::Node* node);
    virtual engine::Node* readJsonNodeOptionsScrollLayer(const engine::JsonNode& object, const char* name, int kind);
    virtual engine::Node* readJsonNodeOptionsTMXTiledMap(const engine::JsonNode& object, const char* name);
    virtual engine::Node* readJsonNodeOptionsLayerJson(const engine::JsonNode& object, engine::Node* node);

protected:
    // Reads one object's options into node (or the node its kind makes) and registers it;
    // kind receives the object's kind.
    engine::Node* readJsonNodeOptions(const engine::JsonNode& object, engine::Node* node, int* kind);
    // The child object built, read with its subtree, or null.
    engine::Node* createAndReadJsonNode(const engine::JsonNode& object);
    // The object read into node, then its children.
    engine::Node* readJsonNode(const engine::JsonNode& object, engine::Node* node);

    // The scroll axis of a scroll, list or page view: horizontal unless its direction key is
    // exactly "Vertical".
    static bool isScrollHorizontal(const engine::JsonNode& object, int kind);

private:
    // readJsonNodeOptions once the kind is known; the kind may become none (see there).
    engine::Node* readKindOptions(const engine::JsonNode& object, engine::Node* node, int* kindInOut);
    // The option reader of the kind.
    engine::Node* readOptionsOfKind(const engine::JsonNode& object, engine::Node* node, int kind, const char* name);
    engine::Node* readSubtree(const engine::JsonNode& object, engine::Node* node, int kind);
    void readChildren(const engine::JsonNode& object, engine::Node* node, int kind);
    ZQActionTimeline* startPlay(const char* name, bool stopOthers, bool loop, engine::Node* target,
                                const AnimationStarted& onStarted, int restrictMode, bool relative);

    ZQActionTimeline* _timeline = nullptr;
};
