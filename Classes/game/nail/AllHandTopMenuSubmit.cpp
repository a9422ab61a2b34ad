// The submit button of the whole-hand page: the checks in their fixed order, then the design
// record handed to the chapter model (a stage clear) or the contest model (an entry).
#include "game/nail/AllHandTopMenu.h"

#include "config/ChapterTables.h"
#include "config/ConfigDataTemplateXml.h"
#include "config/NailDesignTables.h"
#include "data/GameData.h"
#include "data/Singleton.h"
#include "framework/utils/ZQUtils.h"
#include "game/chapter/ChapterModel.h"
#include "game/common/CommonCreateTipPop.h"
#include "game/common/MsgBox.h"
#include "game/common/VoiceController.h"
#include "game/competition/CompetitionModel.h"
#include "game/competition/CompetitionScene.h"
#include "game/nail/ChapterSaveObj.h"
#include "game/nail/DesignRecord.h"
#include "game/nail/NailCompetitionSubmitFailView.h"
#include "game/nail/NailMainScene.h"
#include "game/nail/NailSceneModel.h"
#include "SceneManager.h"
#include "utils/StringUtils4Me.h"

namespace {

// True when every Condition key of the list is met by the design; an empty or unknown key
// is skipped. Stops at the first unmet key.
bool conditionsMet(const morvaxen_Nail::NailSceneModel& model, const std::string& keys) {
    // A stage or contest that names no conditions passes straight away.
    if (keys.empty()) return true;
    for (const std::string& key : StringUtils4Me::split(keys, ";")) {
        if (key.empty()) continue;
        const Condition* row = ConfigDataTemplateXml<Condition>::find(key);
        if (!row) continue;
        // The bound is inclusive: with num 3, a design that counts 3 for the key passes and one
        // that counts 2 fails the whole list. The loop leaves on that first failure, so the caller
        // learns that something is unmet but not which key.
        if (model.getLimitNum(row->Key) < row->num) return false;
    }
    return true;
}

}  // namespace

void AllHandTopMenu::completeBtnClicked(engine::Node*, ZQTouchEvent*) {
    if (!ZQUtils::canClick("completeBtnClicked", 500)) return;
    morvaxen::Singleton<VoiceController>::getInstance()->playCommonBtnClickedSound();
    // The click time and the sound are spent before this test, so a press without a model is still
    // heard and still starts the 500 ms wait.
    if (!_model) return;
    const NailEnterData& entry = _model->getEnterData();
    GameData& player = *morvaxen::Singleton<GameData>::getInstance();
    if (entry.kind == NailEnterData::kChapterStage) {
        const std::string& stageId = entry.idAt(NailEnterData::kStageKey);
        const ChapterNode* row = morvaxen::Singleton<ChapterModel>::getInstance()->getChapterNodeConf(stageId);
        if (!row) return;
        // Energy equal to the stage's cost is enough: with eng 10, a player holding 10 goes on and
        // one holding 9 gets the shortage tip. Nothing is deducted here.
        if (player.getEnergy() < row->eng) {
            CommonCreateTipPop::showNotEnoughResorece("1004", nullptr);
            return;
        }
        // Conditions are evaluated for the theme kind alone; for another game kind the && stops
        // early and conditionId is not looked at.
        if (_model->getGameKind() == morvaxen_Nail::kGameThemeChapter && !conditionsMet(*_model, row->conditionId)) {
            NailCompetitionSubmitFailView::showView(_scene);
            return;
        }
        // The statistics, the number of distinct goods and the count of goods tips shown, are
        // cached as decimal text before chapterComplete() sends the clear. Being past the checks,
        // a refused press leaves the cached values as they were.
        morvaxen::Singleton<ChapterModel>::getInstance()->cacheFightStatisticsData(
            std::to_string(design_record::distinctGoods(*_model).size()),
            std::to_string(_model->getGoodsTipShowCount()));
        chapterComplete();
    } else if (entry.kind == NailEnterData::kContest) {
        const std::string& contestId = entry.idAt(NailEnterData::kContestKey);
        const CompetitionData* contest =
            morvaxen::Singleton<CompetitionModel>::getInstance()->getCompetitionById(contestId);
        // The contest can be known while its configuration row is absent, so both are tested
        // before the row is bound to a reference below.
        if (!contest || !contest->competition) return;
        const Competition& row = *contest->competition.get();
        // A contest whose guide is 1 ends here: no entry is sent and neither tickets nor
        // conditions are looked at. The message box's callback enters the contest scene instead,
        // and only if its node could be made.
        if (row.guide == 1) {
            MsgBox::showView("fid_tips_49", [](MsgBoxBtnType) {
                engine::Node* node = CompetitionScene::createSceneNode(nullptr);
                if (node) morvaxen::Singleton<SceneManager>::getInstance()->enterScene(SceneManager::createSceneWith(node), true);
            }, 1);
            return;
        }
        // Tickets matter for a first entry only; a player already enrolled may submit again with
        // none left.
        if (!contest->isEnrolled && player.getGoodsNumById("1006") < row.ticketNum) {
            CommonCreateTipPop::showNotEnoughResorece("1006", nullptr);
            return;
        }
        if (!conditionsMet(*_model, row.limitId)) {
            NailCompetitionSubmitFailView::showView(_scene);
            return;
        }
        matchComplete();
    }
}

// Fetches the stage row again instead of taking it from the click handler, so a missing row ends
// the clear before a record is built.
void AllHandTopMenu::chapterComplete() {
    const NailEnterData& entry = _model->getEnterData();
    const std::string& stageId = entry.idAt(NailEnterData::kStageKey);
    const std::string& chapterId = entry.idAt(NailEnterData::kChapterKey);
    ChapterModel& chapters = *morvaxen::Singleton<ChapterModel>::getInstance();
    const ChapterNode* row = chapters.getChapterNodeConf(stageId);
    if (!row) return;
    const std::string collection = morvaxen_Nail::getStringFromChapterSaveObj(_model->createChapterSaveObj());
    const int stage = design_record::goodsNumber(stageId);
    // The fight type selects the message: 1 sends the finger, stick and jewel records, 2 sends the
    // item list, and another value sends nothing. Both carry the same design text.
    if (row->fightType == 1) {
        const design_record::PictureRecord record = design_record::pictureRecord(*_model);
        chapters.sendStagePicClear(chapterId, stage, record.fingers, record.sticks, record.jewels, collection);
    } else if (row->fightType == 2) {
        chapters.sendStageProClear(chapterId, stage, design_record::proItems(*_model), collection);
    }
}

// Builds the design text and the picture record once, then picks between a first entry and a
// repeated one. Both calls take the same arguments, so a change to the record has to be made in
// both.
void AllHandTopMenu::matchComplete() {
    const std::string& contestId = _model->getEnterData().idAt(NailEnterData::kContestKey);
    CompetitionModel& contests = *morvaxen::Singleton<CompetitionModel>::getInstance();
    const CompetitionData* contest = contests.getCompetitionById(contestId);
    if (!contest) return;
    const std::string collection = morvaxen_Nail::getStringFromChapterSaveObj(_model->createChapterSaveObj());
    const design_record::PictureRecord record = design_record::pictureRecord(*_model);
    // The goods are marked worn in the contest by the model once the server accepted the
    // entry, never before: a refused or lost entry leaves them unworn.
    const int comid = design_record::goodsNumber(contestId);
    // This is the same flag that waived the ticket check, so an entry that skipped it goes out as
    // a re-entry.
    if (contest->isEnrolled) {
        contests.sendComreenroll(comid, record.fingers, record.sticks, record.jewels, collection,
                                 design_record::wornGoods(*_model));
    } else {
        contests.sendComenroll(comid, record.fingers, record.sticks, record.jewels, collection,
                               design_record::wornGoods(*_model));
    }
}
