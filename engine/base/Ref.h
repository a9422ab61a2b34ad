#pragma once
// Reference-counted base object.
//
// A new Ref has a count of 1. Objects made by a static create() are autoreleased: the
// current autorelease pool releases them once at the end of the frame, so whoever keeps one
// must retain it (or hold it in a Vector or RefPtr). Counts are atomic: worker threads may
// retain and release shared objects (textures, skeleton data), but only the main thread may
// autorelease.
#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    void release();
    Ref* autorelease();
    unsigned int getReferenceCount() const { return _referenceCount.load(std::memory_order_acquire); }

    // The flag that weak references (WeakRef.h) share: true until the object is destroyed.
    // Made on first use. Main thread only.
    const std::shared_ptr<bool>& getAliveFlag() const;

protected:
    Ref() = default;

private:
    std::atomic<unsigned int> _referenceCount{1};
    mutable std::shared_ptr<bool> _alive;
};

// A pool of pending releases. The director drains the frame pool at the end of every frame;
// a scope may push its own pool (RAII) to release its temporaries early. Main thread only.
class AutoreleasePool {
public:
    AutoreleasePool();
    ~AutoreleasePool();
    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;

    void addObject(Ref* object);
    // Releases every object once (objects autoreleased meanwhile are released too).
    void clear();
    bool contains(const Ref* object) const;
    size_t size() const { return _objects.size(); }

    // The innermost pool; the frame pool when no scope pushed one.
    static AutoreleasePool& current();

private:
    std::vector<Ref*> _objects;
};

// Autoreleases a new object and answers it: `return autoreleased(new Foo(args))`.
template <typename T>
T* autoreleased(T* object) {
    object->autorelease();
    return object;
}

// Helper for two-phase creation: `return engine::createWith<Foo>(args...)` runs
// `new Foo`, `init(args...)`, autorelease; null when init fails.
template <typename T, typename... Args>
T* createWith(Args&&... args) {
    T* object = new T();
    if (object->init(static_cast<Args&&>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

// The same for an initialiser other than init():
//   return engine::createWithInit<Foo>([&](Foo* foo) { return foo->initWithFile(name); });
template <typename T, typename Init>
T* createWithInit(Init&& init) {
    T* object = new T();
    if (init(object)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

}  // namespace engine
