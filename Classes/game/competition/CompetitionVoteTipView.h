#pragma once
// The dialog the vote view shows when its draw moves to another voting contest
// ("game/json/Nailcomvotetip.json"): the contest's name, banner and situation with cancel and
// confirm. The pressed button (1 cancel, 2 confirm) reaches the callback once, from the
// dialog's onExit after it has closed and left the scene; a dialog that leaves without a press
// calls nothing. After the first press the content is disabled, so a second press does nothing.
//
//   CompetitionVoteTipView::showView("402", [weak](MsgBoxBtnType button) { ... });
//
// The callback runs after the dialog has gone: callers hand it a weak handle of themselves.
// Main thread only.
#include "kit/KXModalDialogEx.h"

#include <functional>
#include <string>

enum class MsgBoxBtnType : int;
class ZQLayerJsonEx;

class CompetitionVoteTipView : public KXModalDialogEx {
public:
    static constexpr const char* kLayout = "game/json/Nailcomvotetip.json";
    using Callback = std::function<void(MsgBoxBtnType)>;

    // Made, added to the current scene at z 2 and shown (animation 2, mask).
    static CompetitionVoteTipView* showView(const std::string& contestId, Callback callback);
    static CompetitionVoteTipView* create(const std::string& contestId, Callback callback);

    CompetitionVoteTipView() = default;
    ~CompetitionVoteTipView() override;
    using KXModalDialogEx::init;
    bool init(const std::string& contestId, Callback callback);
    void onEnter() override;
    void onExit() override;

    void onCancelClicked();
    void onConfirmClicked();
    int getChosenButton() const { return _chosen; }
    ZQLayerJsonEx* getLayout() const { return _layout; }

private:
    std::string _contestId;
    Callback _callback;
    ZQLayerJsonEx* _layout = nullptr;
    int _chosen = 0;
};
