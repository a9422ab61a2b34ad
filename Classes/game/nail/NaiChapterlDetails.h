#pragma once
// The stage requirement dialog that a tap on a theme panel opens. Small form: a card closed
// by a tap that keeps its stage id; the requirement rows come with the side panels.
#include "game/nail/NailCardDialog.h"

class NaiChapterlDetails : public NailCardDialog {
public:
    // A new dialog for the stage on the current base scene (depth 1), shown; null (logged)
    // without a current scene.
    static NaiChapterlDetails* showView(int stageId);

    int getStageId() const { return _stageId; }

private:
    int _stageId = 0;
};
