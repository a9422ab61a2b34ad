/*
 * Sets up a node that holds a texture and room for children; a file that does not load arrives as
 * a null texture and fails in initWithTexture().
 */
#include "engine/nodes/SpriteBatchNode.h"

#include "engine/renderer/TextureCache.h"

namespace engine {

SpriteBatchNode* SpriteBatchNode::create(const std::string& filename, size_t capacity) {
    return createWithTexture(TextureCache::getInstance()->addImage(filename), capacity);
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, size_t capacity) {
    return createWithInit<SpriteBatchNode>([&](SpriteBatchNode* node) { return node->initWithTexture(texture, capacity); });
}

bool SpriteBatchNode::initWithTexture(Texture2D* texture, size_t capacity) {
    if (!texture || !Node::init()) return false;
    _texture = texture;
    _capacity = capacity;
    // Room is reserved up front to avoid regrowing the list.
    _children.reserve(capacity);
    return true;
}

}  // namespace engine
