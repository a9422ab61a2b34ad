// Reading and writing 10,000 design texts (random designs, up to five stickers and five jewels
// a finger): each text read into a record and written back, side by side with only splitting
// the same texts into their groups and entries by the split rule, converting nothing. Ours
// checks that every text writes back to its own bytes; the reference that it found the eight
// groups and the thirty entries of every text.
#include "game/nail/ChapterSaveObj.h"
#include "utils/StringUtils4Me.h"

#include "support/Ratio.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

constexpr size_t kTexts = 10000;

std::string randomId(std::mt19937& random) {
    return std::to_string(20000000 + random() % 9000000);
}

float randomFloat(std::mt19937& random, float low, float high) {
    return std::uniform_real_distribution<float>(low, high)(random);
}

std::string randomDecorations(std::mt19937& random) {
    std::string list;
    const int count = static_cast<int>(random() % 6);
    for (int i = 0; i < count; ++i) {
        morvaxen_Nail::appendDecorationItem(list, randomId(random), randomFloat(random, 0.2f, 3.0f),
                                            randomFloat(random, -180.0f, 180.0f), randomFloat(random, -60.0f, 60.0f),
                                            randomFloat(random, -90.0f, 90.0f));
    }
    return list;
}

const std::vector<std::string>& texts() {
    static const std::vector<std::string> all = [] {
        std::mt19937 random(23);
        std::vector<std::string> made;
        made.reserve(kTexts);
        for (size_t t = 0; t < kTexts; ++t) {
            morvaxen_Nail::ChapterSaveObj record;
            record.skin = static_cast<int32_t>(random() % 4);
            record.nailShape = static_cast<int32_t>(1 + random() % 8);
            for (int i = 0; i < morvaxen_Nail::kFingerCount; ++i) {
                if (random() % 2) record.nailPolish[i] = randomId(random);
                if (random() % 2) record.patternId[i] = randomId(random);
                if (random() % 2) record.patternColorId[i] = randomId(random);
                record.patternScale[i] = randomFloat(random, 0.1f, 1.0f);
                record.stickers[i] = randomDecorations(random);
                record.jewelrys[i] = randomDecorations(random);
            }
            made.push_back(morvaxen_Nail::getStringFromChapterSaveObj(record));
        }
        return made;
    }();
    return all;
}

void BM_DesignTextReadWrite(benchmark::State& state) {
    const std::vector<std::string>& all = texts();
    size_t same = 0;
    for (auto _ : state) {
        same = 0;
        for (const std::string& text : all) {
            std::string written = morvaxen_Nail::getStringFromChapterSaveObj(morvaxen_Nail::getChapterSaveObjByStr(text));
            same += written == text;
            benchmark::DoNotOptimize(written.data());
        }
    }
    salon_bench::check(state, same == kTexts, "a text did not write back to its own bytes");
}

void BM_DesignTextSplitOnly(benchmark::State& state) {
    const std::vector<std::string>& all = texts();
    size_t entries = 0;
    for (auto _ : state) {
        entries = 0;
        for (const std::string& text : all) {
            const std::vector<std::string> groups = StringUtils4Me::split(text, '|');
            if (groups.size() < 8) continue;
            entries += 2;
            for (size_t g = 2; g < 8; ++g) {
                const std::vector<std::string> parts = StringUtils4Me::split(groups[g], ';');
                entries += parts.size();
                benchmark::DoNotOptimize(parts.data());
            }
        }
    }
    salon_bench::check(state, entries == kTexts * 32, "a text did not split into 8 groups and 30 entries");
}

}  // namespace

BENCHMARK(BM_DesignTextReadWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DesignTextSplitOnly)->Unit(benchmark::kMillisecond);
SALON_RATIO(design_text, "BM_DesignTextReadWrite", "BM_DesignTextSplitOnly");
