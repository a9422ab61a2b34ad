#pragma once
// Helpers of the drawing-node tests: textures from pixel lists and a render-to-image into a
// target with a stencil buffer (for clipping).
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Node.h"

#include <functional>
#include <vector>

namespace salon_test {

// A texture of width x height pixels given top-down, with nearest filtering so tests can
// read exact texels; premultiplied as given.
engine::RefPtr<engine::Texture2D> textureFromPixels(const std::vector<engine::Color4B>& pixels, int width, int height,
                                                    bool premultiplied = true);

// renderToImage into a render texture with a depth-stencil buffer.
engine::RefPtr<engine::Image> renderToStencilImage(engine::Node* node, int width, int height,
                                                   const engine::Color4F& clear = engine::Color4F(0, 0, 0, 0));

// A node whose drawing queues one custom command that runs `call` at its turn in the frame
// (direct GL between the other nodes' commands: a probe or a state change).
engine::Node* customCallNode(std::function<void()> call);

// Pixels whose alpha is above zero, inside the rectangle (x, y from the top-left).
int inkInside(const engine::Image& image, int x, int y, int width, int height);

}  // namespace salon_test
