// The contest commands. A contest's entries are a pool of sample players with sample designs,
// drawn once per contest from a generator seeded with the server's seed and the contest id
// (so the same options give the same pairs and top lists whatever the order of requests),
// plus the accounts that entered. The rules are in PROTOCOL.md.
#include "SaveGoods.h"

#include "config/ConfigTime.h"

#include <tinyxml2.h>

#include <algorithm>
#include <random>

namespace game_server {

namespace {

using engine::Value;

// Coins granted for an entry when the pack has no Competition row of the contest.
constexpr int kEntryCoins = 50;
// The pool runs twice through the twelve nicks of kSampleNicks, the second round with " II" added;
// past 24 players the nicks would repeat.
constexpr int kPoolSize = 24;
constexpr int64_t kDaySeconds = 86400;
constexpr int64_t kVoteDayTurn = 5 * 3600;  // days turn at 05:00 UTC
// Pool players take the codes 900001 to 900024. Entries are found by code alone, so these must
// stay apart from the codes of accounts.
constexpr int kPoolFirstCode = 900001;

// Pairs two ";" lists by position and stops at the shorter one. A pair with an empty id, the id
// "0" or a count not above 0 is dropped: "1001;0;1002" with "50;3;2" gives 1001 x 50 and 1002 x 2.
std::vector<std::pair<std::string, int>> pairsOf(const char* ids, const char* counts) {
    std::vector<std::pair<std::string, int>> out;
    auto split = [](const char* text) {
        std::vector<std::string> pieces;
        std::string piece;
        // A null attribute reads as an empty text, so a row without it yields no pairs.
        for (const char* at = text ? text : ""; *at; ++at) {
            if (*at == ';') {
                // An empty piece between two separators is kept: dropping it would shift every
                // later id against its count.
                pieces.push_back(piece);
                piece.clear();
            } else {
                piece += *at;
            }
        }
        if (!piece.empty()) pieces.push_back(piece);
        return pieces;
    };
    const std::vector<std::string> idList = split(ids);
    const std::vector<std::string> countList = split(counts);
    for (size_t i = 0; i < idList.size() && i < countList.size(); ++i) {
        const int count = std::atoi(countList[i].c_str());
        if (!idList[i].empty() && idList[i] != "0" && count > 0) out.emplace_back(idList[i], count);
    }
    return out;
}

// Sample designs: goods of the pack's nail goods, in the design text's form.
const char* const kSampleDesigns[] = {
    "1|20501001|20101001;20101002;20101003;20101004;20101005;|20401001;;20401002;;;|20101008;;20101007;;;|"
    "0.5;0.5;0.5;0.5;0.5;|20301001_0.6_0_0_10@;;20301002_0.5_30_4_-6@;;;|;20701001_0.5_0_0_0@;;;;",
    "2|20501002|20102001;20102002;20102001;20102002;20102001;|;20401003;;20401003;;|;20101001;;20101001;;|"
    "0.5;0.6;0.5;0.6;0.5;|;;20301003_0.7_15_0_0@20301004_0.4_-10_6_12@;;;|20701002_0.5_0_0_-10@;;;;20701003_0.5_0_0_0@;",
    "1|20501003|20103001;20103002;20103003;20103004;20103001;|20401004;20401005;20401006;20401004;20401005;|"
    "20101002;20101003;20101004;20101005;20101006;|0.4;0.4;0.4;0.4;0.4;|;;;;20301005_0.5_0_0_0@;|;;20701004_0.6_0_0_0@;;;",
    "2|20501001|20101006;20101007;20101008;20101006;20101007;|;;;;;|;;;;;|0.5;0.5;0.5;0.5;0.5;|"
    "20301006_0.5_0_0_0@;20301007_0.5_0_0_0@;20301008_0.5_0_0_0@;20301006_0.5_0_0_0@;20301007_0.5_0_0_0@;|;;;;;",
};
// entriesOf has the length of this list written out as 12 in two places; change them together.
const char* const kSampleNicks[] = {"Ava", "Bella", "Chloe", "Daisy", "Emma", "Fiona", "Grace", "Hana",
                                    "Iris", "Jade", "Kira", "Luna"};

// Finds the contest's entries, or draws the pool on first use, whichever command asks first. The
// reference is to the vector kept in the server's contest book, so what a caller changes through
// it is seen by later requests.
std::vector<ContestEntry>& entriesOf(GameServer& server, int comid) {
    auto found = server.contests().entries.find(comid);
    if (found != server.contests().entries.end()) return found->second;
    // Each contest has its own generator, so draws for one cannot shift another. Only the raw
    // output with % is used: the C++ standard fixes the mt19937_64 sequence, while its
    // distributions may differ between libraries.
    std::mt19937_64 random(server.seed() * 1000003u + static_cast<uint64_t>(comid));
    std::vector<ContestEntry> pool;
    for (int i = 0; i < kPoolSize; ++i) {
        ContestEntry entry;
        entry.code = kPoolFirstCode + i;
        entry.nick = std::string(kSampleNicks[i % 12]) + (i >= 12 ? " II" : "");
        // Seven draws per player, in this order. Adding, dropping or swapping one changes this
        // player and all those after it in the pool.
        entry.level = 1 + static_cast<int>(random() % 30);
        entry.collection = kSampleDesigns[random() % 4];
        entry.vote = static_cast<int>(random() % 350);
        entry.para = static_cast<int>(random() % 80);
        entry.unworn = static_cast<int>(random() % 50);
        // The highest score that can be drawn is 349 + 79 + 49 = 477, so the fixed 375 of an
        // account's new entry lies within the pool's range.
        entry.score = entry.vote + entry.para + entry.unworn;
        entry.win = static_cast<int>(random() % 40);
        entry.lose = static_cast<int>(random() % 40);
        pool.push_back(std::move(entry));
    }
    return server.contests().entries.emplace(comid, std::move(pool)).first->second;
}

// Best first; equal scores by code.
std::vector<const ContestEntry*> ranked(const std::vector<ContestEntry>& entries) {
    // The pointers lead into the caller's vector, so nothing may be added to it while the order is
    // in use.
    std::vector<const ContestEntry*> order;
    for (const ContestEntry& entry : entries) order.push_back(&entry);
    std::stable_sort(order.begin(), order.end(), [](const ContestEntry* a, const ContestEntry* b) {
        return a->score != b->score ? a->score > b->score : a->code < b->code;
    });
    return order;
}

// Places count from 1. 0 means that the code has no entry, which tops and claim test for.
int placeOf(const std::vector<ContestEntry>& entries, int code) {
    const std::vector<const ContestEntry*> order = ranked(entries);
    for (size_t i = 0; i < order.size(); ++i) {
        if (order[i]->code == code) return static_cast<int>(i) + 1;
    }
    return 0;
}

// Taking off five hours first moves the turn of the day: 04:59 UTC still gives the number of the
// day before, 05:00 gives the next one.
int64_t voteDay(GameServer& server) { return (server.nowSeconds() - kVoteDayTurn) / kDaySeconds; }

// Sums the counts of a repeated id, since the map holds one value per id: 1001 x 50 listed twice
// is reported as 100.
Value goods(const std::vector<std::pair<std::string, int>>& list) {
    std::map<std::string, long long> counts;
    for (const auto& [id, n] : list) counts[id] += n;
    return Value(save_goods::asValues(counts));
}

void grant(Save& save, const std::vector<std::pair<std::string, int>>& list) {
    for (const auto& [id, n] : list) save_goods::add(save, id, n);
}

// A contest id of a request: an int above 0.
bool contestId(const engine::JsonNode& data, int& comid) {
    // A missing or non-numeric id becomes 0 and so fails the same test as a negative one.
    const engine::JsonNode id = data.item("comid");
    comid = id.isNumber() ? id.asInt() : 0;
    return comid > 0;
}

// Enters a design or, with again set, sends in a new one: that path takes no tickets, grants
// nothing and answers with empty rewards. Both paths replace the design of an existing entry and
// leave its vote numbers as they were.
CommandReply entry(CommandContext& c, bool again) {
    int comid = 0;
    if (!contestId(c.data, comid) || !c.data.item("fingers").isObject()) return replyRefused(3, 1);
    Save& save = c.account->save;
    const auto row = c.server.contests().rows.find(comid);
    std::map<std::string, long long> costs;
    std::vector<std::pair<std::string, int>> rewards;
    if (!again) {
        if (row != c.server.contests().rows.end()) {
            // A ticketNum of 0 leaves costs empty, and the reply then carries no "costs" member.
            if (row->second.ticketNum > 0) costs["1006"] = row->second.ticketNum;
            rewards = row->second.enter;
        } else {
            rewards.emplace_back("1001", kEntryCoins);
        }
        int errCode = 0;
        // Payment comes before the grant and the entered mark, so a refusal returns with neither
        // of them done.
        if (!save_goods::pay(save, costs, errCode)) return replyRefused(2, errCode);
        grant(save, rewards);
        // addContestResultMails walks these ids, so a contest without this mark never gets a
        // result mail.
        save.contestsEntered[std::to_string(comid)] = 1;
    }
    std::vector<ContestEntry>& entries = entriesOf(c.server, comid);
    auto own = std::find_if(entries.begin(), entries.end(), [&](const ContestEntry& e) { return e.code == c.account->code; });
    if (own == entries.end()) {
        ContestEntry mine;
        mine.code = c.account->code;
        mine.nick = save.name;
        mine.level = save.level;
        // Every account starts with the same numbers, 300 + 50 + 25 = 375 points, and is ranked by
        // them against the drawn scores.
        mine.vote = 300;
        mine.para = 50;
        mine.unworn = 25;
        mine.score = mine.vote + mine.para + mine.unworn;
        entries.push_back(mine);
        // push_back may move the vector's storage, which makes the old iterator invalid, so own is
        // taken anew.
        own = entries.end() - 1;
    }
    own->collection = c.data.getString("collection");
    c.state.store(*c.account);
    engine::ValueMap reply{{"rewards", goods(rewards)}};
    if (!costs.empty()) reply.emplace("costs", Value(save_goods::asValues(costs)));
    return replyOk(std::move(reply));
}

// The "ranking" sent here is 800 plus the score, not a place in the top list: an entry of 375
// points shows 1175.
Value playerValue(const ContestEntry& entry) {
    return Value(engine::ValueMap{{"code", Value(entry.code)},
                                  {"nick", Value(entry.nick)},
                                  {"level", Value(entry.level)},
                                  {"ranking", Value(800 + entry.score)},
                                  {"win", Value(entry.win)},
                                  {"lose", Value(entry.lose)},
                                  {"collection", Value(entry.collection)}});
}

CommandReply versus(CommandContext& c) {
    int comid = 0;
    if (!contestId(c.data, comid)) return replyRefused(3, 1);
    std::vector<ContestEntry>& entries = entriesOf(c.server, comid);
    std::vector<const ContestEntry*> others;
    for (const ContestEntry& entry : entries) {
        // The account's own entry is left out, so nobody is asked to judge their own design.
        if (entry.code != c.account->code) others.push_back(&entry);
    }
    // With a single other entry the % (others.size() - 1) below would divide by zero.
    if (others.size() < 2) return replyRefused(3, 1);
    // The pair follows the account's votes of the day, so a run repeats.
    const size_t turn = static_cast<size_t>(contestVotesToday(c.server, c.account->save)) * 7 + comid;
    const size_t a = turn % others.size();
    // The step from a is between 1 and size - 1, so b cannot come round to a. With 24 others,
    // contest 3 and no votes today, turn is 3, a is 3 and b is (3 + 1 + 3) % 24 = 7; after one
    // vote turn is 10, a is 10 and b is 21.
    const size_t b = (a + 1 + turn % (others.size() - 1)) % others.size();
    return replyOk({{"playera", playerValue(*others[a])}, {"playerb", playerValue(*others[b == a ? (a + 1) % others.size() : b])}});
}

// Counts the account's vote for the day and pays the milestone rewards. The vote moves the win and
// lose counts of the two entries but not their scores, so places in the top lists stay as they
// are.
CommandReply vote(CommandContext& c) {
    int comid = 0;
    const int winner = c.data.getInt("winner");
    if (!contestId(c.data, comid) || winner <= 0 || c.data.getInt("loser") <= 0) return replyRefused(3, 1);
    Save& save = c.account->save;
    const int64_t today = voteDay(c.server);
    // The count belongs to one vote day. This must run before the increment, so that the first
    // vote of a new day is number 1 and the milestones can be reached again.
    if (save.voteDay != today) {
        save.voteDay = today;
        save.voteCount = 0;
    }
    const int n = ++save.voteCount;
    std::vector<std::pair<std::string, int>> rewards;
    const ContestBook& book = c.server.contests();
    const int milestones[] = {5, 10, 20, 30};
    for (int i = 0; i < 4; ++i) {
        // The index ties the two lists together: the 5th vote pays voteRewards[0], the 10th [1],
        // the 20th [2] and the 30th [3].
        if (n == milestones[i]) rewards = book.voteRewards[i];
    }
    // Votes 40, 50 and so on up to 90 repeat the fourth reward. The 30th was handled by the loop,
    // and from the 100th on nothing is paid.
    if (n > 30 && n < 100 && n % 10 == 0) rewards = book.voteRewards[3];
    grant(save, rewards);
    for (ContestEntry& entry : entriesOf(c.server, comid)) {
        if (entry.code == winner) ++entry.win;
        if (entry.code == c.data.getInt("loser")) ++entry.lose;
    }
    c.state.store(*c.account);
    engine::ValueMap reply{{"vote_num", Value(n)}};
    if (!rewards.empty()) reply.emplace("rewards", goods(rewards));
    return replyOk(std::move(reply));
}

CommandReply tops(CommandContext& c) {
    const engine::JsonNode ids = c.data.item("comids");
    // Each id may draw a new pool and sorts its entries twice, once for the list and once for the
    // place, so the limit of 20 also bounds the work of one request.
    if (!ids.isArray() || ids.size() == 0 || ids.size() > 20) return replyRefused(3, 1);
    engine::ValueMap lists;
    engine::ValueMap places;
    for (const engine::JsonNode id : ids) {
        const int comid = id.asInt();
        // One bad id refuses the whole request, and the lists built so far are dropped.
        if (comid <= 0) return replyRefused(3, 1);
        const std::vector<ContestEntry>& entries = entriesOf(c.server, comid);
        engine::ValueVector list;
        for (const ContestEntry* entry : ranked(entries)) {
            list.push_back(Value(engine::ValueMap{{"code", Value(entry->code)},
                                                  {"nick", Value(entry->nick)},
                                                  {"fbname", Value(std::string())},
                                                  {"level", Value(entry->level)},
                                                  {"final_score", Value(entry->score)},
                                                  {"collection", Value(entry->collection)}}));
        }
        lists.emplace(std::to_string(comid), Value(std::move(list)));
        // A contest in which the account has no entry gives place 0 and is left out of
        // com_rank_info.
        if (const int place = placeOf(entries, c.account->code)) places.emplace(std::to_string(comid), Value(place));
    }
    return replyOk({{"comtops_map", Value(std::move(lists))}, {"com_rank_info", Value(std::move(places))}});
}

CommandReply claim(CommandContext& c) {
    int comid = 0;
    if (!contestId(c.data, comid)) return replyRefused(3, 1);
    Save& save = c.account->save;
    const std::string id = std::to_string(comid);
    const int place = placeOf(entriesOf(c.server, comid), c.account->code);
    // The mark is kept per contest, so each contest's reward can be taken once.
    if (place == 0 || save.contestRewardsTaken.count(id)) return replyRefused(3, 1);
    const auto row = c.server.contests().rows.find(comid);
    std::vector<std::pair<std::string, int>> rewards;
    // A contest without a row has no bands: the claim then succeeds with empty rewards and still
    // counts as taken.
    if (row != c.server.contests().rows.end()) {
        // Places 1 to 3 get bandL, 4 to 10 bandM, and from 11 on bandH.
        rewards = place <= 3 ? row->second.bandL : place <= 10 ? row->second.bandM : row->second.bandH;
    }
    grant(save, rewards);
    // The mark is set before the store, so the goods and the mark go out with the same save.
    save.contestRewardsTaken.insert(id);
    c.state.store(*c.account);
    return replyOk({{"rewards", goods(rewards)}, {"stamina", Value(0)}});
}

// Answers with the numbers of the account's own entry, and refuses when the contest has none.
CommandReply work(CommandContext& c) {
    int comid = 0;
    if (!contestId(c.data, comid)) return replyRefused(3, 1);
    for (const ContestEntry& entry : entriesOf(c.server, comid)) {
        if (entry.code != c.account->code) continue;
        return replyOk({{"com_rank_info", Value(engine::ValueMap{{"com_id", Value(comid)},
                                                                  {"vote", Value(entry.vote)},
                                                                  {"para", Value(entry.para)},
                                                                  {"unworn", Value(entry.unworn)},
                                                                  {"collection", Value(entry.collection)}})}});
    }
    return replyRefused(3, 1);
}

CommandReply appFlag(CommandContext& c) {
    const engine::JsonNode step = c.data.item("step_type");
    if (!step.isNumber() || step.asInt() <= 0) return replyRefused(3, 1);
    Save& save = c.account->save;
    const std::string key = std::to_string(step.asInt());
    // Looking up an unseen step adds it with 0, so the first request passes and later ones for
    // that step are refused. Each step has its own flag, but the gift is the same for all of them.
    if (save.appStepFlags[key] == 1) return replyRefused(3, 1);
    save.appStepFlags[key] = 1;
    const std::vector<std::pair<std::string, int>>& gift = c.server.contests().gift;
    grant(save, gift);
    c.state.store(*c.account);
    return replyOk({{"rewards", goods(gift)}, {"stamina", Value(0)}});
}

CommandReply resetUnworn(CommandContext& c) {
    engine::JsonNode item = c.data.item("item");
    if (!item.isNumber() || item.asInt() <= 0) return replyRefused(3, 1);
    std::map<std::string, long long> costs;
    // Prices are keyed by the item id as decimal text. The price row names both the goods to pay
    // with and the amount.
    auto price = c.server.prices().item.find(std::to_string(item.asInt()));
    if (price != c.server.prices().item.end()) costs[price->second.money] = price->second.price;
    Save& save = c.account->save;
    int errCode = 0;
    if (!save_goods::pay(save, costs, errCode)) return replyRefused(2, errCode);
    c.state.store(*c.account);
    return replyOk({{"costs", Value(save_goods::asValues(costs))}});
}

// The end of a contest's voting: its start ("date" of ten digits YYYYMMDDHH, or eight for
// hour 0, UTC) plus both phases; 0 for "0" or any other form.
int64_t voteEndOf(const char* date, int entryHours, int voteHours) {
    const std::string text = date ? date : "";
    // A null date and "0" fail on length, and any other sign fails on the digit test, so the parts
    // cut out below are plain numbers.
    if ((text.size() != 8 && text.size() != 10) ||
        !std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
        return 0;
    }
    // Eight digits end before position 8, so the hour of the short form comes out as 0.
    auto part = [&](size_t at, size_t length) { return at < text.size() ? std::atoi(text.substr(at, length).c_str()) : 0; };
    const int64_t start = config_time::utcSeconds(part(0, 4), part(4, 2), part(6, 2), part(8, 2));
    // Negative hours count as 0, and the cast makes the sum 64-bit before it is multiplied. Phases
    // of 48 and 24 hours put the end 72 x 3600 = 259200 seconds after the start.
    return start + (static_cast<int64_t>(std::max(0, entryHours)) + std::max(0, voteHours)) * 3600;
}

}  // namespace

// Adds one result mail for each entered contest whose voting is over, and returns how many it
// added. It changes the save but does not call store, so keeping the mails is up to the caller.
int addContestResultMails(GameServer& server, Account& account) {
    int added = 0;
    Save& save = account.save;
    const int64_t now = server.nowSeconds();
    for (const auto& [id, entered] : save.contestsEntered) {
        const int comid = std::atoi(id.c_str());
        const auto row = server.contests().rows.find(comid);
        // A voteEnd of 0 stands for a contest without a usable date. It needs its own test,
        // because the current time is past 0 and the mail would go out at once.
        if (!entered || row == server.contests().rows.end() || row->second.voteEnd == 0 ||
            now <= row->second.voteEnd || save.contestResultsMailed.count(id)) {
            continue;
        }
        const std::vector<ContestEntry>& entries = entriesOf(server, comid);
        const auto own = std::find_if(entries.begin(), entries.end(),
                                      [&](const ContestEntry& e) { return e.code == account.code; });
        if (own == entries.end()) continue;  // entries live in memory only: none after a restart
        ServerMail mail;
        mail.type = 4;
        mail.comid = id;
        mail.ranking = placeOf(entries, account.code);
        mail.vote = own->vote;
        mail.para = own->para;
        mail.unworn = own->unworn;
        mail.collection = own->collection;
        mail.title = row->second.name + ": the results";
        mail.content = "The votes are counted: your design placed " + std::to_string(mail.ranking) +
                       ". Your reward waits on your result page.";
        // The mail carries the time at which voting ended, not the time at which it was added,
        // however late that is.
        mail.time = row->second.voteEnd;
        addMail(save, std::move(mail));
        // Without this mark the next call would add the same mail again. A contest skipped for
        // want of an entry is not marked, so its mail can still follow once there is one.
        save.contestResultsMailed.insert(id);
        ++added;
    }
    return added;
}

// Reads the count without resetting it: a count left from an earlier day is reported as 0, and
// only vote writes the new day.
int contestVotesToday(GameServer& server, const Save& save) {
    return save.voteDay == voteDay(server) ? save.voteCount : 0;
}

// The three files load independently, and one that fails to load leaves its part of the book
// untouched. Loading twice into the same book replaces contest rows and vote rewards but appends
// the gift a second time.
void loadContestTables(const std::string& resourcesDir, ContestBook& book) {
    if (resourcesDir.empty()) return;
    tinyxml2::XMLDocument doc;
    if (doc.LoadFile((resourcesDir + "/configXml/Competition.xml").c_str()) == tinyxml2::XML_SUCCESS) {
        // A document can parse and still have no root element, for example when it holds only a
        // comment.
        for (auto* row = doc.RootElement() ? doc.RootElement()->FirstChildElement("Competition") : nullptr; row;
             row = row->NextSiblingElement("Competition")) {
            const int key = row->IntAttribute("Key", 0);
            // A missing or unreadable Key reads as 0. Requests with ids below 1 are refused, so
            // such a row could never be asked for.
            if (key <= 0) continue;
            ContestRow contest;
            contest.ticketNum = std::max(0, row->IntAttribute("ticketNum", 0));
            contest.enter = pairsOf(row->Attribute("enterRewardId1"), row->Attribute("enterRewardNum1"));
            contest.bandL = pairsOf(row->Attribute("rewardIdL"), row->Attribute("rewardNumL"));
            // The M counts are read from "reward1NumM", which does not follow the pattern of the L
            // and H names.
            contest.bandM = pairsOf(row->Attribute("rewardIdM"), row->Attribute("reward1NumM"));
            contest.bandH = pairsOf(row->Attribute("rewardIdH"), row->Attribute("rewardNumH"));
            contest.name = row->Attribute("name") ? row->Attribute("name") : "";
            contest.voteEnd = voteEndOf(row->Attribute("date"), row->IntAttribute("preparationTime", 0),
                                        row->IntAttribute("VoteTime", 0));
            // When two rows share a Key, the later one wins.
            book.rows[key] = std::move(contest);
        }
    }
    tinyxml2::XMLDocument votes;
    if (votes.LoadFile((resourcesDir + "/configXml/VoteReward.xml").c_str()) == tinyxml2::XML_SUCCESS) {
        for (auto* row = votes.RootElement() ? votes.RootElement()->FirstChildElement("VoteReward") : nullptr; row;
             row = row->NextSiblingElement("VoteReward")) {
            const int key = row->IntAttribute("Key", 0);
            const int id = row->IntAttribute("rewardId", 0);
            const int num = row->IntAttribute("rewardNum", 0);
            // Keys 1 to 4 fill slots 0 to 3, in the order of the milestones in vote: Key 2 is the
            // reward of the 10th vote.
            if (key >= 1 && key <= 4 && id > 0 && num > 0) book.voteRewards[key - 1] = {{std::to_string(id), num}};
        }
    }
    tinyxml2::XMLDocument gifts;
    if (gifts.LoadFile((resourcesDir + "/configXml/Gift.xml").c_str()) == tinyxml2::XML_SUCCESS) {
        for (auto* row = gifts.RootElement() ? gifts.RootElement()->FirstChildElement("Gift") : nullptr; row;
             row = row->NextSiblingElement("Gift")) {
            const char* key = row->Attribute("Key");
            if (!key || std::string(key) != "1") continue;
            for (int i = 1; i <= 6; ++i) {
                const int id = row->IntAttribute(("itemId" + std::to_string(i)).c_str(), 0);
                const int num = row->IntAttribute(("itemNum" + std::to_string(i)).c_str(), 0);
                // A row may fill fewer than six slots: a missing id or count reads as 0 and is
                // skipped.
                if (id > 0 && num > 0) book.gift.emplace_back(std::to_string(id), num);
            }
        }
    }
}

// Every handler uses c.account without testing it, so these commands need an account in the
// context. Both enrol commands share one function and differ only in its flag.
void registerCompetitionCommands(CommandTable& table) {
    table["comenroll"] = {true, [](CommandContext& c) { return entry(c, false); }};
    table["comreenroll"] = {true, [](CommandContext& c) { return entry(c, true); }};
    table["comgetversus"] = {true, versus};
    table["comvote"] = {true, vote};
    table["comgettops"] = {true, tops};
    table["comrcvreward"] = {true, claim};
    table["comresetunworn"] = {true, resetUnworn};
    table["updateappflag"] = {true, appFlag};
    table["getcomwork"] = {true, work};
}

}  // namespace game_server
