// The two sign-ins. The seven-day event starts on the account's first day (days turn at
// 05:00 UTC) and runs seven days; day d is signed on its day, an earlier unsigned day can be
// made up for its SevendaySignin price (one make-up a day). The daily sign-in signs one
// SignInTemplate row a day, back to the first after the last. The rules are in PROTOCOL.md.
#include "ProgressDays.h"
#include "SaveGoods.h"

#include <tinyxml2.h>

#include <memory>
#include <mutex>

namespace game_server {

namespace {

using engine::Value;

constexpr int kErrField = 1;
constexpr int kErrAlreadyClaimed = 9;

using Goods = std::vector<std::pair<std::string, int>>;
// The sign-in tables of one pack. A day absent from a map is not an error: the commands treat it
// as no reward, or as a make-up without a price.
struct SignBook {
    std::map<int, Goods> sevenRewards;  // day -> rewards
    std::map<int, Goods> sevenCosts;    // day -> make-up price
    std::map<int, Goods> daily;         // SignInTemplate day -> reward
};

// Reads a pack's tables on first use and returns the same book afterwards, so later changes to the
// files are not seen. The lock is held during loading, so a second thread waits for the full book
// instead of getting a half-filled one. Books are not removed, which keeps the returned references
// valid after the lock is released.
const SignBook& bookOf(const std::string& resourcesDir) {
    static std::mutex lock;
    static std::map<std::string, std::unique_ptr<SignBook>> books;
    std::lock_guard<std::mutex> hold(lock);
    std::unique_ptr<SignBook>& book = books[resourcesDir];
    if (book) return *book;
    book = std::make_unique<SignBook>();
    // An empty folder name still leaves an empty book in the cache, and the commands can work with
    // that.
    if (resourcesDir.empty()) return *book;
    tinyxml2::XMLDocument seven;
    if (seven.LoadFile((resourcesDir + "/configXml/SevendaySignin.xml").c_str()) == tinyxml2::XML_SUCCESS &&
        seven.RootElement()) {
        for (auto* row = seven.RootElement()->FirstChildElement("SevendaySignin"); row;
             row = row->NextSiblingElement("SevendaySignin")) {
            const int day = row->IntAttribute("Key", 0);
            if (day < 1 || day > 7) continue;
            book->sevenRewards[day] = progress_days::goodsPairs(row->Attribute("itemId"), row->Attribute("itemNum"));
            book->sevenCosts[day] = progress_days::goodsPairs(row->Attribute("needId"), row->Attribute("needNum"));
        }
    }
    tinyxml2::XMLDocument daily;
    if (daily.LoadFile((resourcesDir + "/configXml/SignInTemplate.xml").c_str()) == tinyxml2::XML_SUCCESS &&
        daily.RootElement()) {
        for (auto* row = daily.RootElement()->FirstChildElement("SignInTemplate"); row;
             row = row->NextSiblingElement("SignInTemplate")) {
            const int day = row->IntAttribute("Key", 0);
            // Unlike the seven-day table, this one has no upper bound, as the number of daily rows
            // is up to the pack.
            if (day >= 1) book->daily[day] = progress_days::goodsPairs(row->Attribute("itemId"), row->Attribute("itemNum"));
        }
    }
    return *book;
}

// A negative start day means the event has not begun for this account. It is set once and then
// kept, so calling this again is harmless; it must run before sevenStartDay is used in a
// calculation.
void start(GameServer& server, Save& save) {
    if (save.sevenStartDay < 0) save.sevenStartDay = progress_days::today(server);
}

// The event's day today (1..7), or 8 and above once it ended.
int sevenDay(GameServer& server, Save& save) {
    start(server, save);
    // The start day itself counts as 1: with start 100, today 100 gives 1, 106 gives 7 and 107
    // gives 8.
    return static_cast<int>(progress_days::today(server) - save.sevenStartDay) + 1;
}

// The highest day key, not the number of rows: keys 1, 2 and 5 give 5. An empty table gives 1, so
// the clamps that use this as their upper bound keep a valid range.
int rows(const SignBook& book) { return book.daily.empty() ? 1 : book.daily.rbegin()->first; }

// Grants the rewards and builds the reply around the caller's extra fields. Repeated ids are
// summed, and the energy is read after the grant so that it includes any just given. The caller
// must store the save.
CommandReply paid(Save& save, const Goods& rewards, const char* rewardsName, engine::ValueMap extra = {}) {
    std::map<std::string, long long> granted;
    for (const auto& [id, n] : rewards) {
        save_goods::add(save, id, n);
        granted[id] += n;
    }
    extra.emplace(rewardsName, Value(save_goods::asValues(granted)));
    extra.emplace("stamina", Value(save_goods::owned(save, "1004")));
    return replyOk(std::move(extra));
}

}  // namespace

void addSignState(GameServer& server, Save& save, engine::ValueMap& saveValue) {
    start(server, save);
    // The moment event day 8 begins, which is seven full days after the start day's turn. With
    // start day 100 this is the turn of day 107.
    const int64_t endsAt = (save.sevenStartDay + 7) * progress_days::kDaySeconds + progress_days::kDayTurn;
    engine::ValueMap status;
    // Only signed days appear in "status"; a day missing from it is unsigned.
    for (int day : save.sevenClaimed) status.emplace(std::to_string(day), Value(1));
    saveValue["seven_task_status"] =
        Value(engine::ValueMap{{"cd", Value(static_cast<int>(std::max<int64_t>(0, endsAt - server.nowSeconds())))},
                               {"status", Value(std::move(status))}});
    engine::ValueMap& summary = saveValue["summary"].asValueMap();
    summary["sign_id"] = Value(std::clamp(save.signId, 1, rows(bookOf(server.resourcesDir()))));
    // The wait is sent only if today's row is already signed; 0 tells the client it can sign now.
    summary["sign_cd"] = Value(save.dailySignDay == progress_days::today(server) ? progress_days::untilNextDay(server) : 0);
}

void registerSignCommands(CommandTable& table) {
    table["getsevensign"] = {true, [](CommandContext& c) {
        Save& save = c.account->save;
        const int today = sevenDay(c.server, save);
        const bool signedToday = save.sevenClaimed.count(today) != 0;
        // Held at 7 once the event is over, while the "signed today" test above uses the real day
        // number.
        return replyOk({{"daily", Value(std::min(today, 7))},
                        {"cd", Value(signedToday ? progress_days::untilNextDay(c.server) : 0)},
                        {"flag", Value(save.supplementDay == progress_days::today(c.server) ? 1 : 0)}});
    }};
    table["sevensign"] = {true, [](CommandContext& c) {
        Save& save = c.account->save;
        const int day = c.data.getInt("sign_id");
        const int today = sevenDay(c.server, save);
        // Only the current day passes. From day 8 on nothing can, since the range stops at 7.
        if (day < 1 || day > 7 || day != today) return replyRefused(3, kErrField);
        if (save.sevenClaimed.count(day)) return replyRefused(3, kErrAlreadyClaimed);
        save.sevenClaimed.insert(day);
        const SignBook& book = bookOf(c.server.resourcesDir());
        auto rewards = book.sevenRewards.find(day);
        CommandReply reply = paid(save, rewards == book.sevenRewards.end() ? Goods{} : rewards->second, "rewards",
                                  {{"cd", Value(progress_days::untilNextDay(c.server))}});
        // Stored after paid, so the claim mark and the goods are saved together.
        c.state.store(*c.account);
        return reply;
    }};
    table["sevensupplement"] = {true, [](CommandContext& c) {
        Save& save = c.account->save;
        const int day = c.data.getInt("sign_id");
        const int today = sevenDay(c.server, save);
        // Only days already past can be made up: on day 4, days 1 to 3 pass and day 4 belongs to
        // "sevensign".
        if (day < 1 || day > 7 || day >= today) return replyRefused(3, kErrField);
        // One error covers two cases: the day is already signed, or today's single make-up is
        // used.
        if (save.sevenClaimed.count(day) || save.supplementDay == progress_days::today(c.server)) {
            return replyRefused(3, kErrAlreadyClaimed);
        }
        const SignBook& book = bookOf(c.server.resourcesDir());
        std::map<std::string, long long> costs;
        auto price = book.sevenCosts.find(day);
        if (price != book.sevenCosts.end()) {
            for (const auto& [id, n] : price->second) costs[id] += n;
        }
        int errCode = 0;
        // Paid before the day is marked, so a player who is short keeps both the unsigned day and
        // today's make-up.
        if (!save_goods::pay(save, costs, errCode)) return replyRefused(2, errCode);
        save.sevenClaimed.insert(day);
        save.supplementDay = progress_days::today(c.server);
        auto rewards = book.sevenRewards.find(day);
        CommandReply reply = paid(save, rewards == book.sevenRewards.end() ? Goods{} : rewards->second, "rewards",
                                  {{"costs", Value(save_goods::asValues(costs))}});
        c.state.store(*c.account);
        return reply;
    }};
    table["dailysign"] = {true, [](CommandContext& c) {
        Save& save = c.account->save;
        const SignBook& book = bookOf(c.server.resourcesDir());
        // Brings the saved position into the table's range, for instance when a pack has fewer
        // rows than the saved one.
        const int next = std::clamp(save.signId, 1, rows(book));
        // The client must name the row the server expects. After row 5 is signed, sending 5 again
        // fails here, while sending 6 on the same day reaches the next check and is refused as
        // already claimed.
        if (c.data.getInt("sign") != next) return replyRefused(3, kErrField);
        if (save.dailySignDay == progress_days::today(c.server)) return replyRefused(3, kErrAlreadyClaimed);
        save.dailySignDay = progress_days::today(c.server);
        // With 30 rows, 29 moves on to 30 and 30 goes back to 1.
        save.signId = next >= rows(book) ? 1 : next + 1;
        // A day number missing from the table pays nothing, but the position has still moved on,
        // so a gap cannot block the player.
        auto reward = book.daily.find(next);
        CommandReply reply = paid(save, reward == book.daily.end() ? Goods{} : reward->second, "reward",
                                  {{"cd", Value(progress_days::untilNextDay(c.server))}});
        c.state.store(*c.account);
        return reply;
    }};
}

}  // namespace game_server
