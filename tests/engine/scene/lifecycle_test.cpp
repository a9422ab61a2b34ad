/*
 * Checks which lifecycle calls nodes and scenes receive, in what order and in which frame, while
 * they are added, removed, switched, faded and torn down. Nodes made through the fixture write
 * each call into one shared log, and take() hands over what was logged since the last take. A test
 * therefore sets up its scenes, discards the set-up calls with take(), makes one change and
 * compares the log before or after a step. That split matters because scene switches are only
 * requested at first and carried out by the next frame.
 */
#include "support/EngineFixture.h"

#include "engine/base/Clock.h"
#include "engine/base/RefPtr.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using salon_test::EngineTest;

namespace {

using Log = std::vector<std::string>;

// Writes every lifecycle call as "<name>:<call>".
template <typename Base>
struct Logging : Base {
    // Borrowed from the fixture and used without a null check, so it must be set before the node
    // enters, exits or is cleaned up.
    Log* log = nullptr;
    void onEnter() override {
        // Logged before the base call, so anything the base passes on to children appears after
        // the parent's own line.
        write("onEnter");
        Base::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        write("onEnterTransitionDidFinish");
        Base::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        write("onExitTransitionDidStart");
        Base::onExitTransitionDidStart();
    }
    void onExit() override {
        write("onExit");
        Base::onExit();
    }
    void cleanup() override {
        write("cleanup");
        Base::cleanup();
    }
    // The base class depends on the template parameter, so getName is found only through this->.
    void write(const char* call) { log->push_back(this->getName() + ":" + call); }
};

class LifecycleTest : public EngineTest {
protected:
    template <typename Base>
    Logging<Base>* make(const std::string& name) {
        // Repeats by hand what a create() does, because Base's own create would build a plain Base
        // without the logging. The pool takes over the reference from new, so the node must be
        // given to a parent or the director, or retained, before a frame drains the pool.
        auto* node = new Logging<Base>();
        node->init();
        node->setName(name);
        node->log = &log;
        node->autorelease();
        return node;
    }
    Scene* scene(const std::string& name) { return make<Scene>(name); }
    Log take() {
        Log out;
        // Swapping leaves the member log empty, so the next take() reports new calls only.
        out.swap(log);
        return out;
    }

    // The logging nodes keep its address, so it has to outlive every call they make.
    Log log;
};

TEST_F(LifecycleTest, AddingToARunningNodeEntersParentBeforeChildren) {
    Scene* root = runScene();
    Node* parent = make<Node>("parent");
    parent->addChild(make<Node>("child"));
    EXPECT_TRUE(take().empty());
    // The whole subtree receives onEnter before any node is told that the transition is finished;
    // it is not two calls for the parent and then two for the child.
    root->addChild(parent);
    EXPECT_EQ(take(), (Log{"parent:onEnter", "child:onEnter", "parent:onEnterTransitionDidFinish",
                           "child:onEnterTransitionDidFinish"}));
    EXPECT_TRUE(parent->isRunning());
    EXPECT_TRUE(parent->getChildByName("child")->isRunning());
}

TEST_F(LifecycleTest, RemovingExitsWithOrWithoutCleanup) {
    struct Case {
        bool cleanup;
        Log expected;
    };
    const Case cases[] = {
        {true, {"n:onExitTransitionDidStart", "n:onExit", "n:cleanup"}},
        {false, {"n:onExitTransitionDidStart", "n:onExit"}},
    };
    for (const Case& c : cases) {
        // Starts each case from a fresh engine, so no scene or log line of the previous case can
        // leak into the next.
        EngineTest::resetEngine();
        Scene* root = runScene();
        Node* node = make<Node>("n");
        root->addChild(node);
        take();
        // Our own reference keeps the node readable after the parent has let go of it.
        node->retain();
        node->removeFromParentAndCleanup(c.cleanup);
        EXPECT_EQ(take(), c.expected);
        EXPECT_FALSE(node->isRunning());
        EXPECT_EQ(node->getParent(), nullptr);
        node->release();
    }
}

TEST_F(LifecycleTest, RemoveAllChildrenExitsAndCleansEachChild) {
    Scene* root = runScene();
    root->addChild(make<Node>("a"));
    root->addChild(make<Node>("b"));
    take();
    // One child is exited and cleaned up completely before the next is touched.
    root->removeAllChildren();
    EXPECT_EQ(take(), (Log{"a:onExitTransitionDidStart", "a:onExit", "a:cleanup", "b:onExitTransitionDidStart",
                           "b:onExit", "b:cleanup"}));
    EXPECT_EQ(root->getChildrenCount(), 0u);
}

TEST_F(LifecycleTest, SceneSwitchesTakeEffectAtTheNextFrame) {
    struct Case {
        const char* name;
        // Makes its scenes with make(name), as the game does, right before handing them over.
        std::function<void(Director*, const std::function<Scene*(const char*)>& make)> act;
        Log expected;
        const char* running;
        // Counts covered scenes too: after a push it is 2, with A below B. A has then exited but
        // had no cleanup, because it may be entered again.
        size_t stackSize;
    };
    const Case cases[] = {
        {"replace",
         [](Director* d, auto& make) { d->replaceScene(make("B")); },
         {"A:onExitTransitionDidStart", "A:onExit", "A:cleanup", "B:onEnter", "B:onEnterTransitionDidFinish"},
         "B",
         1},
        {"push",
         [](Director* d, auto& make) { d->pushScene(make("B")); },
         {"A:onExitTransitionDidStart", "A:onExit", "B:onEnter", "B:onEnterTransitionDidFinish"},
         "B",
         2},
        {"push then pop",
         [](Director* d, auto& make) {
             d->pushScene(make("B"));
             // Carries out the push without moving the clock, so that B has really entered before
             // the pop is requested. Otherwise both requests would meet in one frame.
             d->step(0);
             d->popScene();
         },
         {"A:onExitTransitionDidStart", "A:onExit", "B:onEnter", "B:onEnterTransitionDidFinish",
          "B:onExitTransitionDidStart", "B:onExit", "B:cleanup", "A:onEnter", "A:onEnterTransitionDidFinish"},
         "A",
         1},
        {"pop to root",
         [](Director* d, auto& make) {
             d->pushScene(make("B"));
             // Both pushes fall before the step, so B is covered without ever entering. That is
             // why B logs nothing but its cleanup when the stack is popped, after C's.
             d->pushScene(make("C"));
             d->step(0);
             d->popToRootScene();
         },
         {"A:onExitTransitionDidStart", "A:onExit", "C:onEnter", "C:onEnterTransitionDidFinish",
          "C:onExitTransitionDidStart", "C:onExit", "C:cleanup", "B:cleanup", "A:onEnter",
          "A:onEnterTransitionDidFinish"},
         "A",
         1},
        {"pop to root, then replace the root",
         [](Director* d, auto& make) {
             d->pushScene(make("B"));
             d->step(0);
             d->popToRootScene();
             // Overtakes the return to A within the same frame: A, which had already exited under
             // B, is cleaned up without entering again, and C becomes the only scene on the stack.
             d->replaceScene(make("C"));
         },
         {"A:onExitTransitionDidStart", "A:onExit", "B:onEnter", "B:onEnterTransitionDidFinish",
          "B:onExitTransitionDidStart", "B:onExit", "B:cleanup", "A:cleanup", "C:onEnter",
          "C:onEnterTransitionDidFinish"},
         "C",
         1},
    };
    for (const Case& c : cases) {
        EngineTest::resetEngine();
        Scene* a = scene("A");
        runScene(a);
        take();
        // The table's functions capture nothing, so they reach the fixture's scene() through this
        // wrapper.
        c.act(director(), [this](const char* name) { return scene(name); });
        step();
        EXPECT_EQ(take(), c.expected) << c.name;
        // Stops the test here on null, since the next line dereferences the running scene.
        ASSERT_NE(director()->getRunningScene(), nullptr);
        EXPECT_EQ(director()->getRunningScene()->getName(), c.running) << c.name;
        EXPECT_EQ(director()->getSceneStackSize(), c.stackSize) << c.name;
    }
}

TEST_F(LifecycleTest, ReplacingIsDeferredUntilTheNextFrame) {
    Scene* a = scene("A");
    runScene(a);
    take();
    // Until the step this is only a request: nothing is logged and A is still the running scene.
    director()->replaceScene(scene("B"));
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(director()->getRunningScene(), a);
    step();
    EXPECT_EQ(director()->getRunningScene()->getName(), "B");
}

TEST_F(LifecycleTest, FadeTransitionEntersAtStartAndExitsAfterItsDuration) {
    RefPtr<Scene> a = scene("A");  // kept to look at it after its cleanup
    runScene(a);
    take();
    Scene* b = scene("B");
    director()->replaceScene(TransitionFade::create(0.8f, b, Color3B::BLACK));
    // The first frame starts the fade: B enters while A is still running, and input is suspended
    // until the hand-over.
    step();
    EXPECT_EQ(take(), (Log{"A:onExitTransitionDidStart", "B:onEnter"}));
    const int64_t start = Clock::instance().monotonicUs();
    EXPECT_TRUE(director()->getEventDispatcher()->isInputSuspended());
    EXPECT_TRUE(a->isRunning());

    std::vector<int64_t> finishedAt;
    // Ends at the first lifecycle call after the start, or after two virtual seconds, so a fade
    // that never finishes fails instead of hanging.
    while (log.empty() && Clock::instance().monotonicUs() - start < 2000000) {
        step();
        if (!log.empty()) finishedAt.push_back(Clock::instance().monotonicUs() - start);
    }
    EXPECT_EQ(take(), (Log{"A:onExit", "A:cleanup", "B:onEnterTransitionDidFinish"}));
    ASSERT_EQ(finishedAt.size(), 1u);
    // Done at 0.8 s; the hand-over takes effect at the start of the following frame.
    EXPECT_GT(finishedAt[0], 800000);
    // At 60 frames a second 0.8 s is 48 frames, so the bounds leave room for exactly one frame
    // more.
    EXPECT_LE(finishedAt[0], 800000 + 16667);
    EXPECT_EQ(director()->getRunningScene(), b);
    EXPECT_FALSE(director()->getEventDispatcher()->isInputSuspended());
    EXPECT_FALSE(a->isRunning());
}

TEST_F(LifecycleTest, PushingThroughATransitionKeepsTheCoveredScene) {
    runScene(scene("A"));
    take();
    director()->pushScene(TransitionFade::create(0.5f, scene("B")));
    // Outlasts the 0.5 s fade. A gets onExit but no cleanup, and the stack holds just A and B: the
    // transition keeps no place of its own.
    runFor(1.0);
    EXPECT_EQ(take(), (Log{"A:onExitTransitionDidStart", "B:onEnter", "A:onExit", "B:onEnterTransitionDidFinish"}));
    EXPECT_EQ(director()->getSceneStackSize(), 2u);
    director()->popScene();
    step();
    EXPECT_EQ(take(), (Log{"B:onExitTransitionDidStart", "B:onExit", "B:cleanup", "A:onEnter",
                           "A:onEnterTransitionDidFinish"}));
}

TEST_F(LifecycleTest, ResetTearsTheScenesDown) {
    Scene* a = scene("A");
    runScene(a);
    director()->pushScene(scene("B"));
    step();
    take();
    // Works at once, without a step. B is on top and exits first; A had exited when it was
    // covered, so only its cleanup is left.
    director()->reset();
    EXPECT_EQ(take(), (Log{"B:onExitTransitionDidStart", "B:onExit", "B:cleanup", "A:cleanup"}));
    EXPECT_EQ(director()->getRunningScene(), nullptr);
}

TEST_F(LifecycleTest, EndTearsDownAtTheNextStepAndStopsTheLoop) {
    runScene(scene("A"));
    take();
    int shutdowns = 0;
    director()->addShutdownHook(this, [&] { ++shutdowns; });
    // Sets the ended state immediately but leaves the teardown and the shutdown hooks to the next
    // step; the step after that must not run the hooks again.
    director()->end();
    EXPECT_TRUE(director()->isEnded());
    EXPECT_TRUE(take().empty());
    step();
    EXPECT_EQ(take(), (Log{"A:onExitTransitionDidStart", "A:onExit", "A:cleanup"}));
    EXPECT_EQ(shutdowns, 1);
    step();
    EXPECT_EQ(shutdowns, 1);
    // The hook refers to a local counter, so it is taken off before that goes out of scope.
    director()->removeShutdownHook(this);
}

}  // namespace
