/*
 * Runs a fixed list of pop-up steps by index, one at a time. A step either opens its board, and
 * control returns only when showNextPop() is called from outside, or has nothing to offer and
 * calls showNextPop() itself, so several skips nest within one call. The index, the begun flag and
 * the idle flag are the shared state, and running past the last step hands over to the tutorial.
 */
#include "game/common/FirstEnterPopController.h"

#include "data/GameData.h"
#include "data/Singleton.h"
#include "game/chapter/ChapterModel.h"
#include "game/guide/GuideModel.h"
#include "game/mall/PackagePopView.h"
#include "game/manager/IapManager.h"
#include "game/manager/ScheduleManager.h"
#include "game/sign/SignDailyView.h"
#include "game/sign/SignModel.h"

namespace {

// Without a clock the time reads 0, so an end time above 0 counts as still running and a daily
// time above 0 as not yet reached.
int distanceTime() {
    const ScheduleManager* clock = morvaxen::Singleton<GameData>::getInstance()->getSystemData().getScheduleManager();
    return clock ? clock->distanceTime() : 0;
}

SignModel& signModel() { return *morvaxen::Singleton<SignModel>::getInstance(); }

}  // namespace

FirstEnterPopController::FirstEnterPopController()
    : _steps{[this] { show7daySign(); }, [this] { showDailySign(); }, [this] { showPackage(); }} {}

void FirstEnterPopController::init(int index, bool begun) {
    _index = index;
    _begun = begun;
}

void FirstEnterPopController::beginShowPop() {
    _begun = true;
    if (!_steps.empty()) showPop();
}

void FirstEnterPopController::showNextPop() {
    ++_index;
    showPop();
}

// With three steps, index 3 ends the sequence; a further showNextPop() makes it 4, which is
// ignored.
void FirstEnterPopController::showPop() {
    const size_t index = static_cast<size_t>(_index);  // a negative index compares as huge
    if (index == _steps.size()) {
        endShowPop();
        return;
    }
    if (index > _steps.size()) return;
    // Cleared before the step runs: a step that skips may reach endShowPop() inside this call, and
    // clearing the flag afterwards would leave the controller busy for good.
    _idle = false;
    _steps[index]();
}

void FirstEnterPopController::endShowPop() {
    _idle = true;
    GuideModel& guide = *morvaxen::Singleton<GuideModel>::getInstance();
    if (!guide.find()) guide.check(1, morvaxen::Singleton<ChapterModel>::getInstance()->getMaxOpenNode());
}

void FirstEnterPopController::show7daySign() {
    if (signModel().getSevenEndTime() <= distanceTime()) {
        showNextPop();
        return;
    }
    signModel().sendGetSevenSign(true);
}

void FirstEnterPopController::showDailySign() {
    if (distanceTime() < signModel().getDailyNextTime()) {
        showNextPop();
        return;
    }
    SignDailyView::showView();
}

void FirstEnterPopController::showPackage() {
    if (morvaxen::Singleton<GuideModel>::getInstance()->getSavedGuideId() < kPackageGuideId) {
        showNextPop();
        return;
    }
    const std::vector<std::string> packages = IapManager::getInstance()->getCanBuyPackage();
    if (packages.empty()) {
        showNextPop();
        return;
    }
    PackagePopView::showView(packages);
}
