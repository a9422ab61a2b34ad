/*
 * Reads sprite sheets into a map of named frames that share the sheet's texture. The public
 * loaders differ in how they find the picture; they all end in addFrames(), which makes the frames
 * and records the sheet as loaded. The map holds one reference to each frame, and
 * removeUnusedSpriteFrames() relies on that to tell which frames are still used elsewhere. The
 * purge hook set up by getInstance() calls it.
 */
#include "engine/nodes/SpriteFrameCache.h"

#include "engine/base/Macros.h"
#include "engine/data/PropertyList.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/renderer/TextureCache.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {
// A missing key gives the shared Value::Null and leaves the map unchanged, so callers can test the
// result without a separate lookup. The reference is good only while the map lives.
const Value& member(const ValueMap& map, const char* key) {
    auto it = map.find(key);
    return it == map.end() ? Value::Null : it->second;
}

// The picture a sheet names, resolved next to the sheet.
std::string textureFileFor(const std::string& plist, const ValueMap& sheet) {
    // For "ui/menu.plist", a textureFileName of "main.png" gives "ui/main.png", and no name gives
    // "ui/menu.png". A sheet path without a slash uses the name as it is.
    const Value& metadata = member(sheet, "metadata");
    std::string name;
    if (metadata.getType() == Value::Type::MAP) name = member(metadata.asValueMap(), "textureFileName").asString();
    if (name.empty()) {
        const size_t dot = plist.find_last_of('.');
        return (dot == std::string::npos ? plist : plist.substr(0, dot)) + ".png";
    }
    const size_t slash = plist.find_last_of('/');
    return slash == std::string::npos ? name : plist.substr(0, slash + 1) + name;
}
}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    ENGINE_ASSERT_MAIN_THREAD();
    static SpriteFrameCache* instance = nullptr;
    if (!instance) {
        instance = new SpriteFrameCache();  // lives for the process
        // The frames hold their sheets' textures; the texture cache's purge runs after this
        // one, so the textures only these frames held go in the same purge.
        Director::getInstance()->addPurgeHook(instance, [] { instance->removeUnusedSpriteFrames(); });
    }
    return instance;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    const ValueMap sheet = PropertyList::readDictionary(plist);
    if (sheet.empty()) {
        log::error("SpriteFrameCache: cannot read the sheet \"%s\"", plist.c_str());
        return false;
    }
    const std::string textureFile = textureFileFor(plist, sheet);
    Texture2D* texture = TextureCache::getInstance()->addImage(textureFile);
    if (!texture) {
        log::error("SpriteFrameCache: no picture \"%s\" for the sheet \"%s\"", textureFile.c_str(), plist.c_str());
        return false;
    }
    return addFrames(plist, sheet, texture);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    // A picture that does not load is passed on as null, and the texture overload logs it and
    // returns false.
    return addSpriteFramesWithFile(plist, TextureCache::getInstance()->addImage(textureFile));
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    const ValueMap sheet = PropertyList::readDictionary(plist);
    if (sheet.empty() || !texture) {
        log::error("SpriteFrameCache: cannot read the sheet \"%s\" or its picture", plist.c_str());
        return false;
    }
    return addFrames(plist, sheet, texture);
}

bool SpriteFrameCache::addFrames(const std::string& plist, const ValueMap& sheet, Texture2D* texture) {
    const Value& frames = member(sheet, "frames");
    if (frames.getType() != Value::Type::MAP) {
        log::error("SpriteFrameCache: the sheet \"%s\" has no frames", plist.c_str());
        return false;
    }
    for (const auto& entry : frames.asValueMap()) {
        // Entries that are not dictionaries are passed over without a log line. Skipped entries do
        // not fail the sheet: the result is still true.
        if (entry.second.getType() != Value::Type::MAP) continue;
        const ValueMap& frame = entry.second.asValueMap();
        const Value& rectText = member(frame, "frame");
        if (rectText.isNull()) {
            log::error("SpriteFrameCache: frame \"%s\" of \"%s\" has no rectangle", entry.first.c_str(), plist.c_str());
            continue;
        }
        const Rect rect = RectFromString(rectText.asString());
        const Value& source = member(frame, "sourceSize");
        const Size original = source.isNull() ? rect.size : SizeFromString(source.asString());
        SpriteFrame* spriteFrame = SpriteFrame::createWithTexture(
            texture, rect, member(frame, "rotated").asBool(), PointFromString(member(frame, "offset").asString()),
            original);
        addSpriteFrame(spriteFrame, entry.first);
    }
    // Reached only once a frames dictionary was found, so a sheet that failed is not marked. The
    // loaders do not consult this set: adding a sheet again reads it again and replaces its
    // frames.
    _loadedSheets.insert(plist);
    return true;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return _loadedSheets.count(plist) > 0;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    // A null frame is ignored and leaves any frame already stored under the name in place.
    if (frame) _frames[name] = frame;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = _frames.find(name);
    // The pointer is borrowed from the map; a caller that keeps it past a removal needs a
    // reference of its own.
    return it == _frames.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { _frames.erase(name); }

void SpriteFrameCache::removeSpriteFrames() {
    _frames.clear();
    _loadedSheets.clear();
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    bool removed = false;
    for (auto it = _frames.begin(); it != _frames.end();) {
        // A count of 1 is the map's own reference. A frame also held by one other owner counts 2
        // and stays.
        if (it->second->getReferenceCount() == 1) {
            // Erasing invalidates the iterator, so the loop goes on from the one erase() returns
            // and steps forward only when a frame is kept.
            it = _frames.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    if (removed) _loadedSheets.clear();  // a sheet may be partly gone: load it again when asked
}

}  // namespace engine
