// The scheduler with 10 000 keyed timers.
#include "engine/base/Clock.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int kTimers = 10000;
// 10 000 timers over 100 targets make 100 keys for each target.
constexpr int kTargets = 100;

std::vector<std::string> keys() {
    std::vector<std::string> out;
    for (int i = 0; i < kTimers / kTargets; ++i) out.push_back("_utilsTimer" + std::to_string(i));
    return out;
}

// One frame of 10 000 timers that run every frame.
void BM_TickTenThousandTimers(benchmark::State& state) {
    engine::Director::getInstance()->reset();
    engine::Scheduler scheduler;
    // The addresses of these ints serve as targets. The vector isn't resized afterwards, so they
    // stay valid and distinct.
    std::vector<int> targets(kTargets);
    long runs = 0;
    for (int& target : targets) {
        // All targets use the same 100 keys: a timer is told apart by key and target together. The
        // interval of 0 makes it run at every tick. Building the keys again for each target costs
        // nothing in the result, as it happens before the timed loop.
        for (const std::string& key : keys()) scheduler.schedule([&runs](float) { ++runs; }, &target, 0, false, key);
    }
    for (auto _ : state) {
        // Time is moved on by one default frame before each tick, so that every tick stands for a
        // new frame.
        engine::Clock::instance().advance(engine::kDefaultFrameUs);
        scheduler.tick();
    }
    benchmark::DoNotOptimize(runs);
    state.SetItemsProcessed(state.iterations() * kTimers);
}
BENCHMARK(BM_TickTenThousandTimers);

// Scheduling 10 000 timers, then unscheduling them by key.
void BM_ScheduleAndUnscheduleTenThousandTimers(benchmark::State& state) {
    engine::Director::getInstance()->reset();
    engine::Scheduler scheduler;
    std::vector<int> targets(kTargets);
    // Built once outside the loop, so that making strings isn't measured.
    const std::vector<std::string> names = keys();
    for (auto _ : state) {
        for (int& target : targets) {
            for (const std::string& key : names) scheduler.schedule([](float) {}, &target, 1.0f, 0, 0, false, key);
        }
        // Every key and target pair scheduled above is taken off again, so the next pass starts
        // with the same pairs free.
        for (int& target : targets) {
            for (const std::string& key : names) scheduler.unschedule(key, &target);
        }
        // This tick belongs to the measured time. An item is one timer's whole way through
        // scheduling and unscheduling, with its share of the tick.
        scheduler.tick();
    }
    state.SetItemsProcessed(state.iterations() * kTimers);
}
BENCHMARK(BM_ScheduleAndUnscheduleTenThousandTimers);

}  // namespace
