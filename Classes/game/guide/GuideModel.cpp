#include "game/guide/GuideModel.h"

#include "data/Singleton.h"
#include "game/chapter/ChapterNodeOpen.h"
#include "game/common/FilterLayer.h"
#include "game/common/FirstEnterPopController.h"
#include "game/common/ItemAddressLayer.h"

#include <cstdlib>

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
    if (morvaxen::Singleton<FirstEnterPopController>::getInstance()->isShowPop() || _paused) {
        _stepWaiting = true;
        return false;
    }
    _stepWaiting = false;
    return true;
}

void GuideModel::completeStep() {
    record("completeStep " + _curStepId);
    _curStepId.clear();
    _stepWaiting = false;
}

void GuideModel::check(int type, const std::string& parameter) {
    record("check " + std::to_string(type) + " " + parameter);
}

void GuideModel::setCurStepId(const std::string& stepId) {
    _curStepId = stepId;
    _stepWaiting = !stepId.empty();
}

bool GuideModel::pointAt(ZQBase* button) {
    _target = button;
    return button != nullptr;
}

bool GuideModel::findAddressBtn(const std::string& argument) {
    auto* view = dynamic_cast<ItemAddressLayer*>(getView("ItemAddressLayer"));
    return pointAt(view ? view->getAddressBtn(argument) : nullptr);
}

bool GuideModel::findFilterPropBtn(const std::string& argument) {
    auto* view = dynamic_cast<FilterLayer*>(getView("FilterLayer"));
    return pointAt(view ? view->getPropBtn(std::atoi(argument.c_str())) : nullptr);
}

bool GuideModel::findFilterTagBtn(const std::string& argument) {
    auto* view = dynamic_cast<FilterLayer*>(getView("FilterLayer"));
    return pointAt(view ? view->getTagBtn(std::atoi(argument.c_str())) : nullptr);
}

bool GuideModel::findFightStartBtn(const std::string&) {
    auto* view = dynamic_cast<ChapterNodeOpen*>(getView(ChapterNodeOpen::kGuideName));
    return pointAt(view ? view->findStart() : nullptr);
}

bool GuideModel::findChapterOpenDrawing(const std::string&) {
    auto* view = dynamic_cast<ChapterNodeOpen*>(getView(ChapterNodeOpen::kGuideName));
    return pointAt(view ? view->findDrawing() : nullptr);
}

bool GuideModel::findChapterOpenStyle(const std::string&) {
    auto* view = dynamic_cast<ChapterNodeOpen*>(getView(ChapterNodeOpen::kGuideName));
    return pointAt(view ? view->findStyleBg() : nullptr);
}

bool GuideModel::findFilterCommitBtn(const std::string&) {
    auto* view = dynamic_cast<FilterLayer*>(getView("FilterLayer"));
    return pointAt(view ? view->getCommitBtn() : nullptr);
}
