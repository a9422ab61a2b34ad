/*
 * Holds the game server's accounts in memory and mirrors each to one JSON file in the data folder.
 * The constructor reads the files back; after that a change to a save reaches the disk only when
 * store is called. saveAsValue and keptValue write what loadAll and readKept read, so their member
 * names and value shapes have to change together. Sessions are apart from this: login hands out a
 * token and checkToken turns it back into an account, but tokens are not written, so a restart
 * ends them. Nothing here takes a lock.
 */
#include "GameServerState.h"

#include "kit/KXCryptUtils.h"
#include "network/NetworkHelper.h"

#include "engine/data/JsonTree.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>

namespace game_server {

namespace {

// Serves both createAccount and passwordMatches, and its result is what the files keep as
// "pwsha256"; a change of form would leave stored accounts unable to log in with their passwords.
std::string digest(const std::string& password) {
    return KXCryptUtils::hexEncode(KXCryptUtils::SHA256Digest(password));
}

// Accepts one to ten digits followed by ".json": the sizes 6 and 15 are those bounds plus the five
// characters of the ending. "12.json" gives 12, while "12.json.tmp", the temporary name store
// uses, is passed over. code is written only on success.
bool isAccountFile(const std::string& name, int& code) {
    if (name.size() < 6 || name.size() > 15 || name.compare(name.size() - 5, 5, ".json") != 0) return false;
    for (size_t i = 0; i + 5 < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return false;
    }
    // Ten digits fit a long long, so stoll cannot overflow here. The upper limit keeps the cast to
    // int in range and leaves room for loadAll's code + 1.
    long long value = std::stoll(name.substr(0, name.size() - 5));
    if (value <= 0 || value > 2000000000LL) return false;
    code = static_cast<int>(value);
    return true;
}

// What the server keeps of a save that getsave does not report: the waiting mails and the mail
// ids given, the store tokens granted (so a restart never grants a receipt twice) and the best
// designs of the stages. The packages bought are in the save ("gift_status").
engine::ValueMap keptValue(const Save& save) {
    engine::ValueVector mails;
    for (const ServerMail& mail : save.mails) {
        engine::ValueMap rewards;
        for (const auto& [id, n] : mail.rewards) rewards.emplace(id, engine::Value(n));
        // Times go out as doubles, which are exact for whole numbers up to 2^53, and readKept
        // turns them back into int64_t. The flag "read" is written as 1 or 0.
        mails.emplace_back(engine::ValueMap{{"id", engine::Value(mail.id)},
                                            {"type", engine::Value(mail.type)},
                                            {"title", engine::Value(mail.title)},
                                            {"content", engine::Value(mail.content)},
                                            {"time", engine::Value(static_cast<double>(mail.time))},
                                            {"expire", engine::Value(static_cast<double>(mail.expire))},
                                            {"rewards", engine::Value(std::move(rewards))},
                                            {"read", engine::Value(mail.read ? 1 : 0)},
                                            {"comid", engine::Value(mail.comid)},
                                            {"ranking", engine::Value(mail.ranking)},
                                            {"vote", engine::Value(mail.vote)},
                                            {"para", engine::Value(mail.para)},
                                            {"unworn", engine::Value(mail.unworn)},
                                            {"collection", engine::Value(mail.collection)}});
    }
    engine::ValueVector tokens;
    for (const std::string& token : save.purchaseTokens) tokens.emplace_back(token);
    engine::ValueMap designs;
    for (const auto& [stage, design] : save.bestDesigns) designs.emplace(stage, engine::Value(design));
    return engine::ValueMap{{"mails", engine::Value(std::move(mails))},
                            {"last_mail_id", engine::Value(save.lastMailId)},
                            {"purchase_tokens", engine::Value(std::move(tokens))},
                            {"best_designs", engine::Value(std::move(designs))}};
}

// The kept members back; a member out of its range is dropped, and the mail ids given never
// fall below a kept mail's id.
void readKept(const engine::JsonNode& kept, Save& save) {
    save.lastMailId = std::max(0, kept.getInt("last_mail_id"));
    for (const engine::JsonNode& item : kept.item("mails")) {
        ServerMail mail;
        mail.id = item.getInt("id");
        mail.type = item.getInt("type");
        // The accepted types are the same three that liveControl lets through, and an id has to be
        // at least 1.
        if (mail.id <= 0 || (mail.type != 1 && mail.type != 2 && mail.type != 4)) continue;
        mail.title = item.getString("title");
        mail.content = item.getString("content");
        mail.time = static_cast<int64_t>(std::max(0.0, item.getDouble("time")));
        mail.expire = static_cast<int64_t>(std::max(0.0, item.getDouble("expire")));
        for (const engine::JsonNode& goods : item.item("rewards")) {
            // A reward needs a non-empty name, because that is the goods id, and a count above
            // zero.
            if (goods.name() && *goods.name() && goods.isNumber() && goods.asInt() > 0) mail.rewards[goods.name()] = goods.asInt();
        }
        mail.read = item.getInt("read") != 0;
        mail.comid = item.getString("comid");
        mail.ranking = std::max(0, item.getInt("ranking"));
        mail.vote = std::max(0, item.getInt("vote"));
        mail.para = std::max(0, item.getInt("para"));
        mail.unworn = std::max(0, item.getInt("unworn"));
        mail.collection = item.getString("collection");
        // With a stored last id of 3 and a kept mail of id 7 the result is 7, so ids counted on
        // from it do not meet a kept one.
        save.lastMailId = std::max(save.lastMailId, mail.id);
        save.mails.push_back(std::move(mail));
    }
    for (const engine::JsonNode& item : kept.item("purchase_tokens")) {
        if (item.isString() && !item.asString().empty()) save.purchaseTokens.insert(item.asString());
    }
    for (const engine::JsonNode& item : kept.item("best_designs")) {
        if (item.name() && *item.name() && item.isString()) save.bestDesigns[item.name()] = item.asString();
    }
}

}  // namespace

// An empty folder name means memory only: nothing is loaded here and store returns at once. The
// body tests _dataDir because the parameter has been moved from. Passwords and tokens draw on the
// one seeded generator, so each draw shifts the ones after it.
ServerState::ServerState(std::string dataDir, uint64_t seed) : _dataDir(std::move(dataDir)), _random(seed) {
    if (!_dataDir.empty()) loadAll();
}

// Nine digits with no leading zero. Uniqueness is not promised; login, which needs it, draws
// again.
std::string ServerState::nextNumber() {
    std::uniform_int_distribution<int> digits(100000000, 999999999);
    return std::to_string(digits(_random));
}

Save ServerState::newSave() {
    Save save;
    save.created = true;
    // Keyed by goods id; saveAsValue reports 1001 as gold, 1002 as diamond and 1004 as stamina, so
    // this save starts with 1000, 50 and 30 of them.
    save.goods = {{"1001", 1000}, {"1002", 50}, {"1004", 30}, {"1006", 5}};
    // Starter nail goods, so the painting scene's lists are not empty: a plain polish (also
    // the colour strip's one colour), a pattern, a sticker and a jewel.
    save.goods.insert({{"20101001", 1}, {"20401002", 1}, {"20301001", 1}, {"20701001", 1}});
    // The sample player: chapter 1 passed, chapter 2 open through its saved condition
    // progress, its stages unplayed.
    save.stages = {{"10101", {3, 0}}, {"10102", {3, 96}}, {"10103", {3, 91}}, {"10104", {3, 90}}, {"10105", {2, 85}}};
    // The outer key is the chapter and the inner ones its conditions, each with the progress
    // reached; saveAsValue sends them as "con_status".
    save.conStatus["2"] = {{"1", 300}, {"2", 1000}};
    return save;
}

// password is an output and the caller's one chance to see the plain text, as only its digest is
// kept. The reference is to the element in _accounts, not to the local copy, so what the caller
// changes through it is seen by find. The save is left at its defaults; newSave is not called
// here.
Account& ServerState::createAccount(std::string& password) {
    Account account;
    account.code = _nextCode++;
    password = nextNumber();
    account.passwordDigest = digest(password);
    Account& stored = _accounts[account.code] = account;
    store(stored);
    return stored;
}

Account* ServerState::find(int code) {
    auto it = _accounts.find(code);
    return it == _accounts.end() ? nullptr : &it->second;
}

// Looks through the accounts one by one and gives the first match. An empty id has to be refused
// up front, since it would match an account whose socialId is empty.
Account* ServerState::findBySocialId(const std::string& socialId) {
    if (socialId.empty()) return nullptr;
    for (auto& [code, account] : _accounts) {
        if (account.save.socialId == socialId) return &account;
    }
    return nullptr;
}

bool ServerState::passwordMatches(const Account& account, const std::string& password) const {
    return !password.empty() && digest(password) == account.passwordDigest;
}

// An account has one live token at a time. The old one moves from _tokens to _replaced before the
// new one is drawn, so checkToken can tell a client displaced by a later login from one with an
// unknown number.
std::string ServerState::login(Account& account) {
    if (!account.token.empty()) {
        _tokens.erase(account.token);
        _replaced.insert(account.token);
    }
    std::string token;
    // A number still in _tokens would take over another account's session, and one in _replaced
    // would make a displaced client's token valid again, so either is drawn anew.
    do {
        token = nextNumber();
    } while (_tokens.count(token) || _replaced.count(token));
    account.token = token;
    _tokens[token] = account.code;
    return token;
}

// account is set only with Ok and is null otherwise. After two logins that gave A and then B, B is
// Ok, A is Replaced, and a number never given out is Unknown; after a restart A and B are Unknown
// too.
ServerState::TokenCheck ServerState::checkToken(const std::string& token, Account*& account) {
    account = nullptr;
    auto it = _tokens.find(token);
    if (it != _tokens.end()) {
        account = find(it->second);
        return account ? TokenCheck::Ok : TokenCheck::Unknown;
    }
    return _replaced.count(token) ? TokenCheck::Replaced : TokenCheck::Unknown;
}

// Builds the save in the shape that loadAll reads. Sets of ids become objects whose keys carry the
// meaning, and the day numbers of sevenClaimed are turned into strings to serve as keys.
engine::ValueMap ServerState::saveAsValue(const Account& account) const {
    const Save& save = account.save;
    engine::ValueMap items;
    for (const auto& [id, count] : save.goods) items.emplace(id, engine::Value(count));
    auto goods = [&](const char* id) {
        auto it = save.goods.find(id);
        return it == save.goods.end() ? 0 : it->second;
    };
    // The gold, diamond and stamina here repeat counts that are also in "items"; loadAll takes
    // them from "items" alone, so changing only these copies in a file has no effect.
    engine::ValueMap summary{
        {"name", engine::Value(save.name)},          {"gold", engine::Value(goods("1001"))},
        {"diamond", engine::Value(goods("1002"))},   {"stamina", engine::Value(goods("1004"))},
        {"stamina_max", engine::Value(save.staminaMax)}, {"level", engine::Value(save.level)},
        {"age", engine::Value(save.age)},            {"up_exps", engine::Value(save.exp)},
        {"edit_cnt", engine::Value(save.editCount)}, {"skin", engine::Value(save.skin)},
        {"stamina_cnt", engine::Value(save.energyBought)},           {"guid_id", engine::Value(save.guideId)},
        {"fbname", engine::Value(save.socialName)},
    };
    engine::ValueMap stages;
    for (const auto& [id, stage] : save.stages) {
        stages.emplace(id, engine::Value(engine::ValueMap{{"star", engine::Value(stage.star)},
                                                          {"score", engine::Value(stage.score)}}));
    }
    engine::ValueMap chapters;
    for (const auto& [id, status] : save.conStatus) {
        engine::ValueMap conditions;
        for (const auto& [condition, progress] : status) conditions.emplace(condition, engine::Value(progress));
        chapters.emplace(id, engine::Value(engine::ValueMap{{"con_status", engine::Value(std::move(conditions))}}));
    }
    engine::ValueMap entered;
    for (const auto& [id, flag] : save.contestsEntered) entered.emplace(id, engine::Value(flag));
    engine::ValueMap taken;
    for (const std::string& id : save.contestRewardsTaken) taken.emplace(id, engine::Value(1));
    engine::ValueMap flags;
    for (const auto& [step, flag] : save.appStepFlags) flags.emplace(step, engine::Value(flag));
    engine::ValueMap tasks;
    for (const std::string& id : save.tasksClaimed) {
        // Only claimed tasks are kept, so each goes out with status 1, the value loadAll looks
        // for, and a progress of 0.
        tasks.emplace(id, engine::Value(engine::ValueMap{{"progress", engine::Value(0)}, {"status", engine::Value(1)}}));
    }
    engine::ValueMap sevenClaimed;
    for (int day : save.sevenClaimed) sevenClaimed.emplace(std::to_string(day), engine::Value(1));
    engine::ValueMap chains;
    for (const auto& [id, chain] : save.achievements) {
        chains.emplace(id, engine::Value(engine::ValueMap{{"con_id", engine::Value(chain.conId)},
                                                          {"num", engine::Value(chain.num)}}));
    }
    engine::ValueMap gifts;
    for (const auto& [id, n] : save.packagesBought) gifts.emplace(id, engine::Value(n));
    engine::ValueMap ads;
    for (const auto& [kind, views] : save.adViews) {
        ads.emplace(kind, engine::Value(engine::ValueMap{{"period", engine::Value(static_cast<double>(views.period))},
                                                         {"count", engine::Value(views.count)}}));
    }
    return engine::ValueMap{{"items", engine::Value(std::move(items))},
                            {"gift_status", engine::Value(std::move(gifts))},
                            {"ad_views", engine::Value(std::move(ads))},
                            {"energy_day", engine::Value(static_cast<double>(save.energyDay))},
                            {"stage", engine::Value(std::move(stages))},
                            {"chapter", engine::Value(std::move(chapters))},
                            {"com_used", engine::Value(engine::ValueMap{})},
                            {"app_step_flag", engine::Value(std::move(flags))},
                            {"comsgoing", engine::Value(std::move(entered))},
                            {"com_rewarded", engine::Value(std::move(taken))},
                            {"daily_vote", engine::Value(save.voteCount)},
                            {"vote_day", engine::Value(static_cast<double>(save.voteDay))},
                            {"dailytasklist", engine::Value(std::move(tasks))},
                            {"task_day", engine::Value(static_cast<double>(save.taskDay))},
                            {"chievement_task_status", engine::Value(std::move(chains))},
                            {"seven_start_day", engine::Value(static_cast<double>(save.sevenStartDay))},
                            {"seven_claimed", engine::Value(std::move(sevenClaimed))},
                            {"supplement_day", engine::Value(static_cast<double>(save.supplementDay))},
                            {"sign_next", engine::Value(save.signId)},
                            {"daily_sign_day", engine::Value(static_cast<double>(save.dailySignDay))},
                            {"summary", engine::Value(std::move(summary))}};
}

// Writes to a temporary file and renames it over the real one, so a write found to have failed
// returns before the rename and leaves the last file in place. The inner block closes the stream,
// and so flushes it, before the rename.
void ServerState::store(const Account& account) {
    if (_dataDir.empty()) return;
    engine::ValueMap file{{"code", engine::Value(account.code)},
                          {"pwsha256", engine::Value(account.passwordDigest)},
                          {"created", engine::Value(account.save.created ? 1 : 0)},
                          {"questionnaire", engine::Value(account.save.questionnaireDone ? 1 : 0)},
                          {"fb", engine::Value(account.save.socialId)},
                          {"save", engine::Value(saveAsValue(account))},
                          {"kept", engine::Value(keptValue(account.save))}};
    const std::string path = _dataDir + "/" + std::to_string(account.code) + ".json";
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << NetworkHelper::printValueAsJson(engine::Value(file));
        if (!out) return;
    }
    std::rename(temp.c_str(), path.c_str());
}

// Reads the account files in whatever order the folder gives them. A file that does not parse is
// skipped and stays on disk; within a file, many values out of range are dropped or pulled into
// range, so one bad member need not cost the account.
void ServerState::loadAll() {
    DIR* dir = opendir(_dataDir.c_str());
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
        int code = 0;
        if (!isAccountFile(entry->d_name, code)) continue;
        std::ifstream in(_dataDir + "/" + entry->d_name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::unique_ptr<engine::JsonTree> tree = engine::JsonTree::parse(text.str(), "account");
        // The code inside has to equal the one in the name, so a file copied to another code's
        // name does not load as a second account.
        if (!tree || tree->root().getInt("code") != code) continue;
        engine::JsonNode root = tree->root();
        Account account;
        account.code = code;
        account.passwordDigest = root.getString("pwsha256");
        account.save.created = root.getInt("created") != 0;
        account.save.questionnaireDone = root.getInt("questionnaire") != 0;
        account.save.socialId = root.getString("fb");
        engine::JsonNode save = root.item("save");
        for (engine::JsonNode item : save.item("items")) {
            const char* id = item.name();
            int count = item.asInt();
            if (id && *id && count >= 0) account.save.goods[id] = count;
        }
        for (engine::JsonNode stage : save.item("stage")) {
            if (!stage.name() || !*stage.name()) continue;
            // A stored star of 5 and score of -1 come back as 3 and 0.
            account.save.stages[stage.name()] = {std::clamp(stage.getInt("star"), 0, 3), std::max(0, stage.getInt("score"))};
        }
        for (engine::JsonNode chapter : save.item("chapter")) {
            if (!chapter.name() || !*chapter.name()) continue;
            // The reference makes the chapter's entry even when no condition follows, so a chapter
            // without progress is still present after a reload.
            auto& status = account.save.conStatus[chapter.name()];
            for (engine::JsonNode condition : chapter.item("con_status")) {
                if (condition.name() && *condition.name()) status[condition.name()] = std::max(0, condition.asInt());
            }
        }
        for (engine::JsonNode contest : save.item("comsgoing")) {
            if (contest.name() && *contest.name() && contest.asInt() == 1) account.save.contestsEntered[contest.name()] = 1;
        }
        for (engine::JsonNode contest : save.item("com_rewarded")) {
            if (contest.name() && *contest.name()) account.save.contestRewardsTaken.insert(contest.name());
        }
        for (engine::JsonNode flag : save.item("app_step_flag")) {
            if (flag.name() && *flag.name()) account.save.appStepFlags[flag.name()] = flag.asInt();
        }
        // A missing day reads as -1, so a file without it is not taken for day 0. The other day
        // members below do the same.
        account.save.voteDay = static_cast<int64_t>(save.getDouble("vote_day", -1));
        account.save.voteCount = std::max(0, save.getInt("daily_vote"));
        for (engine::JsonNode task : save.item("dailytasklist")) {
            if (task.name() && *task.name() && task.getInt("status") == 1) account.save.tasksClaimed.insert(task.name());
        }
        account.save.taskDay = static_cast<int64_t>(save.getDouble("task_day", -1));
        account.save.sevenStartDay = static_cast<int64_t>(save.getDouble("seven_start_day", -1));
        for (engine::JsonNode day : save.item("seven_claimed")) {
            // atoi gives 0 for text that is not a number, which the range test then drops along
            // with days above 7.
            const int d = day.name() ? std::atoi(day.name()) : 0;
            if (d >= 1 && d <= 7) account.save.sevenClaimed.insert(d);
        }
        account.save.supplementDay = static_cast<int64_t>(save.getDouble("supplement_day", -1));
        account.save.signId = std::max(1, save.getInt("sign_next", 1));
        account.save.dailySignDay = static_cast<int64_t>(save.getDouble("daily_sign_day", -1));
        for (engine::JsonNode chain : save.item("chievement_task_status")) {
            if (!chain.name() || !*chain.name()) continue;
            account.save.achievements[chain.name()] = {std::max(0, chain.getInt("con_id")), std::max(0, chain.getInt("num"))};
        }
        for (engine::JsonNode views : save.item("ad_views")) {
            if (!views.name() || !*views.name()) continue;
            account.save.adViews[views.name()] = {static_cast<int64_t>(views.getDouble("period", -1)),
                                                  std::clamp(views.getInt("count"), 0, 1000)};
        }
        account.save.energyDay = static_cast<int64_t>(save.getDouble("energy_day", -1));
        engine::JsonNode summary = save.item("summary");
        account.save.energyBought = std::clamp(summary.getInt("stamina_cnt"), 0, 1000000);
        account.save.name = summary.getString("name");
        account.save.level = std::max(1, summary.getInt("level", 1));
        account.save.exp = std::max(0, summary.getInt("up_exps"));
        account.save.age = std::max(0, summary.getInt("age"));
        account.save.skin = summary.getInt("skin", 1);
        account.save.staminaMax = std::max(0, summary.getInt("stamina_max", 100));
        account.save.editCount = std::max(0, summary.getInt("edit_cnt"));
        account.save.guideId = std::max(0, summary.getInt("guid_id"));
        account.save.socialName = summary.getString("fbname");
        for (engine::JsonNode gift : save.item("gift_status")) {
            if (gift.name() && *gift.name() && gift.asInt() > 0) account.save.packagesBought[gift.name()] = gift.asInt();
        }
        readKept(root.item("kept"), account.save);
        _accounts[code] = account;
        // Raises the counter past the highest code loaded, whatever the order: after files 7, 57
        // and 12 it is at least 58, so createAccount does not hand out a code in use.
        if (code >= _nextCode) _nextCode = code + 1;
    }
    closedir(dir);
}

}  // namespace game_server
