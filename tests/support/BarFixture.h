#pragma once
// Fixture of the shared bar, menu and first-entry tests: ShellTest with fresh story, tutorial,
// sign-in and purchase state, the first-entry pop-ups already over (so that the home scene
// opens plainly), and helpers that enter a registered scene and tap a node.
#include "support/ShellFixture.h"

#include "PBase.h"
#include "PLoader.h"
#include "data/GameData.h"

#include <string>
#include <vector>

namespace engine {
class Node;
}  // namespace engine
class TopAndBottomLayer;

namespace salon_test {

class BarTest : public ShellTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the registered scene with the entry data and enters it (stack reset), then one
    // frame; the scene object, or null.
    PBase* enterRegistered(GameNumber number, void* entry = nullptr);
    // The current scene's bar.
    static TopAndBottomLayer* currentBar();
    static void resetModels();
    // A tap at the middle of the node, in world space.
    static void tapNode(engine::Node* node);
    // How many times the file was played since the last clearCalls of the audio engine.
    static int playCount(const std::string& file);
    // The views of type T that are direct children of the current scene, in child order.
    template <class T>
    static std::vector<T*> shown() {
        std::vector<T*> found;
        if (PBase* scene = gameData().getPBase()) {
            for (engine::Node* child : scene->getChildren()) {
                if (T* view = dynamic_cast<T*>(child)) found.push_back(view);
            }
        }
        return found;
    }
    static constexpr const char* kClick = "sound/click.wav";
    static constexpr const char* kMenuSound = "sound/menu.wav";
};

}  // namespace salon_test
