// The layout preloader's scans of both formats: what a layout will need (pictures, skeletons,
// nested layouts), read from its document without building a node. They keep no state and
// run on the preloader's workers.
#include "framework/layout/ZQLayerJson1x.h"
#include "framework/layout/ZQLayerJson2x.h"
#include "framework/layout/ZQLayerJsonPreload.h"

#include "engine/platform/FileUtils.h"

#include <string>

using engine::JsonNode;

namespace {

// An empty path is dropped before the file lookup and a path with no file behind it is not
// recorded, so the scans can pass in whatever a node holds. The set keeps a picture used by many
// nodes once.
void addTexture(PreloadJsonResourceInfo* record, const std::string& file) {
    if (!file.empty() && engine::FileUtils::getInstance()->isFileExist(file)) record->textures.insert(file);
}

// The first occurrence of from in text replaced by to.
std::string replaceFirst(std::string text, const char* from, const char* to) {
    // Used to derive a companion file's name: "ui/num.fnt" with ".fnt" and ".png" gives
    // "ui/num.png". Text without a match comes back unchanged.
    const size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, std::char_traits<char>::length(from), to);
    return text;
}

// The atlas pages join the textures, so they are loaded before the skeleton itself. The map is
// keyed by skeleton file: one named twice keeps a single entry, with the atlas given last.
void addSkeleton(PreloadJsonResourceInfo* record, const std::string& skeletonFile, const std::string& atlasFile) {
    ZQLayerJsonPreload::parseAtlasFile(atlasFile, record);
    record->skeletons[skeletonFile] = atlasFile;
}

}  // namespace

// ---------------------------------------------------------------- second format

void ZQLayerJson2x::parseJsonPreloadRoot(PreloadJsonResourceInfo* record, const JsonNode& root) {
    // The node tree names the pictures shown at rest and the timelines those an animation swaps
    // in; both end up in the same set.
    const JsonNode content = root.item("Content").item("Content");
    parseJsonPreloadNode(record, content.item("ObjectData"));
    parseJsonPreloadNodeAnimations(record, content.item("Animation").item("Timelines"));
}

void ZQLayerJson2x::parseJsonPreloadNodeFilePath(PreloadJsonResourceInfo* record, const JsonNode& object,
                                                 const char* key) {
    addTexture(record, object.item(key).getString("Path"));
}

// Records what the node itself needs, then recurses into its children, so one call on the root
// covers the whole tree.
void ZQLayerJson2x::parseJsonPreloadNode(PreloadJsonResourceInfo* record, const JsonNode& object) {
    const int kind = getJsonNodeType(object);
    // Returning here skips the children as well, so a flagged sprite or skeleton drops its whole
    // subtree. Nodes of other kinds are scanned even when they carry these flags.
    if ((kind == JsonNodeTypeSprite || kind == JsonNodeTypeSpine) &&
        (Json_getBool(object, "EditorOnly", false) || Json_getBool(object, "LayoutOnly", false))) {
        return;
    }
    switch (kind) {
        case JsonNodeTypeLayer:
        case JsonNodeTypeSprite:
        case JsonNodeTypeImageView:
            parseJsonPreloadNodeFilePath(record, object, "FileData");
            break;
        case JsonNodeTypeButton:
            for (const char* key : {"NormalFileData", "PressedFileData", "DisabledFileData"}) {
                parseJsonPreloadNodeFilePath(record, object, key);
            }
            break;
        case JsonNodeTypeSpine: {
            const std::string skeleton = object.item("JsonFile").getString("Path");
            // The check is made here because addSkeleton does not test the skeleton file. This
            // format names no atlas, so it is derived: "spine/a.json" looks for "spine/a.atlas".
            if (!skeleton.empty() && engine::FileUtils::getInstance()->isFileExist(skeleton)) {
                addSkeleton(record, skeleton, replaceFirst(skeleton, ".json", ".atlas"));
            }
            break;
        }
        case JsonNodeTypeBMFont:
            // What gets recorded is the font's picture, found by its name beside the .fnt file,
            // and not the .fnt file itself.
            addTexture(record, replaceFirst(object.item("LabelBMFontFile_CNB").getString("Path"), ".fnt", ".png"));
            break;
        case JsonNodeTypeLayerJson: {
            const std::string nested = object.item("FileData").getString("Path");
            // The nested layout is only noted, not opened: the main thread later queues it as a
            // request of its own, so this scan stays within one document.
            if (!nested.empty()) record->layouts.insert(nested);
            break;
        }
        default:
            break;
    }
    // Reached by kinds without resources of their own too, since a plain container can hold nodes
    // that need pictures.
    for (const JsonNode child : object.item("Children")) parseJsonPreloadNode(record, child);
}

void ZQLayerJson2x::parseJsonPreloadNodeAnimations(PreloadJsonResourceInfo* record, const JsonNode& timelines) {
    for (const JsonNode track : timelines) {
        // Only tracks of this property have frames that name a picture to load.
        if (track.getString("Property") != "FileData") continue;
        for (const JsonNode frame : track.item("Frames")) {
            addTexture(record, frame.item("TextureFile").getString("Path"));
        }
    }
}

// ---------------------------------------------------------------- first format

void ZQLayerJson1x::parseJsonPreloadRoot(PreloadJsonResourceInfo* record, const JsonNode& root,
                                         const std::string& file) {
    const JsonNode sheets = root.item("textures");
    const JsonNode images = root.item("texturesPng");
    // The sheets count only when both lists have the same, non-zero length: 2 and 2 qualify, 2 and
    // 1 do not. In the second case the pictures are taken from the nodes' own paths instead.
    const bool spriteSheets = sheets.size() > 0 && sheets.size() == images.size();
    if (spriteSheets) {
        const size_t slash = file.rfind('/');
        // The folder keeps its slash, "game/json/A.json" giving "game/json/", because image names
        // are relative to the layout. A file name without a slash gives an empty folder.
        const std::string folder = slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
        for (const JsonNode image : images) addTexture(record, folder + image.asString());
    }
    // With sheets in use the tree is still walked, as its skeletons are not part of them.
    parseJsonPreloadNode(record, root.item("widgetTree"), spriteSheets);
}

void ZQLayerJson1x::parseJsonPreloadNode(PreloadJsonResourceInfo* record, const JsonNode& object, bool skeletonsOnly) {
    const int kind = getJsonNodeType(object);
    const JsonNode options = object.item("options");
    if (kind == JsonNodeTypeSpine) {
        // The parsed properties must outlive both reads, so the tree is held for the length of the
        // branch. Here the atlas is named outright; a null result adds nothing, but the children
        // are still visited.
        if (const std::unique_ptr<engine::JsonTree> custom = skeletonProperties(options)) {
            addSkeleton(record, custom->root().getString("JsonFile"), custom->root().getString("AtlasFile"));
        }
    } else if (!skeletonsOnly) {
        switch (kind) {
            case JsonNodeTypeSprite:
                addTexture(record, options.item("fileNameData").getString("path"));
                break;
            case JsonNodeTypeBMFont:
                addTexture(record, replaceFirst(options.item("fileNameData").getString("path"), ".fnt", ".png"));
                break;
            case JsonNodeTypeButton:
                for (const char* key : {"normalData", "pressedData", "disabledData"}) {
                    addTexture(record, options.item(key).getString("path"));
                }
                break;
            default:
                break;
        }
    }
    for (const JsonNode child : object.item("children")) parseJsonPreloadNode(record, child, skeletonsOnly);
}
