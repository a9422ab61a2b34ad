/*
 * Funnels assignment and destruction through reset(), while moves and adopt() pass an existing
 * reference on without changing its count.
 */
#pragma once
// Owning smart pointer for Ref objects: retains on copy/assign, releases on reset/destruction.
#include <cstddef>
#include <utility>

namespace engine {

template <typename T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    // Adds a reference of its own: a fresh object with count 1 goes to 2, so one whose first
    // reference should pass to the pointer needs adopt().
    RefPtr(T* object) : _ptr(object) { if (_ptr) _ptr->retain(); }
    RefPtr(const RefPtr& other) : RefPtr(other._ptr) {}
    RefPtr(RefPtr&& other) noexcept : _ptr(std::exchange(other._ptr, nullptr)) {}
    template <typename U>
    RefPtr(const RefPtr<U>& other) : RefPtr(static_cast<T*>(other.get())) {}
    ~RefPtr() { reset(); }

    RefPtr& operator=(const RefPtr& other) { reset(other._ptr); return *this; }
    RefPtr& operator=(RefPtr&& other) noexcept {
        // Without the self test, reset() would drop the object that the pointer is to keep.
        if (this != &other) { reset(); _ptr = std::exchange(other._ptr, nullptr); }
        return *this;
    }
    RefPtr& operator=(T* object) { reset(object); return *this; }

    void reset(T* object = nullptr) {
        // Retain before release, so a reset to the object already held never takes its count to 0.
        if (object) object->retain();
        T* old = std::exchange(_ptr, object);
        if (old) old->release();
    }
    // Takes over a reference the caller already owns (no retain).
    static RefPtr adopt(T* object) { RefPtr p; p._ptr = object; return p; }

    T* get() const { return _ptr; }
    T* operator->() const { return _ptr; }
    T& operator*() const { return *_ptr; }
    explicit operator bool() const { return _ptr != nullptr; }
    operator T*() const { return _ptr; }

private:
    T* _ptr = nullptr;
};

}  // namespace engine
