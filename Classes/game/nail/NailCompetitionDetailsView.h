#pragma once
// The contest requirement dialog ("game/json/Nailcomhint.json") that the contest buttons of
// the painting scene's top menus open: the contest's name, its banner picture, its
// description (aligned left and top), up to three special requirements (their Condition
// "limitInfo"), the bonus style as its picture and the bonus tag.
//
//   NailCompetitionDetailsView::showView("201");   // on the current scene at depth 1, shown
//
// Below the requirement rows the style and then the tag take one row height each (n row
// heights below the first row, n the number of requirement keys, those past the third
// included); a missing style lets the tag move up into its place. Once the show animation has
// ended a tap anywhere closes it (and it removes itself); taps before that do nothing. An
// unknown contest leaves the layout as it is. Main thread only.
#include "kit/KXModalDialogEx.h"

#include <string>

class ZQLayerJsonEx;

class NailCompetitionDetailsView : public KXModalDialogEx {
public:
    static constexpr const char* kLayout = "game/json/Nailcomhint.json";

    // A new dialog for the contest, added to the current base scene at depth 1 and shown;
    // null (logged) without a current scene or when the layout does not load.
    static NailCompetitionDetailsView* showView(const std::string& contestId);
    static NailCompetitionDetailsView* create(const std::string& contestId);

    using KXModalDialogEx::init;
    bool init();

    const std::string& getContestId() const { return _contestId; }
    ZQLayerJsonEx* getLayout() const { return _layout; }

private:
    explicit NailCompetitionDetailsView(std::string contestId) : _contestId(std::move(contestId)) {}
    void initJson(const char* file);
    void initView();

    std::string _contestId;
    ZQLayerJsonEx* _layout = nullptr;
};
