// The tutorial's step actions on the contest screens. Each asks the screen registered under
// its class name for the node through the screen's tutorial getter, and fails (the step
// waits for find()) while the screen or the node is missing.
#include "game/guide/GuideModel.h"

#include "PBase.h"
#include "data/GameData.h"
#include "data/Singleton.h"
#include "game/competition/CompetitionChallengeView.h"
#include "game/competition/CompetitionReadView.h"
#include "game/competition/CompetitionScene.h"
#include "game/competition/SpecialAwardLayer.h"

#include <cstdlib>

namespace {

// The app step flag of the contest tutorial's award ("updateappflag" step 1).
constexpr const char* kAwardStepFlag = "1";

template <class T>
T* registered(const GuideModel& guide, const char* name) {
    return dynamic_cast<T*>(guide.getView(name));
}

// An award pop-up already on the running scene: it registers only 0.01 s after it entered.
bool awardPopUpShown() {
    PBase* scene = morvaxen::Singleton<GameData>::getInstance()->getPBase();
    if (!scene) return false;
    for (engine::Node* child : scene->getChildren()) {
        if (dynamic_cast<SpecialAwardLayer*>(child)) return true;
    }
    return false;
}

}  // namespace

bool GuideModel::findCompetitionBtn(const std::string&) {
    auto* list = registered<CompetitionChallengeView>(*this, "CompetitionChallengeView");
    return pointAt(list ? list->getCompetitionBtn() : nullptr);
}

bool GuideModel::findCompetitionStartBtn(const std::string&) {
    auto* read = registered<CompetitionReadView>(*this, "CompetitionReadView");
    return pointAt(read ? read->getStartBtn() : nullptr);
}

bool GuideModel::findChallengeBtn(const std::string&) {
    auto* hub = registered<CompetitionScene>(*this, CompetitionScene::kGuideName);
    return pointAt(hub ? hub->getChallengeBtn() : nullptr);
}

bool GuideModel::findBottomBtnInCompetiton(const std::string& argument) {
    auto* hub = registered<CompetitionScene>(*this, CompetitionScene::kGuideName);
    return pointAt(hub ? hub->getBottomBtn(std::atoi(argument.c_str())) : nullptr);
}

bool GuideModel::findClaimAwardInCompetition(const std::string&) {
    if (morvaxen::Singleton<GameData>::getInstance()->getAppFlag(kAwardStepFlag) == 1) {
        completeStep();
        completeStep();
        return true;
    }
    if (auto* award = registered<SpecialAwardLayer>(*this, SpecialAwardLayer::kGuideName)) {
        return pointAt(award->getClaimBtn());
    }
    if (!awardPopUpShown()) SpecialAwardLayer::showView();
    return pointAt(nullptr);
}
