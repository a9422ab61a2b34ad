// Unscrambling a 4 MiB resource file in place, against a plain memcpy of it: the cost of one
// pass that reads and writes every byte.
#include "kit/KXDecryptFileUtils.h"

#include "support/Ratio.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr size_t kPayload = 4u << 20;

std::vector<uint8_t> fileBytes() {
    std::vector<uint8_t> bytes(kPayload);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>((i * 131 + 7) & 0xff);
    return bytes;
}

void BM_Unscramble(benchmark::State& state) {
    KXDecryptFileUtils* reader = KXDecryptFileUtils::getInstance();
    if (!reader->loadSettings(std::string(SALON_SOURCE_DIR) + "/Resources/" + KXScrambleSettings::kDefaultFile)) {
        state.SkipWithError("no scrambler settings");
        return;
    }
    KXScrambleSettings settings;
    KXScrambler scrambler;
    std::string error;
    KXScrambleSettings::load(std::string(SALON_SOURCE_DIR) + "/Resources/" + KXScrambleSettings::kDefaultFile, settings,
                             error);
    if (!salon_bench::check(state, KXScrambler::build(settings, scrambler, error), "no scrambler")) return;
    const std::vector<uint8_t> plain = fileBytes();
    std::vector<uint8_t> file = plain;
    scrambler.scramble(file);
    engine::Data data(file.data(), file.size());
    // The first unscrambling must give the plain bytes back.
    reader->decryptData(data);
    if (!salon_bench::check(state,
                            data.getSize() == plain.size() && std::memcmp(data.getBytes(), plain.data(), plain.size()) == 0,
                            "unscrambling did not give the plain bytes"))
        return;
    data = engine::Data(file.data(), file.size());
    for (auto _ : state) {
        reader->decryptData(data);
        benchmark::DoNotOptimize(data.getBytes());
        benchmark::ClobberMemory();
        // The cut tag is still in the buffer: give it back for the next round, which
        // scrambles the payload again at the same cost.
        size_t size = 0;
        uint8_t* buffer = data.takeBuffer(&size);
        data.fastSet(buffer, size + KXScrambler::kTagSize);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kPayload));
}

void BM_Memcpy4MiB(benchmark::State& state) {
    std::vector<uint8_t> source = fileBytes();
    std::vector<uint8_t> target(source.size());
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kPayload));
}

}  // namespace

BENCHMARK(BM_Unscramble);
BENCHMARK(BM_Memcpy4MiB);

SALON_RATIO(unscramble, "BM_Unscramble", "BM_Memcpy4MiB");
