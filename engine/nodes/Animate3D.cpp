#include "engine/nodes/Animate3D.h"

#include "engine/platform/Log.h"

namespace engine {

Animate3D* Animate3D::create(const std::string& modelFile, const std::string& animationName, float, float) {
    log::warn("Animate3D: no animation \"%s\" in %s: the model format has no animations", animationName.c_str(),
              modelFile.c_str());
    return nullptr;
}

}  // namespace engine
