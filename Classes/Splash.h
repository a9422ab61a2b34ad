#pragma once
// The first scene: it shows nothing of its own (the shell's launch picture stays over it
// until bridge action 14) and holds the screen for at least 3000 ms while the update scene
// is built, then replaces itself with it through the director and tells the shell (action
// 14, once). It does not go through SceneManager, whose count stays 1.
//
// Once built, the update scene is drawn once, unseen, into a splash frame's target before the
// frame clears it: the GL driver makes the shader variants of the scene's first draw there
// (each can take tens of milliseconds on a software driver), under the launch picture, and not
// in the frame of the switch.
#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

#include <cstdint>

class Splash : public engine::Layer {
public:
    static constexpr int64_t kMinimumMs = 3000;

    // A new engine scene holding a splash layer.
    static engine::Scene* createScene();
    Splash() = default;
    bool init() override;

    void onEnterTransitionDidFinish() override;
    // Builds the update scene, then hands over when the 3000 ms are up.
    void onCreateNextScene(float);
    // The unseen draw of the update scene (in the next frame that has a target).
    void onDrawNextSceneOnce(float);
    void onGotoNextScene(float);

    // The monotonic time (ms) at which the splash was initialised.
    int64_t getStartTime() const { return _startTime; }
    engine::Scene* getNextScene() const { return _nextScene.get(); }

private:
    int64_t _startTime = 0;
    engine::RefPtr<engine::Scene> _nextScene;
};
