#pragma once
// The feature gate: a feature (FunctionType, an UnlockFuction row keyed by its id) stays
// closed until the stage its row names ("trigger_type") is passed (ChapterModel::isPass:
// in an open chapter, with stars). A feature without a row is always open. Answers are never
// cached. One instance (morvaxen::Singleton<FunctionOpen>) keeps the features that a first
// clear has just opened, until the tutorial has shown them once (isNewFun); it lives for the
// whole run and is never saved. Main thread only.
#include <set>
#include <string>

class ZQBase;

class FunctionOpen {
public:
    // The gated features.
    enum FunctionType : int {
        kShop = 10000,
        kAchievement = 10001,
        kStudio = 10002,
        kCompetition = 10003,
        kSynthesis = 10004,
        kDyeing = 10005,
        kEvolution = 10006,
        kPatternMenu = 10007,
        kReset = 10008,
        kUndo = 10009,
        kCopy = 10010,
        kStickerMenu = 10011,
        kJewelMenu = 10012,
        kRecommendation = 10014,
        kFilter = 10015,
    };

    // Whether the feature is open. Shows nothing.
    static bool checkOpen(int featureId);
    // checkOpen; for a closed feature the one-button message box shows the row's
    // "description" with its "%s" filled with the trigger stage's name (bare without a stage
    // row; shown as it is, never as a format), and false comes back.
    static bool tryOpen(int featureId);

    // Records the features whose trigger stage is exactly stageId (first clears only).
    void checkNewOpenFun(const std::string& stageId);
    // True once for a recorded feature (the record is consumed); with a button, the sparkle
    // "particles/allstar.plist" is added at its centre (z 100, removed when finished) 0.5 s
    // later, dropped if the button goes first.
    bool isNewFun(int featureId, ZQBase* button);
    bool hasNewFun(int featureId) const { return _newFunIds.count(featureId) != 0; }

private:
    std::set<int> _newFunIds;
};

using FunctionType = FunctionOpen::FunctionType;
