#pragma once
// A reference that does not keep its object alive and reads null once the object has been
// destroyed:
//
//   WeakRef<Node> node(sprite);
//   ...
//   if (Node* n = node.get()) n->setVisible(false);   // null after sprite was freed
//
// Main thread only (the objects it watches live there).
#include "engine/base/Ref.h"

#include <memory>

namespace engine {

template <typename T>
class WeakRef {
public:
    WeakRef() = default;
    WeakRef(T* object) { reset(object); }

    void reset(T* object = nullptr) {
        _object = object;
        _alive = object ? object->getAliveFlag() : nullptr;
    }
    T* get() const { return _alive && *_alive ? _object : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    T* _object = nullptr;
    std::shared_ptr<bool> _alive;
};

}  // namespace engine
