#pragma once
// The reader of the UI editor's first layout format, recognised by its top-level
// "widgetTree": nodes with a "classname", an "options" object and "children"; positions
// count from the parent's anchor point; images may come from sprite sheets ("textures" and
// "texturesPng" beside the layout file); animations are per-node sequences of move, rotate,
// scale and fade steps kept by name (ZQJsonAnimation). Values are used as read.
//
// The timeline operations of the second format beyond plain play and stop return null here.
#include "framework/layout/ZQJsonAnimation.h"
#include "framework/layout/ZQLayerJson.h"

struct PreloadJsonResourceInfo;

#include <map>
#include <memory>
#include <string>

class ZQLayerJson1x : public ZQLayerJson {
public:
    static ZQLayerJson1x* create(const char* file);
    ZQLayerJson1x() = default;

    virtual void stopAnimation(const char* name);
    // Unknown name: false.
    virtual bool isAnimationLoop(const char* name);
    virtual bool isAnimationPlaying(const char* name);
    virtual bool initFromJsonFile(const char* file);

    engine::Node* createJsonNodeByType(const char* name, int type, const char* file1, const char* file2,
                                       bool horizontal) override;
    // Plays every animation in name order; null.
    ZQActionTimeline* playAllAnimation(bool stopOthers, bool loop, engine::Node* target,
                                       const AnimationStarted& onStarted) override;
    // Plays the named animation (its loop flag comes from the file); null.
    ZQActionTimeline* playAnimation(const char* name, bool stopOthers, bool loop, engine::Node* target,
                                    const AnimationStarted& onStarted) override;
    void stopAllAnimation() override;
    // Seconds; 0 for a null or unknown name.
    float getAnimationDuration(const char* name) override;
    bool initFromJson(const engine::JsonNode& root, const char* file) override;

    // The kind of an object by its "classname".
    static int getJsonNodeType(const engine::JsonNode& object);
    bool isSpriteFrameMode() const { return _spriteFrameMode; }

    // --- the layout preloader's scan (any thread, no state). With sprite sheets (as many
    // "textures" as "texturesPng", at least one) the sheets' pictures, beside the layout file,
    // and the skeletons of the tree; otherwise the pictures and skeletons of the tree.
    static void parseJsonPreloadRoot(PreloadJsonResourceInfo* record, const engine::JsonNode& root,
                                     const std::string& file);
    static void parseJsonPreloadNode(PreloadJsonResourceInfo* record, const engine::JsonNode& object,
                                     bool skeletonsOnly);

    // The easing of a step by its "tweenType" (null for none), applied to the step.
    static engine::ActionInterval* easeStep(engine::ActionInterval* step, int tweenType);

private:
    // The JSON object that a skeleton's "customProperty" text holds, when it names both its
    // "JsonFile" and its "AtlasFile"; null otherwise.
    static std::unique_ptr<engine::JsonTree> skeletonProperties(const engine::JsonNode& options);
    void loadSpriteSheets(const engine::JsonNode& root, const std::string& folder);
    // The object's kind and common options applied to node (or the node its kind makes),
    // registered; null when the object is skipped.
    engine::Node* readNode(const engine::JsonNode& object, engine::Node* node, int kind);
    engine::Node* readKindOptions(const engine::JsonNode& options, engine::Node* node, int kind, const char* name);
    // A skeleton from the files, skin and animation of "customProperty"; null when it does
    // not name both files or they do not load.
    engine::Node* readSkeleton(const engine::JsonNode& options, const char* name);
    void readCommonOptions(const engine::JsonNode& options, engine::Node* node);
    void readChildren(const engine::JsonNode& object, engine::Node* node, int kind);
    void applyImage(ZQSprite* sprite, const std::string& image);
    void readAnimations(const engine::JsonNode& root);
    engine::Action* buildNodeAction(const engine::JsonNode& frames, engine::Node* node, float unitTime, bool loop,
                                    int tag, float* duration);

    bool _spriteFrameMode = false;
    std::map<std::string, std::unique_ptr<ZQJsonAnimation>> _animations;
};
