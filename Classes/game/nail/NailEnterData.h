#pragma once
// The record with which every entry point opens the nail scene: the stage pop-up and the
// story dialogue (a chapter stage), the end of the intro video, the contest entry and the
// result view's retry. The builder keeps the record; the scene reads it only during init,
// where it copies both fields into its design model (NailSceneModel::getEnterData), which
// every later reader uses.
#include <map>
#include <string>

struct NailEnterData {
    // The keys of `ids`.
    static constexpr int kStageKey = 0;
    static constexpr int kChapterKey = 1;
    static constexpr int kContestKey = 2;
    // The kinds of entry.
    static constexpr int kChapterStage = 0;  // keys 0 and 1 present
    static constexpr int kContest = 1;       // key 2 present
    static constexpr int kOther = -1;        // any other value: no key is read

    // 0: stage id (a key of the ChapterNode table); 1: chapter id; 2: contest id.
    std::map<int, std::string> ids;
    int kind = kOther;

    // The id under the key; empty when the key is absent (never inserts it).
    const std::string& idAt(int key) const {
        static const std::string kNone;
        const auto found = ids.find(key);
        return found == ids.end() ? kNone : found->second;
    }
};
