#pragma once
// One stored finger design (a PictureSingle row) drawn on a nail sprite in four layers, each
// masked to the nail's shape (alpha 0.5): polish (clipping node, z 1), pattern flattened once
// with its colour into a render texture (z 2), stickers (clipping node, z 3) and jewels
// (clipping node, z 5). Order 4 is the caller's highlight sprite and is never touched. The
// pattern layer makes its texture only when a pattern is drawn into it (deferred storage), so
// the many fingers without one cost no GL objects. A pattern layer drawn just as one still
// shown (the same nail picture, pattern, colour and size) shows that one's storage instead of
// drawing its own (pattern_layer_cache): the pixels are the same, and a layer is never drawn
// into again. The nail shows a copy of the layer that is never a render target
// (RenderTexture::setShowsCopy).
//
//   BlueprintData(nail, "2060100201");   // a short-lived local: the drawing stays
//   auto kept = std::make_shared<BlueprintData>(nail, row);   // kept to move it later
//
// Ownership: the record holds one reference on each layer (taken when made, given back by the
// destructor); the nail holds them as children, so destroying the record leaves the drawing.
// A layer once made is never rebuilt: each refresh does nothing when its layer exists. Goods
// without an Item row or whose picture does not load are skipped (logged); a key without a
// PictureSingle row gives four empty layers. Copying is disabled (the references are the
// record's). Main thread only; the pattern is drawn synchronously.
#include "config/NailDesignTables.h"

#include <string>

class ZQSprite;

namespace engine {
class ClippingNode;
class RenderTexture;
}  // namespace engine

class BlueprintData {
public:
    static constexpr int kPolishZOrder = 1;
    static constexpr int kPatternZOrder = 2;
    static constexpr int kStickerZOrder = 3;
    static constexpr int kHighlightZOrder = 4;
    static constexpr int kJewelZOrder = 5;

    BlueprintData(ZQSprite* nail, const PictureSingle& row);
    BlueprintData(ZQSprite* nail, const std::string& designKey);
    ~BlueprintData();
    BlueprintData(const BlueprintData&) = delete;
    BlueprintData& operator=(const BlueprintData&) = delete;

    void refreshNailPolish(const std::string& polishId);
    void refreshPattern(const std::string& patternId, const std::string& colourId, float percent);
    // Each takes the five lists in the order ids, rotations, sizes, x positions, y positions;
    // lists of unequal length leave the layer empty.
    void refreshPasters(const std::string& ids, const std::string& rots, const std::string& sizes,
                        const std::string& xs, const std::string& ys);
    void refreshJewelrys(const std::string& ids, const std::string& rots, const std::string& sizes,
                         const std::string& xs, const std::string& ys);
    // Moves the four layers (unchanged, not redrawn) onto the given nail; every child of the
    // current nail whose z order is not 4 is removed from it first.
    void changeNail(ZQSprite* nail);

    ZQSprite* getNail() const { return _nail; }
    bool hasDesign() const { return _hasDesign; }
    const PictureSingle& getDesign() const { return _design; }
    engine::ClippingNode* getPolishLayer() const { return _polish; }
    engine::RenderTexture* getPatternLayer() const { return _pattern; }
    engine::ClippingNode* getStickerLayer() const { return _stickers; }
    engine::ClippingNode* getJewelLayer() const { return _jewels; }

private:
    void draw(const PictureSingle& row);
    engine::ClippingNode* makeClip(int zOrder);
    void fillDecorations(engine::ClippingNode* layer, const std::string& ids, const std::string& rots,
                         const std::string& sizes, const std::string& xs, const std::string& ys);

    ZQSprite* _nail = nullptr;
    engine::ClippingNode* _polish = nullptr;
    engine::RenderTexture* _pattern = nullptr;
    engine::ClippingNode* _stickers = nullptr;
    engine::ClippingNode* _jewels = nullptr;
    PictureSingle _design;
    bool _hasDesign = false;
};
