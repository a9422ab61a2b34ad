#pragma once
// The pop-ups of the first home-scene entry after a login, one after another: the seven-day
// sign-in board, the daily sign-in board and the package offer, each skipped when it has
// nothing to offer; after the last one the tutorial gets its main-scene check. One instance
// (morvaxen::Singleton<FirstEnterPopController>).
//
//   LoginScreen::initGameData        init(0, false)        once per login
//   MainScene::onEnter               needShowPop() ? beginShowPop() : the tutorial check
//   each board, when it is done      showNextPop()
//
// A step that has nothing to show calls showNextPop() inside itself. isShowPop() is true
// while a step is on screen; the tutorial holds its steps and the home scene ignores its
// chapter entry meanwhile. Main thread only.
#include <functional>
#include <vector>

class FirstEnterPopController {
public:
    FirstEnterPopController();

    void init(int index, bool begun);
    bool needShowPop() const { return !_begun; }
    void beginShowPop();
    bool isShowPop() const { return !_idle; }
    void showNextPop();

    // Index equal to the step count ends the sequence; beyond it (or negative) nothing
    // happens; otherwise the step at the index runs.
    void showPop();
    // Idle again; the tutorial resumes a waiting step, or gets its main-scene check.
    void endShowPop();
    void show7daySign();
    void showDailySign();
    void showPackage();

    int getIndex() const { return _index; }

    // The saved guide id from which the package offer may show.
    static constexpr int kPackageGuideId = 10011;

private:
    int _index = 0;
    bool _begun = false;
    bool _idle = true;
    std::vector<std::function<void()>> _steps;
};
