// The chapter unlock rules of ChapterModel: conditions and the unlock walk.
#include "game/chapter/ChapterModel.h"

#include "config/ChapterTables.h"
#include "data/DataEvents.h"
#include "data/GameData.h"
#include "data/Singleton.h"

bool ChapterModel::checkConditions(const ChapterData* chapter) const {
    if (!chapter) return false;
    const GameData& gameData = *morvaxen::Singleton<GameData>::getInstance();
    for (const std::string& conditionId : chapter->conditionIds) {
        const UnlockChapter* row = ConfigDataTemplateXml<UnlockChapter>::find(conditionId);
        if (!row) continue;  // a condition the table lacks never blocks
        const auto saved = chapter->conditionStatus.find(conditionId);
        const long long progress = static_cast<long long>(gameData.getAddGoodsById(row->conId)) +
                                   (saved == chapter->conditionStatus.end() ? 0 : saved->second);
        if (progress < row->num) return false;
    }
    return true;
}

void ChapterModel::checkChapterOpen(bool silent) {
    // By index: the design goods given below re-enter this walk through GameData, which
    // reads the same list (it is never rebuilt during a walk).
    for (size_t i = 0; i < _chapterList.size(); ++i) {
        ChapterData* chapter = _chapterList[i].get();
        if (!chapter->isOpen) {
            chapter->isOpen = checkConditions(chapter);
            if (!chapter->isOpen) return;
            if (!silent) {
                lastOpenChapterId = chapter->id;
                data_events::dispatch("EVENT_OPENNEWCHAPTER", chapter);
                if (const NailAll* design = NailAll::forChapter(chapter->id)) {
                    morvaxen::Singleton<GameData>::getInstance()->addOwnGoodsNum(design->id, 1);
                }
            }
        }
        // A chapter whose last stage lacks stars ends the walk; one without stages counts as
        // finished.
        const ChapterNodeData* last = chapter->lastNode();
        if (last && last->star == 0) return;
    }
}
