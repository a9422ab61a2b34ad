/*
 * Helpers that turn pixel lists into textures, draw a node into an off-screen target and count the
 * visible pixels of the result. The two that build a texture or an image return null when a step
 * fails, so tests should check that before using the result.
 */
#include "support/NodeTestSupport.h"

#include "engine/renderer/RenderCommand.h"
#include "engine/renderer/RenderTexture.h"
#include "engine/renderer/Renderer.h"
#include "support/GLTest.h"

#include <algorithm>
#include <utility>

namespace salon_test {

namespace {

class CustomCallNode : public engine::Node {
public:
    explicit CustomCallNode(std::function<void()> call) : _call(std::move(call)) {}
    // Only queues the call; it runs when the renderer reaches the command, ordered by this node's
    // global z.
    void draw(engine::Renderer* renderer, const engine::Mat4&, uint32_t) override {
        engine::CustomCommand command;
        command.init(_globalZOrder);
        command.setOwner(this);
        command.func = _call;
        renderer->addCommand(command);
    }

private:
    std::function<void()> _call;
};

}  // namespace

engine::Node* customCallNode(std::function<void()> call) {
    auto* node = new CustomCallNode(std::move(call));
    // The caller does not own the node and has to add it to a parent or retain it to keep it.
    node->autorelease();
    return node;
}

engine::RefPtr<engine::Texture2D> textureFromPixels(const std::vector<engine::Color4B>& pixels, int width, int height,
                                                    bool premultiplied) {
    std::vector<unsigned char> bytes;
    // Four bytes per pixel in RGBA order; the list should hold width x height entries.
    for (const engine::Color4B& c : pixels) bytes.insert(bytes.end(), {c.r, c.g, c.b, c.a});
    engine::Image image;
    if (!image.initWithRawData(bytes.data(), bytes.size(), width, height, 8, premultiplied)) return nullptr;
    auto texture = engine::RefPtr<engine::Texture2D>::adopt(new engine::Texture2D());
    if (!texture->initWithImage(&image)) return nullptr;
    texture->setAliasTexParameters();
    return texture;
}

engine::RefPtr<engine::Image> renderToStencilImage(engine::Node* node, int width, int height,
                                                   const engine::Color4F& clear) {
    engine::RefPtr<engine::RenderTexture> target =
        engine::RenderTexture::create(width, height, engine::Texture2D::PixelFormat::RGBA8888, GL_DEPTH24_STENCIL8_OES);
    if (!target) return nullptr;
    target->beginWithClear(clear.r, clear.g, clear.b, clear.a);
    // The visit has to lie between beginWithClear() and end() to land in the target, and the
    // pixels are read after end().
    node->visit();
    target->end();
    return engine::RefPtr<engine::Image>::adopt(target->newImage(true));
}

int inkInside(const engine::Image& image, int x, int y, int width, int height) {
    int count = 0;
    // The rectangle is clipped to the image: x = -2 with width 5 checks columns 0 to 2. A
    // rectangle wholly outside gives 0.
    for (int row = std::max(y, 0); row < std::min(y + height, image.getHeight()); ++row) {
        for (int column = std::max(x, 0); column < std::min(x + width, image.getWidth()); ++column) {
            if (pixelAt(image, column, row).a > 0) ++count;
        }
    }
    return count;
}

}  // namespace salon_test
