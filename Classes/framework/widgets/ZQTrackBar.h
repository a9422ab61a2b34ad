#pragma once
// A page indicator: a row of equal marks with one highlighted, anchored at its middle. A
// scroll layer in page mode can drive it.
//
// Marks are framework sprites of the normal image, scaled, their lower-left corners gap
// apart: mark i has tag i at z 0. The highlight, a sprite of the selected image, has tag -1 at
// z 1; it stands in the place of the selected mark, which is hidden meanwhile. The bar's
// content size is the row's: count x w + (count - 1) x gap by h, with (w, h) the scaled size
// of the highlight.
//
// Made with create(), or new, init() and autorelease. Main thread only.
#include "framework/widgets/ZQLayer.h"

#include <string>

class ZQSprite;

class ZQTrackBar : public ZQLayer {
public:
    static ZQTrackBar* create();
    bool init() override;

    // Stores the images (copied), the marks' scale and the gap between them, and makes the
    // marks again.
    void setSpriteFile(const char* normal, const char* selected, float scale, float gap);
    // Ignored unless n > 0: makes n marks and selects mark 1, the second (so with one mark
    // nothing is highlighted until the owner selects it).
    void setCount(int n);
    // Ignored unless 0 <= i < count and the marks exist.
    void setSelectIndex(int i);
    int getSelectedIndex() const { return _selectedIndex; }
    int getCount() const { return _count; }

    // A new bar with the mix-in's properties (callbacks included), the images, scale, gap,
    // count and selection.
    ZQBase* clone(bool withCallbacks, bool withChildren) override;

private:
    void recreateSprites();

    std::string _normalFile;
    std::string _selectedFile;
    float _scale = 1;
    float _gap = 0;
    int _selectedIndex = -1;
    int _count = 0;
    ZQSprite* _highlight = nullptr;  // a child
};
