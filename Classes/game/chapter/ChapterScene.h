#pragma once
// The chapter map (game number 10): one chapter at a time with its names and up to ten stage
// items ("chapter1" to "chapter10", the first ten stages in play order; the others hidden).
// Each item shows its stars, its kind mark (fightType 1 "graphic", 2 "style", 0 "story"), its
// name, "new" with a flash sliding across it (additive) while open without stars, "no_open"
// while locked. An item's node name is its stage id.
//
//   ChapterSceneEntry entry{"2", "10202"};           // game/common/SceneEntry.h
//   engine::Scene* scene = scene_entry::make(GameNumber::Chapters, &entry);
//
// The entry (chapter id, stage id possibly empty) is read during init(): the scene keeps its
// own copy, used by the first onEnter and then dropped (freed with the scene when it never
// enters). Without an entry, with an empty chapter id or one the chapter model does not hold,
// it shows chapter "1". On entering with an open entry stage it opens the stage's pop-up,
// with its tip animation on the player's first two such entries ("passChapterTip_<code>").
//
// Taps: a locked stage shows "fid_tips_39"; an open stage its pop-up (ChapterNodeOpen); an
// open story-only stage (stageType 3) its dialogue (energy "eng" needed while unpassed;
// skippable once shown in this run or passed), whose end sends "stageplayclear" for an
// unpassed stage and keeps the dialogue until the story result (opened here on
// "EVENT_SHOWNAILPLOTRESULT") is closed. Arrows: previous while above chapter 1; next moves
// on below the last open chapter, opens the unlock pop-up of the next chapter at it
// ("fid_tips_39" while only chapter "1" is open, or without any open chapter), and says
// "fid_tips_50" at the last chapter. "EVENT_STAGEPLAYCLEAR" refreshes the map. Arriving at a
// just-opened chapter, and "EVENT_SHOWNEWCHAPTEREFFECT", run the rate rule: from chapter 2
// on, while "evaluation" is false, the rate pop-up 0.5 s later; both empty the model's
// lastOpenChapterId. Main thread only.
#include "PBase.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class EventListenerCustom;
class Label;
}  // namespace engine
struct ChapterNodeData;
struct ChapterSceneEntry;
class TopAndBottomLayer;
class ZQBase;
class ZQSprite;

class ChapterScene : public PBase {
public:
    static constexpr const char* kLayout = "game/json/NailChapter.json";
    static constexpr int kItemCount = 10;
    static constexpr const char* kTipCountKey = "passChapterTip_%d";

    static engine::Node* createSceneNode(void* entry);
    // Preloads the layout; nothing calls it (the registry holds no loader for the map).
    static void asyncLoadSceneResource();

    ChapterScene();
    ~ChapterScene() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;
    GameNumber getGameNumber() const override { return GameNumber::Chapters; }

    // Fills the map for the shown chapter.
    void initView();
    // The entrance: items one after another (0.05 s apart), then arrows and names.
    void showAni();
    void itemClick(engine::Node* node);
    // The end of a story-only stage's dialogue: true (remove it) for a passed stage; else
    // "stageplayclear" and false.
    bool onStoryFinished(const std::string& stageId, bool skipped);
    void onPrevChapterClicked();
    void onNextChapterClicked();
    void onShowNewChapterEffect();

    // Tutorial anchors: the item of the stage when the chapter is the one shown; the bottom
    // menu's button (1-based).
    ZQBase* findChapterItem(const std::string& chapterId, const std::string& stageId) const;
    ZQBase* getBottomBtn(int index) const;

    const std::string& getChapterId() const { return _chapterId; }
    ZQSprite* getItem(int index) const;
    ZQSprite* getPrevArrow() const { return _prevArrow; }
    ZQSprite* getNextArrow() const { return _nextArrow; }
    bool hasEntry() const { return _entry != nullptr; }

private:
    void showItem(ZQSprite* item, const ChapterNodeData& stage, bool open);
    void runRateRule();
    void openEntryStage();

    std::unique_ptr<ChapterSceneEntry> _entry;
    engine::Label* _nameLabel = nullptr;
    ZQSprite* _prevArrow = nullptr;
    ZQSprite* _nextArrow = nullptr;
    ZQSprite* _people = nullptr;
    std::vector<ZQSprite*> _items;
    std::string _chapterId = "1";
    TopAndBottomLayer* _bar = nullptr;
    engine::EventListenerCustom* _listeners[3] = {nullptr, nullptr, nullptr};
};
