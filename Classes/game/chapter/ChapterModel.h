#pragma once
// The story progress of the signed-in player over the chapter tables: which stages are
// passed and with how many stars, which chapters are open, where the player's frontier
// stage is. One instance (morvaxen::Singleton<ChapterModel>).
//
// What the save gives starts empty: no stage passed, no chapter progress. The login fills it
// with setStageStars (one call per passed stage) and setChapterOpened. Until then only
// chapters without opening conditions are open. Main thread only.
#include <map>
#include <set>
#include <string>

class Chapter;
class ChapterNode;

class ChapterModel {
public:
    ChapterModel() = default;

    // The ChapterNode row of a stage id; null when absent.
    const ChapterNode* getChapterNodeConf(const std::string& stageId) const;
    // The Chapter row of a chapter id; null when absent.
    const Chapter* getChapterConf(const std::string& chapterId) const;

    // True when the stage is passed, or every stage before it in its chapter is passed. A
    // stage that is not in the chapter's stage chain is not open.
    bool checkNodeOpen(const std::string& chapterId, const std::string& stageId) const;
    // The last chapter of the leading run of open chapters in ascending chapter number;
    // null when there are no chapters or the first one is closed.
    const Chapter* getMaxOpenChapter() const;
    // The frontier stage: in getMaxOpenChapter(), the first stage without stars, or its last
    // stage when every stage has stars; "" when there is no open chapter or it has no stages.
    std::string getMaxOpenNode() const;

    // A chapter is open when the save marked it open or its table conditions hold (a
    // chapter without conditions is always open).
    bool isChapterOpen(const Chapter& chapter) const;
    bool isStagePassed(const std::string& stageId) const { return _stars.count(stageId) != 0; }
    int getStageStars(const std::string& stageId) const;

    // Save data: a passed stage with its stars (0 for a story stage), a chapter the server
    // reports open, the save's progress of an opening condition.
    void setStageStars(const std::string& stageId, int stars);
    // A passed stage whose stars are not known (kept at its stars when it has them).
    void setStagePassed(const std::string& stageId) { _stars.emplace(stageId, 0); }
    // Opens each closed chapter whose conditions now hold; not silent: announces it and
    // grants its opening goods. Nothing opens yet in this form.
    void checkChapterOpen(bool silent) { (void)silent; }
    void setChapterOpened(const std::string& chapterId);
    void setConditionProgress(const std::string& conditionId, int amount);
    // Forgets the save (a new login fills it again).
    void clear();

private:
    std::map<std::string, int> _stars;
    std::set<std::string> _openedChapters;
    std::map<std::string, int> _conditionProgress;
};
