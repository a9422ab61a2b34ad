/*
 * Puts the special requirements of the running stage or contest on screen together with the
 * design's progress on each. showView creates the dialog, adds it to the painting scene and starts
 * its animation; inside create, init loads the layout, hands it to the base dialog and then fills
 * the rows. Filling joins two answers of the scene's model: the entry data with the game kind,
 * which lead to the list of requirement keys, and the count reached for each key.
 */
#include "game/nail/NailCompetitionSubmitFailView.h"

#include "PBase.h"
#include "config/ChapterTables.h"
#include "config/ConfigDataTemplateXml.h"
#include "config/ContestTables.h"
#include "config/NailDesignTables.h"
#include "data/Singleton.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/utils/GameLog.h"
#include "game/chapter/ChapterModel.h"
#include "game/common/DialogLayout.h"
#include "game/competition/CompetitionModel.h"
#include "game/nail/NailEnterData.h"
#include "game/nail/NailMainScene.h"
#include "game/nail/NailSceneModel.h"
#include "game/nail/RequirementRows.h"
#include "utils/StringUtils4Me.h"

namespace {
constexpr int kCloseType = 2;
}  // namespace

// A failed init deletes the view here, before autorelease, so the pool does not hold a freed
// object; callers get null.
NailCompetitionSubmitFailView* NailCompetitionSubmitFailView::create(NailMainScene* scene) {
    auto* view = new NailCompetitionSubmitFailView(scene);
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

NailCompetitionSubmitFailView* NailCompetitionSubmitFailView::showView(NailMainScene* scene) {
    if (!scene) {
        game_log::warn("NailCompetitionSubmitFailView::showView", "no scene: the unmet requirements are not shown");
        return nullptr;
    }
    NailCompetitionSubmitFailView* view = create(scene);
    if (!view) return nullptr;
    // The painting scene whose submit failed is the current base scene whenever its button is
    // pressed; it takes the notice itself, also before it has entered.
    scene->addView(view, LOCAL_ZORDER_POPUP);
    // Shown after addView, so the view already has its parent when the animation starts.
    view->show(2, true);
    return view;
}

bool NailCompetitionSubmitFailView::init() {
    // The layout has to exist before the base init, which takes it as the dialog's content; rows
    // are filled last because they need both.
    initJson(kLayout);
    if (!_layout) return false;
    if (!KXModalDialogEx::init(_layout, true)) return false;
    setName(kName);
    initView();
    return true;
}

void NailCompetitionSubmitFailView::initJson(const char* file) {
    if (_layout) return;
    _layout = dialog_layout::loadCentred(file);
}

// Game kind picks the table that holds the list, and an empty id skips the lookup. For a contest
// whose limitId is "11;12" the keys are "11" and "12". A missing scene or model gives an empty
// list.
std::vector<std::string> NailCompetitionSubmitFailView::requirementKeys() const {
    const morvaxen_Nail::NailSceneModel* model = _scene ? _scene->getModel().get() : nullptr;
    if (!model) return {};
    const NailEnterData& entry = model->getEnterData();
    std::string list;
    switch (model->getGameKind()) {
        case morvaxen_Nail::kGameThemeChapter: {
            const std::string stageId = entry.idAt(NailEnterData::kStageKey);
            const ChapterNode* row =
                stageId.empty() ? nullptr : morvaxen::Singleton<ChapterModel>::getInstance()->getChapterNodeConf(stageId);
            if (row) list = row->conditionId;
            break;
        }
        case morvaxen_Nail::kGameContest: {
            const std::string contestId = entry.idAt(NailEnterData::kContestKey);
            const CompetitionData* contest =
                contestId.empty() ? nullptr : morvaxen::Singleton<CompetitionModel>::getInstance()->getCompetitionById(contestId);
            if (contest && contest->competition) list = contest->competition->limitId;
            break;
        }
        default:
            break;
    }
    return StringUtils4Me::split(list, ';');
}

void NailCompetitionSubmitFailView::initView() {
    dialog_layout::closeOnTapOnceShown(this, kCloseType);
    dialog_layout::bindClick(_layout, "button_ok", [this](engine::Node*, ZQTouchEvent*) { close(kCloseType); });
    // Without a model requirementKeys returns nothing either, so the 0 in the row text is just a
    // guard against a null pointer.
    const morvaxen_Nail::NailSceneModel* model = _scene ? _scene->getModel().get() : nullptr;
    requirement_rows::fill(
        _layout, requirementKeys(),
        [model](const Condition& condition, const std::string& key) {
            return condition.progressText(model ? model->getLimitNum(key) : 0);
        },
        kLayout);
}
