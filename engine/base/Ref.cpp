/*
 * Counts references atomically and deletes an object when its last reference goes. autorelease()
 * puts a release off: it records the object in the innermost pool of a stack, and that pool's
 * clear() releases it once for each time it was added. The stack has no lock and belongs to the
 * main thread.
 */
#include "engine/base/Ref.h"

#include "engine/base/Macros.h"

#include <algorithm>

namespace engine {

namespace {
// Pool stack of the main thread; the bottom entry is the frame pool.
std::vector<AutoreleasePool*>& poolStack() {
    static std::vector<AutoreleasePool*> stack;
    return stack;
}
}  // namespace

Ref::~Ref() {
    // Holders of the flag share its ownership, so they can still read it once the object is gone.
    if (_alive) *_alive = false;
}

const std::shared_ptr<bool>& Ref::getAliveFlag() const {
    if (!_alive) _alive = std::make_shared<bool>(true);
    return _alive;
}

void Ref::retain() {
    ENGINE_ASSERT(getReferenceCount() > 0, "retain of a released object");
    _referenceCount.fetch_add(1, std::memory_order_relaxed);
}

void Ref::release() {
    // Only the thread that takes the count from 1 to 0 deletes; acquire-release order lets it see
    // what other threads wrote before their own release.
    const unsigned int before = _referenceCount.fetch_sub(1, std::memory_order_acq_rel);
    ENGINE_ASSERT(before > 0, "release of a released object");
    if (before == 1) delete this;
}

Ref* Ref::autorelease() {
    ENGINE_ASSERT(isMainThread(), "autorelease off the main thread");
    AutoreleasePool::current().addObject(this);
    return this;
}

AutoreleasePool::AutoreleasePool() {
    ENGINE_ASSERT_MAIN_THREAD();
    _objects.reserve(64);
    poolStack().push_back(this);
}

AutoreleasePool::~AutoreleasePool() {
    clear();
    auto& stack = poolStack();
    // Searched for, not popped, so a pool that is not the innermost can go too.
    auto it = std::find(stack.begin(), stack.end(), this);
    if (it != stack.end()) stack.erase(it);
}

void AutoreleasePool::addObject(Ref* object) { _objects.push_back(object); }

void AutoreleasePool::clear() {
    // Releasing can destroy objects whose destructors autorelease more: loop until empty.
    while (!_objects.empty()) {
        std::vector<Ref*> batch;
        batch.swap(_objects);
        for (Ref* object : batch) object->release();
    }
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(_objects.begin(), _objects.end(), object) != _objects.end();
}

AutoreleasePool& AutoreleasePool::current() {
    auto& stack = poolStack();
    if (stack.empty()) {
        // The constructor pushes the new pool on the stack, which makes back() valid below.
        static AutoreleasePool* framePool = new AutoreleasePool();  // lives for the process
        (void)framePool;
    }
    return *stack.back();
}

}  // namespace engine
