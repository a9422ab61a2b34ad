#pragma once
// The feature gate: whether a feature (UnlockFuction row: 10000 shop, 10002 studio, 10003
// contests) is open for the player, by the stage its row names. One instance
// (morvaxen::Singleton<FunctionOpen>); the answers come from ChapterModel's passed stages.
// Main thread only.
class FunctionOpen {
public:
    static constexpr int kShop = 10000;
    static constexpr int kStudio = 10002;
    static constexpr int kCompetition = 10003;

    // True when the feature has no row, else whether its trigger stage is passed. Shows
    // nothing.
    static bool checkOpen(int featureId);
    // checkOpen; for a closed feature the one-button message box shows the row's
    // "description" with its "%s" filled with the trigger stage's name, and false comes back.
    static bool tryOpen(int featureId);
};
