// The second-format reader: the node tree, the factory, the general options and the timeline
// plays. The kind option readers are in ZQLayerJson2xOptions.cpp.
#include "framework/layout/ZQLayerJson2x.h"

#include "framework/utils/GameLog.h"
#include "framework/layout/ZQActionTimeline.h"
#include "framework/layout/ZQLayoutValues.h"
#include "framework/widgets/ZQScrollLayer.h"
#include "framework/sprite/ZQSpriteImageView.h"
#include "framework/utils/ZQUtilsDetail.h"

#include "engine/math/Geometry.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/tilemap/TMXTiledMap.h"
#include "engine/platform/FileUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

using engine::JsonNode;
using engine::Node;
using zq_layout::readCutFloat;
using zq_layout::readPairWithin;

namespace {

// Several names may share one kind. A kind added here also needs a case in readOptionsOfKind, or
// it falls to the scroll layer reader there; if its reader makes the node itself, it must be
// listed in makesOwnNode too.
constexpr ZQLayerJson2x::KindName kKinds[] = {
    {"PanelObjectData", JsonNodeTypeLayer},
    {"LayerObjectData", JsonNodeTypeLayer},
    {"SingleNodeObjectData", JsonNodeTypeLayer},
    {"SpriteObjectData", JsonNodeTypeSprite},
    {"KXSpriteObjectData", JsonNodeTypeSprite},
    {"ButtonObjectData", JsonNodeTypeButton},
    {"TextObjectData", JsonNodeTypeLabel},
    {"KXSpineObjectData", JsonNodeTypeSpine},
    {"TextBMFontObjectData", JsonNodeTypeBMFont},
    {"ScrollViewObjectData", JsonNodeTypeScrollView},
    {"ListViewObjectData", JsonNodeTypeListView},
    {"PageViewObjectData", JsonNodeTypePageView},
    {"ImageViewObjectData", JsonNodeTypeImageView},
    {"ParticleObjectData", JsonNodeTypeParticle},
    {"ProjectNodeObjectData", JsonNodeTypeLayerJson},
    {"GameMapObjectData", JsonNodeTypeTMXTiledMap},
};

// Kinds whose option reader makes the node itself.
bool makesOwnNode(int kind) {
    // Must agree with readOptionsOfKind: for a kind listed here createAndReadJsonNode creates
    // nothing and passes a null node down, and the kind's reader takes the name or kind instead of
    // a node.
    switch (kind) {
        case JsonNodeTypeSpine:
        case JsonNodeTypeScrollView:
        case JsonNodeTypeListView:
        case JsonNodeTypePageView:
        case JsonNodeTypeParticle:
        case JsonNodeTypeTMXTiledMap:
            return true;
        default:
            return false;
    }
}

// The layouts being read, outermost first, so that a nested layout cannot include itself.
std::vector<std::string>& layoutsBeingRead() {
    // One stack shared by all layouts, since a nested layout is a separate ZQLayerJson2x and could
    // not see its ancestors through a member.
    static std::vector<std::string> files;
    return files;
}

std::string layoutIdentity(const char* file) {
    // The full path makes two spellings of one file compare equal; a file that cannot be resolved
    // is compared by the name it was given.
    const std::string name = zq_detail::text(file);
    const std::string fullPath = engine::FileUtils::getInstance()->fullPathForFilename(name);
    return fullPath.empty() ? name : fullPath;
}

class LayoutReadScope {
public:
    // The pop in the destructor keeps the stack balanced however the read ends. Copying is deleted
    // because a copy would pop an entry it never pushed.
    explicit LayoutReadScope(const char* file) { layoutsBeingRead().push_back(layoutIdentity(file)); }
    ~LayoutReadScope() { layoutsBeingRead().pop_back(); }
    LayoutReadScope(const LayoutReadScope&) = delete;
    LayoutReadScope& operator=(const LayoutReadScope&) = delete;
};

}  // namespace

// ---------------------------------------------------------------- creation

ZQLayerJson2x* ZQLayerJson2x::create(const char* file) {
    return engine::createWithInit<ZQLayerJson2x>(
        [file](ZQLayerJson2x* layout) { return layout->initFromJsonFile(file); });
}

ZQLayerJson2x::~ZQLayerJson2x() {
    // Gives back the reference that initFromJson retained.
    if (_timeline) _timeline->release();
}

bool ZQLayerJson2x::initFromJsonFile(const char* file) {
    const std::unique_ptr<engine::JsonTree> tree = readJsonFromFile(file);
    return tree && initFromJson(tree->root(), file);
}

bool ZQLayerJson2x::initFromJson(const JsonNode& root, const char* file) {
    if (!ZQLayer::init()) return false;
    ZQLayerJson::initFromJson(root, file);
    // A layout may be read again, so the timeline of the earlier read is released before a new one
    // is stored.
    if (_timeline) {
        _timeline->release();
        _timeline = nullptr;
    }
    // Must be open before the tree is read: readJsonNodeOptionsLayerJson checks this stack to
    // refuse a nested layout that is already being read.
    const LayoutReadScope scope(file);
    const zq_layout::ReadingFile reading(getJsonFileName());
    const JsonNode content = root.item("Content").item("Content");
    const JsonNode objectData = content.item("ObjectData");
    // The root object is applied to this layout itself rather than to a new child, which is why
    // the readers below compare their node with this.
    if (objectData) readJsonNode(objectData, this);
    // The member timeline is a template: startPlay runs clones of it. It is retained to outlive
    // this call, and it is moved to frame 0 only now because the nodes it animates must already be
    // in the tree.
    _timeline = ZQActionTimeline::createActionTimeline(content);
    if (_timeline) {
        _timeline->setTag(kTimelineActionTag);
        _timeline->retain();
        _timeline->gotoFrame(this, 0);
    }
    // A layout without an object tree or a timeline still counts as read; the play methods then
    // return null.
    return true;
}

engine::Node* ZQLayerJson2x::createJsonNodeByType(const char* name, int type, const char* file1, const char* file2,
                                                  bool horizontal) {
    Node* node = nullptr;
    switch (type) {
        case JsonNodeTypeImageView:
            node = engine::createWith<ZQSpriteImageView>();
            break;
        case JsonNodeTypeLayerJson:
            // The nested layout starts out empty; its file is loaded later, when
            // readJsonNodeOptionsLayerJson gets the node.
            node = engine::createWith<ZQLayerJson2x>();
            break;
        case JsonNodeTypeParticle:
            node = engine::ParticleSystem::create(zq_detail::text(file1));
            break;
        case JsonNodeTypeTMXTiledMap:
            node = engine::TMXTiledMap::create(zq_detail::text(file1));
            break;
        default:
            node = ZQLayerJson::createJsonNodeByType(name, type, file1, file2, horizontal);
            break;
    }
    return cascading(node);
}

int ZQLayerJson2x::getJsonNodeType(const JsonNode& object) { return kindByName(object, "ctype", kKinds); }

// ---------------------------------------------------------------- the tree

Node* ZQLayerJson2x::readJsonNodeOptions(const JsonNode& object, Node* node, int* kindOut) {
    *kindOut = getJsonNodeType(object);
    // The kind handed back can be JsonNodeTypeNone for a known "ctype", when the node is this
    // layout and the kind would make its own node.
    return readKindOptions(object, node, kindOut);
}

// The order matters: the kind's reader runs first and may return a different node from the one
// passed in, then the name, the general options and the registration go to that result. Null means
// the object is skipped together with its children.
Node* ZQLayerJson2x::readKindOptions(const JsonNode& object, Node* node, int* kindInOut) {
    // A root of a kind that makes its own node contributes only its children.
    if (node == this && makesOwnNode(*kindInOut)) *kindInOut = JsonNodeTypeNone;
    const int kind = *kindInOut;
    // The node comes back unnamed and unregistered, but not null, so readSubtree still reads the
    // children into it.
    if (kind == JsonNodeTypeNone) return node;
    const char* name = object.getCString("Name", "");
    Node* result = readOptionsOfKind(object, node, kind, name);
    if (!result) return nullptr;
    result->setName(name);
    result = readJsonNodeOptionsGeneral(object, result, kind);
    // The layout is not registered as a sub node of itself.
    if (result && result != this) addSubNode(name, result);
    return result;
}

Node* ZQLayerJson2x::readOptionsOfKind(const JsonNode& object, Node* node, int kind, const char* name) {
    switch (kind) {
        case JsonNodeTypeLayer:
            return readJsonNodeOptionsLayer(object, node);
        case JsonNodeTypeSprite:
            return readJsonNodeOptionsSprite(object, node);
        case JsonNodeTypeButton:
            return readJsonNodeOptionsButton(object, node);
        case JsonNodeTypeLabel:
            return readJsonNodeOptionsLabel(object, node);
        case JsonNodeTypeSpine:
            return readJsonNodeOptionsSpine(object, name);
        case JsonNodeTypeBMFont:
            return readJsonNodeOptionsBMFont(object, node);
        case JsonNodeTypeImageView:
            return readJsonNodeOptionsImageView(object, node);
        case JsonNodeTypeParticle:
            return readJsonNodeOptionsParticle(object, name);
        case JsonNodeTypeLayerJson:
            return readJsonNodeOptionsLayerJson(object, node);
        case JsonNodeTypeTMXTiledMap:
            return readJsonNodeOptionsTMXTiledMap(object, name);
        default:
            return readJsonNodeOptionsScrollLayer(object, name, kind);
    }
}

Node* ZQLayerJson2x::createAndReadJsonNode(const JsonNode& object) {
    const int kind = getJsonNodeType(object);
    // An object of unknown kind is dropped with its whole subtree, unlike in readJsonNode, where
    // the node already exists and still receives the children.
    if (kind == JsonNodeTypeNone) return nullptr;
    const char* name = object.getCString("Name", "");
    Node* node = nullptr;
    if (!makesOwnNode(kind)) {
        node = createJsonNodeByType(name, kind, "", "", false);
        if (!node) return nullptr;
    }
    node = readSubtree(object, node, kind);
    // Called once the whole subtree is in place, but before readChildren adds the node to its
    // parent.
    if (node) readJsonNodeCompleted(name, node);
    return node;
}

Node* ZQLayerJson2x::readJsonNode(const JsonNode& object, Node* node) {
    return readSubtree(object, node, getJsonNodeType(object));
}

Node* ZQLayerJson2x::readSubtree(const JsonNode& object, Node* node, int kind) {
    // The kind may be reset here, and readChildren must see the new value. For a root
    // "ListViewObjectData" it becomes JsonNodeTypeNone, so the children join this layout without
    // being aligned as list items.
    Node* result = readKindOptions(object, node, &kind);
    if (result) readChildren(object, result, kind);
    return result;
}

void ZQLayerJson2x::readChildren(const JsonNode& object, Node* node, int kind) {
    int z = 0;
    const JsonNode children = object.item("Children");
    node->reserveChildren(node->getChildrenCount() + children.size());
    for (const JsonNode childObject : children) {
        Node* child = createAndReadJsonNode(childObject);
        if (!child) continue;
        // Counted only for children that were made: if the second of three is skipped, the first
        // gets z 10 and the third z 20. File order is thus drawing order, with nine free values
        // between neighbours.
        z += 10;
        node->addChild(child, z);
        ZQBase* base = convertToZQBase(child);
        if (!base) continue;
        // Comes after the child's options have been applied and it has joined its parent, so the
        // saved state is the one read from the file.
        base->saveCurrentProperties();
        // A scroll, list or page view (a layer of the framework) takes its items from its children.
        if (base->getZQInstanceType() != ZQBase::kInstanceLayer) continue;
        // The child's own children were added before createAndReadJsonNode returned, so they are
        // there to be taken as items. The clip setting it already has is passed back in.
        if (auto* scroll = dynamic_cast<ZQScrollLayer*>(child)) scroll->initWithSubNodes(scroll->isClipAreaEnabled());
    }
    if (kind != JsonNodeTypeListView) return;
    auto* scroll = dynamic_cast<ZQScrollLayer*>(node);
    // The live node's direction is preferred; the JSON is consulted only when the node is not a
    // ZQScrollLayer.
    const bool horizontal = scroll ? scroll->isHScrollbox() : isScrollHorizontal(object, kind);
    if (!horizontal) alignListChildrenToTop(node);
}

bool ZQLayerJson2x::isScrollHorizontal(const JsonNode& object, int kind) {
    const char* key = kind == JsonNodeTypeScrollView ? "ScrollDirectionType" : "DirectionType";
    // Only the exact text "Vertical" is vertical; any other value counts as horizontal.
    return object.getString(key) != "Vertical";
}

Node* ZQLayerJson2x::readJsonNodeOptionsLayerJson(const JsonNode& object, Node* node) {
    auto* nested = dynamic_cast<ZQLayerJson2x*>(node);
    const std::string path = zq_layout::readPath(object, "FileData");
    // Without a path the node stays in the tree as an empty layout.
    if (!nested || path.empty()) return node;
    // A root object of this kind would load another file into the layout being read.
    if (nested == this) {
        game_log::error("ZQLayerJson2x::readJsonNodeOptionsLayerJson",
                        "the root object cannot be a nested layout: " + path + " in " + getJsonFileName());
        return node;
    }
    const std::vector<std::string>& reading = layoutsBeingRead();
    // The stack includes the layout being read now. If A nests B and B names A, the stack holds A
    // and B, A is found, and the inner node stays empty. Two siblings may use the same file,
    // because the first one's entry is popped before the second is read.
    if (reading.size() >= static_cast<size_t>(kMaxNestingDepth) ||
        std::find(reading.begin(), reading.end(), layoutIdentity(path.c_str())) != reading.end()) {
        game_log::error("ZQLayerJson2x::readJsonNodeOptionsLayerJson",
                            "nested layout includes itself or nests too deep: " + path + " in " + getJsonFileName());
        return node;
    }
    // The result is not checked: after a failed load the node still takes its place in the tree.
    // The nested file's root options are applied to the node here, and the outer object's name and
    // general options follow in readKindOptions, so the outer ones prevail.
    nested->initFromJsonFile(path.c_str());
    return node;
}

// ---------------------------------------------------------------- general options

Node* ZQLayerJson2x::readJsonNodeOptionsGeneral(const JsonNode& object, Node* node, int kind) {
    if (!node) return nullptr;
    node->setTag(object.getInt("Tag", -1));
    using zq_layout::kMaxCoordinate;
    using zq_layout::kMaxScale;
    // The format stores the anchor's two components under the keys "ScaleX" and "ScaleY", just as
    // it does for the scale.
    const engine::Vec2 anchor = readPairWithin(object, "AnchorPoint", "ScaleX", "ScaleY", 0, true, -kMaxScale, kMaxScale);
    node->setAnchorPoint(anchor);
    // With an anchor of (0.5, 0.5) the position then refers to the layer's centre. With a zero
    // anchor the flag is left as it was.
    if (kind == JsonNodeTypeLayer && anchor != engine::Vec2::ZERO) node->setIgnoreAnchorPointForPosition(false);
    node->setPosition(readPairWithin(object, "Position", "X", "Y", 0, true, -kMaxCoordinate, kMaxCoordinate));
    const engine::Vec2 scale = readPairWithin(object, "Scale", "ScaleX", "ScaleY", 1, true, -kMaxScale, kMaxScale);
    node->setScaleX(scale.x);
    node->setScaleY(scale.y);
    node->setRotation(readCutFloat(object, "Rotation", 0));
    const float skewX = readCutFloat(object, "RotationSkewX", 0);
    float skewY = readCutFloat(object, "RotationSkewY", 0);
    // Skews that nearly agree are made equal, which amounts to a plain rotation: 30 and 30.2 both
    // become 30, while 30 and 30.25 stay apart because the comparison is strict.
    if (std::fabs(skewX - skewY) < 0.25f) skewY = skewX;
    node->setRotationSkewX(skewX);
    node->setRotationSkewY(skewY);
    // Labels keep whatever colour their option reader, which has already run, left them with.
    if (kind != JsonNodeTypeLabel) node->setColor(zq_layout::readColor(object, "CColor"));
    node->setVisible(Json_getBool(object, "VisibleForFrame", true));
    node->setOpacity(zq_layout::readByte(object, "Alpha", 255));
    const int actionTag = object.getInt("ActionTag", 0);
    ZQBase* base = convertToZQBase(node);
    if (!base) {
        // The tag itself is stored in the pointer value, not an address, so this user data must
        // not be dereferenced or freed.
        node->setUserData(reinterpret_cast<void*>(static_cast<intptr_t>(actionTag)));
        return node;
    }
    const char* userData = object.getCString("UserData", "");
    // An empty text is written only when it has an old one to clear.
    if (*userData || !base->getUserString().empty()) base->setUserString(userData);
    base->setAnimationActionTag(actionTag);
    // The mere presence of the key makes the node clickable; its value is not read here.
    if (object.hasItem("CallBackName")) {
        base->setTouchSwallowsTouches(true);
        base->setClickAble(true);
        base->noClickMoveEffect();
        // The touch area needs the final content size, so the kind's options must have been
        // applied before this.
        const engine::Size& size = node->getContentSize();
        base->setCustomizeTouchRect(engine::Rect(0, 0, size.width, size.height), true);
    }
    return node;
}

// ---------------------------------------------------------------- timeline plays

namespace {
// startPlay narrows the clone for both drop modes; they differ only in the flag passed to
// removeOtherAnimationTimeline.
enum RestrictMode { kWholeRanges = 0, kDropTracks = 1, kDropFrames = 2 };
}  // namespace

// Common path of all the plays: it stops what is running if asked, clones the timeline, narrows
// the clone, runs it on the target or on this layout, and only then gives it its range. Null
// without a timeline, or for a relative play without a target.
ZQActionTimeline* ZQLayerJson2x::startPlay(const char* name, bool stopOthers, bool loop, Node* target,
                                           const AnimationStarted& onStarted, int restrictMode, bool relative) {
    if (!_timeline || (relative && !target)) return nullptr;
    if (stopOthers) {
        if (relative) {
            // A relative play clears every action on the target, including ones that did not come
            // from a timeline.
            target->stopAllActions();
        } else {
            stopAllAnimation();
            _timeline->stopAllNodeAction(this);
        }
    }
    const bool named = name && *name;
    // Each play works on its own clone, so dropping tracks or setting a target leaves _timeline
    // whole for the next play.
    ZQActionTimeline* play = _timeline->clone();
    // stopAllAnimation finds plays by this tag.
    play->setTag(kTimelineActionTag);
    // Without a name there is no animation to single out, so the clone keeps everything whatever
    // the mode.
    if (named && restrictMode != kWholeRanges) play->removeOtherAnimationTimeline(name, restrictMode == kDropFrames);
    if (target) {
        play->setAnimationTarget(target);
        // Done before the clone runs, so that the target is still where it stood when the play was
        // requested.
        if (relative) play->setPositionFrameRelative(target);
        target->runAction(play);
    } else {
        runAction(play);
    }
    // The callback comes before the play gets its range, so the caller can set up the clone before
    // playback is started.
    if (onStarted) onStarted(play);
    if (named) {
        play->play(name, loop);
    } else {
        // An unnamed play covers the whole timeline, from frame 0 to its duration.
        play->gotoFrameAndPlay(0, play->getDuration(), loop);
    }
    // Not retained for the caller: the action belongs to the node that runs it, so keeping the
    // pointer beyond the play needs a retain.
    return play;
}

ZQActionTimeline* ZQLayerJson2x::playAllAnimation(bool stopOthers, bool loop, Node* target,
                                                  const AnimationStarted& onStarted) {
    return startPlay(nullptr, stopOthers, loop, target, onStarted, kWholeRanges, false);
}

ZQActionTimeline* ZQLayerJson2x::playAnimation(const char* name, bool stopOthers, bool loop, Node* target,
                                               const AnimationStarted& onStarted) {
    if (!name || !*name) return startPlay(nullptr, stopOthers, loop, target, nullptr, kWholeRanges, false);
    return startPlay(name, stopOthers, loop, target, onStarted, kWholeRanges, false);
}

ZQActionTimeline* ZQLayerJson2x::playAnimationOnly(const char* name, bool stopOthers, bool loop, Node* target,
                                                   const AnimationStarted& onStarted) {
    return playAnimationFramesOnly(name, stopOthers, loop, target, onStarted, false);
}

ZQActionTimeline* ZQLayerJson2x::playAnimationFramesOnly(const char* name, bool stopOthers, bool loop, Node* target,
                                                         const AnimationStarted& onStarted) {
    return playAnimationFramesOnly(name, stopOthers, loop, target, onStarted, true);
}

ZQActionTimeline* ZQLayerJson2x::playAnimationFramesOnly(const char* name, bool stopOthers, bool loop, Node* target,
                                                         const AnimationStarted& onStarted, bool dropFrames) {
    // The flag picks between playAnimationOnly, which passes false, and the public
    // playAnimationFramesOnly, which passes true.
    return startPlay(name, stopOthers, loop, target, onStarted, dropFrames ? kDropFrames : kDropTracks, false);
}

ZQActionTimeline* ZQLayerJson2x::playAnimationRelative(Node* target, const char* name, bool stopOthers, bool loop,
                                                       const AnimationStarted& onStarted) {
    return startPlay(name, stopOthers, loop, target, onStarted, kDropFrames, true);
}

// Reaches plays that run on this layout. A play given another target carries the same tag but runs
// on that node, so it has to be stopped there.
void ZQLayerJson2x::stopAllAnimation() { stopAllActionsByTag(kTimelineActionTag); }

float ZQLayerJson2x::getAnimationDuration(const char* name) {
    return _timeline ? _timeline->getAnimationDuration(name) : 0.0f;
}
