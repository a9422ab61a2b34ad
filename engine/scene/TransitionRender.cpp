// Drawing of the transitions (the renderer's side of them).
#include "engine/nodes/LayerColor.h"
#include "engine/scene/Transition.h"

#include <cmath>

namespace engine {

// The first half shows the outgoing scene under a rising cover of the colour, the second
// half the incoming scene under a falling one; at the middle only the colour shows.
void TransitionFade::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    const float progress = getProgress();
    const bool firstHalf = progress < 0.5f;
    Scene* shown = firstHalf ? getOutScene() : getInScene();
    if (shown) shown->visit(renderer, transform, flags);
    const float cover = firstHalf ? progress * 2 : (1 - progress) * 2;
    const auto opacity = static_cast<uint8_t>(std::lround(cover * 255));
    if (LayerColor* overlay = LayerColor::create(Color4B(_color, opacity))) overlay->visit(renderer, transform, flags);
}

}  // namespace engine
