/*
 * Drives a tutorial as a chain of table rows, with one current step and one overlay slot. start(),
 * find(), resume() and completeStep() lead into continueGuide(), which runs the step's action
 * through runStep(); the action normally calls back into pointAt(), which builds the overlay.
 * runStep() then looks at _mask to learn whether the step is on screen and sets _stepWaiting from
 * it. That flag is what lets a later find() try the step again.
 */
#include "game/guide/GuideModel.h"

#include "PBase.h"
#include "config/GuideTables.h"
#include "data/GameData.h"
#include "data/Singleton.h"
#include "game/common/FirstEnterPopController.h"
#include "game/guide/GuideMaskView.h"
#include "network/ChatByNet.h"

#include "engine/platform/Log.h"

#include <cstdlib>

GuideModel::GuideModel() = default;
GuideModel::~GuideModel() = default;

void GuideModel::insertView(const std::string& name, engine::Node* view) {
    record("insertView " + name);
    _views[name] = view;
}

void GuideModel::removeView(const std::string& name) {
    record("removeView " + name);
    _views.erase(name);
}

engine::Node* GuideModel::getView(const std::string& name) const {
    const auto it = _views.find(name);
    return it == _views.end() ? nullptr : it->second;
}

void GuideModel::pause() {
    record("pause");
    removeMask();
    // Only a current step can wait; with none, the find() made by resume() must have nothing to
    // retry.
    if (!_curStepId.empty()) _stepWaiting = true;
    _paused = true;
}

void GuideModel::resume() {
    record("resume");
    if (!_paused) return;
    _paused = false;
    find();
}

bool GuideModel::find() {
    record("find");
    if (!_stepWaiting) return false;
    return continueGuide();
}

bool GuideModel::continueGuide() {
    record("continueGuide");
    if (_curStepId.empty()) return false;
    // The flag is set even if the step was not waiting before, because find() refuses to retry a
    // step without it.
    if (morvaxen::Singleton<FirstEnterPopController>::getInstance()->isShowPop() || _paused) {
        _stepWaiting = true;
        return false;
    }
    return runStep();
}

const GuideStep* GuideModel::currentStep() const {
    return _curStepId.empty() ? nullptr : ConfigDataTemplateXml<GuideStep>::find(_curStepId);
}

bool GuideModel::runStep() {
    const GuideStep* step = currentStep();
    if (!step) {
        // A step the table does not hold shows nothing: its owner completes it (or not).
        engine::log::warn("tutorial step %s has no GuideStep row; it runs without an overlay", _curStepId.c_str());
        // start() and completeStep() turn a missing row away, so this is reached after
        // setCurStepId(). With the flag off, find() leaves the step alone.
        _stepWaiting = false;
        return true;
    }
    const auto own = _ownActions.find(step->callFunc);
    // The map is chosen along with the iterator, since the end() test below is only valid against
    // the map the iterator came from.
    const auto& actions = own != _ownActions.end() ? _ownActions : stepActions();
    const auto action = own != _ownActions.end() ? own : actions.find(step->callFunc);
    if (action == actions.end()) {
        engine::log::error("tutorial step %s names no known action \"%s\"; the guide ends", _curStepId.c_str(),
                           step->callFunc.c_str());
        endGuide();
        return false;
    }
    removeMask();
    _stepWaiting = true;
    // A copy, because the action may change _curStepId. If the action of step A moves the guide on
    // to C, the nested run has already set the flag for C and it must stand.
    const std::string stepId = _curStepId;
    const bool found = action->second(*this, step->arg);
    // An action may itself complete steps (or end the guide); only the step it ran is marked.
    if (stepId != _curStepId) return found;
    // An action that reports success but leaves no overlay still counts as waiting, so find() runs
    // it again.
    _stepWaiting = !found || !_mask;
    return found && _mask;
}

bool GuideModel::pointAt(ZQBase* node, bool wholeScreen) {
    // Stored before the null check, so that a miss also clears the node found earlier.
    _target = node;
    if (!node && !wholeScreen) return false;
    const GuideStep* step = currentStep();
    if (!step) return true;
    PBase* scene = morvaxen::Singleton<GameData>::getInstance()->getPBase();
    if (!scene) {
        engine::log::warn("tutorial step %s: no current scene for its overlay", _curStepId.c_str());
        return false;
    }
    // The row's own guide id comes before the current one; when neither leads to a Guide row, the
    // overlay gets no skip button.
    const Guide* guide = ConfigDataTemplateXml<Guide>::find(step->guideId.empty() ? _curGuideId : step->guideId);
    removeMask();
    _mask = GuideMaskView::create(*step, wholeScreen ? nullptr : node, guide && guide->isSkip);
    if (!_mask) return false;
    scene->addView(_mask.get(), LOCAL_ZORDER_GUIDE);
    return true;
}

bool GuideModel::findWholeScreen(const std::string&) { return pointAt(nullptr, true); }

void GuideModel::removeMask() {
    if (!_mask) return;
    // The member is emptied before dismiss(), so a call back into onTargetLost() no longer matches
    // it, while the local reference keeps the overlay alive until dismiss() returns.
    engine::RefPtr<GuideMaskView> mask = std::move(_mask);
    mask->dismiss();
}

void GuideModel::onTargetLost(GuideMaskView* mask) {
    // A late report from an overlay already replaced must not put the new step back to waiting.
    if (!mask || mask != _mask.get()) return;
    record("targetLost " + _curStepId);
    removeMask();
    _target = nullptr;
    if (!_curStepId.empty()) _stepWaiting = true;
}

void GuideModel::completeStep() {
    record("completeStep " + _curStepId);
    if (_curStepId.empty()) return;
    const GuideStep* step = currentStep();
    removeMask();
    _target = nullptr;
    // Saved before the next step runs, because that step's action may complete further steps or
    // end the guide, which clears _curGuideId.
    if (step && step->isCrucialStep) saveGuideDone(step->guideId.empty() ? _curGuideId : step->guideId);
    const std::string next = step ? step->nextStep : std::string("0");
    if (next.empty() || next == "0" || !ConfigDataTemplateXml<GuideStep>::find(next)) {
        if (!next.empty() && next != "0") engine::log::warn("tutorial step %s: next step %s is missing", _curStepId.c_str(), next.c_str());
        endGuide();
        return;
    }
    _curStepId = next;
    _stepWaiting = true;
    continueGuide();
}

void GuideModel::endGuide() {
    removeMask();
    _curStepId.clear();
    _curGuideId.clear();
    _stepWaiting = false;
    _target = nullptr;
}

void GuideModel::saveGuideDone(const std::string& guideId) {
    const int id = std::atoi(guideId.c_str());
    // Progress only moves up: with 5 saved, completing guide 3 neither changes it nor sends
    // anything. Text that is not a number reads as 0.
    if (id <= _savedGuideId) return;
    _savedGuideId = id;
    sendUpdateGuideid(id);
}

void GuideModel::sendUpdateGuideid(int guideId) {
    record("updateguideid " + std::to_string(guideId));
    engine::ValueMap params{{"guid_id", engine::Value(guideId)}};
    NetworkData options;
    options.zeroTime = true;
    morvaxen::Singleton<ChatByNet>::getInstance()->sendMessage(
        "updateguideid", params,
        [guideId](int code, void*) {
            if (code != 0) engine::log::warn("the tutorial progress %d was not saved on the server (%d)", guideId, code);
        },
        false, options, true);
}

void GuideModel::skipGuide() {
    record("skip " + _curGuideId);
    // setCurStepId() sets no guide id, so it is taken from the step's row; without it the skip
    // would save nothing.
    if (_curGuideId.empty()) {
        if (const GuideStep* step = currentStep()) _curGuideId = step->guideId;
    }
    if (!_curGuideId.empty()) saveGuideDone(_curGuideId);
    endGuide();
}

void GuideModel::check(int type, const std::string& parameter) {
    record("check " + std::to_string(type) + " " + parameter);
    if (!_curStepId.empty()) return;
    for (const auto& [key, guide] : ConfigDataTemplateXml<Guide>::all()) {
        // With 4 saved, row "4" is passed over as done, and row "6" with "preTask" 5 is passed
        // over because 5 is above 4; row "5" with "preTask" 4 goes on to the trigger tests.
        if (std::atoi(key.c_str()) <= _savedGuideId) continue;
        if (!guide->preTask.empty() && std::atoi(guide->preTask.c_str()) > _savedGuideId) continue;
        if (guide->trigger_value != parameter) continue;
        const std::string stepId = guide->beginStepFor(type);
        if (stepId.empty()) continue;
        start(key, stepId);
        return;
    }
}

void GuideModel::start(const std::string& guideId, const std::string& stepId) {
    record("start " + guideId + " " + stepId);
    removeMask();
    _curGuideId = guideId;
    _curStepId = stepId;
    // Starting a guide also lifts a pause left from before; otherwise continueGuide() would only
    // mark the first step as waiting.
    _paused = false;
    if (!ConfigDataTemplateXml<GuideStep>::find(stepId)) {
        engine::log::warn("tutorial guide %s begins at a missing step %s", guideId.c_str(), stepId.c_str());
        endGuide();
        return;
    }
    _stepWaiting = true;
    continueGuide();
}

void GuideModel::setCurStepId(const std::string& stepId) {
    removeMask();
    _curStepId = stepId;
    // The step is not run here, and the guide id keeps its old value.
    _stepWaiting = !stepId.empty();
}

engine::Vec2 GuideModel::getTalkHeadWorldPos() const {
    if (_mask && _mask->hasTalkHead()) return _mask->getTalkHeadWorldPos();
    return _talkHeadWorldPos;
}
