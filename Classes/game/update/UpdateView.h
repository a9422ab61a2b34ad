#pragma once
// The update scene (game number 14), which the splash hands over to: its layout
// "game/json/NailUpdate.json" (the state's text "text", the download bar "progress_bar" in
// "progress_bg", the retry button "button_retry"). Once the layout has shown (the frame after
// the scene's entrance finished) it runs the update checker (UpdateModel::start): the text of
// each state, the bar's fill by the download's share (scale 0 to 1 across the track), the
// retry button for a failed step. A forced version shows the one-button dialog with
// "fid_Update_theme", whose OK opens the store page; the game goes no further. On
// "UPDATE_FINISHED" the tables a package replaced are released and the login scene is
// entered with the stack reset, so nothing from before the update stays; its buttons start
// the sign-in. Leaving the scene
// stops a download and joins its worker.
#include "PBase.h"

namespace engine {
class EventListenerCustom;
class Label;
}  // namespace engine

class UpdateView : public PBase {
public:
    static constexpr const char* kLayout = "game/json/NailUpdate.json";

    static engine::Node* createSceneNode(void* userData);
    static void asyncLoadSceneResource();

    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    GameNumber getGameNumber() const override { return GameNumber::Update; }

    // The retry button's action, as a tap on it runs it.
    void onRetryClicked();
    // The bar's fill: the share (0..1) of the track from its left end.
    void showProgress(float share);

private:
    void refresh();
    void showForcedDialog();
    void onFinished(bool applied);

    engine::Label* _text = nullptr;
    engine::Node* _bar = nullptr;
    engine::Node* _retry = nullptr;
    engine::EventListenerCustom* _finishedListener = nullptr;
    bool _forcedShown = false;
    bool _leaving = false;
};
