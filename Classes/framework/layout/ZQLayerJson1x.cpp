/*
 * Builds a layer from a first-format document: the sprite sheets are loaded, then the widget tree
 * becomes nodes, then the animations are tied to those nodes. For a child object, readChildren
 * creates a node or leaves that to readKindOptions, readNode applies the options and registers it,
 * and its own children follow before it joins its parent. The order matters, because images depend
 * on the sprite sheet mode, child positions on the parent's size and anchor, and animations on the
 * registry. Playing hands over to the stored ZQJsonAnimation objects by name.
 */
#include "framework/layout/ZQLayerJson1x.h"

#include "framework/layout/ZQLayoutValues.h"
#include "framework/widgets/ZQButton.h"
#include "framework/widgets/ZQScrollLayer.h"
#include "framework/skeleton/ZQSkeletonAnimation.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/utils/ZQUtilsDetail.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/timeline/Keyframe.h"

#include <algorithm>
#include <vector>

using engine::JsonNode;
using engine::Node;
using zq_layout::kMaxCoordinate;
using zq_layout::kMaxScale;
using zq_layout::readFloatWithin;

namespace {

// Class names are matched exactly. One that is not in this table gives JsonNodeTypeNone, and
// readChildren then skips that object with all its children.
constexpr ZQLayerJson1x::KindName kKinds[] = {
    {"Panel", JsonNodeTypeLayer},           {"ImageView", JsonNodeTypeSprite},  {"Button", JsonNodeTypeButton},
    {"Label", JsonNodeTypeLabel},           {"KXSpineView", JsonNodeTypeSpine}, {"LabelBMFont", JsonNodeTypeBMFont},
    {"ScrollView", JsonNodeTypeScrollView}, {"ListView", JsonNodeTypeListView}, {"PageView", JsonNodeTypePageView},
};

// For these kinds creation needs values from the options, a skeleton's files or a scroll
// direction, so readChildren passes a null node and readKindOptions makes it.
bool makesOwnNode(int kind) {
    return kind == JsonNodeTypeSpine || kind == JsonNodeTypeScrollView || kind == JsonNodeTypeListView ||
           kind == JsonNodeTypePageView;
}

// The offset from a node's origin to its anchor point: where the first format's positions of
// its children count from.
engine::Vec2 anchorOffset(const Node* node) {
    // A node 200 by 100 with anchor (0.5, 0.5) gives (100, 50).
    if (!node) return engine::Vec2::ZERO;
    const engine::Size& size = node->getContentSize();
    return engine::Vec2(size.width * node->getAnchorPoint().x, size.height * node->getAnchorPoint().y);
}

engine::Color3B readRGB(const JsonNode& options, const char* r, const char* g, const char* b) {
    const auto channel = [&options](const char* key) {
        // Keeps the low eight bits instead of clamping: 256 becomes 0 and -1 becomes 255. The step
        // through unsigned keeps negative input well defined. A missing channel is 255, so missing
        // colours come out white.
        return static_cast<uint8_t>(static_cast<unsigned>(options.getInt(key, 255)) & 0xFFu);
    };
    return engine::Color3B(channel(r), channel(g), channel(b));
}

uint8_t readOpacity(const JsonNode& options) {
    return static_cast<uint8_t>(static_cast<unsigned>(options.getInt("opacity", 255)) & 0xFFu);
}

engine::Size readWidthHeight(const JsonNode& options) {
    return engine::Size(readFloatWithin(options, "width", 0, 0, kMaxCoordinate),
                        readFloatWithin(options, "height", 0, 0, kMaxCoordinate));
}

float readCoordinate(const JsonNode& options, const char* key) {
    return readFloatWithin(options, key, 0, -kMaxCoordinate, kMaxCoordinate);
}

float readScale(const JsonNode& options, const char* key, float defaultValue) {
    return readFloatWithin(options, key, defaultValue, -kMaxScale, kMaxScale);
}

float readFontSize(const JsonNode& options) {
    return readFloatWithin(options, "fontSize", 20, 1, static_cast<float>(zq_layout::kMaxFontSize));
}

// Defaults to true, so the file's width and height are applied to these nodes only where the key
// is present and not true.
bool ignoresSize(const JsonNode& options) { return ZQLayerJson::Json_getBool(options, "ignoreSize", true); }

engine::TextHAlignment hAlignment(int value) {
    return value == 0   ? engine::TextHAlignment::LEFT
           : value == 2 ? engine::TextHAlignment::RIGHT
                        : engine::TextHAlignment::CENTER;
}

engine::TextVAlignment vAlignment(int value) {
    return value == 0   ? engine::TextVAlignment::TOP
           : value == 2 ? engine::TextVAlignment::BOTTOM
                        : engine::TextVAlignment::CENTER;
}

void readLabel(const JsonNode& options, engine::Label* label) {
    engine::TTFConfig config = label->getTTFConfig();
    const float areaWidth = readFloatWithin(options, "areaWidth", 0, 0, kMaxCoordinate);
    const float areaHeight = readFloatWithin(options, "areaHeight", 0, 0, kMaxCoordinate);
    // A box needs both sides; with either one 0 the label's dimensions are left alone.
    if (areaWidth != 0 && areaHeight != 0) label->setDimensions(areaWidth, areaHeight);
    const engine::Color3B color = readRGB(options, "colorR", "colorG", "colorB");
    label->setTextColor(engine::Color4B(color.r, color.g, color.b, 255));
    label->setOpacity(readOpacity(options));
    label->setHorizontalAlignment(hAlignment(options.getInt("hAlignment", 1)));
    label->setVerticalAlignment(vAlignment(options.getInt("vAlignment", 1)));
    if (options.hasItem("text")) label->setString(options.getString("text"));
    const float size = readFontSize(options);
    // The font configuration takes a whole number, so 20.7 becomes 20 there, while the system font
    // fallback below gets the 20.7 unrounded.
    config.fontSize = static_cast<int>(size);
    if (options.hasItem("fontName")) config.fontFilePath = options.getString("fontName");
    // Falls back to the system font size when no font file is known or the configuration is
    // rejected. The label's existing font path counts if the file names none.
    if (config.fontFilePath.empty() || !label->setTTFConfig(config)) label->setSystemFontSize(size);
}

void readBMFont(const JsonNode& options, engine::Label* label) {
    label->setColor(readRGB(options, "colorR", "colorG", "colorB"));
    label->setOpacity(readOpacity(options));
    const std::string font = options.item("fileNameData").getString("path");
    if (!font.empty()) label->setBMFontFilePath(font, engine::Vec2::ZERO);
    if (options.hasItem("text")) label->setString(options.getString("text"));
    if (!ignoresSize(options)) label->setContentSize(readWidthHeight(options));
}

}  // namespace

// ---------------------------------------------------------------- creation

ZQLayerJson1x* ZQLayerJson1x::create(const char* file) {
    return engine::createWithInit<ZQLayerJson1x>(
        [file](ZQLayerJson1x* layout) { return layout->initFromJsonFile(file); });
}

// Calls initFromJson without testing the format: a document lacking "widgetTree" still succeeds
// and leaves a layer without children. The tree is held until the reading is over because the
// nodes are read through it.
bool ZQLayerJson1x::initFromJsonFile(const char* file) {
    const std::unique_ptr<engine::JsonTree> tree = readJsonFromFile(file);
    return tree && initFromJson(tree->root(), file);
}

engine::Node* ZQLayerJson1x::createJsonNodeByType(const char* name, int type, const char* file1, const char* file2,
                                                  bool horizontal) {
    return cascading(ZQLayerJson::createJsonNodeByType(name, type, file1, file2, horizontal));
}

int ZQLayerJson1x::getJsonNodeType(const JsonNode& object) { return kindByName(object, "classname", kKinds); }

bool ZQLayerJson1x::initFromJson(const JsonNode& root, const char* file) {
    if (!ZQLayer::init()) return false;
    ZQLayerJson::initFromJson(root, file);
    // Takes the name that the base call above has just stored, so it has to follow it.
    const zq_layout::ReadingFile reading(getJsonFileName());
    _animations.clear();
    const std::string name = zq_detail::text(file);
    const size_t slash = name.rfind('/');
    // Keeps the slash: "game/json/A.json" gives "game/json/", and a name without a slash gives an
    // empty folder. The sheets come before the tree because they settle _spriteFrameMode, which
    // applyImage reads.
    loadSpriteSheets(root, slash == std::string::npos ? std::string() : name.substr(0, slash + 1));
    const JsonNode tree = root.item("widgetTree");
    if (tree) {
        const int kind = getJsonNodeType(tree);
        const JsonNode options = tree.item("options");
        // The layout itself stands in for the root object: it takes its options but is not
        // registered. Size and clipping are read only for a panel root.
        if (kind == JsonNodeTypeLayer) readKindOptions(options, this, kind, "");
        readCommonOptions(options, this);
        readChildren(tree, this, kind);
    }
    // Must follow the tree: nodes are looked up in the registry, and key positions are offset by
    // the parent's size and anchor.
    readAnimations(root);
    return true;
}

void ZQLayerJson1x::loadSpriteSheets(const JsonNode& root, const std::string& folder) {
    const JsonNode sheets = root.item("textures");
    const JsonNode images = root.item("texturesPng");
    // One mode for the whole layout: two sheets with two images turn it on; two sheets with one
    // image, or no sheets at all, turn it off and load nothing.
    _spriteFrameMode = sheets.size() > 0 && sheets.size() == images.size();
    if (!_spriteFrameMode) return;
    for (size_t i = 0; i < sheets.size(); ++i) {
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(folder + sheets.at(i).asString(),
                                                                         folder + images.at(i).asString());
    }
}

// ---------------------------------------------------------------- nodes

Node* ZQLayerJson1x::readNode(const JsonNode& object, Node* node, int kind) {
    const JsonNode options = object.item("options");
    const char* name = options.getCString("name", "");
    // May replace the node: skeletons and scroll kinds arrive as null and are made there. A null
    // result means nothing is registered.
    node = readKindOptions(options, node, kind, name);
    if (!node) return nullptr;
    readCommonOptions(options, node);
    addSubNode(name, node);
    node->setName(name);
    return node;
}

// The same path string is a frame name or a file name according to _spriteFrameMode. An empty one
// leaves the sprite as it was created.
void ZQLayerJson1x::applyImage(ZQSprite* sprite, const std::string& image) {
    if (image.empty()) return;
    if (_spriteFrameMode) {
        sprite->initWithSpriteFrameName(image.c_str());
    } else {
        sprite->initWithFile(image.c_str(), true);
    }
}

Node* ZQLayerJson1x::readKindOptions(const JsonNode& options, Node* node, int kind, const char* name) {
    switch (kind) {
        case JsonNodeTypeLayer: {
            const engine::Size size = readWidthHeight(options);
            node->setContentSize(size);
            auto* layer = dynamic_cast<ZQLayer*>(node);
            if (layer && Json_getBool(options, "clipAble", false)) {
                layer->setClipArea(engine::Rect(0, 0, size.width, size.height), false);
            }
            return node;
        }
        case JsonNodeTypeSprite:
        case JsonNodeTypeButton: {
            auto* sprite = dynamic_cast<ZQSprite*>(node);
            if (!sprite) return node;
            auto* button = dynamic_cast<ZQButton*>(node);
            if (!button) {
                applyImage(sprite, options.item("fileNameData").getString("path"));
            } else {
                const std::string normal = options.item("normalData").getString("path");
                if (!normal.empty()) button->setNormalFileName(normal.c_str());
                applyImage(sprite, normal);
                // Presence of the path is tested, not its content, and a pressed image switches
                // the click movement off.
                const JsonNode pressed = options.item("pressedData").item("path");
                if (pressed) {
                    button->setSelectedFileName(pressed.asCString(""));
                    button->noClickMoveEffect();
                }
                const JsonNode disabled = options.item("disabledData").item("path");
                if (disabled) button->setDisabledFileName(disabled.asCString(""));
                if (options.hasItem("text") && options.hasItem("fontName")) {
                    button->setTitle(options.getCString("text", ""), options.getCString("fontName", ""),
                                     readFontSize(options),
                                     readRGB(options, "textColorR", "textColorG", "textColorB"));
                }
            }
            // Follows applyImage, which initialises the sprite again; a fixed size then replaces
            // the one from the image.
            sprite->setColor(readRGB(options, "colorR", "colorG", "colorB"));
            sprite->setOpacity(readOpacity(options));
            sprite->setFlippedX(Json_getBool(options, "flipX", false));
            sprite->setFlippedY(Json_getBool(options, "flipY", false));
            if (!ignoresSize(options)) sprite->setContentSize(readWidthHeight(options));
            return node;
        }
        case JsonNodeTypeLabel:
            if (auto* label = dynamic_cast<engine::Label*>(node)) readLabel(options, label);
            return node;
        case JsonNodeTypeBMFont:
            if (auto* label = dynamic_cast<engine::Label*>(node)) readBMFont(options, label);
            return node;
        case JsonNodeTypeSpine:
            return readSkeleton(options, name);
        default: {
            // Reached by the scroll, list and page views. Direction 1 scrolls vertically; other
            // values, and a missing key, scroll horizontally.
            Node* scroll = createJsonNodeByType(name, kind, "", "", options.getInt("direction", 2) != 1);
            if (scroll) scroll->setContentSize(readWidthHeight(options));
            if (auto* layer = dynamic_cast<ZQScrollLayer*>(scroll)) layer->setPageMode(kind == JsonNodeTypePageView);
            return scroll;
        }
    }
}

std::unique_ptr<engine::JsonTree> ZQLayerJson1x::skeletonProperties(const JsonNode& options) {
    // The property is a string that itself holds JSON, so it is parsed as a second document. The
    // tree is returned, not a node of it, so that the caller keeps the document alive.
    std::unique_ptr<engine::JsonTree> tree =
        engine::JsonTree::parse(options.getString("customProperty"), "customProperty");
    if (!tree || !tree->root().item("JsonFile").isString() || !tree->root().item("AtlasFile").isString())
        return nullptr;
    return tree;
}

Node* ZQLayerJson1x::readSkeleton(const JsonNode& options, const char* name) {
    const std::unique_ptr<engine::JsonTree> custom = skeletonProperties(options);
    if (!custom) return nullptr;
    const JsonNode properties = custom->root();
    Node* node = createJsonNodeByType(name, JsonNodeTypeSpine, properties.getCString("JsonFile", ""),
                                      properties.getCString("AtlasFile", ""), false);
    auto* skeleton = dynamic_cast<ZQSkeletonAnimation*>(node);
    if (!skeleton) return node;
    const char* skin = properties.getCString("Skin", "");
    if (*skin) skeleton->setSkin(skin);
    const char* animation = properties.getCString("Animation", "");
    if (*animation) skeleton->playAnimation(animation, Json_getBool(properties, "AniLoop", false), 0);
    return node;
}

void ZQLayerJson1x::readCommonOptions(const JsonNode& options, Node* node) {
    node->setLocalZOrder(options.getInt("ZOrder", 0));
    // This is the position as the file gives it; readChildren adds the parent's anchor offset once
    // the child is attached.
    node->setPosition(readCoordinate(options, "x"), readCoordinate(options, "y"));
    node->setScaleX(readScale(options, "scaleX", 1));
    node->setScaleY(readScale(options, "scaleY", 1));
    node->setAnchorPoint(engine::Vec2(readScale(options, "anchorPointX", 0.5f), readScale(options, "anchorPointY", 0.5f)));
    node->setRotation(options.getFloat("rotation", 0));
    node->setTag(options.getInt("tag", 0));
    node->setVisible(Json_getBool(options, "visible", true));
    auto* skeleton = dynamic_cast<ZQSkeletonAnimation*>(node);
    if (skeleton && !ignoresSize(options)) skeleton->setTouchAbleSize(readWidthHeight(options));
    if (ZQBase* base = convertToZQBase(node)) base->saveCurrentProperties();
}

void ZQLayerJson1x::readChildren(const JsonNode& object, Node* node, int kind) {
    for (const JsonNode childObject : object.item("children")) {
        const int childKind = getJsonNodeType(childObject);
        if (childKind == JsonNodeTypeNone) continue;
        const JsonNode options = childObject.item("options");
        const char* name = options.getCString("name", "");
        Node* child = nullptr;
        if (!makesOwnNode(childKind)) child = createJsonNodeByType(name, childKind, "", "", false);
        if (child || makesOwnNode(childKind)) child = readNode(childObject, child, childKind);
        if (child) {
            // Depth first: the child's size and anchor are set already, so its own children can be
            // offset by them before it is attached.
            readChildren(childObject, child, childKind);
            node->addChild(child, child->getLocalZOrder());
            // A child at (10, 20) in a parent 200 by 100 with anchor (0.5, 0.5) ends at (110, 70).
            // The position is saved again because readCommonOptions saved the one before the
            // shift.
            child->setPosition(child->getPosition() + anchorOffset(node));
            if (ZQBase* base = convertToZQBase(child)) base->saveCurrentPosition();
            // A scroll layer takes its items, clipping to its rectangle when asked.
            if (auto* scroll = dynamic_cast<ZQScrollLayer*>(child)) {
                // Waits until the item nodes are attached, shifted and, for a vertical list,
                // aligned.
                scroll->initWithSubNodes(Json_getBool(options, "editorClipAble", false));
            }
        }
        readJsonNodeCompleted(name, child);
    }
    if (kind == JsonNodeTypeListView && object.item("options").getInt("direction", 2) == 1)
        alignListChildrenToTop(node);
}

// ---------------------------------------------------------------- animations

engine::ActionInterval* ZQLayerJson1x::easeStep(engine::ActionInterval* step, int tweenType) {
    using engine::EaseType;
    // 1 to 21 are the shared curves of the same numbers; then elastic in, back out and
    // in-out, and the three bounces.
    static constexpr EaseType kLater[] = {EaseType::ELASTIC_IN, EaseType::BACK_OUT,   EaseType::BACK_IN_OUT,
                                          EaseType::BOUNCE_IN,  EaseType::BOUNCE_OUT, EaseType::BOUNCE_IN_OUT};
    // Tween type 24 takes entry 2 of the later table, BACK_IN_OUT. 0 and numbers outside 1 to 27
    // leave the step without easing.
    EaseType type;
    if (tweenType >= 1 && tweenType <= 21) {
        type = static_cast<EaseType>(tweenType);
    } else if (tweenType >= 22 && tweenType <= 27) {
        type = kLater[tweenType - 22];
    } else {
        return step;
    }
    return engine::EaseCurve::create(step, type, engine::easing::kDefaultElasticPeriod);
}

engine::Action* ZQLayerJson1x::buildNodeAction(const JsonNode& frames, Node* node, float unitTime, bool loop, int tag,
                                               float* duration) {
    const engine::Vec2 origin = anchorOffset(node->getParent());
    std::vector<engine::FiniteTimeAction*> steps;
    int previous = 0;
    for (const JsonNode frame : frames) {
        const int frameId = zq_layout::readIntWithin(frame, "frameid", 0, 0, engine::kMaxFrameIndex);
        const float seconds = static_cast<float>(frameId - previous) * unitTime;
        previous = frameId;
        const engine::Vec2 position =
            origin + engine::Vec2(readCoordinate(frame, "positionx"), readCoordinate(frame, "positiony"));
        // Move, turn, scale and fade run side by side as one step, so a single easing curve shapes
        // all four.
        engine::ActionInterval* step = engine::Spawn::create(
            engine::MoveTo::create(seconds, position), engine::RotateTo::create(seconds, frame.getFloat("rotation", 0)),
            engine::ScaleTo::create(seconds, readScale(frame, "scalex", 1), readScale(frame, "scaley", 1)),
            engine::FadeTo::create(seconds,
                                   static_cast<uint8_t>(static_cast<unsigned>(frame.getInt("opacity", 255)) & 0xFFu)));
        steps.push_back(easeStep(step, frame.getInt("tweenType", 0)));
    }
    // With no key frames there is no action, and addNode then ignores the node.
    if (steps.empty()) return nullptr;
    *duration = std::max(*duration, static_cast<float>(previous) * unitTime);
    // The caller's duration has grown to the longest of the nodes handled so far; looping does not
    // add to it.
    engine::ActionInterval* sequence = engine::Sequence::createWithVector(steps);
    engine::Action* action = loop ? static_cast<engine::Action*>(engine::RepeatForever::create(sequence)) : sequence;
    // The tag goes on the outermost action, the one the node runs, since ZQJsonAnimation stops and
    // finds it by tag.
    action->setTag(tag);
    return action;
}

void ZQLayerJson1x::readAnimations(const JsonNode& root) {
    for (const JsonNode element : root.item("animation").item("actionlist")) {
        const JsonNode name = element.item("name");
        const JsonNode nodes = element.item("actionnodelist");
        if (!name.isString() || nodes.size() == 0) continue;
        auto animation = std::make_unique<ZQJsonAnimation>();
        const bool loop = Json_getBool(element, "loop", false);
        // Seconds for one frame number, 0.1 when missing.
        const float unitTime = readFloatWithin(element, "unittime", 0.1f, 0, zq_layout::kMaxUnitTime);
        animation->setLoop(loop);
        float duration = 0;
        for (const JsonNode entry : nodes) {
            // Finds the first node of that name; entries whose node was not built are passed over
            // and the rest still play.
            Node* node = getSubNode(entry.getCString("name", ""));
            if (!node) continue;
            engine::Action* action = buildNodeAction(entry.item("actionframelist"), node, unitTime, loop,
                                                     entry.getInt("ActionTag", 0), &duration);
            animation->addNode(node, action);
        }
        animation->setDuration(duration);
        // A later animation of the same name replaces the earlier one.
        _animations[name.asString()] = std::move(animation);
    }
}

// Looping was fixed when the action was built, so the loop argument has no effect here, nor do
// target and the callback. Null is returned in every case, whether or not the name is known.
ZQActionTimeline* ZQLayerJson1x::playAnimation(const char* name, bool stopOthers, bool, Node*,
                                               const AnimationStarted&) {
    auto it = _animations.find(zq_detail::text(name));
    if (it != _animations.end()) it->second->playAnimation(stopOthers);
    return nullptr;
}

ZQActionTimeline* ZQLayerJson1x::playAllAnimation(bool stopOthers, bool loop, Node* target,
                                                  const AnimationStarted& onStarted) {
    // With stopOthers, each animation clears its nodes before starting, so where two share a node
    // the one played later remains.
    for (const auto& entry : _animations) playAnimation(entry.first.c_str(), stopOthers, loop, target, onStarted);
    return nullptr;
}

void ZQLayerJson1x::stopAnimation(const char* name) {
    auto it = _animations.find(zq_detail::text(name));
    if (it != _animations.end()) it->second->stopAnimation();
}

void ZQLayerJson1x::stopAllAnimation() {
    for (const auto& entry : _animations) entry.second->stopAnimation();
}

bool ZQLayerJson1x::isAnimationLoop(const char* name) {
    auto it = _animations.find(zq_detail::text(name));
    return it != _animations.end() && it->second->isLoop();
}

bool ZQLayerJson1x::isAnimationPlaying(const char* name) {
    auto it = _animations.find(zq_detail::text(name));
    return it != _animations.end() && it->second->isAnimationPlaying();
}

// Gives 0 for null and for an unknown name as well as for an animation without length.
float ZQLayerJson1x::getAnimationDuration(const char* name) {
    if (!name) return 0;
    auto it = _animations.find(name);
    return it == _animations.end() ? 0.0f : it->second->getDuration();
}
