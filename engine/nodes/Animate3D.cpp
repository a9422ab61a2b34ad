/*
 * Plays one named animation of a model on a skinned 3D sprite by writing sampled translations,
 * rotations and scales into the sprite's pose. create() checks the model, the name and the times;
 * startWithTarget() looks up each channel's node by name in the sprite's own model, and update()
 * samples the channels through that table. The animation may therefore come from another model
 * than the sprite's, as long as node names match.
 */
#include "engine/nodes/Animate3D.h"

#include "engine/nodes/Sprite3D.h"
#include "engine/platform/Log.h"

#include <cmath>

namespace engine {

Animate3D* Animate3D::create(const std::string& modelFile, const std::string& animationName, float fromTime,
                             float duration) {
    std::shared_ptr<const ModelData> model = loadModel(modelFile);
    if (!model) return nullptr;
    return create(std::move(model), animationName, fromTime, duration);
}

Animate3D* Animate3D::create(std::shared_ptr<const ModelData> model, const std::string& animationName, float fromTime,
                             float duration) {
    if (!model) return nullptr;
    const ModelAnimation* animation = model->findAnimation(animationName);
    if (!animation) {
        log::error("Animate3D: no animation \"%s\" in %s%s", animationName.c_str(), model->source.c_str(),
                   model->animations.empty() ? ": the model has no animations" : "");
        return nullptr;
    }
    if (!std::isfinite(fromTime) || !std::isfinite(duration)) {
        log::error("Animate3D: animation \"%s\" of %s asked to play from %f for %f seconds", animationName.c_str(),
                   model->source.c_str(), fromTime, duration);
        return nullptr;
    }
    auto* action = new Animate3D();
    action->initWithDuration(duration);
    action->_model = std::move(model);
    // This is a plain pointer obtained from the model, so _model has to be held as long as it is
    // used; moving the shared_ptr does not move the model itself.
    action->_animation = animation;
    action->_from = fromTime;
    action->autorelease();
    return action;
}

Animate3D* Animate3D::clone() const { return create(_model, _animation->name, _from, _duration); }

void Animate3D::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Filled with -1 before the sprite is checked, so the early return below leaves a table in
    // which update() finds no node to write.
    _nodes.assign(_animation->channels.size(), -1);
    auto* sprite = dynamic_cast<Sprite3D*>(target);
    if (!sprite || !sprite->isSkinned()) {
        log::error("Animate3D: animation \"%s\" of %s runs on a node that is not a skinned 3D sprite",
                   _animation->name.c_str(), _model->source.c_str());
        return;
    }
    const ModelData& model = *sprite->getModel();
    for (size_t c = 0; c < _animation->channels.size(); ++c) _nodes[c] = model.findNode(_animation->channels[c].nodeName);
}

void Animate3D::update(float t) {
    auto* sprite = dynamic_cast<Sprite3D*>(_target);
    if (!sprite || !sprite->isSkinned()) return;
    const ModelData& model = *sprite->getModel();
    // Maps progress to animation seconds: from 1.0 with a duration of 2.0, t = 0.25 samples at
    // 1.5.
    const float time = _from + t * _duration;
    ModelPose* pose = sprite->editPose();
    for (size_t c = 0; c < _animation->channels.size() && c < _nodes.size(); ++c) {
        const int node = _nodes[c];
        // A channel without a node in this sprite's model is passed over and the others still
        // play.
        if (node < 0) continue;
        const ModelChannel& channel = _animation->channels[c];
        const ModelNode& bind = model.nodes[static_cast<size_t>(node)];
        pose->setNode(static_cast<size_t>(node), sampleKeys(channel.positions, time, bind.translation),
                      sampleKeys(channel.rotations, time, bind.rotation), sampleKeys(channel.scales, time, bind.scale));
    }
}

}  // namespace engine
