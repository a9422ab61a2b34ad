// A layout timeline of 200 tracks x 20 keyframes (position, scale, colour and event tracks
// over 50 nodes) stepped by the director's frames, beside 200 eased move-and-scale action
// sequences of 20 steps doing the same work through the action manager.
#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/timeline/TimelineAction.h"
#include "support/EngineBench.h"
#include "support/Ratio.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

using namespace engine;

namespace {

// Must stay a multiple of 4: tracks share nodes in fours, and a remainder would carry a tag that
// no node has.
constexpr int kTracks = 200;
constexpr int kKeys = 20;
constexpr int kGap = 6;  // frames between keyframes

// The kind follows track % 4, so the four neighbouring tracks of one node hold one kind each.
Keyframe* keyAt(int track, int k) {
    Keyframe* key = nullptr;
    switch (track % 4) {
        case 0: {
            auto* p = PositionFrame::create();
            p->setValue(Vec2(static_cast<float>(k * 10), static_cast<float>(track)));
            key = p;
            break;
        }
        case 1: {
            auto* s = ScaleFrame::create();
            s->setValue(Vec2(1 + k * 0.01f, 1));
            key = s;
            break;
        }
        case 2: {
            auto* c = ColorFrame::create();
            // The largest value is 19 * 12 = 228; with more than 22 keys the cast to a byte would
            // wrap.
            c->setValue(Color3B(static_cast<uint8_t>(k * 12), 128, 255));
            key = c;
            break;
        }
        default: {
            auto* e = EventFrame::create();
            e->setEvent("tick");
            key = e;
            break;
        }
    }
    key->setFrameIndex(k * kGap);
    key->setTweenType(k % 31);
    return key;
}

void BM_TimelineStep200x20(benchmark::State& state) {
    Scene* scene = salon_bench::freshEngineScene();
    Node* root = Node::create();
    scene->addChild(root);
    for (int n = 0; n < kTracks / 4; ++n) {
        Node* child = Node::create();
        // The user data is a small number and not an address: 1 to 50, the same numbers the tracks
        // take as action tags below. It must not be dereferenced.
        child->setUserData(reinterpret_cast<void*>(static_cast<intptr_t>(n + 1)));
        root->addChild(child);
    }
    TimelineAction* timeline = TimelineAction::create();
    // 20 * 6 = 120 frames. The last key sits at frame 19 * 6 = 114.
    timeline->setDuration(kKeys * kGap);
    for (int t = 0; t < kTracks; ++t) {
        Track* track = Track::create();
        // Tracks 0 to 3 get tag 1, tracks 196 to 199 tag 50.
        track->setActionTag(t / 4 + 1);
        for (int k = 0; k < kKeys; ++k) track->addKeyframe(keyAt(t, k));
        timeline->addTrack(track);
    }
    int events = 0;
    // The listener holds a reference to the local counter, so the timeline must not fire events
    // after this function returns.
    timeline->addFrameEventListener([&](Keyframe*, const std::string&) { ++events; });
    root->runAction(timeline);
    timeline->gotoFrameAndPlay(0, true);
    Director* director = Director::getInstance();
    for (auto _ : state) director->step(1.0 / 60.0);
    state.SetItemsProcessed(state.iterations() * kTracks);
    salon_bench::check(state, events > 0, "the timeline fired no frame event");
    state.counters["events"] = events;
    director->reset();
}
BENCHMARK(BM_TimelineStep200x20)->Unit(benchmark::kMicrosecond);

void BM_ActionSequences200x20(benchmark::State& state) {
    Scene* scene = salon_bench::freshEngineScene();
    for (int t = 0; t < kTracks; ++t) {
        Node* node = Node::create();
        scene->addChild(node);
        std::vector<FiniteTimeAction*> steps;
        for (int k = 0; k < kKeys; ++k) {
            // Each move lasts 6 / 60 = 0.1 s, so the 20 steps of a sequence take 2 s, or 120
            // director steps.
            steps.push_back(EaseSineInOut::create(MoveTo::create(kGap / 60.0f, Vec2(static_cast<float>(k * 10), 0))));
        }
        // Repeated forever, so the nodes still have work however many iterations the library
        // chooses.
        node->runAction(RepeatForever::create(Sequence::createWithVector(steps)));
    }
    Director* director = Director::getInstance();
    for (auto _ : state) director->step(1.0 / 60.0);
    state.SetItemsProcessed(state.iterations() * kTracks);
    director->reset();
}
BENCHMARK(BM_ActionSequences200x20)->Unit(benchmark::kMicrosecond);

}  // namespace

// The bench main looks up both times by these exact names and skips a ratio when one is absent, so
// renaming a benchmark means changing its string here too.
SALON_RATIO(timeline_vs_actions, "BM_TimelineStep200x20", "BM_ActionSequences200x20");
