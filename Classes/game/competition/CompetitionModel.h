#pragma once
// The design contests of the game (morvaxen::Singleton<CompetitionModel>): one runtime record
// CompetitionData per Competition row, rebuilt at login from the table and the save; which
// contests are coming soon, taking entries, voting or ended on the server clock; the day's
// vote count; the limit items a Condition row accepts; the nine contest commands and their
// replies (CompetitionModelCommands.cpp); and the drawing of a design text onto nail sprites
// (CompetitionNailDrawing.cpp).
//
//   CompetitionModel& contests = *morvaxen::Singleton<CompetitionModel>::getInstance();
//   contests.initCompetitionInfo(save);                    // login
//   for (CompetitionData* c : contests.getAliveCompetition()) ... c->competition->name
//   contests.sendComgettops(0, true);                       // "EVENT_OPENRANKE" when held
//
// Records are owned by the model. Pointers handed out stay valid until the next login
// rebuild (initCompetitionInfo) or clearData(); views keep contest ids and copies of player
// entries and look the record up again when they act. Lookups never add records or table
// rows. Lists are snapshots computed from the clock at the call; phases are never stored.
// Every list leaves out the tutorial contest and every contest whose "date" is malformed.
// Main thread only; no locks.
#include "config/ConfigDataTemplateXml.h"
#include "config/ContestTables.h"
#include "config/GoodsTables.h"
#include "config/NailDesignTables.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/Value.h"

namespace engine {
class JsonNode;
}  // namespace engine
class ZQSprite;

// One entry of a contest's top list, or one side of a versus pair (then `finalScore` is the
// player's rating and `win` / `lose` are set). Plain record, copied by value.
struct CompetitionPlayerData {
    std::string code;  // the player's user code in decimal
    std::string nick;
    std::string fbName;
    int level = 0;
    int finalScore = 0;  // hundredths of a point
    int ranking = 0;     // 1 = first; 0 in a versus pair
    std::string collection;  // the design text
    int win = 0;
    int lose = 0;
};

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
    // The top list, best first (filled by a "comgettops" reply).
    std::vector<CompetitionPlayerData> rankList;
    // The player's own result once the contest has ended (hundredths of a point).
    int myVote = 0;
    int myPara = 0;
    int myUnworn = 0;
    int myRanking = 0;
    std::string myCollection;
    // True: no reward waiting (claimed, or none due).
    bool rewardTaken = true;
    // A "comrcvreward" for this contest is out and not answered yet.
    bool rewardClaimPending = false;
};

class CompetitionModel {
public:
    // The ended list holds at most this many contests.
    static constexpr int kEndedListSize = 20;

    CompetitionModel() = default;
    CompetitionModel(const CompetitionModel&) = delete;
    CompetitionModel& operator=(const CompetitionModel&) = delete;

    // --- records
    // Login: every record rebuilt from the Competition table (key order) and the save object:
    // "daily_vote" the day's vote count (0 when absent), "comsgoing" {id: 1} the entered
    // contests. Earlier pointers become invalid; the vote count is replaced.
    void initCompetitionInfo(const engine::JsonNode& save);
    // The record of a contest id; null when no contest has the id.
    CompetitionData* getCompetitionById(const std::string& id) const;
    // Makes and keeps the record of a contest from its Competition row (start time from the
    // row's "date", not enrolled), replacing a record of the same id. Null (logged) when the
    // table has no such row.
    CompetitionData* addCompetition(const std::string& id, bool enrolled = false);
    // Forgets every record; the vote count stays.
    void clearData() { _competitions.clear(); }
    // The first record in id order whose row has "guide" 1 (the tutorial contest), or null.
    CompetitionData* getGuideCompetition() const;

    // --- phases (server clock: ScheduleManager::getCurTime)
    // S - 172799 <= now < S, start ascending.
    std::vector<CompetitionData*> getComingsoonCompetition() const;
    // S < now < S + P, "recommend" descending, then start ascending.
    std::vector<CompetitionData*> getAliveCompetition() const;
    // S + P < now < S + P + V, start ascending.
    std::vector<CompetitionData*> getVoteCompetition() const;
    // now > S + P + V: the 20 newest, newest first (equal starts by id).
    std::vector<CompetitionData*> getRankCompetition() const;
    // The same lists at a given time (the getters above pass the server clock).
    std::vector<CompetitionData*> listAt(Competition::Phase phase, long long now) const;
    // The server clock now (0 before login set it).
    static long long now();

    // For each of the first three ended contests (newest first) whose top list is not empty:
    // (contest id, a copy of the entry at ZQUtils::randomInt(size)), in that order.
    std::vector<std::pair<std::string, CompetitionPlayerData>> getRandomRankPlayer() const;
    // The contest's top list; an empty list for an id with no record.
    const std::vector<CompetitionPlayerData>& getRankList(const std::string& id) const;
    bool hasRankList(const std::string& id) const;
    // rewardTaken of the contest; true for an id with no record.
    bool isReward(const std::string& id) const;
    void setReward(const std::string& id, bool taken);
    // Stores the own result numbers and design (the contest mail); an unknown id is ignored.
    void setMyRankInfo(const std::string& id, int vote, int para, int unworn, const std::string& collection);

    int getVoteNum() const { return _voteNum; }
    void setVoteNum(int n) { _voteNum = n; }

    // --- time texts (no model state)
    // Unix seconds of a UTC date and time (config_time::utcSeconds).
    static long long dateToTime(int year, int month, int day, int hour, int minute, int second);
    // One unit: "d day(s) ", else "h hour(s) ", else "m minute(s) " (m < 2 singular); each word
    // with a blank on both sides; "" for -3600 and less.
    static std::string getTimeString(long long seconds);

    // --- limit items
    // False for an empty goods id and for a condition id without a Condition row; otherwise
    // whether the goods meets every non-empty requirement of the row: its Item "type" in
    // decimal occurs in "itemType"; "material", "shape", "patternType" and "tags" equal its
    // Property fields; "style" occurs in its Property "style"; every ";"-piece of "colour"
    // occurs in its Property "colour". A requirement whose Item or Property row is missing
    // does not hold.
    bool isInLimit(const std::string& goodsId, const std::string& conditionId) const;
    // Every Item row (key order) owned or with an ItemAddress row, with a Property row, that
    // the condition accepts; sorted by compareLimitItems. Empty for an unknown condition.
    std::vector<const Item*> getLimitItem(const std::string& conditionId) const;
    // Owned first, then with an ItemAddress row, unlocked, the address words (unlocked:
    // Boutique, Design, Chapter; locked: Chapter, Boutique, Design), with a Property row and
    // higher "starLevel", then the smaller id. A strict weak order (id text breaks the last tie).
    static bool compareLimitItems(const Item* a, const Item* b);

    // --- design drawing (no model state)
    // Draws the design text on up to five nail sprites (finger 1 first): each nail gets the
    // design's nail form, its highlight at z 4 and the finger's polish, pattern, stickers and
    // jewels (BlueprintData); a hand sprite, when given, the design's skin. Whatever a nail
    // showed of an earlier design is removed first. An empty text changes nothing. Missing
    // groups and entries, and decorations of fewer than five parts, read as empty; a picture
    // file that does not exist leaves the sprite's picture as it was.
    static void createNailByCollection(const std::vector<ZQSprite*>& nails, const std::string& collection,
                                       ZQSprite* hand);
    // The file names the drawing uses, for a shape number (20501000 and above: a shape goods
    // id) and a skin number.
    static std::string nailFormFile(int shape);
    static std::string highlightFile(int shape);
    static std::string handFile(int skin);
    // One finger's PictureSingle of a design text (finger 0 to 4), as the drawing fills it.
    static PictureSingle fingerPicture(const std::string& collection, int finger);

    // --- server commands (CompetitionModelCommands.cpp). Every request goes with the busy
    // layer, the default options (a "tranid", the error tip, the send time) and the player
    // code. Every handler acts only on result 0: otherwise nothing changes and nothing is
    // dispatched.
    //
    // "comenroll" / "comreenroll" {"comid", "fingers", "sticks", "jewels", "collection"}: a
    // design entered into a contest for the first time, or again by an enrolled player; the
    // maps travel unchanged. `wornGoods` are the goods the design wears: they are recorded as
    // used in the contest (GameData::addUsedItem) only when the server accepts the entry.
    // Enter: "costs" taken, "rewards" added, the record enrolled, task 10003, "EVENT_ONCOMENROLL"
    // with the "rewards" object (null when absent), tracking "challenge" id "1", each reward
    // got with way 12 and the tickets spent with way 6 ("ticketNum" 25) or 5.
    // Re-enter: "EVENT_ONCOMREENROLL" without data.
    void sendComenroll(int comid, const engine::ValueMap& fingers, const engine::ValueMap& sticks,
                       const engine::ValueMap& jewels, const std::string& collection,
                       std::vector<std::string> wornGoods = {});
    void sendComreenroll(int comid, const engine::ValueMap& fingers, const engine::ValueMap& sticks,
                         const engine::ValueMap& jewels, const std::string& collection,
                         std::vector<std::string> wornGoods = {});
    void onComenroll(int rt, const engine::JsonNode* data, int comid, const std::vector<std::string>& wornGoods = {});
    void onComreenroll(int rt, const engine::JsonNode* data, int comid = 0,
                       const std::vector<std::string>& wornGoods = {});
    // "comgetversus" {"comid"}: "EVENT_ONCOMGETVERSUS" with the reply's data object.
    void sendComgetversus(int comid);
    void onComgetversus(int rt, const engine::JsonNode* data);
    // "comvote" {"comid", "winner", "loser", "score", "exclude": [own code]}: the vote count
    // + 1, "rewards" added, task 10004, "EVENT_ONCOMVOTE" with the data object, tracking
    // "vote" count, rewards got with way 11 above 30 votes, else 10.
    // `answered`, when given, runs after the handler with the result code (also a failure).
    void sendComvote(int comid, int winner, int loser, int score, std::function<void(int)> answered = nullptr);
    void onComvote(int rt, const engine::JsonNode* data);
    // "comgettops" {"comids"}: with batch, the ids of the first three ended contests whose top
    // list is empty; none: nothing is sent and "EVENT_OPENRANKE" is dispatched at once. The
    // reply sets "com_rank_info" places and replaces the "comtops_map" lists, then dispatches
    // "EVENT_OPENRANKE" (batch) or "EVENT_OPENRANKELIST" with the last contest id's text.
    void sendComgettops(int comid, bool batch);
    void onComgettops(int rt, const engine::JsonNode* data, bool batch);
    // A batch "comgettops" is out and not answered yet (whatever the answer).
    bool isBatchTopsPending() const { return _batchTopsPending; }
    // "comrcvreward" {"comid"}: sent only while no claim of that contest is out (a second call
    // before the reply sends nothing). "rewards" added, "stamina" above 0 set, the reward
    // taken, "EVENT_GETCOMPETITIONAWARD" with the "rewards" object, rewards got with way 12.
    // Whatever the answer, the claim is no longer out.
    void sendComrcvreward(int comid);
    void onComrcvreward(int rt, const engine::JsonNode* data, int comid);
    bool isRewardClaimPending(const std::string& id) const;
    // "comresetunworn" {"item"}: the answer's "costs" taken, the item's used mark removed,
    // then done() runs (when given). No event.
    void sendComresetunworn(int itemId, std::function<void()> done);
    void onComresetunworn(int rt, const engine::JsonNode* data, int itemId, const std::function<void()>& done);
    // "updateappflag" {"step_type"}: "rewards" added, "stamina" above 0 set,
    // "EVENT_FIRSTCOMPETITIONAWARD" with the "rewards" object. `answered`, when given, runs
    // after the handler with the result code (also for a failure).
    void sendUpdateappflag(int stepType, std::function<void(int)> answered = nullptr);
    void onUpdateappflag(int rt, const engine::JsonNode* data);
    // "getcomwork" {"comid"}: the own result of "com_rank_info" ("com_id", "vote", "para",
    // "unworn", "collection") stored, then "EVENT_SHOWMYRESULT" without data.
    void sendGetcomwork(int comid);
    void onGetcomwork(int rt, const engine::JsonNode* data);

private:
    std::unordered_map<std::string, std::unique_ptr<CompetitionData>> _competitions;
    int _voteNum = 0;
    bool _batchTopsPending = false;
};
