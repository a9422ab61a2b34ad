#pragma once
// The stage requirement dialog ("game/json/Nailfindstory.json") that a tap on a theme stage's
// requirement panel opens: the stage's name, up to three special requirements (their
// Condition "limitInfo"), the required tag, the required style as its picture (the first of
// "attrs") and the stage's story (its FindDialogue paragraphs from "dialogueId") in a list that
// rolls to its last line 0.1 s after opening when it is taller than the list.
//
//   NaiChapterlDetails::showView(10103);   // on the current scene at depth 1, shown
//
// The tag and the style sit n row heights below the first requirement row (n: the number of
// requirement keys, those past the third included); the style moves into the tag's place
// when the stage asks for no tag. Once the show animation has ended a tap anywhere closes it
// (and it removes itself); taps before that do nothing. While on screen it is registered with
// the tutorial as "NaiChapterlDetails", which can point at the style row and the close mark.
// A stage the chapter model does not know leaves the layout as it is. Main thread only.
#include "kit/KXModalDialogEx.h"

class ZQLayerJsonEx;
class ZQScrollLayer;

class NaiChapterlDetails : public KXModalDialogEx {
public:
    static constexpr const char* kLayout = "game/json/Nailfindstory.json";
    static constexpr const char* kGuideName = "NaiChapterlDetails";
    static constexpr float kRollDelay = 0.1f;
    static constexpr float kRollSecondsPerPoint = 0.006f;

    // A new dialog for the stage, added to the current base scene at depth 1 and shown; null
    // (logged) without a current scene or when the layout does not load.
    static NaiChapterlDetails* showView(int stageId);
    static NaiChapterlDetails* create(int stageId);

    using KXModalDialogEx::init;
    bool init();
    void onEnter() override;
    void onExit() override;

    // Tutorial hooks: the style row and the close mark (null when missing); closeView closes
    // with animation type 2.
    ZQBase* getStyleLayer() const;
    ZQBase* getCloseBtn() const;
    void closeView();

    int getStageId() const { return _stageId; }
    ZQLayerJsonEx* getLayout() const { return _layout; }
    // The story's total height (the scroll item's).
    float getStoryHeight() const { return _storyHeight; }

private:
    explicit NaiChapterlDetails(int stageId) : _stageId(stageId) {}
    void initSceneJson(const char* file);
    void initView();
    void fillStory(const std::string& firstId);

    ZQLayerJsonEx* _layout = nullptr;
    int _stageId = 0;
    float _storyHeight = 0;
};
