#pragma once
// The vertex colour of a node's quads: its displayed colour and opacity, with the colour
// multiplied by the opacity for premultiplied drawing.
#include "engine/base/Types.h"

#include <cstdint>

namespace engine {

inline Color4B quadColor(const Color3B& color, uint8_t opacity, bool premultiply) {
    if (!premultiply) return Color4B(color, opacity);
    return Color4B(static_cast<uint8_t>(color.r * opacity / 255), static_cast<uint8_t>(color.g * opacity / 255),
                   static_cast<uint8_t>(color.b * opacity / 255), opacity);
}

}  // namespace engine
