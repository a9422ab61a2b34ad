// AnyValue::asString over one million mixed ints and floats, side by side with snprintf of
// the same values ("%d", "%.7f" of the float widened to double) into a std::string. Both
// sides check that their texts are what a default string stream writes (fixed, 7 places for
// floats) on a sample, and add up the lengths of all their texts, which must agree.
#include "utils/AnyValue.h"

#include "support/Ratio.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr size_t kValues = 1000000;

struct Mixed {
    std::vector<AnyValue> values;
    std::vector<int> ints;      // the value when it is an int
    std::vector<float> floats;  // the value when it is a float
    std::vector<bool> isInt;
};

const Mixed& mixed() {
    static const Mixed data = [] {
        Mixed m;
        std::mt19937 random(7);
        std::uniform_int_distribution<int> ints(-1000000, 1000000);
        std::uniform_real_distribution<float> floats(-10000.0f, 10000.0f);
        m.values.reserve(kValues);
        for (size_t i = 0; i < kValues; ++i) {
            const bool isInt = random() % 2 == 0;
            m.isInt.push_back(isInt);
            if (isInt) {
                m.ints.push_back(ints(random));
                m.floats.push_back(0);
                m.values.emplace_back(m.ints.back());
            } else {
                m.ints.push_back(0);
                m.floats.push_back(floats(random));
                m.values.emplace_back(m.floats.back());
            }
        }
        return m;
    }();
    return data;
}

std::string streamText(const Mixed& m, size_t i) {
    std::ostringstream out;
    if (m.isInt[i]) {
        out << m.ints[i];
    } else {
        out << std::fixed;
        out.precision(7);
        out << static_cast<double>(m.floats[i]);
    }
    return out.str();
}

std::string snprintfText(const Mixed& m, size_t i) {
    char buffer[64];
    const int n = m.isInt[i] ? std::snprintf(buffer, sizeof buffer, "%d", m.ints[i])
                             : std::snprintf(buffer, sizeof buffer, "%.7f", static_cast<double>(m.floats[i]));
    return std::string(buffer, static_cast<size_t>(n));
}

// The texts of a sample agree with a default string stream.
bool sampleMatches(const Mixed& m, std::string (*text)(const Mixed&, size_t)) {
    for (size_t i = 0; i < kValues; i += 9973) {
        if (text(m, i) != streamText(m, i)) return false;
    }
    return true;
}

std::string oursText(const Mixed& m, size_t i) { return m.values[i].asString(); }

size_t expectedLength() {
    static const size_t total = [] {
        size_t sum = 0;
        for (size_t i = 0; i < kValues; ++i) sum += snprintfText(mixed(), i).size();
        return sum;
    }();
    return total;
}

// Makes the text of every value with `text`, adding up the lengths, and checks them.
template <typename MakeText>
void textsOfAll(benchmark::State& state, std::string (*sample)(const Mixed&, size_t), MakeText text) {
    const Mixed& m = mixed();
    if (!salon_bench::check(state, sampleMatches(m, sample), "texts differ from a string stream")) return;
    size_t total = 0;
    for (auto _ : state) {
        total = 0;
        for (size_t i = 0; i < kValues; ++i) {
            std::string made = text(m, i);
            total += made.size();
            benchmark::DoNotOptimize(made.data());
        }
    }
    salon_bench::check(state, total == expectedLength(), "lengths differ");
}

void BM_AnyValueToString(benchmark::State& state) {
    textsOfAll(state, oursText, [](const Mixed& m, size_t i) { return m.values[i].asString(); });
}

void BM_SnprintfToString(benchmark::State& state) { textsOfAll(state, snprintfText, snprintfText); }

}  // namespace

BENCHMARK(BM_AnyValueToString)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SnprintfToString)->Unit(benchmark::kMillisecond);
SALON_RATIO(anyvalue_to_string, "BM_AnyValueToString", "BM_SnprintfToString");
