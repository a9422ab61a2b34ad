#pragma once
// The design contests of the game (morvaxen::Singleton<CompetitionModel>): one runtime record
// CompetitionData per contest, and the requirement test that tells whether a goods item
// satisfies a Condition row (the nail scene counts a design's accepted goods with it).
//
//   CompetitionModel& contests = *morvaxen::Singleton<CompetitionModel>::getInstance();
//   if (const CompetitionData* data = contests.getCompetitionById("101")) ... data->competition->summary
//   if (contests.isInLimit(goodsId, conditionId)) ...
//
// Records are owned by the model; callers get borrowed pointers that stay valid until the
// record is replaced or clearData() runs. Lookups never insert rows into the tables. Main
// thread only; no locks.
#include "config/ConfigDataTemplateXml.h"
#include "config/ContestTables.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Value.h"

namespace engine {
class JsonNode;
}  // namespace engine

// One contest as the player sees it.
class CompetitionData {
public:
    // The contest id: the key of its Competition row.
    std::string id;
    // Server time (Unix seconds, UTC) at which the contest opens; 0 for a "date" of "0".
    long long startTime = 0;
    // The contest's Competition row (looked up again after a table reload; null without one).
    ConfigRef<Competition> competition;
    // The player has entered a design in this contest.
    bool isEnrolled = false;
    // The player's own result once the contest has ended.
    int myVote = 0;
    int myPara = 0;
    int myUnworn = 0;
    int myRanking = 0;
    std::string myCollection;
    // True: no reward waiting (claimed, or none due).
    bool rewardTaken = true;
};

class CompetitionModel {
public:
    CompetitionModel() = default;
    CompetitionModel(const CompetitionModel&) = delete;
    CompetitionModel& operator=(const CompetitionModel&) = delete;

    // The record of a contest id; null when no contest has the id.
    CompetitionData* getCompetitionById(const std::string& id) const;
    // Makes and keeps the record of a contest from its Competition row (start time from the
    // row's "date", not enrolled), replacing a record of the same id. Null (logged) when the
    // table has no such row.
    CompetitionData* addCompetition(const std::string& id, bool enrolled = false);
    // Forgets every record; the vote count stays.
    void clearData() { _competitions.clear(); }

    // False for an empty goods id and for a condition id without a Condition row; otherwise
    // whether the goods meets every non-empty requirement of the row: its Item "type" in
    // decimal occurs in "itemType"; "material", "shape", "patternType" and "tags" equal its
    // Property fields; "style" occurs in its Property "style"; every ";"-piece of "colour"
    // occurs in its Property "colour". A requirement whose Item or Property row is missing
    // does not hold.
    bool isInLimit(const std::string& goodsId, const std::string& conditionId) const;

    // "comresetunworn" {"item": itemId} through the server client with the busy layer shown
    // (it takes the screen's touches until the answer, so a second tap cannot send it again),
    // the player code and a "tranid". Result 0: the answer's "costs" are taken from the
    // player's goods, the item is no longer marked used in a contest entry, then done() runs
    // (when given). Any other result changes nothing and done() does not run. No event.
    void sendComresetunworn(int itemId, std::function<void()> done);
    void onComresetunworn(int rt, const engine::JsonNode* data, int itemId, const std::function<void()>& done);

    // "comenroll" / "comreenroll" {"comid", "fingers", "sticks", "jewels", "collection"}: a
    // design entered into a contest for the first time, or again by an enrolled player; the
    // maps travel unchanged. Sent with the busy layer, the player code and a "tranid".
    // `wornGoods` are the goods the design wears: they are recorded as used in the contest
    // (GameData::addUsedItem) only when the server accepts the entry, so a refused or lost
    // entry leaves no goods marked worn.
    // Enter, result 0: "costs" taken, "rewards" added, the record enrolled, the entered-task
    // counted, "EVENT_ONCOMENROLL" with the "rewards" object (null when absent), tracking.
    // Re-enter, result 0: "EVENT_ONCOMREENROLL" without data. Any other result: nothing.
    void sendComenroll(int comid, const engine::ValueMap& fingers, const engine::ValueMap& sticks,
                       const engine::ValueMap& jewels, const std::string& collection,
                       std::vector<std::string> wornGoods = {});
    void sendComreenroll(int comid, const engine::ValueMap& fingers, const engine::ValueMap& sticks,
                         const engine::ValueMap& jewels, const std::string& collection,
                         std::vector<std::string> wornGoods = {});
    void onComenroll(int rt, const engine::JsonNode* data, int comid, const std::vector<std::string>& wornGoods = {});
    void onComreenroll(int rt, const engine::JsonNode* data, int comid = 0,
                       const std::vector<std::string>& wornGoods = {});

    int getVoteNum() const { return _voteNum; }
    void setVoteNum(int n) { _voteNum = n; }

private:
    std::unordered_map<std::string, std::unique_ptr<CompetitionData>> _competitions;
    int _voteNum = 0;
};
