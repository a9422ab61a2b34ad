#pragma once
// Scene transitions: a scene that shows the outgoing and the incoming scene while it runs.
//
// Lifecycle of replaceScene(transition to B) over a running scene A (the director hands the
// transition A when the switch takes effect):
//   start: A onExitTransitionDidStart, B onEnter;
//   after the duration, at the next frame's switch: A onExit (and cleanup when A left the
//   director's stack), B onEnterTransitionDidFinish. B is then the running scene.
// User input (touches and keys) is suspended while a transition runs. Main thread only.
#include "engine/base/Types.h"
#include "engine/scene/Scene.h"

#include <cstdint>

namespace engine {

class TransitionScene : public Scene {
public:
    static TransitionScene* create(float duration, Scene* scene);
    bool initWithDuration(float duration, Scene* scene);
    ~TransitionScene() override;

    Scene* getInScene() const { return _inScene; }
    Scene* getOutScene() const { return _outScene; }
    float getDuration() const { return _duration; }
    // 0 at the start, 1 once the duration has passed.
    float getProgress() const;
    bool isFinished() const { return _finished; }

    // Set by the director when the transition starts: the scene it covers, and whether that
    // scene is cleaned up at the end.
    void setOutScene(Scene* scene, bool cleanupAtEnd);

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void update(float dt) override;
    // Draws the outgoing scene, then the incoming one.
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    // Hands over to the incoming scene (it becomes the running scene at the next frame).
    virtual void finish();

private:
    Scene* _inScene = nullptr;
    Scene* _outScene = nullptr;
    bool _cleanupOutScene = false;
    float _duration = 0.0f;
    int64_t _startUs = 0;
    bool _finished = false;
    bool _inputSuspended = false;
};

// Fades the outgoing scene into a colour and the incoming scene out of it.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color = Color3B::BLACK);
    bool initWithDuration(float duration, Scene* scene, const Color3B& color);

    const Color3B& getFadeColor() const { return _color; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

private:
    Color3B _color = Color3B::BLACK;
};

}  // namespace engine
