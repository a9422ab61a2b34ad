#pragma once
// The home scene (game number 8); it takes no entry parameter. It shows the bar with the
// setting button and the home entry of the bottom menu marked.
//
// On every entry it registers itself with the tutorial as "MainScene". On the first entry of
// a login it starts the first-entry pop-ups (FirstEnterPopController), hiding its chapter
// hint meanwhile; on later entries it gives the tutorial its main-scene check. It opens the
// seven-day board on "EVENT_SHOW7SIGN" and closes the package offer on
// "EVENT_CLOSEPACKAGEPOPVIEW". Its chapter entry ("button_chapter") pushes the chapter map on
// the player's furthest open chapter, and is ignored while a first-entry pop-up is on screen.
//
// Small form: the layout "game/json/Nailhome.json" with the chapter entry and its hint.
#include "PBase.h"

namespace engine {
class EventListenerCustom;
}  // namespace engine
class ZQBase;

class MainScene : public PBase {
public:
    static constexpr const char* kLayout = "game/json/Nailhome.json";

    static engine::Node* createSceneNode(void* userData);
    static void asyncLoadSceneResource();

    bool init() override;
    void onEnter() override;
    void onExit() override;
    GameNumber getGameNumber() const override { return GameNumber::Home; }

    void onChapterClicked();
    ZQBase* getBottomBtn(int index) const;
    ZQBase* getChapterBtn() const { return _chapterButton; }

private:
    void closePackageView();

    ZQBase* _chapterButton = nullptr;
    engine::EventListenerCustom* _show7SignListener = nullptr;
    engine::EventListenerCustom* _closePackageListener = nullptr;
};
