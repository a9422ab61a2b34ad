#pragma once
// The tutorial engine (morvaxen::Singleton<GuideModel>): the data-driven guides of the Guide
// and GuideStep tables, the views that steps act on, by name, and the overlay of the step on
// screen.
//
// A guide starts on a trigger (check) at its begin step. A step runs its action (the row's
// "callFunc", one of the named actions of stepActions()), which looks a registered view up
// and points the overlay (GuideMaskView, depth 4 on the current scene) at one of its nodes;
// while the view or the node is missing the action fails and the step waits ("not shown")
// until find() is asked again, typically by the view that has just registered. Completing a
// step removes the overlay, saves the guide as done when the step is crucial (the saved guide
// id, locally and with "updateguideid") and runs the row's "nextStep"; "0" or a missing row
// ends the guide.
//
// Every operation the game calls is also recorded by name (with its argument, when it has
// one) in getCalls(), so that callers can be checked.
// Main thread only.
#include "engine/base/RefPtr.h"
#include "engine/math/Geometry.h"
#include "engine/math/Vec.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {
class Node;
}  // namespace engine
class ZQBase;
class GuideMaskView;
class GuideStep;

class GuideModel {
public:
    // Trigger numbers of the Guide table's "trigger_type".
    enum GuideTriggerType { kTriggerMain = 1, kTriggerChapter = 2, kTriggerNail = 3, kTriggerStagePopup = 4,
                            kTriggerCompetition = 5 };
    // The step whose target is the whole screen.
    static constexpr const char* kWholeScreenStep = "10010";

    using StepAction = std::function<bool(GuideModel&, const std::string& argument)>;
    // The "callFunc" names and their actions.
    static const std::map<std::string, StepAction>& stepActions();
    // Adds (or replaces) an action of this tutorial under a "callFunc" name, looked up before
    // the table's: a view outside the table brings its own (a test's view).
    void setStepAction(const std::string& name, StepAction action) { _ownActions[name] = std::move(action); }

    GuideModel();
    ~GuideModel();

    // Registers (or replaces) the view under the name; the view is not retained: it
    // removes itself with removeView before it goes.
    void insertView(const std::string& name, engine::Node* view);
    void removeView(const std::string& name);
    engine::Node* getView(const std::string& name) const;

    // Overlay off, the current step marked as not shown, the tutorial paused.
    void pause();
    // When paused: the pause cleared, then find().
    void resume();
    // When the current step is waiting for its view, retries it (continueGuide) and returns
    // that; otherwise false.
    bool find();
    // While the first-entry pop-ups are on screen (or the tutorial is paused) the step waits
    // (false); otherwise it runs its action: true when the overlay is on its target.
    bool continueGuide();
    // Ends the current step (overlay removed, a crucial step saved) and runs the next one.
    void completeStep();
    // Nothing while a step is current. Otherwise walks the Guide rows in key byte order and
    // starts the first whose id is above the saved guide id, whose "preTask" is saved as done
    // and whose "trigger_type" holds the type with "trigger_value" equal to the parameter, at
    // the parallel "beginStep".
    void check(int type, const std::string& parameter);
    // Starts the guide at the step (the step's action runs at once, unless it must wait).
    void start(const std::string& guideId, const std::string& stepId);
    // The skip button: the current guide saved as done, and ended.
    void skipGuide();

    // --- step actions (each false, the step waiting, while its view or node is missing)
    // The registered pop-ups of the common dialogs.
    bool findAddressBtn(const std::string& argument);
    bool findFilterPropBtn(const std::string& argument);
    bool findFilterTagBtn(const std::string& argument);
    bool findFilterCommitBtn(const std::string& argument);
    // The stage pop-up ("ChapterNodeOpen"): its start button, its drawing and style panel.
    bool findFightStartBtn(const std::string& argument);
    bool findChapterOpenDrawing(const std::string& argument);
    bool findChapterOpenStyle(const std::string& argument);
    // The whole screen as the target (step "10010" and any step that names it).
    bool findWholeScreen(const std::string& argument);
    // The contest screens, through their tutorial getters: the challenge list's tutorial
    // contest ("CompetitionChallengeView"), the read view's start ("CompetitionReadView"), the
    // hub's challenge tab and its bar's menu entry <argument> ("CompetitionScene").
    bool findCompetitionBtn(const std::string& argument);
    bool findCompetitionStartBtn(const std::string& argument);
    bool findChallengeBtn(const std::string& argument);
    bool findBottomBtnInCompetiton(const std::string& argument);
    // The contest tutorial's award: with the app step flag "1" already set (the award taken)
    // the step is passed, completed twice (this step and the one after it); with the award
    // pop-up registered ("SpecialAwardLayer") its claim button; otherwise the pop-up is opened
    // (once: not while one is already on the scene) and the step waits for its registration.
    bool findClaimAwardInCompetition(const std::string& argument);

    // The node the last step action found; null after a miss.
    ZQBase* getTarget() const { return _target; }
    // Points the current step's overlay at the node (or, with wholeScreen, at the screen):
    // the step actions' common end. False for a null node. Without a current step only the
    // target is kept.
    bool pointAt(ZQBase* node, bool wholeScreen = false);

    // The overlay of the current step; null while no step is shown.
    GuideMaskView* getGuideMaskView() const { return _mask.get(); }
    // The overlay gone from the screen with its target: the step is marked not shown, so
    // that find() retries it.
    void onTargetLost(GuideMaskView* mask);
    // The talking head's world position on the overlay (the overlay's portrait while one is
    // shown; otherwise the point set last, the origin at start).
    engine::Vec2 getTalkHeadWorldPos() const;
    void setTalkHeadWorldPos(const engine::Vec2& point) { _talkHeadWorldPos = point; }
    // The current guide's id (a Guide key, "" when none).
    const std::string& getCurGuideId() const { return _curGuideId; }
    void setCurGuideId(const std::string& guideId) { _curGuideId = guideId; }

    const std::string& getCurStepId() const { return _curStepId; }
    // Makes the step current, waiting for find() (set-up of a saved or test state).
    void setCurStepId(const std::string& stepId);
    // The saved tutorial progress: the id of the last guide saved as done.
    int getSavedGuideId() const { return _savedGuideId; }
    void setSavedGuideId(int guideId) { _savedGuideId = guideId; }
    bool isPaused() const { return _paused; }
    // The current step is not on screen (it waits for its view, or for the pop-ups).
    bool isStepWaiting() const { return _stepWaiting; }

    // "updateguideid" with "guid_id": no busy layer, "tm" 0.
    void sendUpdateGuideid(int guideId);

    const std::vector<std::string>& getCalls() const { return _calls; }
    void clearCalls() { _calls.clear(); }

private:
    void record(const std::string& call) { _calls.push_back(call); }
    bool runStep();
    void removeMask();
    void endGuide();
    void saveGuideDone(const std::string& guideId);
    const GuideStep* currentStep() const;

    std::map<std::string, engine::Node*> _views;
    std::map<std::string, StepAction> _ownActions;
    std::string _curStepId;
    std::string _curGuideId;
    engine::Vec2 _talkHeadWorldPos;
    int _savedGuideId = 0;
    bool _paused = false;
    // The current step has not put its overlay on screen (it waits for its view).
    bool _stepWaiting = false;
    ZQBase* _target = nullptr;
    engine::RefPtr<GuideMaskView> _mask;
    std::vector<std::string> _calls;
};
