// The design model's side of a finished brush stroke.
#include "game/nail/NailSceneModel.h"

#include "game/nail/NailSceneModelEvents.h"
#include "game/nail/StepController.h"

#include <memory>

namespace morvaxen_Nail {

void NailSceneModel::setCurNailPolishPainted() {
    if (!checkCurFinger("NailSceneModel::setCurNailPolishPainted")) return;
    int n = _fingerNum;
    if (StepController* steps = stepController())
        steps->pushStep(std::make_shared<NailPolishNormalStepController>(_nailPolishArr[n]));
    // Unlike setNailPolish the render texture is kept: it now holds the stroke.
    _nailPolishArr[n].clear();
    nail_events::dispatch("NailPolishChanged", n);
    refreshUsedGoodsCount();
}

}  // namespace morvaxen_Nail
