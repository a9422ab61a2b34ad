/*
 * Asks a two-button question about one contest and keeps the answer until the dialog is gone. init
 * fills the layout from the contest model and binds both buttons; a press stores its button in
 * _chosen and starts the closing, and onExit hands the stored value to the callback. _chosen ties
 * these steps together: 0 means unanswered, and the first press fixes it.
 */
#include "game/competition/CompetitionVoteTipView.h"

#include "game/common/DialogLayout.h"
#include "game/common/MsgBox.h"
#include "game/competition/CompetitionModel.h"
#include "game/competition/ContestViewKit.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/sprite/ZQSprite.h"

#include "engine/nodes/Label.h"

CompetitionVoteTipView::~CompetitionVoteTipView() = default;

CompetitionVoteTipView* CompetitionVoteTipView::create(const std::string& contestId, Callback callback) {
    return engine::createWith<CompetitionVoteTipView>(contestId, std::move(callback));
}

CompetitionVoteTipView* CompetitionVoteTipView::showView(const std::string& contestId, Callback callback) {
    return dialog_layout::showOnScene<CompetitionVoteTipView>(LOCAL_ZORDER_TOP_POPUP, contestId, std::move(callback));
}

// An unknown contest, or one without its Competition row, does not fail init: the texts and
// picture stay as the layout has them and both buttons are still bound. Only a missing layout or a
// failing base init returns false.
bool CompetitionVoteTipView::init(const std::string& contestId, Callback callback) {
    _contestId = contestId;
    _callback = std::move(callback);
    if (!_layout) _layout = dialog_layout::loadCentred(kLayout);
    if (!_layout || !KXModalDialogEx::init(_layout, true)) return false;
    if (const CompetitionData* contest = morvaxen::Singleton<CompetitionModel>::getInstance()->getCompetitionById(_contestId)) {
        if (const Competition* row = contest->competition.get()) {
            if (engine::Label* theme = _layout->getSubLabel("theme")) theme->setString(row->name);
            contest_view::loadPicture(_layout->getSubSprite("challeng_bg"), row->banner);
            if (engine::Label* situation = _layout->getSubLabel("situation")) {
                situation->setString(row->situation);
                situation->setHorizontalAlignment(engine::TextHAlignment::LEFT);
                situation->setVerticalAlignment(engine::TextVAlignment::TOP);
            }
        }
    }
    dialog_layout::bindClick(_layout, "button_cancel", [this](engine::Node*, ZQTouchEvent*) { onCancelClicked(); });
    dialog_layout::bindClick(_layout, "button_confirm", [this](engine::Node*, ZQTouchEvent*) { onConfirmClicked(); });
    return true;
}

void CompetitionVoteTipView::onCancelClicked() {
    // A press while the dialog is closing must not replace the answer already taken.
    if (_chosen != 0) return;
    _chosen = static_cast<int>(MsgBoxBtnType::Cancel);
    close(2);
}

void CompetitionVoteTipView::onConfirmClicked() {
    if (_chosen != 0) return;
    _chosen = static_cast<int>(MsgBoxBtnType::Confirm);
    close(2);
}

void CompetitionVoteTipView::onEnter() { KXModalDialogEx::onEnter(); }

// The base class finishes its own leaving first, so the callback starts from a dialog that is
// already out.
void CompetitionVoteTipView::onExit() {
    KXModalDialogEx::onExit();
    if (_chosen == 0 || !_callback) return;
    // Once: the callback may open or close other views.
    Callback callback = std::move(_callback);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly; a later
    // onExit then finds nothing to call.
    _callback = nullptr;
    callback(static_cast<MsgBoxBtnType>(_chosen));
}
