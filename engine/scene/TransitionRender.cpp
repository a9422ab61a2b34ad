// Drawing of the transitions (the renderer's side of them).
#include "engine/scene/Transition.h"

namespace engine {

void TransitionFade::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    TransitionScene::draw(renderer, transform, flags);
}

}  // namespace engine
