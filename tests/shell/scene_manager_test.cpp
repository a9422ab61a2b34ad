// The scene manager's stack: pushes up to five deep, the reset beyond, refused backs, and
// replacements that keep the count; switches take effect at the next frame.
#include "SceneManager.h"

#include "support/EngineFixture.h"

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks the manager's own count against the director's real stack depth, since the two are kept
// separately and must agree. The root scene is run straight on the director, yet a new manager
// already counts 1, so both start level.
class SceneManagerTest : public salon_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        root = runScene();
    }
    engine::Scene* fresh() { return engine::Scene::create(); }
    engine::Scene* running() const { return director()->getRunningScene(); }
    size_t depth() const { return director()->getSceneStackSize(); }

    SceneManager manager;
    engine::Scene* root = nullptr;
};

TEST_F(SceneManagerTest, FourPushesStackAndTheFifthLeavesOnlyItself) {
    struct Row {
        int pushes;
        int count;
        size_t depth;
    };
    // Rows are cumulative: each one adds only the pushes missing since the row before. The root
    // counts as one, so four pushes give 5; the fifth drops the whole stack and leaves 1, and the
    // sixth counts on from there to 2.
    const std::vector<Row> rows = {{1, 2, 2}, {2, 3, 3}, {3, 4, 4}, {4, 5, 5}, {5, 1, 1}, {6, 2, 2}};
    int pushed = 0;
    for (const Row& row : rows) {
        engine::Scene* scene = nullptr;
        for (; pushed < row.pushes; ++pushed) {
            scene = fresh();
            manager.pushScene(scene);
        }
        // Switches wait for the next frame, so the running scene is only worth checking after a
        // step.
        step();
        EXPECT_EQ(manager.getCurSceneNum(), row.count) << row.pushes << " pushes";
        EXPECT_EQ(depth(), row.depth) << row.pushes << " pushes";
        EXPECT_EQ(running(), scene) << row.pushes << " pushes";
    }
}

TEST_F(SceneManagerTest, BackAtTheRootIsRefusedAndChangesNothing) {
    EXPECT_EQ(manager.getCurSceneNum(), 1);
    EXPECT_FALSE(manager.backScene());
    step();
    EXPECT_EQ(running(), root);
    EXPECT_FALSE(director()->isEnded());

    manager.pushScene(fresh());
    manager.pushScene(fresh());
    // All three requests fall within one frame; the reset must discard the two pending pushes as
    // well as the root.
    manager.enterScene(fresh(), true);
    step();
    EXPECT_EQ(manager.getCurSceneNum(), 1);
    EXPECT_EQ(depth(), 1u);
    EXPECT_FALSE(manager.backScene());
}

TEST_F(SceneManagerTest, EnterWithoutResetReplacesOnlyTheTopAndKeepsTheCount) {
    engine::Scene* second = fresh();
    manager.pushScene(second);
    manager.pushScene(fresh());
    engine::Scene* replacement = fresh();
    manager.enterScene(replacement, false);
    step();
    EXPECT_EQ(manager.getCurSceneNum(), 3);
    EXPECT_EQ(running(), replacement);

    EXPECT_TRUE(manager.backScene());
    step();
    // The replaced scene is gone for good: the count goes 3, 2, 1, and the back after that is
    // refused.
    EXPECT_EQ(running(), second);
    EXPECT_TRUE(manager.backScene());
    step();
    EXPECT_EQ(running(), root);
    EXPECT_FALSE(manager.backScene());
}

TEST_F(SceneManagerTest, NoSceneIsRefusedWithoutTouchingTheStack) {
    manager.pushScene(fresh());
    manager.enterScene(nullptr, true);
    manager.pushScene(nullptr);
    step();
    EXPECT_EQ(manager.getCurSceneNum(), 2);
    EXPECT_EQ(depth(), 2u);
    EXPECT_EQ(SceneManager::createSceneWith(nullptr), nullptr);
}

}  // namespace
