#pragma once
// A parent for sprites made from one texture. Its children draw as plain sprites; the
// renderer joins their quads into one draw call when they are consecutive and alike.
#include "engine/base/RefPtr.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Node.h"

#include <cstddef>
#include <string>

namespace engine {

class SpriteBatchNode : public Node {
public:
    static constexpr size_t kDefaultCapacity = 29;

    static SpriteBatchNode* create(const std::string& filename, size_t capacity = kDefaultCapacity);
    static SpriteBatchNode* createWithTexture(Texture2D* texture, size_t capacity = kDefaultCapacity);

    bool initWithTexture(Texture2D* texture, size_t capacity);

    Texture2D* getTexture() const { return _texture.get(); }
    void setTexture(Texture2D* texture) { _texture = texture; }
    // The number of children room was made for.
    size_t getCapacity() const { return _capacity; }

private:
    RefPtr<Texture2D> _texture;
    size_t _capacity = kDefaultCapacity;
};

}  // namespace engine
