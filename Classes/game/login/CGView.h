#pragma once
// The intro video scene (game number 16), which the login scene enters for a player without
// saved tutorial progress: it plays the intro video through the shell (ZQUtils::playVideo,
// bridge action 90; the file is the pack setting "introVideo" of "config/update.json", default
// "movie/cg.mp4"), then the first story dialogue (ChapterDialogueView, the dialogue of the
// first chapter's first stage), then enters the painting scene of the first chapter's first
// stage that asks for a design as every stage entry enters it (entry kind 0, key 0 the stage
// id, key 1 the chapter id; the stack kept). A story-only stage is never entered: the
// painting scene sends nothing for it, so its submit would lead nowhere and the new player
// would be stuck there. Without a dialogue it goes on to the stage; without a design stage
// it logs an error and stays.
#include "PBase.h"

#include <string>

class CGView : public PBase {
public:
    static constexpr const char* kDefaultVideo = "movie/cg.mp4";

    static engine::Node* createSceneNode(void* userData);
    static void asyncLoadSceneResource();

    bool init() override;
    void onEnterTransitionDidFinish() override;
    GameNumber getGameNumber() const override { return GameNumber::IntroVideo; }

    // The first chapter's id and the id of its first stage (along the chapter's chain) whose
    // "fightType" asks for a design, picture or theme ("" when the tables have none).
    static std::pair<std::string, std::string> firstStage();
    // The first story dialogue: the "dialogueId" of the first chapter's first stage ("" for
    // none or "0").
    static std::string firstDialogue();
    static std::string videoFile();

    // The video's end (the shell's answer), as the shell calls it.
    void onVideoEnded();

private:
    void showDialogue();
    void enterStage();

    bool _videoEnded = false;
    bool _entered = false;
};
