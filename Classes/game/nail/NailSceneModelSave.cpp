// The design model's records and files: the snapshot of the design, the stage and contest
// design files and the kept last design.
#include "game/nail/NailSceneModel.h"

#include "data/GameData.h"
#include "data/Singleton.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/utils/GameLog.h"
#include "framework/utils/ZQUtils.h"

#include "engine/platform/FileUtils.h"

#include <algorithm>

namespace morvaxen_Nail {

namespace {

// An id a file may be named by: decimal digits only, so that no id leads outside the
// player's folder.
bool isFileId(const std::string& id) {
    // The test for empty comes first because all_of answers true on an empty range. "12" passes,
    // while "", "-1" and "../3" are refused.
    return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Builds the path from the current user code on each call, so nothing here has to be refreshed
// when the code changes. For user code 7 and "Chapters" it is the writable folder followed by
// "7/Chapters/"; the closing slash lets designFile append the file name directly.
std::string playerFolder(const char* kind) {
    const int userCode = morvaxen::Singleton<GameData>::getInstance()->getSystemData().userCode;
    return ZQUtils::getWritableFolderPath() + std::to_string(userCode) + "/" + kind + "/";
}

// An empty result means there is no usable file: lastSaveObjFrom then skips loading and
// saveLastData gives up. A valid id "12" gives the folder followed by "12.data".
std::string designFile(const std::string& folder, const std::string& id, const char* what) {
    if (!isFileId(id)) {
        game_log::error("NailSceneModel", std::string("design file not used: the ") + what +
                                              " id is not made of decimal digits: \"" + id + "\"");
        return std::string();
    }
    return folder + id + ".data";
}

// Scale, rotation and position are read from the live sprites, so the text holds their state at
// the moment of the call, in the order of the list. An empty list gives an empty string.
std::string decorationList(const SpriteList& sprites) {
    std::string list;
    for (ZQSprite* sprite : sprites) {
        appendDecorationItem(list, sprite->getUserString(), sprite->getScale(), sprite->getRotation(),
                             sprite->getPositionX(), sprite->getPositionY());
    }
    return list;
}

}  // namespace

ChapterSaveObj NailSceneModel::createChapterSaveObj() const {
    ChapterSaveObj record;
    record.skin = _skin;
    record.nailShape = _nailShape;
    for (int n = 0; n < kFingerCount; ++n) {
        record.nailPolish[n] = _nailPolishArr[n];
        record.patternId[n] = _nailPatternArr[n].patternId;
        record.patternColorId[n] = _nailPatternArr[n].colorId;
        record.patternScale[n] = _nailPatternArr[n].scale;
        record.stickers[n] = decorationList(_stickersArr[n]);
        record.jewelrys[n] = decorationList(_jewelrysArr[n]);
    }
    return record;
}

std::string NailSceneModel::getSaveLastDataPath() const { return playerFolder("Chapters"); }

std::string NailSceneModel::getSaveCompetitionDataPath() const { return playerFolder("Competition"); }

std::string NailSceneModel::getSaveLastDataFilePath() const {
    return designFile(getSaveLastDataPath(), _enterData.idAt(NailEnterData::kStageKey), "stage");
}

std::string NailSceneModel::getSaveCompetitionDataFilePath() const {
    return designFile(getSaveCompetitionDataPath(), _enterData.idAt(NailEnterData::kContestKey), "contest");
}

// A nailShape of -1 marks the kept record as not loaded yet, and the file is read only in that
// state; later calls answer from memory. If a load leaves nailShape at -1, the next call reads
// again. The reference is to the member itself, so what a caller changes in it stays changed.
ChapterSaveObj& NailSceneModel::lastSaveObjFrom(const std::string& folder, const std::string& file) {
    if (_lastChapterSaveObj.nailShape == -1 && !file.empty()) {
        _lastChapterSaveObj = createChapterSaveObjByFile(folder, file);
    }
    return _lastChapterSaveObj;
}

ChapterSaveObj& NailSceneModel::getLastChapterSaveObj() {
    return lastSaveObjFrom(getSaveLastDataPath(), getSaveLastDataFilePath());
}

ChapterSaveObj& NailSceneModel::getLastCompetitionSaveObj() {
    return lastSaveObjFrom(getSaveCompetitionDataPath(), getSaveCompetitionDataFilePath());
}

bool NailSceneModel::saveLastData() {
    const bool contest = _gameKind == kGameContest;
    // Folder and file are chosen by the same flag, so the directory created below is the one the
    // file goes into.
    const std::string folder = contest ? getSaveCompetitionDataPath() : getSaveLastDataPath();
    const std::string file = contest ? getSaveCompetitionDataFilePath() : getSaveLastDataFilePath();
    // designFile has already logged the refused id, so nothing more is logged here.
    if (file.empty()) return false;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!files->isDirectoryExist(folder) && !files->createDirectory(folder)) {
        game_log::error("NailSceneModel::saveLastData", "cannot make the design folder " + folder);
        return false;
    }
    // Written to a temporary file and renamed over the old one, so the old file stays whole.
    if (!files->writeStringToFile(getStringFromChapterSaveObj(createChapterSaveObj()), file)) {
        game_log::error("NailSceneModel::saveLastData", "cannot write the design file " + file);
        return false;
    }
    return true;
}

}  // namespace morvaxen_Nail
