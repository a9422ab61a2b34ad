#include "game/chapter/ChapterModel.h"

#include "config/ChapterTables.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// The chapters in ascending chapter number (keys are decimal numbers; the map orders them as
// text, so "10" would come before "2").
std::vector<const Chapter*> chaptersInOrder() {
    std::vector<const Chapter*> chapters;
    for (const auto& entry : ConfigDataTemplateXml<Chapter>::all()) chapters.push_back(entry.second.get());
    std::stable_sort(chapters.begin(), chapters.end(), [](const Chapter* a, const Chapter* b) {
        return std::atoll(a->Key.c_str()) < std::atoll(b->Key.c_str());
    });
    return chapters;
}

}  // namespace

const ChapterNode* ChapterModel::getChapterNodeConf(const std::string& stageId) const {
    return ConfigDataTemplateXml<ChapterNode>::find(stageId);
}

const Chapter* ChapterModel::getChapterConf(const std::string& chapterId) const {
    return ConfigDataTemplateXml<Chapter>::find(chapterId);
}

bool ChapterModel::checkNodeOpen(const std::string& chapterId, const std::string& stageId) const {
    if (isStagePassed(stageId)) return true;
    const Chapter* chapter = getChapterConf(chapterId);
    if (!chapter) return false;
    for (const ChapterNode* stage : chapter->stages()) {
        if (stage->Key == stageId) return true;
        if (!isStagePassed(stage->Key)) return false;
    }
    return false;
}

bool ChapterModel::isChapterOpen(const Chapter& chapter) const {
    if (_openedChapters.count(chapter.Key)) return true;
    const auto none = [](const std::string&) { return 0; };
    const auto saved = [this](const std::string& key) {
        const auto it = _conditionProgress.find(key);
        return it == _conditionProgress.end() ? 0 : it->second;
    };
    return chapter.conditionsHold(none, saved);
}

const Chapter* ChapterModel::getMaxOpenChapter() const {
    const Chapter* last = nullptr;
    for (const Chapter* chapter : chaptersInOrder()) {
        if (!isChapterOpen(*chapter)) break;
        last = chapter;
    }
    return last;
}

std::string ChapterModel::getMaxOpenNode() const {
    const Chapter* chapter = getMaxOpenChapter();
    if (!chapter) return "";
    const std::vector<const ChapterNode*> stages = chapter->stages();
    if (stages.empty()) return "";
    for (const ChapterNode* stage : stages) {
        if (getStageStars(stage->Key) <= 0) return stage->Key;
    }
    return stages.back()->Key;
}

int ChapterModel::getStageStars(const std::string& stageId) const {
    const auto it = _stars.find(stageId);
    return it == _stars.end() ? 0 : it->second;
}

void ChapterModel::setStageStars(const std::string& stageId, int stars) { _stars[stageId] = std::clamp(stars, 0, 3); }

void ChapterModel::setChapterOpened(const std::string& chapterId) { _openedChapters.insert(chapterId); }

void ChapterModel::setConditionProgress(const std::string& conditionId, int amount) {
    _conditionProgress[conditionId] = amount;
}

void ChapterModel::clear() {
    _stars.clear();
    _openedChapters.clear();
    _conditionProgress.clear();
}
