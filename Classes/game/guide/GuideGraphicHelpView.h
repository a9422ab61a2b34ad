#pragma once
// The tutorial's picture-help dialog of a help id, opened from the nail scene's help button.
// Small form: a card closed by a tap that keeps its help id; the help pictures and the close
// button's "EVENT_SHOWHELPBTN" come with the tutorial issue.
#include "game/nail/NailCardDialog.h"

#include <string>

class GuideGraphicHelpView : public NailCardDialog {
public:
    // A new dialog of the help id on the current base scene (depth 1, animation 2); null
    // (logged) without a current scene.
    static GuideGraphicHelpView* showView(const std::string& helpId);

    const std::string& getHelpId() const { return _helpId; }

private:
    std::string _helpId;
};
