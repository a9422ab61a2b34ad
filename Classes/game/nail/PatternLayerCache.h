#pragma once
// The flattened pattern layers still shown, by what was drawn into them: a pattern layer whose
// drawing equals one of theirs (the same target size, and sprites equal in texture and its
// revision, quad, transform, colour, blend and program, drawn in the same order) shows that
// layer's storage instead of a render pass of its own. The pixels are the same ones: the same
// draws into a target of the same size. A frame of contest designs or a hand's fingers repeats
// few pattern layers many times, and every render pass costs the driver a pass of its own.
//
// Sprites with a texture that a framebuffer draws into (whose texels no revision follows), or
// without a texture or program, are never matched. The cache holds each layer's framebuffer and
// the textures and programs its key names (so no key's pointer is reused while it is held); an
// entry that only the cache still holds is dropped when entries are added past a bound, on the
// director's purge, and all entries on its reset. A shared layer must never be drawn into again
// (BlueprintData never does). Main thread only.
#include <string>
#include <vector>

namespace engine {
class FrameBuffer;
class Sprite;
class Texture2D;
}  // namespace engine

namespace pattern_layer_cache {

// The key of these sprites drawn in this order into a width x height target (before they are
// visited), or empty when they cannot be matched.
std::string keyOf(int width, int height, const std::vector<engine::Sprite*>& drawn);
// A layer's storage and the texture its sprite shows (the framebuffer's or a copy of it).
struct Layer {
    engine::FrameBuffer* storage = nullptr;
    engine::Texture2D* shown = nullptr;
};
// The layer still held elsewhere that was drawn as the key says, or nulls.
Layer find(const std::string& key);
// Remembers the layer as holding the key's drawing (queued or done), with the sprites the key
// was made of; ignored for an empty key or a layer without storage.
void add(const std::string& key, const std::vector<engine::Sprite*>& drawn, const Layer& layer);
// The entries held (tests).
size_t size();

}  // namespace pattern_layer_cache
