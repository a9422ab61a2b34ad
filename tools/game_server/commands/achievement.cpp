// The daily-task and achievement claims. The server keeps which tasks were claimed on the
// current task day (days turn at 05:00 UTC) and where each achievement's chain stands; it
// grants the pack's rewards (Task "rewardId" x "rewardNum", AchievementCondition the same).
// It does not count progress itself: a claim is refused only when it was already made or
// names no current step. The rules are in PROTOCOL.md.
#include "ProgressDays.h"
#include "SaveGoods.h"

#include <tinyxml2.h>

#include <memory>
#include <mutex>

namespace game_server {

namespace {

using engine::Value;

constexpr int kErrAlreadyClaimed = 9;
constexpr int kErrField = 1;

struct ProgressBook {
    std::map<std::string, std::vector<std::pair<std::string, int>>> taskRewards;  // Task key -> rewards
    std::map<std::string, std::vector<int>> chains;                              // Achievement key -> steps
    std::map<int, std::vector<std::pair<std::string, int>>> stepRewards;          // condition key -> rewards
};

std::vector<std::pair<std::string, int>> rewardOf(const tinyxml2::XMLElement* row) {
    return progress_days::goodsPairs(row->Attribute("rewardId"), row->Attribute("rewardNum"));
}

template <class Each>
void eachRow(const std::string& file, const char* element, Each each) {
    tinyxml2::XMLDocument doc;
    if (doc.LoadFile(file.c_str()) != tinyxml2::XML_SUCCESS || !doc.RootElement()) return;
    for (auto* row = doc.RootElement()->FirstChildElement(element); row; row = row->NextSiblingElement(element)) {
        if (row->Attribute("Key") && *row->Attribute("Key")) each(row);
    }
}

// The tables of a pack, read once per pack folder (servers of several packs may run at once).
const ProgressBook& bookOf(const std::string& resourcesDir) {
    static std::mutex lock;
    static std::map<std::string, std::unique_ptr<ProgressBook>> books;
    std::lock_guard<std::mutex> hold(lock);
    std::unique_ptr<ProgressBook>& book = books[resourcesDir];
    if (book) return *book;
    book = std::make_unique<ProgressBook>();
    if (resourcesDir.empty()) return *book;
    const std::string dir = resourcesDir + "/configXml/";
    eachRow(dir + "Task.xml", "Task",
            [&](const tinyxml2::XMLElement* row) { book->taskRewards[row->Attribute("Key")] = rewardOf(row); });
    eachRow(dir + "AchievementCondition.xml", "AchievementCondition",
            [&](const tinyxml2::XMLElement* row) { book->stepRewards[row->IntAttribute("Key")] = rewardOf(row); });
    eachRow(dir + "Achievement.xml", "Achievement", [&](const tinyxml2::XMLElement* row) {
        std::vector<int> steps;
        for (const std::string& step : progress_days::pieces(row->Attribute("subTaskList"))) {
            const int key = std::atoi(step.c_str());
            if (book->stepRewards.count(key)) steps.push_back(key);
        }
        book->chains[row->Attribute("Key")] = std::move(steps);
    });
    return *book;
}

void grant(Save& save, const std::vector<std::pair<std::string, int>>& rewards, std::map<std::string, long long>& out) {
    for (const auto& [id, n] : rewards) {
        save_goods::add(save, id, n);
        out[id] += n;
    }
}

CommandReply granted(const Save& save, const std::map<std::string, long long>& rewards) {
    return replyOk({{"rewards", Value(save_goods::asValues(rewards))},
                    {"stamina", Value(save_goods::owned(save, "1004"))}});
}

}  // namespace

void prepareProgress(GameServer& server, Save& save) {
    const int64_t today = progress_days::today(server);
    if (save.taskDay != today) {
        save.tasksClaimed.clear();
        save.taskDay = today;
    }
    for (const auto& [id, steps] : bookOf(server.resourcesDir()).chains) {
        if (!save.achievements.count(id)) save.achievements[id] = {steps.empty() ? 0 : steps.front(), 0};
    }
}

void registerAchievementCommands(CommandTable& table) {
    table["gettaskreward"] = {true, [](CommandContext& c) {
        Save& save = c.account->save;
        prepareProgress(c.server, save);
        const std::string id = std::to_string(c.data.getInt("id"));
        const ProgressBook& book = bookOf(c.server.resourcesDir());
        auto task = book.taskRewards.find(id);
        if (task == book.taskRewards.end()) return replyRefused(3, kErrField);
        if (save.tasksClaimed.count(id)) return replyRefused(3, kErrAlreadyClaimed);
        save.tasksClaimed.insert(id);
        std::map<std::string, long long> rewards;
        grant(save, task->second, rewards);
        c.state.store(*c.account);
        return granted(save, rewards);
    }};
    table["rvchrw"] = {true, [](CommandContext& c) {
        Save& save = c.account->save;
        prepareProgress(c.server, save);
        const ProgressBook& book = bookOf(c.server.resourcesDir());
        const engine::JsonNode taskMap = c.data.item("task_map");
        if (!taskMap.isObject()) return replyRefused(3, kErrField);
        // Every member must name an achievement at that very step; otherwise nothing is granted.
        std::vector<std::pair<std::string, int>> claims;
        for (const engine::JsonNode member : taskMap) {
            const std::string id = member.name() ? member.name() : "";
            auto chain = save.achievements.find(id);
            auto steps = book.chains.find(id);
            const int step = member.asInt();
            if (chain == save.achievements.end() || steps == book.chains.end() || step == 0 ||
                chain->second.conId != step) {
                return replyRefused(3, kErrAlreadyClaimed);
            }
            claims.emplace_back(id, step);
        }
        if (claims.empty()) return replyRefused(3, kErrField);
        std::map<std::string, long long> rewards;
        for (const auto& [id, step] : claims) {
            const std::vector<int>& steps = book.chains.at(id);
            auto at = std::find(steps.begin(), steps.end(), step);
            save.achievements[id].conId = (at != steps.end() && at + 1 != steps.end()) ? *(at + 1) : 0;
            grant(save, book.stepRewards.at(step), rewards);
        }
        c.state.store(*c.account);
        return granted(save, rewards);
    }};
}

}  // namespace game_server
