#pragma once
// The tutorial engine's state as the rest of the game sees it: the views that tutorial
// steps act on, by name; the current step (a GuideStep key, "" when none); the saved guide
// id (the progress saved to the server); whether the tutorial is paused and whether the
// current step waits for its view. One instance (morvaxen::Singleton<GuideModel>).
//
// This is the tutorial's small form: it draws no overlay yet. Every operation the game
// calls is recorded by name (with its argument, when it has one) in getCalls(), so that
// callers can be checked.
// Main thread only.
#include "engine/base/RefPtr.h"
#include "engine/math/Vec.h"

#include <map>
#include <string>
#include <vector>

namespace engine {
class Node;
}  // namespace engine
class ZQBase;
// The tutorial's screen mask with its talking head; none is drawn in this form.
class GuideMaskView;

class GuideModel {
public:
    GuideModel() = default;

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
    // While the first-entry pop-ups are on screen the step waits (false); otherwise it runs.
    bool continueGuide();
    // Ends the current step.
    void completeStep();
    // Starts the first pending guide whose triggers include type with that parameter
    // (type 1: the main scene). Recorded; no guide starts in this form.
    void check(int type, const std::string& parameter);

    // The step actions: the button of the view registered as "ItemAddressLayer" or
    // "FilterLayer" that the overlay points at; false when the view or the button is missing.
    bool findAddressBtn(const std::string& argument);
    bool findFilterPropBtn(const std::string& argument);
    bool findFilterTagBtn(const std::string& argument);
    bool findFilterCommitBtn(const std::string& argument);
    // The stage pop-up's steps (the view registered as "ChapterNodeOpen"): its start button,
    // its drawing and its style panel; false when the view or the part is missing.
    bool findFightStartBtn(const std::string& argument);
    bool findChapterOpenDrawing(const std::string& argument);
    bool findChapterOpenStyle(const std::string& argument);
    // The button the last step action found; null after a miss.
    ZQBase* getTarget() const { return _target; }

    // The overlay of the current step; null while no step is shown (always, in this form).
    GuideMaskView* getGuideMaskView() const { return nullptr; }
    // The talking head's world position on the overlay (asked only while one is shown; the
    // point set last, the origin at start).
    engine::Vec2 getTalkHeadWorldPos() const { return _talkHeadWorldPos; }
    void setTalkHeadWorldPos(const engine::Vec2& point) { _talkHeadWorldPos = point; }
    // The current guide's id (a Guide key, "" when none).
    const std::string& getCurGuideId() const { return _curGuideId; }
    void setCurGuideId(const std::string& guideId) { _curGuideId = guideId; }

    const std::string& getCurStepId() const { return _curStepId; }
    void setCurStepId(const std::string& stepId);
    int getSavedGuideId() const { return _savedGuideId; }
    void setSavedGuideId(int guideId) { _savedGuideId = guideId; }
    bool isPaused() const { return _paused; }
    bool isStepWaiting() const { return _stepWaiting; }

    const std::vector<std::string>& getCalls() const { return _calls; }
    void clearCalls() { _calls.clear(); }

private:
    void record(const std::string& call) { _calls.push_back(call); }
    bool pointAt(ZQBase* button);

    std::map<std::string, engine::Node*> _views;
    std::string _curStepId;
    std::string _curGuideId;
    engine::Vec2 _talkHeadWorldPos;
    int _savedGuideId = 0;
    bool _paused = false;
    // The current step has not put its overlay on screen (it waits for its view).
    bool _stepWaiting = false;
    ZQBase* _target = nullptr;
    std::vector<std::string> _calls;
};
