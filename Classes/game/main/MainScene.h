#pragma once
// The home scene (game number 8); it takes no entry parameter. It shows the bar with the
// setting button and the home entry of the bottom menu marked, plays the music "Common:01",
// and leads to every feature: the chapter map (pushed, on the player's furthest open chapter),
// the contest hub (entered, the stack reset), the mall, the shop, the studio and the
// achievements (pushed, no entry data; the shop, studio, contest and achievement entries
// behind their feature gates), the questionnaire (its button shows while the player's age is
// 0) and, in its side menu, the seven-day board (while the seven-day event runs, red dot
// while a day is open) and the daily sign-in board.
//
// On every entry it registers itself with the tutorial as "MainScene". On the first entry of
// a login it starts the first-entry pop-ups (FirstEnterPopController), hiding its chapter
// hint meanwhile; on later entries it gives the tutorial its main-scene check. It opens the
// seven-day board on "EVENT_SHOW7SIGN", closes the package offer on
// "EVENT_CLOSEPACKAGEPOPVIEW", and shows the red dots of MainModel (1 seven-day, 2 daily,
// 10001 achievements). Entry taps are ignored while a first-entry pop-up is on screen.
//
// The layout "game/json/Nailhome.json".
#include "sdks/ktplay/KTPlayDelegate.h"
#include "PBase.h"

#include <vector>

namespace engine {
class EventListenerCustom;
}  // namespace engine
class ZQBase;

class MainScene : public PBase, public KTPlayDelegate {
public:
    static constexpr const char* kLayout = "game/json/Nailhome.json";
    // The side menu's buttons, by tag.
    static constexpr int kSevenDayTag = 1;
    static constexpr int kDailyTag = 2;

    static engine::Node* createSceneNode(void* userData);
    static void asyncLoadSceneResource();

    bool init() override;
    void onEnter() override;
    void onExit() override;
    GameNumber getGameNumber() const override { return GameNumber::Home; }

    void onChapterClicked();
    // The entries by their layout names ("button_competition", ...).
    void onEntryClicked(const std::string& name);
    ZQBase* getBottomBtn(int index) const;
    ZQBase* getChapterBtn() const { return _chapterButton; }
    // The side menu's button of the tag (visible ones only), the achievement button, and a
    // button's red dot (null when missing).
    engine::Node* getMenuItem(int tag) const;
    engine::Node* getAchievementBtn() const;
    engine::Node* getRedDot(int id) const;
    engine::Node* getEntry(const char* name) const;

    // Shows the seven-day button while the event runs (and its red dot while a day is open)
    // and the daily button.
    void initMenuItems();
    // The achievement button's red dot from the achievement and task models.
    void initAchievementBtn();
    // The red dots and the banner from MainModel.
    void refreshFromModel();

private:
    void closePackageView();
    void bindEntries();

    ZQBase* _chapterButton = nullptr;
    std::vector<engine::EventListenerCustom*> _listeners;
};
