#pragma once
// The submit-failed notice ("game/json/Nailcompfail.json") that the whole-hand submit shows
// when a theme stage's or a contest's special requirement is not met yet: up to three of the
// requirements, each as "%s(%d/%d)" with its Condition "limitInfo", how many distinct goods
// of the scene's design meet it and the "num" it asks for (met ones included).
//
//   NailCompetitionSubmitFailView::showView(scene);   // on the painting scene at depth 1, shown
//
// The list is the stage's "conditionId" in a theme stage (game kind 1), the contest's
// "limitId" in a contest (game kind 2), empty otherwise or when the entry data lacks the id or
// the row is unknown (every row hidden). "button_ok" closes it; once the show animation has
// ended, so does a tap anywhere. It removes itself when closed and changes nothing of the
// design. The dialog is named kName. Main thread only.
#include "kit/KXModalDialogEx.h"

#include <string>
#include <vector>

class NailMainScene;
class ZQLayerJsonEx;

class NailCompetitionSubmitFailView : public KXModalDialogEx {
public:
    static constexpr const char* kName = "NailCompetitionSubmitFailView";
    static constexpr const char* kLayout = "game/json/Nailcompfail.json";

    // A new notice for the scene's design, added to that scene (the current base scene) at
    // depth 1 and shown; null (logged) without a scene or when the layout does not load.
    static NailCompetitionSubmitFailView* showView(NailMainScene* scene);
    static NailCompetitionSubmitFailView* create(NailMainScene* scene);

    using KXModalDialogEx::init;
    bool init();

    ZQLayerJsonEx* getLayout() const { return _layout; }
    // The requirement keys of the scene's stage or contest, as listed.
    std::vector<std::string> requirementKeys() const;

private:
    explicit NailCompetitionSubmitFailView(NailMainScene* scene) : _scene(scene) {}
    void initJson(const char* file);
    void initView();

    ZQLayerJsonEx* _layout = nullptr;
    NailMainScene* _scene = nullptr;  // not owned
};
