#pragma once
// The view that tells the player a design does not meet the stage's or contest's conditions.
// Small form: a named, empty node added to the nail scene; the dialogs issue grows it into
// its "game/json/Nailcompfail.json" pop-up. Main thread only.
#include "engine/scene/Node.h"

class NailMainScene;

class NailCompetitionSubmitFailView : public engine::Node {
public:
    static constexpr const char* kName = "NailCompetitionSubmitFailView";
    // Added to the scene at z-order 1; null without a scene.
    static NailCompetitionSubmitFailView* showView(NailMainScene* scene);
};
