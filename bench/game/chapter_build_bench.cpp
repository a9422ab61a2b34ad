// Building the chapter model at login from a save of 100 chapters of 10 stages (every stage
// with stars and a score, every chapter with saved condition progress), with the silent unlock
// walk, beside parsing the same save text into the engine's JSON tree alone. Ours checks that
// every chapter opened and the frontier is the last stage; the reference that the tree holds
// all 1,000 stages.
#include "config/ChapterTables.h"
#include "config/ConfigLanguageSetting.h"
#include "game/chapter/ChapterModel.h"
#include "support/Ratio.h"

#include "engine/data/JsonTree.h"
#include "engine/platform/FileUtils.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace {

constexpr int kChapters = 100;
constexpr int kStages = 10;

// Two decimal places are kept for the stage, so keys stay distinct and in story order while a
// chapter has fewer than 100 stages: chapter 7 stage 3 gives "100703", chapter 100 stage 10 gives
// "110010".
std::string stageKey(int chapter, int stage) { return std::to_string(100000 + chapter * 100 + stage); }

void writeFile(const std::string& path, const std::string& rows) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<XML_TABLE>\n" << rows << "</XML_TABLE>\n";
}

// A scratch pack holding the story tables of 100 chapters (each after the first behind one
// condition) as the resource folder.
void useStoryPack() {
    // The static initializer runs once per process, so repeated calls of the benchmark reuse the
    // written folder and loaded tables and only test the stored result.
    static const bool ready = [] {
        // mkdtemp replaces the X's in place and returns a pointer into this array, so it has to be
        // writable and root is usable only inside the lambda.
        char pattern[] = "/tmp/salon-bench-chapters-XXXXXX";
        const char* root = mkdtemp(pattern);
        if (!root) return false;
        const std::string folder = std::string(root) + "/configXml";
        mkdir(folder.c_str(), 0700);
        std::string chapters, stages, conditions, designs;
        for (int c = 1; c <= kChapters; ++c) {
            const std::string id = std::to_string(c);
            // Chapter 1 has conId "0" and no condition row. Chapter 7 points at condition row "7",
            // which asks for num 7, and saveText stores progress 7 under the same key, so each
            // condition is exactly met.
            chapters += "<Chapter Key=\"" + id + "\" conId=\"" + (c == 1 ? "0" : id) + "\" startNodeId=\"" +
                        stageKey(c, 1) + "\"/>\n";
            if (c > 1) conditions += "<UnlockChapter Key=\"" + id + "\" conId=\"1001\" num=\"" + id + "\"/>\n";
            // Design keys count from 0 while chapters count from 1, so chapter 7 writes Key "6"
            // with id "20607".
            designs += "<NailAll Key=\"" + std::to_string(c - 1) + "\" id=\"2060" + id + "\" need=\"\"/>\n";
            for (int s = 1; s <= kStages; ++s) {
                // Each stage names its successor within the chapter, and the tenth ends the chain
                // with "0": 100709 leads to 100710, which leads to "0".
                stages += "<ChapterNode Key=\"" + stageKey(c, s) + "\" chapterId=\"" + id + "\" next=\"" +
                          (s == kStages ? std::string("0") : stageKey(c, s + 1)) +
                          "\" rewardId1=\"1001\" rewardNum1=\"100\" ranPfRewardId1=\"1002\" ranPfRewardNum1=\"5\"/>\n";
            }
        }
        writeFile(folder + "/Chapter.xml", chapters);
        writeFile(folder + "/ChapterNode.xml", stages);
        writeFile(folder + "/UnlockChapter.xml", conditions);
        writeFile(folder + "/NailAll.xml", designs);
        auto* files = engine::FileUtils::getInstance();
        files->setResourceRoot(root);
        char writable[] = "/tmp/salon-bench-XXXXXX";
        if (const char* w = mkdtemp(writable)) files->setWritablePath(w);
        ConfigLanguageSetting::instance()->setCurLanguage(0);
        // Tables held from an earlier resource folder are dropped after the root is switched and
        // before all() is called below, so the rows come from the scratch pack.
        ConfigDataTemplateXml<Chapter>::Release();
        ConfigDataTemplateXml<ChapterNode>::Release();
        ConfigDataTemplateXml<UnlockChapter>::Release();
        ConfigDataTemplateXml<NailAll>::Release();
        // Loaded once, as after the first login.
        return !ConfigDataTemplateXml<Chapter>::all().empty() && !ConfigDataTemplateXml<ChapterNode>::all().empty() &&
               !ConfigDataTemplateXml<UnlockChapter>::all().empty() && !ConfigDataTemplateXml<NailAll>::all().empty();
    }();
    if (!ready) std::abort();
}

// Built once and returned by reference, so both benchmarks parse identical bytes and neither times
// the string building.
const std::string& saveText() {
    static const std::string text = [] {
        std::string chapters, stages;
        for (int c = 1; c <= kChapters; ++c) {
            const std::string id = std::to_string(c);
            if (c > 1) {
                // Chapter 2 writes the first entry, since chapter 1 has no condition to save, so
                // commas start at chapter 3.
                if (c > 2) chapters += ",";
                chapters += "\"" + id + "\":{\"con_status\":{\"" + id + "\":" + id + "}}";
            }
            for (int s = 1; s <= kStages; ++s) {
                if (!stages.empty()) stages += ",";
                // Scores run from 51 to 60 and stars from 1 to 3: chapter 1 stage 1 gets 1 + 2 % 3
                // = 3 stars.
                stages += "\"" + stageKey(c, s) + "\":{\"score\":" + std::to_string(50 + s) + ",\"star\":" +
                          std::to_string(1 + (c + s) % 3) + "}";
            }
        }
        return "{\"chapter\":{" + chapters + "},\"stage\":{" + stages + "},\"items\":{\"1001\":500}}";
    }();
    return text;
}

void BM_ChapterModelBuild(benchmark::State& state) {
    useStoryPack();
    const std::string& text = saveText();
    // One model is refilled by every iteration, so the size check after the loop would also notice
    // chapters piling up across builds.
    ChapterModel model;
    for (auto _ : state) {
        // Parsing and freeing the tree are timed here as in the reference, so the difference
        // between the two is the model's own work.
        std::unique_ptr<engine::JsonTree> tree = engine::JsonTree::parse(text, "bench save");
        if (!tree) break;
        model.initChapterInfo(tree->root());
        benchmark::DoNotOptimize(model.getChapterList().data());
    }
    const ChapterData* last = model.getMaxOpenChapter();
    salon_bench::check(state,
                       model.getChapterList().size() == kChapters && last && last->id == std::to_string(kChapters) &&
                           model.getMaxOpenNode() == stageKey(kChapters, kStages),
                       "the silent walk did not open every chapter");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ChapterModelBuild)->Unit(benchmark::kMicrosecond);

void BM_ChapterSaveJsonOnly(benchmark::State& state) {
    const std::string& text = saveText();
    // Overwritten by each parse, not summed, so the expected value is 1,000 whatever the iteration
    // count; the starting 0 fails the check if nothing was parsed.
    size_t stages = 0;
    for (auto _ : state) {
        std::unique_ptr<engine::JsonTree> tree = engine::JsonTree::parse(text, "bench save");
        if (!tree) break;
        stages = tree->root().item("stage").size();
        benchmark::DoNotOptimize(stages);
    }
    salon_bench::check(state, stages == kChapters * kStages, "the save did not parse");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ChapterSaveJsonOnly)->Unit(benchmark::kMicrosecond);

// The strings have to match the registered function names, so renaming a benchmark means changing
// them here too.
SALON_RATIO(chapter_build, "BM_ChapterModelBuild", "BM_ChapterSaveJsonOnly");

}  // namespace
