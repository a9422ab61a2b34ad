/*
 * Finds an already drawn framebuffer for a list of sprites about to be drawn. keyOf packs the
 * target size and the state of the sprites into a byte string, find looks that string up, and add
 * files a finished or queued layer under it; all of them work on one map shared by the whole
 * process. A stored layer counts as reusable only while something besides the map holds its
 * framebuffer.
 */
#include "game/nail/PatternLayerCache.h"

#include "engine/base/Data.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/Sprite.h"
#include "engine/renderer/FrameBuffer.h"
#include "engine/renderer/GLProgramState.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Director.h"

#include <algorithm>
#include <string>
#include <unordered_map>

namespace pattern_layer_cache {

namespace {

struct Entry {
    engine::RefPtr<engine::FrameBuffer> layer;
    engine::RefPtr<engine::Texture2D> shown;
    // What the key's pointers name, held so that none is freed and its address reused.
    std::vector<engine::RefPtr<engine::Texture2D>> textures;
    std::vector<engine::RefPtr<engine::GLProgramState>> programs;
};

struct Cache {
    std::unordered_map<std::string, Entry> entries;
    // Zero until the first sweep, so the std::max in add makes kFirstSweep the bound until then,
    // and the lowest possible bound afterwards.
    size_t sweepAt = 0;

    // Drops the entries whose layer nothing else holds.
    void dropUnused() {
        // A count of 1 is the entry's own RefPtr. erase returns the following iterator, so the
        // walk never steps from an erased entry.
        for (auto it = entries.begin(); it != entries.end();) {
            if (it->second.layer->getReferenceCount() <= 1) it = entries.erase(it);
            else ++it;
        }
    }
};

constexpr size_t kFirstSweep = 256;

Cache& cache() {
    // Never destroyed: the framebuffers it may hold at exit outlive the GL context otherwise.
    static Cache* instance = [] {
        auto* made = new Cache();
        engine::Director* director = engine::Director::getInstance();
        // The hooks capture the bare pointer, which stays valid because the cache is never
        // deleted.
        director->addPurgeHook(made, [made] { made->dropUnused(); });
        director->addResetHook(made, [made] { made->entries.clear(); });
        return made;
    }();
    return *instance;
}

}  // namespace

std::string keyOf(int width, int height, const std::vector<engine::Sprite*>& drawn) {
    // The bytes of everything that decides the sprites' pixels in the target.
    std::string key;
    engine::appendBytes(key, width);
    engine::appendBytes(key, height);
    for (engine::Sprite* sprite : drawn) {
        if (!sprite) return std::string();
        const engine::Texture2D* texture = sprite->getTexture();
        const engine::GLProgramState* program = sprite->getGLProgramState();
        // One unsuitable sprite makes the whole list unmatchable. Children are refused because
        // they would be drawn along with the sprite while the key says nothing about them.
        if (!texture || !program || texture->isDrawnInto() || sprite->getChildrenCount() != 0) return std::string();
        engine::appendBytes(key, texture);
        engine::appendBytes(key, texture->getRevision());
        engine::appendBytes(key, program);
        engine::appendBytes(key, sprite->isVisible());
        engine::appendBytes(key, sprite->getGlobalZOrder());
        engine::appendBytes(key, sprite->getQuad());
        engine::appendBytes(key, sprite->getNodeToParentTransform());
        engine::appendBytes(key, sprite->getDisplayedColor());
        engine::appendBytes(key, sprite->getDisplayedOpacity());
        engine::appendBytes(key, sprite->isOpacityModifyRGB());
        engine::appendBytes(key, sprite->getBlendFunc());
    }
    return key;
}

Layer find(const std::string& key) {
    if (key.empty()) return Layer();
    Cache& held = cache();
    const auto it = held.entries.find(key);
    // An entry held only by the map is reported as missing although it is still stored; a later
    // add under the same key replaces it.
    if (it == held.entries.end() || it->second.layer->getReferenceCount() <= 1) return Layer();
    return Layer{it->second.layer.get(), it->second.shown.get()};
}

void add(const std::string& key, const std::vector<engine::Sprite*>& drawn, const Layer& layer) {
    if (!layer.storage || key.empty()) return;
    Cache& held = cache();
    // A sweep walks the whole map, so the next bound is twice what survived: 200 entries left give
    // 400, while 100 left give 200, which std::max raises to 256.
    if (held.entries.size() >= std::max(held.sweepAt, kFirstSweep)) {
        held.dropUnused();
        held.sweepAt = 2 * held.entries.size();
    }
    Entry entry;
    entry.layer = layer.storage;
    entry.shown = layer.shown;
    // A non-empty key means that keyOf met no null sprite, texture or program, so none is checked
    // here. The sprites must still have the textures and programs they had when the key was made,
    // or the entry would hold other objects than the key names.
    for (engine::Sprite* sprite : drawn) {
        entry.textures.emplace_back(sprite->getTexture());
        entry.programs.emplace_back(sprite->getGLProgramState());
    }
    held.entries[key] = std::move(entry);
}

size_t size() { return cache().entries.size(); }

}  // namespace pattern_layer_cache
