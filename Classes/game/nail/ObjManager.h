#pragma once
// A pool of reference-counted objects (the nail scene's goods-icon cells are its sprites).
//
//   ObjManager<ZQSprite> pool([] { return makeCell(); });
//   ZQSprite* cell = pool.get();     // a free one, or a new one from the factory
//   ...
//   pool.remove(cell);               // back to the free list for the next list fill
//
// The pool holds two lists: the objects handed out and the free ones; each list holds one
// reference on each of its objects, so an object handed out stays alive while the pool
// lives even when its node leaves the scene graph. get() hands out the last free object,
// else a new one of the factory (retained); without a factory, or when the factory makes
// nothing, it hands out nothing (null, logged). remove() takes back only an object that the
// pool handed out and has not been given back yet: any other object is ignored (logged), so
// one object never sits twice in the free list and so never in two places at once.
//
// T derives from engine::Ref. Main thread only.
#include "framework/utils/GameLog.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

template <typename T>
class ObjManager {
public:
    using Factory = std::function<T*()>;

    explicit ObjManager(Factory factory = {}) : _factory(std::move(factory)) {}
    ~ObjManager() {
        for (T* object : _used) object->release();
        for (T* object : _free) object->release();
    }
    ObjManager(const ObjManager&) = delete;
    ObjManager& operator=(const ObjManager&) = delete;

    void setFactory(Factory factory) { _factory = std::move(factory); }
    bool hasFactory() const { return static_cast<bool>(_factory); }

    // A free object (the most recently returned one), else a new one of the factory; null
    // without a factory or when the factory fails. The pool keeps its reference; a caller that
    // keeps the object past the pool's life retains it.
    T* get() {
        if (!_free.empty()) {
            T* object = _free.back();
            _free.pop_back();
            _used.push_back(object);  // the free list's reference moves over
            return object;
        }
        if (!_factory) {
            game_log::error("ObjManager", "no factory: nothing to hand out");
            return nullptr;
        }
        T* object = _factory();
        if (object == nullptr) {
            game_log::error("ObjManager", "the factory made nothing");
            return nullptr;
        }
        object->retain();
        _used.push_back(object);
        return object;
    }

    // Gives an object handed out back to the free list; an object the pool does not count as
    // handed out (never handed out, already returned, null) is ignored.
    void remove(T* object) {
        auto found = std::find(_used.begin(), _used.end(), object);
        if (object == nullptr || found == _used.end()) {
            game_log::warn("ObjManager", "remove of an object the pool did not hand out: ignored");
            return;
        }
        _used.erase(found);
        _free.push_back(object);  // the reference moves over
    }

    const std::vector<T*>& getUsed() const { return _used; }
    const std::vector<T*>& getFree() const { return _free; }
    bool isHandedOut(const T* object) const {
        return std::find(_used.begin(), _used.end(), object) != _used.end();
    }

private:
    std::vector<T*> _used;
    std::vector<T*> _free;
    Factory _factory;
};
