// One 64 KB command on its way out: our envelope printing of the parameter map and the chain
// (mask, AES-128-CBC, Base64), side by side with the chain alone on the same envelope bytes
// (mask, KXCryptUtils::AESEncode, Base64). Debug lines are off, so no log copy is made.
#include "network/NetworkHelper.h"
#include "network/NetworkSettings.h"

#include "kit/KXCryptUtils.h"
#include "support/EngineBench.h"
#include "support/Ratio.h"

#include "engine/data/Base64.h"
#include "engine/platform/Log.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

const engine::ValueMap& params() {
    static const engine::ValueMap map = [] {
        engine::ValueMap m;
        for (int i = 0; i < 1024; ++i) {
            std::string key = "k" + std::to_string(i);
            if (i % 4 == 0) {
                m.emplace(key, engine::Value(i * 7919));
            } else {
                m.emplace(key, engine::Value(std::string(80, static_cast<char>('a' + i % 26))));
            }
        }
        return m;
    }();
    return map;
}

NetworkHelper& helper() {
    static NetworkHelper* made = [] {
        salon_bench::freshEngineScene();
        engine::log::setMinimumPriority(engine::LogPriority::Info);
        return new NetworkHelper();
    }();
    return *made;
}

std::string reference(const std::string& envelope) {
    const NetworkSettings& s = NetworkSettings::current();
    return engine::base64Encode(
        KXCryptUtils::AESEncode(s.aesKey, s.aesIv, NetworkHelper::xorData(envelope, s.evenMask, s.oddMask)));
}

void BM_EnvelopeEncode(benchmark::State& state) {
    NetworkHelper& h = helper();
    std::string last;
    for (auto _ : state) {
        last = h.encryptRequestData(2, h.generateRequestData(params(), 2, false, true));
        benchmark::DoNotOptimize(last);
    }
    const std::string envelope = h.generateRequestData(params(), 2, false, true);
    salon_bench::check(state, envelope.size() > 64 * 1024 && last == reference(envelope), "envelope differs");
}

void BM_ChainOnly(benchmark::State& state) {
    NetworkHelper& h = helper();
    const std::string envelope = h.generateRequestData(params(), 2, false, true);
    std::string last;
    for (auto _ : state) {
        last = reference(envelope);
        benchmark::DoNotOptimize(last);
    }
    salon_bench::check(state, last == h.encryptRequestData(2, envelope), "chain differs");
}

}  // namespace

BENCHMARK(BM_EnvelopeEncode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChainOnly)->Unit(benchmark::kMicrosecond);
SALON_RATIO(envelope_encode, "BM_EnvelopeEncode", "BM_ChainOnly");
