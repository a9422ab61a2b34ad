#pragma once
// The stage pop-up of the chapter map: one stage of a chapter with its name, stars (0 to 3),
// energy cost ("eng") and what it may pay (ChapterModel::getNodeAwardList without the fixed
// rewards: the three-star reward in "reward_icon_3star", the others cloned from "reward_icon"
// 136 apart, goods without an Item row left out, each but "1001" and "1003" with the
// player's holding, kept up to date on "GoodsNumIncrease").
//
//   ChapterNodeOpen::showView("2", "10202");
//
// Start ("button_star"): with energy of at least "eng", the stage's dialogue first (when its
// "dialogueId" is not "0"; skippable once shown in this run or passed), then the nail scene
// (GameNumber::NailPlay, entry {0: stage, 1: chapter}, kind 0) replaces the map. The nail
// scene is entered once, however often the start or a lingering dialogue is tapped. No energy
// is taken here: the stage's answer sets it.
// Sweeps ("button_Mop" once, "button_times" five times): for a three-star stage with energy
// for all of them, "stagesweep"; the answer's "EVENT_ONSTAGESWEEP" opens the story-stage
// result over the pop-up. Below three stars: the message "fid_chapter_tips2". The buttons are
// grey below three stars and for a story-only stage, and turn normal on "EVENT_STAGEPLAYCLEAR"
// of this pop-up's stage (another stage's record is ignored).
// "Sprite_1" is the hidden developer pass (ChapterModel::passNodeByGm); hidden, it takes no tap.
//
// Once shown, a tap outside the panel closes it (animation 2). While in a scene it is
// registered with the tutorial as "ChapterNodeOpen" and, in the next frame (key "GUIDE"),
// continues a waiting tutorial step or checks the stage pop-up trigger (4) for the player's
// frontier stage. Main thread only.
#include "kit/KXModalDialogEx.h"

#include <map>
#include <string>

namespace engine {
class EventCustom;
class EventListenerCustom;
class Label;
class Node;
}  // namespace engine
class ChapterNode;
class ZQLayerJsonEx;
class ZQSpriteImageView;

class ChapterNodeOpen : public KXModalDialogEx {
public:
    static constexpr const char* kLayout = "game/json/NailChapteropen.json";
    static constexpr const char* kGuideName = "ChapterNodeOpen";
    static constexpr float kRewardSpacing = 136.0f;

    // Made, added to the current scene at z 1 and shown (animation 2, mask); null when there
    // is no current scene or the pop-up cannot be made.
    static ChapterNodeOpen* showView(const std::string& chapterId, const std::string& stageId);
    // Null for a chapter or stage the chapter model does not hold, or a layout that does not
    // load.
    static ChapterNodeOpen* create(const std::string& chapterId, const std::string& stageId);

    ChapterNodeOpen() = default;
    ~ChapterNodeOpen() override;
    using KXModalDialogEx::init;
    bool init(const std::string& chapterId, const std::string& stageId);
    void onEnter() override;
    void onExit() override;

    // The tip under the start button: in after 0.8 s (0.8 s fade and back-out scale from
    // 0.8); out over 0.5 s when shown.
    void showTipAni();
    void hideTipAni();

    // Tutorial anchors; null when missing.
    ZQBase* findStart() const;
    ZQBase* findDrawing() const;
    ZQBase* findStyleBg() const;

    void onStartClicked();
    void onSweepOnceClicked() { sweep(1); }
    void onSweepFiveClicked() { sweep(5); }
    void onGmPassClicked();
    // The dialogue's end: enters the nail scene (once) and keeps the dialogue (false).
    bool onDialogueFinished(bool skipped);

    const std::string& getChapterId() const { return _chapterId; }
    const std::string& getStageId() const { return _stageId; }
    ZQLayerJsonEx* getLayout() const { return _layout; }
    // The holding label of each shown reward goods.
    const std::map<std::string, engine::Label*>& getHoldingLabels() const { return _holdingLabels; }
    engine::Node* getTipsLayer() const { return _tips; }
    ZQSpriteImageView* getSweepOnceBtn() const { return _sweepOnce; }
    ZQSpriteImageView* getSweepFiveBtn() const { return _sweepFive; }
    bool hasEnteredStage() const { return _entered; }

private:
    void initSceneJson(const char* file);
    void initView();
    void showStars(int star);
    void showSweepLook(int star, int stageType);
    void fillRewards(const ChapterNode& row);
    void sweep(int times);
    void enterStage();
    void runGuideCheck();
    void onStageCleared(engine::EventCustom* event);
    void onGoodsIncreased(engine::EventCustom* event);
    void onStageSwept(engine::EventCustom* event);
    const ChapterNode* stageRow() const;
    int stageStars() const;

    std::string _chapterId;
    std::string _stageId;
    ZQLayerJsonEx* _layout = nullptr;
    ZQSpriteImageView* _panel = nullptr;
    engine::Label* _name = nullptr;
    ZQSpriteImageView* _rewardLayer = nullptr;
    ZQSpriteImageView* _rewardTemplate = nullptr;
    engine::Label* _cost = nullptr;
    ZQSpriteImageView* _sweepOnce = nullptr;
    ZQSpriteImageView* _sweepFive = nullptr;
    ZQSpriteImageView* _start = nullptr;
    engine::Node* _tips = nullptr;
    engine::EventListenerCustom* _listeners[3] = {nullptr, nullptr, nullptr};
    std::map<std::string, engine::Label*> _holdingLabels;
    // A start has gone ahead (its dialogue is up, or the nail scene was entered).
    bool _started = false;
    bool _entered = false;
};
