// The second-format reader: the option readers of each kind.
#include "framework/layout/ZQLayerJson2x.h"

#include "framework/widgets/ZQButton.h"
#include "framework/layout/ZQLayoutValues.h"
#include "framework/widgets/ZQScrollLayer.h"
#include "framework/skeleton/ZQSkeletonAnimation.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/sprite/ZQSpriteImageView.h"

#include "engine/math/Geometry.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Scale9Sprite.h"
#include "engine/nodes/Sprite.h"

#include <cstring>
#include <string>

using engine::JsonNode;
using engine::Node;
using zq_layout::readColor;
using zq_layout::readPath;

namespace {

using zq_layout::kMaxCoordinate;

// Gives 0 by 0 when "Size" is absent, so a reader that must keep the node's own size asks
// hasItem("Size") first. Both sides are held between 0 and kMaxCoordinate.
engine::Size readSize(const JsonNode& object) {
    const engine::Vec2 size = zq_layout::readPairWithin(object, "Size", "X", "Y", 0, true, 0, kMaxCoordinate);
    return engine::Size(size.x, size.y);
}

// Negative insets are let through down to -kMaxCoordinate; a missing key gives 0.
float readCapInset(const JsonNode& object, const char* key) {
    return zq_layout::readFloatWithin(object, key, 0, -kMaxCoordinate, kMaxCoordinate);
}

engine::Rect readCapInsets(const JsonNode& object) {
    return engine::Rect(readCapInset(object, "Scale9OriginX"), readCapInset(object, "Scale9OriginY"),
                        readCapInset(object, "Scale9Width"), readCapInset(object, "Scale9Height"));
}

// Offsets are whole numbers held within kMaxCoordinate on either side of 0. The limit is cast to
// int because readIntWithin compares whole numbers.
float readShadowOffset(const JsonNode& object, const char* key, int defaultValue) {
    const auto limit = static_cast<int>(kMaxCoordinate);
    return static_cast<float>(zq_layout::readIntWithin(object, key, defaultValue, -limit, limit));
}

// Shared by labels and button titles, so both fall back to 14 and never go below 1.
int readFontSize(const JsonNode& object) {
    return zq_layout::readIntWithin(object, "FontSize", 14, 1, zq_layout::kMaxFontSize);
}

// "BlendFunc" {"Src", "Dst"}: one and one minus source alpha by default (also for a number that
// is not a blend factor, logged).
engine::BlendFunc readBlendFunc(const JsonNode& object) {
    const JsonNode blend = object.item("BlendFunc");
    engine::BlendFunc func;
    func.src = zq_layout::readBlendFactor(blend, "Src", engine::gl_blend::ONE);
    func.dst = zq_layout::readBlendFactor(blend, "Dst", engine::gl_blend::ONE_MINUS_SRC_ALPHA);
    return func;
}

// Text, outline and shadow colours are drawn fully opaque; only a layer's background colour has an
// alpha of its own, "BackColorAlpha".
engine::Color4B opaque(const engine::Color3B& color) { return engine::Color4B(color.r, color.g, color.b, 255); }

// Centres the background on the layer: for a size of 200 by 100 it stands at 100, 50. It goes
// under the protected node, apart from the children read from the document, and kBackgroundTag is
// how the scroll-layer reader later finds out that there is one.
void addBackground(ZQLayer* layer, Node* background, const engine::Size& size) {
    background->setIgnoreAnchorPointForPosition(false);
    background->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    background->setPosition(size.width / 2, size.height / 2);
    layer->getProtectedNode()->addChild(background, 0, ZQLayerJson::kBackgroundTag);
}

// "ComboBoxIndex" picks the fill: 1 is a single colour, 2 a gradient, and a missing or other value
// means no colour background (null). "BackColorAlpha" applies to both ends of a gradient alike,
// 255 when absent.
Node* colorBackground(const JsonNode& object, const engine::Size& size) {
    const uint8_t alpha = zq_layout::readByte(object, "BackColorAlpha", 255);
    const auto withAlpha = [alpha](const engine::Color3B& c) { return engine::Color4B(c.r, c.g, c.b, alpha); };
    switch (object.getInt("ComboBoxIndex", 0)) {
        case 1:
            return engine::LayerColor::create(withAlpha(readColor(object, "SingleColor")), size.width, size.height);
        case 2: {
            // The direction comes from "ColorVector", 1 and 1 when absent; negative parts are
            // allowed, so a gradient can run either way along an axis.
            engine::LayerGradient* gradient = engine::LayerGradient::create(
                withAlpha(readColor(object, "FirstColor")), withAlpha(readColor(object, "EndColor")),
                zq_layout::readPairWithin(object, "ColorVector", "ScaleX", "ScaleY", 1, true, -zq_layout::kMaxScale,
                                          zq_layout::kMaxScale));
            // Unlike LayerColor::create above, this create takes no size, so the size has to be
            // set afterwards.
            if (gradient) gradient->setContentSize(size);
            return gradient;
        }
        default:
            return nullptr;
    }
}

// Null when the object names no picture or the nine-part sprite cannot be made. Without
// "Scale9Enable" the picture is not given the layer's size and is only centred by addBackground;
// with it the sprite is set to the full size.
Node* imageBackground(const JsonNode& object, const engine::Size& size) {
    const char* file = readPath(object, "FileData");
    if (!*file) return nullptr;
    if (!ZQLayerJson::Json_getBool(object, "Scale9Enable", false)) return engine::Sprite::create(file);
    engine::Scale9Sprite* sprite = engine::Scale9Sprite::create(file);
    if (!sprite) return nullptr;
    sprite->setCapInsets(readCapInsets(object));
    sprite->setScale9Enabled(true);
    sprite->setContentSize(size);
    return sprite;
}

}  // namespace

// A node that is not a ZQLayer comes back untouched. The colour background is added before the
// picture, both at z 0, so a layer may have the two at once under the same tag. The scroll-layer
// reader runs this too, on the node it has made.
Node* ZQLayerJson2x::readJsonNodeOptionsLayer(const JsonNode& object, Node* node) {
    auto* layer = dynamic_cast<ZQLayer*>(node);
    if (!layer) return node;
    const engine::Size size = readSize(object);
    // Without "Size" the layer keeps the size it was made with instead of shrinking to 0 by 0.
    if (object.hasItem("Size")) layer->setContentSize(size);
    if (Json_getBool(object, "ClipAble", false)) layer->setClipArea(engine::Rect(0, 0, size.width, size.height), false);
    if (Node* background = colorBackground(object, size)) addBackground(layer, background, size);
    if (Node* background = imageBackground(object, size)) addBackground(layer, background, size);
    return node;
}

// Has three outcomes that the image-view and button readers depend on: null skips the object, a
// fresh plain node replaces the sprite, and node itself means the options were applied.
// "EditorOnly" is tested first, so it wins when both marks are set.
Node* ZQLayerJson2x::readJsonNodeOptionsSprite(const JsonNode& object, Node* node) {
    if (!node || Json_getBool(object, "EditorOnly", false)) return nullptr;
    // A plain engine node stands in for an object marked "LayoutOnly".
    if (Json_getBool(object, "LayoutOnly", false)) return cascading(Node::create());
    auto* sprite = dynamic_cast<ZQSprite*>(node);
    if (!sprite) return node;
    const char* file = readPath(object, "FileData");
    // With no path the sprite is not initialised again and keeps what it was made with.
    if (*file) sprite->initWithFile(file, true);
    sprite->setFlippedX(Json_getBool(object, "FlipX", false));
    sprite->setFlippedY(Json_getBool(object, "FlipY", false));
    const engine::BlendFunc func = readBlendFunc(object);
    // An image view draws through its inner sprite, which takes the blend function.
    if (auto* view = dynamic_cast<ZQSpriteImageView*>(sprite)) {
        view->setBlendFunc(func);
    } else {
        sprite->setBlendFunc(func);
    }
    return node;
}

Node* ZQLayerJson2x::readJsonNodeOptionsImageView(const JsonNode& object, Node* node) {
    Node* result = readJsonNodeOptionsSprite(object, node);
    auto* view = dynamic_cast<ZQSpriteImageView*>(result);
    // A result other than node means the sprite reader skipped or replaced the object, and then
    // the size and insets of this object must not be applied.
    if (result != node || !view) return result;
    // Set after the sprite reader has loaded the picture, so the document's size is the last one
    // applied.
    if (object.hasItem("Size")) view->setContentSize(readSize(object));
    if (Json_getBool(object, "Scale9Enable", false)) {
        view->setCapInsets(readCapInsets(object));
        view->setScale9Enabled(true);
    }
    return node;
}

// Runs the image-view reader, and through it the sprite reader, before adding the button's own
// pictures, title and state. As there, a skipped or replaced object is handed on without touching
// button options.
Node* ZQLayerJson2x::readJsonNodeOptionsButton(const JsonNode& object, Node* node) {
    Node* result = readJsonNodeOptionsImageView(object, node);
    auto* button = dynamic_cast<ZQButton*>(result);
    if (result != node || !button) return result;
    const char* normal = readPath(object, "NormalFileData");
    if (*normal) {
        // Comes after any "FileData" picture the sprite reader loaded, so the normal picture is
        // the later of the two. The name is recorded separately with setNormalFileName.
        button->initWithFile(normal, true);
        button->setNormalFileName(normal);
    }
    const char* disabled = readPath(object, "DisabledFileData");
    if (*disabled) button->setDisabledFileName(disabled);
    const char* pressed = readPath(object, "PressedFileData");
    if (*pressed) {
        button->setSelectedFileName(pressed);
        // noClickMoveEffect is called only when the object names a normal picture and the pressed
        // one differs from it. With "a.png" and "b.png" it is called; with "a.png" for both, or no
        // "Path" for the normal picture, it is not.
        if (object.item("NormalFileData").hasItem("Path") && std::strcmp(normal, pressed) != 0) {
            button->noClickMoveEffect();
        }
    }
    const char* text = object.getCString("ButtonText", "");
    const char* font = readPath(object, "FontResource");
    const engine::Color3B color = readColor(object, "TextColor");
    const int size = readFontSize(object);
    // A title with a font file gets text, font, size and colour in one call; without one the text
    // is set first, then size and colour one by one. An empty "ButtonText" is passed on as well.
    if (*font) {
        button->setTitle(text, font, static_cast<float>(size), color);
    } else {
        button->setTitle(text);
        button->setTitleFontSize(static_cast<float>(size));
        button->setTitleColor(color);
    }
    // Applied last, once the pictures and the title are in place. A button without "DisplayState"
    // is enabled.
    button->setEnabled(Json_getBool(object, "DisplayState", true), true);
    return node;
}

// Used for text nodes of the second format, and by ZQLayerJsonEx as the fallback when no style is
// found. A node that is not a Label is returned unchanged.
Node* ZQLayerJson2x::readJsonNodeOptionsLabel(const JsonNode& object, Node* node) {
    auto* label = dynamic_cast<engine::Label*>(node);
    if (!label) return node;
    // Laid out once, with every option applied.
    const engine::Label::LayoutHold hold(label);
    // Both keys are needed: a "Size" without "IsCustomSize" does not fix the label's box.
    if (Json_getBool(object, "IsCustomSize", false) && object.hasItem("Size")) {
        const engine::Size size = readSize(object);
        label->setDimensions(size.width, size.height);
    }
    label->setHorizontalAlignment(zq_layout::readHAlignment(object));
    label->setVerticalAlignment(zq_layout::readVAlignment(object));
    const int size = readFontSize(object);
    const char* font = readPath(object, "FontResource");
    // Starts from the label's current config, so the fields other than path and size keep their
    // values.
    engine::TTFConfig config = label->getTTFConfig();
    config.fontFilePath = font;
    config.fontSize = size;
    // The outline is read only once the font file has been accepted. With no font path, or one
    // that setTTFConfig refuses, the label gets the size as a system font and no outline.
    if (*font && label->setTTFConfig(config)) {
        if (Json_getBool(object, "OutlineEnabled", false)) {
            label->enableOutline(opaque(readColor(object, "OutlineColor")),
                                 zq_layout::readIntWithin(object, "OutlineSize", 1, 0, zq_layout::kMaxOutlineSize));
        }
    } else {
        label->setSystemFontSize(static_cast<float>(size));
    }
    if (Json_getBool(object, "ShadowEnabled", false)) {
        // Missing offsets give 2 across and -2 up, with a blur of 0.
        label->enableShadow(opaque(readColor(object, "ShadowColor")),
                            engine::Size(readShadowOffset(object, "ShadowOffsetX", 2),
                                         readShadowOffset(object, "ShadowOffsetY", -2)),
                            0);
    }
    label->setTextColor(opaque(readColor(object, "CColor")));
    // A "LabelText" that is present but empty still sets the string; only a missing key leaves the
    // label's text alone.
    if (object.hasItem("LabelText")) label->setString(object.getString("LabelText"));
    return node;
}

// A bitmap-font label takes just its font file and text from here; size, alignment and colour keys
// are not read by this method.
Node* ZQLayerJson2x::readJsonNodeOptionsBMFont(const JsonNode& object, Node* node) {
    auto* label = dynamic_cast<engine::Label*>(node);
    if (!label) return node;
    const engine::Label::LayoutHold hold(label);
    const char* font = readPath(object, "LabelBMFontFile_CNB");
    if (*font) label->setBMFontFilePath(font, engine::Vec2::ZERO);
    if (object.hasItem("LabelText")) label->setString(object.getString("LabelText"));
    return node;
}

// Makes the node itself, because the skeleton and atlas paths must be known at creation.
// "EditorOnly" and "LayoutOnly" are therefore tested before anything is loaded.
Node* ZQLayerJson2x::readJsonNodeOptionsSpine(const JsonNode& object, const char* name) {
    if (Json_getBool(object, "EditorOnly", false)) return nullptr;
    if (Json_getBool(object, "LayoutOnly", false)) return cascading(Node::create());
    const std::string skeletonFile = readPath(object, "JsonFile");
    std::string atlas = skeletonFile;
    const size_t json = atlas.find(".json");
    // The atlas is expected beside the skeleton under the same name: "hero.json" has ".json" at
    // index 4, and replacing those 5 characters gives "hero.atlas". A path without ".json" is
    // passed unchanged as both files.
    if (json != std::string::npos) atlas.replace(json, 5, ".atlas");
    Node* node = createJsonNodeByType(name, JsonNodeTypeSpine, skeletonFile.c_str(), atlas.c_str(), false);
    auto* skeleton = dynamic_cast<ZQSkeletonAnimation*>(node);
    // Whatever else the factory returned goes back as it is; null makes the caller skip the
    // object.
    if (!skeleton) return node;
    const char* skin = object.getCString("Skin", "");
    if (*skin) skeleton->setSkin(skin);
    const char* animation = object.getCString("Animation", "");
    // "AutoPlay" and "Loop" both default to true, so naming an "Animation" is enough to have it
    // play endlessly. The skin is set before the animation starts.
    if (Json_getBool(object, "AutoPlay", true) && *animation) {
        skeleton->playAnimation(animation, Json_getBool(object, "Loop", true), 0);
    }
    return node;
}

Node* ZQLayerJson2x::readJsonNodeOptionsParticle(const JsonNode& object, const char* name) {
    Node* node = createJsonNodeByType(name, JsonNodeTypeParticle, readPath(object, "FileData"), "", false);
    // The cast also covers a null node from the factory, which is then returned as null and skips
    // the object.
    if (auto* particles = dynamic_cast<engine::ParticleSystem*>(node)) particles->setBlendFunc(readBlendFunc(object));
    return node;
}

Node* ZQLayerJson2x::readJsonNodeOptionsTMXTiledMap(const JsonNode& object, const char* name) {
    return createJsonNodeByType(name, JsonNodeTypeTMXTiledMap, readPath(object, "FileData"), "", false);
}

// Serves scroll, list and page views; kind is passed on to the factory. The scroll axis is needed
// at creation, which is why this reader makes the node rather than receiving one.
Node* ZQLayerJson2x::readJsonNodeOptionsScrollLayer(const JsonNode& object, const char* name, int kind) {
    Node* node = createJsonNodeByType(name, kind, "", "", isScrollHorizontal(object, kind));
    if (!node) return nullptr;
    // The layer reader is virtual and may return a different node, so the result is taken over and
    // cast again before the scroll options are applied.
    node = readJsonNodeOptionsLayer(object, node);
    auto* scroll = dynamic_cast<ZQScrollLayer*>(node);
    if (!scroll) return node;
    // The backgrounds the layer options gave it stay in place while the content scrolls.
    if (scroll->hasProtectedNode() && scroll->getProtectedNode()->getChildByTag(kBackgroundTag)) {
        scroll->lockLayerJsonBackground();
    }
    // Set for each of the three kinds: true for a page view, false for scroll and list views.
    scroll->setPageMode(kind == JsonNodeTypePageView);
    return node;
}
