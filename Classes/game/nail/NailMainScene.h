#pragma once
// The nail painting scene (game number 6), opened by a chapter stage, a contest entry, the
// first stage after the intro video and a stage retry. Its creator sets the entry-data pointer
// to a NailEnterData before init (createSceneNode(entry)); init copies the record into the
// design model and derives the game kind once:
//
//   entry kind 0 (chapter stage), the stage's ChapterNode fightType 1   picture chapter (0)
//   entry kind 0, any other fightType (or no row, logged)              theme chapter (1)
//   entry kind 1                                                         contest (2)
//   any other kind, or no entry data                                     other (3)
//
// The scene owns the one design model (a shared pointer; the model keeps a plain back
// pointer to the scene) and the one undo stack, which every editor part reaches through
// getModel() and getStepController(). It draws nothing itself.
//
// Small form: the model, the undo stack and the entry; the layout, the editor parts, the
// panels and the scene's listeners come with the painting scene's own work.
#include "PBase.h"

#include "game/nail/NailEnterData.h"
#include "game/nail/StepController.h"

#include <memory>

class CommonInNail;

namespace morvaxen_Nail {
class NailSceneModel;
}  // namespace morvaxen_Nail

class NailMainScene : public PBase {
public:
    static constexpr const char* kLayout = "game/json/Nail_iphone.json";

    // A new scene with the entry data (a NailEnterData*, or null), autoreleased and
    // initialised; null when init fails.
    static engine::Node* createSceneNode(void* entry);
    static void asyncLoadSceneResource();

    NailMainScene();
    ~NailMainScene() override;

    bool init() override;
    GameNumber getGameNumber() const override { return GameNumber::NailPlay; }

    const std::shared_ptr<morvaxen_Nail::NailSceneModel>& getModel() const { return _model; }
    StepController& getStepController() { return _stepController; }
    CommonInNail* getCommonInNail() const { return _commonInNail.get(); }

    // Refreshes the contest panels with the design's goods; nothing to refresh yet.
    void refreshCompetitionLayer() {}

private:
    void initEnterData();

    bool _initialized = false;
    StepController _stepController;
    std::shared_ptr<morvaxen_Nail::NailSceneModel> _model;
    std::unique_ptr<CommonInNail> _commonInNail;
};
