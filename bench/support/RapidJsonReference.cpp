/*
 * Times RapidJSON alone on a set of texts. The single-text overload wraps its text in a
 * one-element vector for the other, which adds up the sizes, parses each text into a fresh
 * document and checks the results.
 */
#include "support/RapidJsonReference.h"

#include "support/Ratio.h"

#include <rapidjson/document.h>

namespace salon_bench {

void parseWithRapidJsonOnly(benchmark::State& state, const std::string& text) {
    parseWithRapidJsonOnly(state, std::vector<std::string>{text});
}

void parseWithRapidJsonOnly(benchmark::State& state, const std::vector<std::string>& texts) {
    int64_t bytes = 0;
    for (const std::string& text : texts) bytes += static_cast<int64_t>(text.size());
    // Starts false for an empty list, so a run with nothing to parse fails the check.
    bool parsed = !texts.empty();
    for (auto _ : state) {
        for (const std::string& text : texts) {
            rapidjson::Document document;
            document.Parse(text.data(), text.size());
            parsed &= !document.HasParseError() && document.IsObject();
            benchmark::DoNotOptimize(document.IsObject());
        }
    }
    check(state, parsed, "a text did not parse");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
}

}  // namespace salon_bench
