#pragma once
// The layer stack of one nail sprite, bottom to top over the bare nail image:
//   paintTexture    render texture, z 1: the finger's polish, cut to the nail
//   patternTexture  render texture, z 3: the coloured pattern, cut to the nail
//   stickerClip     clipping node, z 9: the stickers, shown where the nail's alpha exceeds 0.5
//   topLayer        z 10: the highlight sprite (or a third render texture in views without one)
//   jewelClip       clipping node, z 11: the jewels, clipped like the stickers
// Every layer is a child of the nail sprite, which owns it; the record only points at them and
// is valid as long as the nail sprite holds them (CommonInNail::initNailShow fills it).
namespace engine {
class ClippingNode;
class Node;
class RenderTexture;
}  // namespace engine

struct NailShow {
    engine::RenderTexture* paintTexture = nullptr;
    engine::RenderTexture* patternTexture = nullptr;
    engine::ClippingNode* stickerClip = nullptr;
    engine::Node* topLayer = nullptr;
    engine::ClippingNode* jewelClip = nullptr;

    static constexpr int kPaintZ = 1;
    static constexpr int kPatternZ = 3;
    static constexpr int kStickerZ = 9;
    static constexpr int kTopZ = 10;
    static constexpr int kJewelZ = 11;
};
