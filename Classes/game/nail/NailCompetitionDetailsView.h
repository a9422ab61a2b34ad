#pragma once
// The modal dialog with a contest's requirements, opened from the contest buttons of the top
// menus. Small form: a card closed by a tap that keeps its contest id.
#include "game/nail/NailCardDialog.h"

#include <string>

class NailCompetitionDetailsView : public NailCardDialog {
public:
    // A new dialog for the contest on the current base scene (depth 1), shown; null (logged)
    // without a current scene.
    static NailCompetitionDetailsView* showView(const std::string& contestId);

    const std::string& getContestId() const { return _contestId; }

private:
    std::string _contestId;
};
