/*
 * Loads a layout file, picks the reader for its format and keeps the registry through which the
 * built nodes are found by name. create parses the file, lets the document's shape choose the
 * subclass and hands it the root; the subclass builds nodes through createJsonNodeByType and
 * records them with addSubNode. The registry is two vectors that share indices, names in one and
 * nodes with weak references in the other, so both must change together. Lookups by name first
 * drop pairs whose node has died, which can shift later indices.
 */
#include "framework/layout/ZQLayerJson.h"

#include "framework/utils/GameLog.h"
#include "framework/widgets/ZQButton.h"
#include "framework/layout/ZQLayerJson1x.h"
#include "framework/layout/ZQLayerJson2x.h"
#include "framework/widgets/ZQScrollLayer.h"
#include "framework/skeleton/ZQSkeletonAnimation.h"
#include "framework/skeleton/ZQSkeletonDataCache.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/sprite/ZQSpriteImageView.h"
#include "framework/utils/ZQUtilsDetail.h"

#include "engine/nodes/Label.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/tilemap/TMXTiledMap.h"
#include "engine/platform/FileUtils.h"

#include <algorithm>
#include <cstring>

namespace {

// A skeleton of the skeleton file and its atlas: on the skeleton data cache's data when it
// holds the file (the node then records both file names), else loaded through the cache.
engine::Node* skeletonNode(const char* skeletonFile, const char* atlasFile) {
    if (!skeletonFile || !*skeletonFile) return nullptr;
    if (ZQSkeletonData* data = ZQSkeletonDataCache::getInstance()->getSkeletonData(skeletonFile)) {
        ZQSkeletonAnimation* skeleton = ZQSkeletonAnimation::createWithData(data);
        if (skeleton) {
            skeleton->setSkeletonDataFile(skeletonFile);
            skeleton->setAtlasFile(atlasFile);
        }
        return skeleton;
    }
    return ZQSkeletonAnimation::createWithFile(skeletonFile, zq_detail::text(atlasFile), 1.0f);
}

bool sameName(const std::string& registered, const char* name, size_t length) {
    return registered.size() == length && std::memcmp(registered.data(), name, length) == 0;
}

}  // namespace

// ---------------------------------------------------------------- files

ZQLayerJson* ZQLayerJson::create(const char* file) {
    std::unique_ptr<engine::JsonTree> tree = readJsonFromFile(file);
    if (!tree) return nullptr;
    ZQLayerJson* layout = nullptr;
    if (isJson1x(tree->root())) {
        layout = new ZQLayerJson1x();
    } else {
        layout = new ZQLayerJson2x();
    }
    if (!layout->initFromJson(tree->root(), file)) {
        // Not yet autoreleased, so a failed layout is deleted here by hand.
        delete layout;
        game_log::error("ZQLayerJson::create", std::string("layout cannot be built: ") + zq_detail::text(file));
        return nullptr;
    }
    return engine::autoreleased(layout);
}

engine::Data ZQLayerJson::readJsonFileData(const char* file) {
    if (!file || !*file) return engine::Data();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(file);
    if (fullPath.empty()) return engine::Data();
    return files->getDataFromFile(fullPath);
}

std::unique_ptr<engine::JsonTree> ZQLayerJson::readJsonFromFile(const char* file) {
    engine::Data data = readJsonFileData(file);
    // Stays null both for missing bytes and for a failed parse, so one log call covers the two
    // cases.
    std::unique_ptr<engine::JsonTree> tree;
    if (!data.isNull()) {
        tree = engine::JsonTree::parse(std::move(data), file);
    }
    if (!tree) {
        game_log::error("ZQLayerJson::readJsonFromFile",
                            std::string("layout cannot be read or parsed: ") + zq_detail::text(file));
    }
    return tree;
}

bool ZQLayerJson::isJson1x(const engine::JsonNode& root) { return root.hasItem("widgetTree"); }

engine::JsonNode ZQLayerJson::Json_getItemAt(const engine::JsonNode& tree, int index) {
    return tree.at(index > 0 ? static_cast<size_t>(index) : 0);
}

bool ZQLayerJson::Json_getBool(const engine::JsonNode& tree, const char* key, bool defaultValue) {
    const engine::JsonNode item = tree.item(key ? key : "");
    // A value of another type counts as present: the number 1 gives false even when the default is
    // true.
    return item ? item.isTrue() : defaultValue;
}

// ---------------------------------------------------------------- registry

void ZQLayerJson::dropDestroyedSubNodes() const {
    // Runs from the back because erasing moves later pairs down: with pairs 1 and 2 of three dead,
    // 2 goes first and then 1, and no pair is skipped. The test before the decrement ends the loop
    // at 0 without acting on a wrapped index.
    for (size_t i = _subNodes.size(); i-- > 0;) {
        if (_subNodes[i].destroyed()) eraseSubNode(i);
    }
}

// Erases the same index in both vectors to keep names and nodes paired. It is const so that the
// const lookups can prune; the vectors are mutable for that.
void ZQLayerJson::eraseSubNode(size_t index) const {
    _subNodeNames.erase(_subNodeNames.begin() + static_cast<std::ptrdiff_t>(index));
    _subNodes.erase(_subNodes.begin() + static_cast<std::ptrdiff_t>(index));
}

int ZQLayerJson::getSubNodeCount() const {
    dropDestroyedSubNodes();
    return static_cast<int>(_subNodes.size());
}

int ZQLayerJson::getSubNodeIndexByKey(const char* name) const {
    if (!name) return -1;
    dropDestroyedSubNodes();
    const size_t length = std::strlen(name);
    for (size_t i = 0; i < _subNodeNames.size(); ++i) {
        if (sameName(_subNodeNames[i], name, length)) return static_cast<int>(i);
    }
    return -1;
}

engine::Node* ZQLayerJson::getSubNodeByIndex(int index) const {
    // The count call prunes before the range is checked, so the vector access below sees the same
    // length. The -1 of a failed name search ends here as null.
    if (index < 0 || index >= getSubNodeCount()) return nullptr;
    return _subNodes[static_cast<size_t>(index)].node;
}

// A pair holding null is never treated as destroyed, so asking for null can find such a pair. The
// returned text belongs to the registry and lasts only until the name list changes.
const char* ZQLayerJson::getSubKeyByNode(engine::Node* node) const {
    dropDestroyedSubNodes();
    for (size_t i = 0; i < _subNodes.size(); ++i) {
        if (_subNodes[i].node == node) return _subNodeNames[i].c_str();
    }
    return nullptr;
}

const char* ZQLayerJson::getSubKeyByIndex(int index) const {
    if (index < 0 || index >= getSubNodeCount()) return nullptr;
    return _subNodeNames[static_cast<size_t>(index)].c_str();
}

ZQSprite* ZQLayerJson::getSubSprite(const char* name) const { return getSubNodeAs<ZQSprite>(name); }

ZQSpriteImageView* ZQLayerJson::getSubImageView(const char* name) const {
    return getSubNodeAs<ZQSpriteImageView>(name);
}

ZQButton* ZQLayerJson::getSubButton(const char* name) const { return getSubNodeAs<ZQButton>(name); }

engine::Label* ZQLayerJson::getSubLabel(const char* name) const { return getSubNodeAs<engine::Label>(name); }

ZQScrollLayer* ZQLayerJson::getSubScrollLayer(const char* name) const { return getSubNodeAs<ZQScrollLayer>(name); }

ZQSkeletonAnimation* ZQLayerJson::getSubSkeleton(const char* name) const {
    return getSubNodeAs<ZQSkeletonAnimation>(name);
}

engine::ParticleSystem* ZQLayerJson::getSubParticle(const char* name) const {
    return getSubNodeAs<engine::ParticleSystem>(name);
}

engine::TMXTiledMap* ZQLayerJson::getSubTMXTiledMap(const char* name) const {
    return getSubNodeAs<engine::TMXTiledMap>(name);
}

// Keeps the raw pointer for comparing and returning, and a weak reference to tell when the node
// has died. A null node is stored as well.
void ZQLayerJson::addSubNode(const char* name, engine::Node* node) {
    _subNodeNames.emplace_back(zq_detail::text(name));
    _subNodes.push_back(SubNode{node, engine::WeakRef<engine::Node>(node)});
}

void ZQLayerJson::setSubNode(const char* name, engine::Node* node) {
    const int index = getSubNodeIndexByKey(name);
    if (index < 0) {
        addSubNode(name, node);
        return;
    }
    _subNodes[static_cast<size_t>(index)] = SubNode{node, engine::WeakRef<engine::Node>(node)};
}

// Anchor point, content size, visibility and z order are not copied here.
void ZQLayerJson::copyNodeProperties(engine::Node* from, engine::Node* to) {
    to->setPosition(from->getPosition());
    to->setScale(from->getScale());
    to->setRotation(from->getRotation());
    to->setOpacity(from->getOpacity());
    to->setColor(from->getColor());
}

void ZQLayerJson::replaceSubNode(const char* name, engine::Node* node, bool copyProperties) {
    const int index = getSubNodeIndexByKey(name);
    if (index < 0 || !node) return;
    engine::Node* old = _subNodes[static_cast<size_t>(index)].node;
    if (old == node) return;
    // The pair changes before the parent is looked at, so a detached old node is replaced in the
    // registry too.
    _subNodes[static_cast<size_t>(index)] = SubNode{node, engine::WeakRef<engine::Node>(node)};
    if (!old || !old->getParent()) return;
    node->setName(old->getName());
    if (copyProperties) copyNodeProperties(old, node);
    // Parent, z order and tag are read while the old node is still attached; it is removed last
    // because that can destroy it.
    old->getParent()->addChild(node, old->getLocalZOrder(), old->getTag());
    old->removeFromParentAndCleanup(true);
}

void ZQLayerJson::removeSubNode(const char* name, bool cleanup) {
    const int index = getSubNodeIndexByKey(name);
    if (index < 0) return;
    engine::Node* node = _subNodes[static_cast<size_t>(index)].node;
    if (!node) return;
    // The pair goes first, while the node is still alive; removal from the parent may release its
    // last reference.
    eraseSubNode(static_cast<size_t>(index));
    node->removeFromParentAndCleanup(cleanup);
}

ZQBase* ZQLayerJson::setSubNodeOnClick(const char* name, const TouchCallback& onClick, int clickEffect,
                                       int touchPriority, bool swallow) {
    ZQBase* base = getSubBase(name);
    if (!base) return nullptr;
    base->setOnClick(onClick);
    if (clickEffect == 0) {
        base->noClickMoveEffect();
    } else if (clickEffect == 1) {
        base->defaultClickMoveEffect();
    }
    base->setTouchSwallowsTouches(swallow);
    base->setTouchPriority(touchPriority);
    return base;
}

// ---------------------------------------------------------------- readers

int ZQLayerJson::kindByName(const engine::JsonNode& object, const char* key, const KindName* kinds, size_t count) {
    const engine::JsonNode name = object.item(key);
    if (!name.isString()) return JsonNodeTypeNone;
    const char* text = name.asCString("");
    for (size_t i = 0; i < count; ++i) {
        // The first byte tells most kinds apart without a call.
        if (text[0] == kinds[i].name[0] && std::strcmp(text, kinds[i].name) == 0) return kinds[i].kind;
    }
    return JsonNodeTypeNone;
}

engine::Node* ZQLayerJson::cascading(engine::Node* node) {
    if (node) {
        node->setCascadeColorEnabled(true);
        node->setCascadeOpacityEnabled(true);
    }
    return node;
}

// Example: a first child at y 300, 100 high with anchor 0.5, has its top at 350; in a list 320
// high each child moves down by 30. When the first top is at or below the list's height nothing
// moves. The saved positions are refreshed so they match the moved ones.
void ZQLayerJson::alignListChildrenToTop(engine::Node* list) {
    const engine::Vector<engine::Node*>& children = list->getChildren();
    if (children.empty()) return;
    const engine::Node* first = children.at(0);
    const float top = first->getPositionY() + first->getContentSize().height * (1.0f - first->getAnchorPoint().y);
    const float shift = top - list->getContentSize().height;
    if (!(shift > 0)) return;
    for (engine::Node* child : children) {
        child->setPositionY(child->getPositionY() - shift);
        if (ZQBase* base = convertToZQBase(child)) base->saveCurrentPosition();
    }
}

// Builds bare nodes that the reader fills in afterwards, so both label kinds start from the same
// empty label. The file names matter for skeletons and the axis for the three scroll kinds. Image
// views, particles, nested layouts and tile maps get null here, so a reader that supports them has
// to build them itself.
engine::Node* ZQLayerJson::createJsonNodeByType(const char*, int type, const char* file1, const char* file2,
                                                bool horizontal) {
    switch (type) {
        case JsonNodeTypeLayer:
            return ZQLayer::create();
        case JsonNodeTypeSprite:
            return ZQSprite::create();
        case JsonNodeTypeButton:
            return ZQButton::create();
        case JsonNodeTypeLabel:
        case JsonNodeTypeBMFont:
            return engine::Label::create();
        case JsonNodeTypeSpine:
            return skeletonNode(file1, file2);
        case JsonNodeTypeScrollView:
        case JsonNodeTypeListView:
        case JsonNodeTypePageView:
            if (horizontal) return ZQHScrollLayer::create();
            return ZQVScrollLayer::create();
        default:
            return nullptr;
    }
}

// An empty hook for subclasses; node can be null when a child could not be built.
void ZQLayerJson::readJsonNodeCompleted(const char*, engine::Node*) {}

// The timeline variants start nothing by default: they return null and do not call onStarted.
ZQActionTimeline* ZQLayerJson::playAnimationOnly(const char*, bool, bool, engine::Node*, const AnimationStarted&) {
    return nullptr;
}

ZQActionTimeline* ZQLayerJson::playAnimationFramesOnly(const char*, bool, bool, engine::Node*,
                                                       const AnimationStarted&) {
    return nullptr;
}

ZQActionTimeline* ZQLayerJson::playAnimationRelative(engine::Node*, const char*, bool, bool, const AnimationStarted&) {
    return nullptr;
}

ZQActionTimeline* ZQLayerJson::getActionTimeline() const { return nullptr; }

// Ignores the root and always succeeds; building nodes is the subclass's part. It has to run
// before the first addSubNode call of a load, since it clears the names and nodes.
bool ZQLayerJson::initFromJson(const engine::JsonNode&, const char* file) {
    _jsonFileName = zq_detail::text(file);
    removeAllChildrenWithCleanup(true);
    _subNodeNames.clear();
    _subNodes.clear();
    return true;
}
