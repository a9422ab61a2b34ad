#include "game/nail/BlueprintData.h"

BlueprintData::BlueprintData(ZQSprite* nail, const std::string& designKey) : _nail(nail) {
    PictureSingle::InitData();
    if (const PictureSingle* row = ConfigDataTemplateXml<PictureSingle>::find(designKey)) {
        _design = *row;
        _hasDesign = true;
    }
}
