#pragma once
// The game server's accounts and saves. In memory, or with a data folder one JSON file per
// account ("<code>.json": code, password digest, save), written to a temporary file and
// renamed, read back at start. Passwords are kept only as SHA-256 digests; tokens live in
// memory (a restart keeps the account, the client logs in again). Codes count up from
// kFirstCode; passwords and tokens are decimal numbers from a generator seeded at start, so
// the same options give the same answers. Not locked: the server serialises its handlers.
#include "engine/base/Value.h"

#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace game_server {

// One mail waiting for the player.
struct ServerMail {
    int id = 0;
    int type = 2;            // 1 notice, 2 system mail, 4 contest mail
    std::string title;
    std::string content;
    int64_t time = 0;
    int64_t expire = 0;      // 0: never
    std::map<std::string, int> rewards;
    bool read = false;
    std::string comid;       // contest mails: the contest, the place and the own entry
    int ranking = 0;
    int vote = 0;
    int para = 0;
    int unworn = 0;
    std::string collection;
};

struct Save {
    bool created = false;
    std::string name;
    int level = 1;
    int exp = 0;
    int age = 0;
    int skin = 1;
    int staminaMax = 100;
    int editCount = 0;
    bool questionnaireDone = false;
    int guideId = 0;           // the saved tutorial progress ("updateguideid", "guid_id")
    std::string socialId;      // the bound social-network account ("bindfb"), "" when none
    std::string socialName;
    std::map<std::string, int> goods;  // goods id -> count (1001 gold, 1002 diamonds, 1004 energy)
    struct Stage {
        int star = 0;   // 0..3
        int score = 0;  // best
    };
    std::map<std::string, Stage> stages;                            // "stage": played stages
    std::map<std::string, std::string> bestDesigns;                 // stage -> design text of its best clear
    std::map<std::string, std::map<std::string, int>> conStatus;    // "chapter" / id / "con_status"
    std::map<std::string, int> contestsEntered;                     // "comsgoing": contest id -> 1
    std::set<std::string> contestRewardsTaken;                      // contest ids whose reward was claimed
    std::set<std::string> contestResultsMailed;                     // contest ids whose result mail was sent (memory only, like the entries)
    std::map<std::string, int> appStepFlags;                        // "app_step_flag"
    int64_t voteDay = -1;                                           // the vote day counted (05:00 UTC days)
    int voteCount = 0;                                              // votes of that day ("daily_vote")
    std::vector<ServerMail> mails;                                  // waiting, kept in the file
    int lastMailId = 0;                                             // ids given so far (all kinds)
    std::map<std::string, int> packagesBought;                      // "giftbuy" and package validations
    std::set<std::string> purchaseTokens;                           // store tokens already granted
    std::set<std::string> tasksClaimed;                             // daily tasks claimed on taskDay
    int64_t taskDay = -1;                                           // the task day (05:00 UTC days) of the claims
    struct Chain {
        int conId = 0;  // the current AchievementCondition; 0: every step claimed
        int num = 0;    // the saved base count
    };
    std::map<std::string, Chain> achievements;                      // "chievement_task_status"
    int64_t sevenStartDay = -1;                                     // the seven-day event's first day (05:00 UTC days)
    std::set<int> sevenClaimed;                                     // event days 1..7 signed or made up
    int64_t supplementDay = -1;                                     // the day of the last make-up (one a day)
    int signId = 1;                                                 // the daily sign-in day to sign next
    int64_t dailySignDay = -1;                                      // the day of the last daily sign-in
    int energyBought = 0;                                           // "mallbuy" energy of energyDay ("stamina_cnt")
    int64_t energyDay = -1;                                         // the day (05:00 UTC days) of energyBought
    struct AdViews {
        int64_t period = -1;  // the ad period (from 05:00, 13:00 or 21:00 UTC) counted
        int count = 0;        // views rewarded in it
    };
    std::map<std::string, AdViews> adViews;                         // "mallbuy" rewarded videos by ad kind
};

struct Account {
    int code = 0;
    std::string passwordDigest;
    std::string token;  // current one; "" before the first login
    std::string facebookId;  // the social account signed in with "fblogin" ("" none)
    Save save;
};

class ServerState {
public:
    static constexpr int kFirstCode = 100001;

    // dataDir "" keeps everything in memory; an existing folder's account files are read.
    ServerState(std::string dataDir, uint64_t seed);

    // A decimal number of the generator (9 digits, no leading zero).
    std::string nextNumber();
    Account& createAccount(std::string& password);
    Account* find(int code);
    // The account bound to that social-network account id, or null.
    Account* findBySocialId(const std::string& socialId);
    bool passwordMatches(const Account& account, const std::string& password) const;
    // A new token for the account; the one it replaces is remembered (409 when used again).
    std::string login(Account& account);
    enum class TokenCheck { Ok, Replaced, Unknown };
    TokenCheck checkToken(const std::string& token, Account*& account);
    // The goods a new save starts with.
    static Save newSave();
    void store(const Account& account);
    engine::ValueMap saveAsValue(const Account& account) const;

    const std::map<int, Account>& accounts() const { return _accounts; }

private:
    void loadAll();

    std::string _dataDir;
    std::mt19937_64 _random;
    int _nextCode = kFirstCode;
    std::map<int, Account> _accounts;
    std::map<std::string, int> _tokens;
    std::set<std::string> _replaced;
};

}  // namespace game_server
