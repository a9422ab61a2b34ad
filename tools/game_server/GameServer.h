#pragma once
// The loopback game server: the game's protocol on cpp-httplib, bound to 127.0.0.1 only.
// Every command is one POST to "/<command>"; the header lines and the chain are checked (a
// wrong "AID" or "Auth": 400; bad Base64 or padding: 400; a body over 1 MB: 413) and the
// reply goes back in the cipher "response-auth" asks for, with the header "Auth:T" (or
// "Auth:C") written as a header of that name with an empty value, so the line begins with
// the letter right after the colon. Plain JSON under "/_control/" sets faults, moves the
// clock, reads the record of requests and resets. tools/game_server/PROTOCOL.md lists the
// commands, the options and the control path.
//
// Handlers of one server run one at a time (one lock), so state needs no more locking;
// start() and stop() from one thread. The clock stands still at the start time until moved
// through the control path or by a clock function given by the host.
#include "GameServerCodec.h"
#include "GameServerState.h"

#include "engine/base/Value.h"
#include "engine/data/JsonTree.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace game_server {

struct Options {
    int port = 0;                 // 0: a free port
    std::string dataDir;          // "": in memory
    std::string resourcesDir;     // the pack whose tables price "buy" and "makeItem"
    int64_t startSeconds = 1767225600;  // 2026-01-01 00:00:00 UTC
    uint64_t seed = 1;
    bool developer = false;       // answer "gm_stage_clear"
    // The tracking service's signing key ("/track.do" checks the "sign" header with it);
    // read from <resources>/config/live.json "trackingSignKey" when given there.
    std::string trackingKey = "3f9a0c7e51b2d684";
    NetworkSettings settings;
};

class GameServer;

// What a command handler sees and answers.
struct CommandContext {
    GameServer& server;
    ServerState& state;
    engine::JsonNode data;     // the envelope's "data"
    Account* account;          // the token's account (commands that need one)
    std::string host;          // the Host the request reached ("127.0.0.1:port")
};
struct CommandReply {
    int status = 200;
    engine::ValueMap data;     // "rt" and the command's fields
};
// The two answers of a handler: success with its fields, or a refusal with an rt and an
// "err_code" (a row of the Errcode table).
inline CommandReply replyOk(engine::ValueMap data = {}) {
    data.emplace("rt", engine::Value(0));
    return {200, std::move(data)};
}
inline CommandReply replyRefused(int rt, int errCode) {
    return {200, engine::ValueMap{{"rt", engine::Value(rt)}, {"err_code", engine::Value(errCode)}}};
}
using CommandHandler = std::function<CommandReply(CommandContext& context)>;
struct Command {
    bool needsToken;
    CommandHandler handler;
};
using CommandTable = std::map<std::string, Command>;

// One registration function per group (commands/<group>.cpp).
void registerAccountCommands(CommandTable& table);
void registerPlayerCommands(CommandTable& table);
void registerShopCommands(CommandTable& table);
void registerDeveloperCommands(CommandTable& table);
void registerStageCommands(CommandTable& table);
void registerCompetitionCommands(CommandTable& table);
void registerUpdateCommands(CommandTable& table);
void registerHomeCommands(CommandTable& table);
void registerAchievementCommands(CommandTable& table);
void registerSignCommands(CommandTable& table);
// The sign-in state of a save as the client reads it: "seven_task_status" ("cd" to the
// event's end, "status") and the summary's "sign_id" and "sign_cd", on the server's clock.
void addSignState(GameServer& server, Save& save, engine::ValueMap& saveValue);

// Before a save is sent: the daily task claims of an earlier task day (05:00 UTC) are cleared
// and every achievement of the pack without a chain starts at its first step.
void prepareProgress(GameServer& server, Save& save);

// The forced version and the hot-update package the server offers (its switches).
struct UpdateOffer {
    std::string forceVersion = "1.0";             // "checkversion": the lowest version allowed
    std::string version;                          // the offered package's version
    std::shared_ptr<const std::string> package;   // its zip bytes; null: none offered
    std::string sha256;                           // the digest "getupginfo" names (hex)
    int64_t cutAfter = -1;                        // the next download stops after these bytes
    bool ignoreRanges = false;                    // downloads answer 200 with the whole file
    bool holdDownload = false;                    // the next download stalls after 1 KB until
                                                  // released or the server stops
};
void registerMailCommands(CommandTable& table);
// Mails of a save: a new id (counting over every kind), and the welcome mail of a new save.
void addMail(Save& save, ServerMail mail);
void addWelcomeMail(Save& save, int64_t now);

// The pack's stages (ChapterNode rows) as the stage commands score and pay them.
struct StageRow {
    std::string chapterId;
    int stageType = 0;  // 3: story only
    int fightType = 0;  // 0 story, 1 picture, 2 theme
    int eng = 0;
    int starScore[3] = {0, 0, 0};
    std::vector<std::pair<std::string, int>> fixed;  // rewardId1/2
    struct Chance {
        std::string id;
        int num = 0;
        int percent = 0;
    };
    std::vector<Chance> random;  // ranRewardId1/2 with chance1/2
    Chance threeStar;            // ranPfRewardId1 with chancePf1; id "" when none
    std::vector<std::pair<std::string, double>> styles;  // attrs with attrsCoe (1 when missing)
};

// The contests as the server runs them: the pack's Competition rows (tickets and rewards),
// the VoteReward milestones and the Gift row "1", and per contest its entries (a seeded pool
// of sample players and designs, made on first use, plus the accounts that entered).
struct ContestEntry {
    int code = 0;
    std::string nick;
    int level = 1;
    std::string collection;
    int score = 0;  // hundredths of a point
    int win = 0;
    int lose = 0;
    int vote = 0;   // the score's parts
    int para = 0;
    int unworn = 0;
};
struct ContestRow {
    int ticketNum = 0;
    std::vector<std::pair<std::string, int>> enter, bandL, bandM, bandH;
    std::string name;
    int64_t voteEnd = 0;  // the end of its voting (Unix seconds); 0 for a "date" of "0" or malformed
};
struct ContestBook {
    std::map<int, ContestRow> rows;
    std::vector<std::pair<std::string, int>> voteRewards[4];  // VoteReward "1" to "4"
    std::vector<std::pair<std::string, int>> gift;            // Gift "1"
    std::map<int, std::vector<ContestEntry>> entries;         // contest id -> entries, made on first use
};
void loadContestTables(const std::string& resourcesDir, ContestBook& book);
// The save's votes of the server's current vote day (days turn at 05:00 UTC).
int contestVotesToday(GameServer& server, const Save& save);
// A result mail (type 4) for each contest the account entered whose voting has ended, once
// per contest: its place among the entries and the own entry's score parts and design. The
// number of mails added.
int addContestResultMails(GameServer& server, Account& account);

// Prices read once from the pack's tables.
struct Prices {
    struct Buy {
        std::string money;
        int price = 0;
    };
    struct Make {
        std::string item;
        std::vector<std::pair<std::string, int>> costs;  // money and materials per piece
    };
    std::map<std::string, Buy> buy;
    std::map<std::string, Make> make;
    // Item rows with a price: what buying back a goods' unworn state costs ("moneyType").
    std::map<std::string, Buy> item;
    std::map<std::string, StageRow> stages;
    // The store: real-money products (IAP rows with an "IapId") and packages (PackageTemplate).
    struct Product {
        std::string storeKey;
        std::vector<std::pair<std::string, int>> goods;
    };
    struct Package {
        std::string storeKey;   // "IapId1" of a real-money package
        int priceType = 0;      // 3 real money; 2 diamonds; other coins
        int price = 0;
        int limit = 0;          // purchases allowed; 0 no limit
        std::vector<std::pair<std::string, int>> goods;
    };
    std::map<std::string, Product> products;
    std::map<std::string, Package> packages;
};
// Reads the store's products and packages from the pack (commands/purchase.cpp).
void loadStore(const std::string& resourcesDir, Prices& prices);
void registerPurchaseCommands(CommandTable& table);
// The mall's goods bought with currency or rewarded videos ("mallbuy", commands/mall.cpp),
// priced from the pack's IAP and Energy tables.
void registerMallCommands(CommandTable& table);

class GameServer {
public:
    explicit GameServer(Options options);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // Binds 127.0.0.1 and serves on a thread of its own; the port, or -1 when binding failed.
    int start();
    void stop();
    int port() const { return _port; }

    // The server's time in seconds: the start time plus what the control path (or the clock
    // function) moved it.
    int64_t nowSeconds();
    // The host's clock: the server's time follows it from now on (seconds since start).
    void setClock(std::function<int64_t()> secondsSinceStart);

    // For the handlers.
    const Prices& prices() const { return _prices; }
    const Codec& codec() const { return _codec; }
    bool developerMode() const { return _options.developer; }
    const std::string& resourcesDir() const { return _options.resourcesDir; }
    const UpdateOffer& update() const { return _update; }
    // A seeded roll: true with the given chance in percent (0..100).
    bool roll(int percent);
    uint64_t seed() const { return _options.seed; }
    // The contests (handlers only: guarded by the handlers' lock).
    ContestBook& contests() { return _contests; }

    // Sets a switch from its line ("<switch> <argument>..."; the list is in PROTOCOL.md):
    // "" when set, else what is wrong with the line. Any thread.
    std::string setSwitch(const std::string& line);

    // Handles one request as the HTTP layer would (the in-process tests, the fuzzer).
    struct Exchange {
        int status = 200;
        std::string body;
        std::vector<std::pair<std::string, std::string>> headers;
        bool close = false;  // answer nothing, close the connection
        int rt = -1;          // a command's reply "rt" (-1: none was sent)
        std::string request;  // a command's plain envelope, as the record keeps it

        // An answer of that status with a JSON body.
        static Exchange json(int status, std::string body) {
            Exchange out;
            out.status = status;
            out.body = std::move(body);
            out.headers.push_back({"Content-Type", "application/json"});
            return out;
        }
    };

    // Told of every request served (commands, "/track.do", package downloads; not the control
    // paths) before its answer goes out: the path, a command's plain envelope ("" for the
    // others), the reply's "rt" (-1 when none) and the HTTP status. Runs on the serving
    // threads; set before start().
    using Observer = std::function<void(const std::string& path, const std::string& envelope, int rt, int status)>;
    void setObserver(Observer observer) { _observer = std::move(observer); }
    Exchange handle(const std::string& path, const std::multimap<std::string, std::string>& headers,
                    const std::string& body, const std::string& host);

private:
    struct Fault {
        std::string command;  // "": any
        int remaining = 1;
        std::string kind;
        int status = 500;
        int rt = 5;
        int errCode = -1;
        std::string smsg;
        std::string url;
        // "hold": the release count when the fault was set. A request taking the fault waits
        // only while no release has come since, so a release that overtakes the held request
        // on its way still lets it through.
        uint64_t releaseGeneration = 0;
    };
    struct Record {
        std::string url;
        std::vector<std::string> headerLines;
        std::string envelope;
    };

    Exchange control(const std::string& path, const std::string& body);
    // setSwitch under the lock.
    std::string applySwitch(const std::string& line);
    std::string applyPackageSwitch(std::istringstream& in);
    // The zip of the pack's "update_sample/" folder (and an extra entry of that name when
    // given); "" when it cannot be made.
    std::string makeSamplePackage(const std::string& extraEntry) const;
    // GET "/upgrade/<version>.zip".
    void servePackage(const httplib::Request& request, httplib::Response& response);
    // "/track.do": the sign header checked, the events recorded (GameServerLive.cpp).
    Exchange track(const std::multimap<std::string, std::string>& headers, const std::string& body);
    // The live services' control paths ("mail", "tracked", "sandbox"); false when not one.
    bool liveControl(const std::string& what, const engine::JsonNode& root, Exchange& out);
    Exchange command(const std::string& name, const std::multimap<std::string, std::string>& headers,
                     const std::string& body, const std::string& host);
    // The answer to a recorded command (under the lock).
    Exchange commandReply(const std::string& name, const DecodedRequest& decoded,
                          const std::multimap<std::string, std::string>& headers, const std::string& host,
                          std::unique_lock<std::mutex>& lock);
    Exchange faulted(const Fault& fault, const std::string& name, char cipher, std::unique_lock<std::mutex>& lock);
    bool takeFault(const std::string& name, Fault& fault);
    void reset();
    static void loadPrices(const std::string& resourcesDir, Prices& prices);
    static void loadStages(const std::string& resourcesDir, Prices& prices);
    static std::string readTrackingKey(const std::string& resourcesDir, const std::string& fallback);

    Options _options;
    Codec _codec;
    Prices _prices;
    CommandTable _commands;
    std::unique_ptr<httplib::Server> _http;
    std::thread _thread;
    int _port = -1;

    std::mutex _lock;
    std::condition_variable _released;
    uint64_t _releaseGeneration = 0;
    bool _stopping = false;
    std::unique_ptr<ServerState> _state;
    std::vector<Fault> _faults;
    std::vector<Record> _record;
    int64_t _clockOffset = 0;
    std::function<int64_t()> _clock;
    Observer _observer;
    std::mt19937_64 _rewardRandom;
    ContestBook _contests;
    UpdateOffer _update;
    std::atomic<bool> _stopPackages{false};
    std::atomic<uint64_t> _packageReleases{0};
    std::vector<std::string> _tracked;  // bodies accepted by "/track.do"
    int _trackRefused = 0;
    bool _sandbox = false;              // validations answer "sandbox": 1
public:
    bool sandbox() const { return _sandbox; }
};

}  // namespace game_server
