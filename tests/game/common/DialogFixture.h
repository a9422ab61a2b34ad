#pragma once
// Fixture of the common dialogs' tests: the shell fixture with a running test scene (the
// current scene of the player state), taps on nodes by their world centre, and the dialogs
// of a type found among the scene's children.
#include "PBase.h"
#include "SceneManager.h"
#include "data/GameData.h"
#include "game/common/VoiceController.h"

#include "support/ShellFixture.h"

#include "engine/events/InputInjector.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <vector>

namespace salon_test {

class DialogTestScene : public PBase {
public:
    GameNumber getGameNumber() const override { return number; }
    GameNumber number = GameNumber::Home;
};

class DialogTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        morvaxen::Singleton<VoiceController>::getInstance() = std::make_shared<VoiceController>();
    }
    void TearDown() override {
        ShellTest::TearDown();
        morvaxen::Singleton<VoiceController>::getInstance() = std::make_shared<VoiceController>();
    }

    // Runs a new test scene and lets it enter.
    DialogTestScene* enterScene(GameNumber number = GameNumber::Home) {
        auto* scene = PBase::createSceneObject<DialogTestScene>(nullptr);
        scene->number = number;
        director()->runWithScene(SceneManager::createSceneWith(scene));
        step();
        return scene;
    }
    static engine::Vec2 centreOf(engine::Node* node) {
        const engine::Size size = node->getContentSize();
        return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    }
    static void tapNode(engine::Node* node, int id = 1) { engine::input::tap(id, centreOf(node)); }
    // The children of the current scene of that type, in order.
    template <class T>
    static std::vector<T*> viewsOf(engine::Node* scene = nullptr) {
        if (!scene) scene = gameData().getPBase();
        std::vector<T*> found;
        if (!scene) return found;
        for (engine::Node* child : scene->getChildren()) {
            if (T* view = dynamic_cast<T*>(child)) found.push_back(view);
        }
        return found;
    }
};

}  // namespace salon_test
