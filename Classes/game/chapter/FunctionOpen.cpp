#include "game/chapter/FunctionOpen.h"

#include "config/ChapterTables.h"
#include "data/Singleton.h"
#include "framework/utils/GameLog.h"
#include "game/chapter/ChapterModel.h"
#include "game/common/MsgBox.h"

#include <string>

bool FunctionOpen::checkOpen(int featureId) {
    const ChapterModel& chapters = *morvaxen::Singleton<ChapterModel>::getInstance();
    return UnlockFuction::isOpen(featureId,
                                 [&chapters](const std::string& stage) { return chapters.isStagePassed(stage); });
}

bool FunctionOpen::tryOpen(int featureId) {
    if (checkOpen(featureId)) return true;
    const UnlockFuction* row = ConfigDataTemplateXml<UnlockFuction>::find(std::to_string(featureId));
    const std::string message = row ? row->closedMessage() : std::string();
    game_log::debug(__func__, "feature closed: " + message, featureId);
    MsgBox::showView(message, nullptr, 1);
    return false;
}
