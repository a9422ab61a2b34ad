/*
 * Builds a square texture of a round spot that fades evenly from its middle to nothing at the rim.
 */
#include "support/BrushTexture.h"

#include "engine/renderer/Image.h"

#include <cmath>
#include <vector>

namespace salon_bench {

engine::RefPtr<engine::Texture2D> softRoundBrush(int size) {
    const float middle = (size - 1) / 2.0f, radius = size / 2.0f;
    std::vector<unsigned char> pixels;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(x - middle, y - middle) / radius;
            const auto a = static_cast<unsigned char>(d < 1 ? (1 - d) * 255 : 0);
            // Colours are derived from the alpha and never exceed it, as premultiplied pixels
            // require: at size 4, pixel 1, 1 has a = 164 and gives 164, 54, 82, 164.
            pixels.insert(pixels.end(), {a, static_cast<unsigned char>(a / 3), static_cast<unsigned char>(a / 2), a});
        }
    }
    engine::Image image;
    image.initWithRawData(pixels.data(), pixels.size(), size, size, 8, true);
    engine::RefPtr<engine::Texture2D> texture = engine::RefPtr<engine::Texture2D>::adopt(new engine::Texture2D());
    texture->initWithImage(&image);
    return texture;
}

}  // namespace salon_bench
