// The achievement tab of 200 achievements refreshed after a claim reply, beside the limit of
// the update itself. Both sides work on the same scene's 200 rows (made once from the pool of
// the layout's template row) and change the same things per iteration: every row's count and
// bar (the gold earned grows by one before the reply, outside the timing; the reply carries no
// rewards, so the reward pop-up is left out of both) and the claimed row's step. Ours hands the reply to
// AchievementModel::ongetAward (the chain advanced, the red-dot check, the event), whose
// refresh reads every record's progress from the models and redraws its row in place, then
// takes the display order; the reference writes texts and bar scales computed beforehand
// straight into the rows' labels and bars. Ours checks the first row's count and the claimed
// row's description, the reference the last count it wrote.
#include "SceneManager.h"
#include "config/ConfigDataTemplateXml.h"
#include "config/ProgressTables.h"
#include "data/GameData.h"
#include "data/Singleton.h"
#include "framework/widgets/ZQScrollLayer.h"
#include "game/achievement/AchievementModel.h"
#include "game/achievement/AchievementScene.h"
#include "game/common/ListRows.h"
#include "sdks/quillmere/QuillmereHelper.h"
#include "support/Ratio.h"

#include "engine/data/JsonTree.h"
#include "engine/nodes/Label.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/View.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr int kAchievements = 200;

int target(int k) { return 1000000 + k; }
std::string step(int k, int i) { return std::to_string(k * 10 + i); }

void writeTable(const std::string& path, const std::string& rows) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<XML_TABLE>\n" << rows << "</XML_TABLE>\n";
}

// 200 gold achievements of two steps each in a scratch folder searched before the pack.
void usePack() {
    static const bool ready = [] {
        char pattern[] = "/tmp/salon-bench-achievements-XXXXXX";
        const char* root = mkdtemp(pattern);
        if (!root) return false;
        const std::string folder = std::string(root) + "/configXml";
        mkdir(folder.c_str(), 0700);
        std::string achievements, conditions;
        for (int k = 1; k <= kAchievements; ++k) {
            achievements += "<Achievement Key=\"" + std::to_string(k) + "\" taskType=\"2301\" subTaskList=\"" +
                            step(k, 1) + ";" + step(k, 2) + "\" desc=\"Earn %s gold coins\"/>\n";
            for (int i = 1; i <= 2; ++i) {
                conditions += "<AchievementCondition Key=\"" + step(k, i) + "\" num=\"" + std::to_string(target(k) * i) +
                              "\" rewardId=\"1002\" rewardNum=\"" + std::to_string(k) + "\"/>\n";
            }
        }
        writeTable(folder + "/Achievement.xml", achievements);
        writeTable(folder + "/AchievementCondition.xml", conditions);
        auto* files = engine::FileUtils::getInstance();
        files->setResourceRoot(std::string(SALON_SOURCE_DIR) + "/Resources");
        files->setSearchPaths({std::string(root) + "/", ""});
        char writable[] = "/tmp/salon-bench-XXXXXX";
        if (const char* w = mkdtemp(writable)) files->setWritablePath(w);
        ConfigDataTemplateXml<Achievement>::Release();
        ConfigDataTemplateXml<AchievementCondition>::Release();
        return ConfigDataTemplateXml<Achievement>::all().size() == kAchievements;
    }();
    if (!ready) std::abort();
}

// The achievement scene on its achievement tab, every chain at its first step.
AchievementScene* enterScene() {
    usePack();
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    director->setOpenGLView(engine::View::create("bench"));
    std::string status = "{";
    for (int k = 1; k <= kAchievements; ++k) {
        status += (k > 1 ? ",\"" : "\"") + std::to_string(k) + "\":{\"con_id\":" + step(k, 1) + ",\"num\":0}";
    }
    status += "}";
    std::unique_ptr<engine::JsonTree> tree = engine::JsonTree::parse(status, "bench status");
    morvaxen::Singleton<AchievementModel>::getInstance()->initData(tree->root());
    auto* scene = static_cast<AchievementScene*>(AchievementScene::createSceneNode(nullptr));
    director->runWithScene(SceneManager::createSceneWith(scene));
    director->step(1.0 / 60, true);
    scene->showTab(AchievementScene::kAchievementTab);
    director->step(1.0 / 60, true);
    return scene;
}

engine::Label* rowLabel(AchievementScene* scene, int row, const char* path) {
    ZQBase* base = AchievementScene::rowAt(scene->getMissionLayer(), row);
    return base ? list_rows::label(base->nodeInstance(), path) : nullptr;
}

void BM_AchievementTabRefresh(benchmark::State& state) {
    AchievementScene* scene = enterScene();
    AchievementModel& model = *morvaxen::Singleton<AchievementModel>::getInstance();
    GameData& player = *morvaxen::Singleton<GameData>::getInstance();
    const int rows = scene->getMissionLayer()->getItemCount();
    std::unique_ptr<engine::JsonTree> reply = engine::JsonTree::parse("{\"stamina\":0}", "bench reply");
    const engine::JsonNode data = reply->root();
    const std::string claimed = "7";
    const std::string first = step(7, 1);
    int earned = 0;
    bool advanced = true;
    player.changeOwnGoods("1001", 1);
    ++earned;
    for (auto _ : state) {
        model.ongetAward(0, &data, claimed, first);
        benchmark::DoNotOptimize(model.getAchievementList().data());
        state.PauseTiming();
        AchievementData* record = model.getDataById(claimed);
        advanced = advanced && record && record->conditionId == step(7, 2);
        if (record) record->conditionId = first;  // the next iteration claims the same step again
        QuillmereHelper::clearRecordedCalls();
        // The gold earned before the next reply (outside the timing, as the reference's counts
        // are made outside it): every row's count changes.
        player.changeOwnGoods("1001", 1);
        ++earned;
        state.ResumeTiming();
    }
    engine::Label* count = rowLabel(scene, 0, "loading_num");
    const std::string expected = std::to_string(earned - 1) + "/" + std::to_string(target(1));
    engine::Label* desc = rowLabel(scene, 6, "text_bg/text");
    salon_bench::check(state,
                       rows == kAchievements && advanced && count && count->getString() == expected && desc &&
                           desc->getString() == "Earn " + std::to_string(target(7) * 2) + " gold coins",
                       "the rows were not refreshed from the models");
}
BENCHMARK(BM_AchievementTabRefresh)->Unit(benchmark::kMicrosecond);

void BM_AchievementRowsWrite(benchmark::State& state) {
    AchievementScene* scene = enterScene();
    struct Row {
        engine::Label* text;
        engine::Label* count;
        engine::Label* reward;
        engine::Node* bar;
        int target;
    };
    std::vector<Row> rows;
    for (int i = 0; i < scene->getMissionLayer()->getItemCount(); ++i) {
        ZQBase* base = AchievementScene::rowAt(scene->getMissionLayer(), i);
        engine::Node* node = base->nodeInstance();
        rows.push_back({list_rows::label(node, "text_bg/text"), list_rows::label(node, "loading_num"),
                        list_rows::label(node, "icon_bg/num"), list_rows::child(node, "loading_bg/loading"), target(i + 1)});
    }
    // The texts and scales of two refreshes, computed beforehand.
    std::vector<std::string> texts, rewards, counts[2];
    std::vector<float> scales[2];
    for (size_t i = 0; i < rows.size(); ++i) {
        texts.push_back(rows[i].text ? rows[i].text->getString() : "");
        rewards.push_back(rows[i].reward ? rows[i].reward->getString() : "");
        for (int s = 0; s < 2; ++s) {
            counts[s].push_back(std::to_string(s + 1) + "/" + std::to_string(rows[i].target));
            scales[s].push_back(static_cast<float>(s + 1) / static_cast<float>(rows[i].target));
        }
    }
    int turn = 0;
    for (auto _ : state) {
        const int s = turn++ % 2;
        for (size_t i = 0; i < rows.size(); ++i) {
            const Row& row = rows[i];
            if (!row.text || !row.count || !row.reward || !row.bar) continue;
            row.text->setString(texts[i]);
            row.count->setString(counts[s][i]);
            row.reward->setString(rewards[i]);
            row.bar->setScaleX(scales[s][i]);
        }
    }
    const int last = (turn + 1) % 2;
    salon_bench::check(state,
                       rows.size() == kAchievements && rows[0].count && turn > 0 &&
                           rows[0].count->getString() == counts[last][0],
                       "the rows were not written");
}
BENCHMARK(BM_AchievementRowsWrite)->Unit(benchmark::kMicrosecond);

SALON_RATIO(achievement_refresh, "BM_AchievementTabRefresh", "BM_AchievementRowsWrite");

}  // namespace
