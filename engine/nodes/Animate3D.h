#pragma once
// The skeletal animation action of a 3D sprite: one animation of a model file played on a
// skinned Sprite3D, from `fromTime` for `duration` seconds of the animation's own time line.
//
// At progress t the animation's time is fromTime + t * duration; every channel's keys are
// sampled there (ModelData.h) and set on the node of the same name in the sprite's pose
// (channels naming no node of the sprite's model are skipped, so one file's animation plays
// on another model with the same node names). The pose stays as the last update left it
// when the action stops. On a target that is not a skinned Sprite3D the action runs its time
// and moves nothing (logged once at the start).
#include "engine/actions/Action.h"
#include "engine/nodes/ModelData.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Animate3D : public ActionInterval {
public:
    // The named animation of the model file (the first for an empty name). Null (logged)
    // when the file does not load or has no such animation.
    static Animate3D* create(const std::string& modelFile, const std::string& animationName, float fromTime,
                             float duration);
    // The same with the model given; null (logged) when it has no such animation.
    static Animate3D* create(std::shared_ptr<const ModelData> model, const std::string& animationName, float fromTime,
                             float duration);

    const ModelAnimation& getAnimation() const { return *_animation; }
    float getFromTime() const { return _from; }

    void startWithTarget(Node* target) override;
    void update(float t) override;
    Animate3D* clone() const override;

private:
    Animate3D() = default;

    std::shared_ptr<const ModelData> _model;  // holds the animation
    const ModelAnimation* _animation = nullptr;
    float _from = 0;
    // Per channel: the node of the target's pose it moves (-1: none), bound at the start.
    std::vector<int> _nodes;
};

}  // namespace engine
