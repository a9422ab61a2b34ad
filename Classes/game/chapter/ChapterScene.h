#pragma once
// The chapter map (game number 10). Its entry parameter, when set, is a ChapterSceneEntry
// (game/common/SceneEntry.h) read by init(): the map shows that chapter and, on entering,
// when the stage id is not empty and the stage is open, opens the stage's pop-up
// (ChapterNodeOpen). Without an entry (or with an empty chapter id) it shows chapter "1".
//
// Small form: its layout under the bar with the story title, the story entry of the bottom
// menu marked and the chapter's name in "text_chapter".
#include "PBase.h"

#include <string>

class ZQBase;

class ChapterScene : public PBase {
public:
    static constexpr const char* kLayout = "game/json/NailChapter.json";

    static engine::Node* createSceneNode(void* entry);
    static void asyncLoadSceneResource();

    bool init() override;
    void onEnterTransitionDidFinish() override;
    GameNumber getGameNumber() const override { return GameNumber::Chapters; }

    const std::string& getChapterId() const { return _chapterId; }
    ZQBase* getBottomBtn(int index) const;

private:
    std::string _chapterId = "1";
    std::string _stageId;
};
