#pragma once
// The skeletal animation action of a 3D sprite, made from a model file and an animation
// name. The model format the engine loads (Wavefront OBJ, see ObjModel.h) carries no
// skeletons and no animation tracks, so no animation can be made: create() logs and
// answers null, and callers treat that as "the model has no such animation".
#include "engine/actions/Action.h"

#include <string>

namespace engine {

class Animate3D : public ActionInterval {
public:
    // Null (logged): plays from fromTime for duration seconds once there is one to play.
    static Animate3D* create(const std::string& modelFile, const std::string& animationName, float fromTime,
                             float duration);

private:
    Animate3D() = default;
};

}  // namespace engine
