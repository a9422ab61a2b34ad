#pragma once
// One stored finger design (a PictureSingle row, copied) drawn on a nail sprite: the polish,
// the pattern and the decorations in layers masked to the nail's shape, which stay on the
// nail when the record goes.
//
//   BlueprintData(nail, "2060100201");   // a short-lived local: the drawing stays
//
// Small form: the record keeps the nail (not owned) and a copy of its row; it draws nothing
// yet. A key without a row leaves the record empty (hasDesign() false). Main thread only.
#include "config/NailDesignTables.h"

#include <string>

class ZQSprite;

class BlueprintData {
public:
    BlueprintData(ZQSprite* nail, const std::string& designKey);

    ZQSprite* getNail() const { return _nail; }
    bool hasDesign() const { return _hasDesign; }
    const PictureSingle& getDesign() const { return _design; }

private:
    ZQSprite* _nail = nullptr;
    PictureSingle _design;
    bool _hasDesign = false;
};
