/*
 * Wraps a std::vector of raw pointers and keeps one reference count per occupied slot. Methods
 * that add a pointer retain it, those that remove one release it, and moves and swaps carry the
 * counts along with the pointers. Null is refused on entry, so the release loops need no check.
 */
#pragma once
// A vector of Ref pointers that retains its elements while they are in it.
#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <vector>

namespace engine {

template <typename T>
class Vector {
    // Checks only that T is a pointer; the pointee must also offer retain() and release(), which
    // the methods call.
    static_assert(std::is_pointer<T>::value, "engine::Vector holds Ref pointers");

public:
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;
    using reverse_iterator = typename std::vector<T>::reverse_iterator;
    using const_reverse_iterator = typename std::vector<T>::const_reverse_iterator;

    Vector() = default;
    explicit Vector(size_t capacity) { _data.reserve(capacity); }
    Vector(const Vector& other) : _data(other._data) { retainAll(); }
    // The counts travel with the pointers, so nothing is retained or released. The source is
    // cleared explicitly, as a moved-from std::vector has no guaranteed content.
    Vector(Vector&& other) noexcept : _data(std::move(other._data)) { other._data.clear(); }
    ~Vector() { clear(); }

    // The new elements are retained before the old ones are released with the temporary, so an
    // object in both vectors never drops to zero in between.
    Vector& operator=(const Vector& other) {
        if (this != &other) {
            Vector copy(other);
            swap(copy);
        }
        return *this;
    }
    Vector& operator=(Vector&& other) noexcept {
        if (this != &other) {
            clear();
            _data = std::move(other._data);
            other._data.clear();
        }
        return *this;
    }
    void swap(Vector& other) noexcept { _data.swap(other._data); }

    // Reordering through mutable iterators is fine, but storing another pointer through them
    // bypasses the counts; replace() does that properly.
    iterator begin() { return _data.begin(); }
    iterator end() { return _data.end(); }
    const_iterator begin() const { return _data.begin(); }
    const_iterator end() const { return _data.end(); }
    reverse_iterator rbegin() { return _data.rbegin(); }
    reverse_iterator rend() { return _data.rend(); }
    const_reverse_iterator rbegin() const { return _data.rbegin(); }
    const_reverse_iterator rend() const { return _data.rend(); }

    size_t size() const { return _data.size(); }
    bool empty() const { return _data.empty(); }
    void reserve(size_t n) { _data.reserve(n); }
    size_t capacity() const { return _data.capacity(); }

    // Throws std::out_of_range for a bad index, while operator[] does not check. Neither retains
    // what it returns.
    T at(size_t index) const { return _data.at(index); }
    T operator[](size_t index) const { return _data[index]; }
    T front() const { return _data.front(); }
    T back() const { return _data.back(); }
    const std::vector<T>& data() const { return _data; }

    // Index of the object, or -1.
    ptrdiff_t getIndex(T object) const {
        auto it = std::find(_data.begin(), _data.end(), object);
        return it == _data.end() ? -1 : it - _data.begin();
    }
    bool contains(T object) const { return getIndex(object) >= 0; }

    void pushBack(T object) {
        if (!object) return;
        object->retain();
        _data.push_back(object);
    }
    void pushBack(const Vector& other) {
        for (T object : other._data) pushBack(object);
    }
    // An index past the end appends: with 3 elements, index 10 inserts at 3.
    void insert(size_t index, T object) {
        if (!object) return;
        object->retain();
        _data.insert(_data.begin() + static_cast<ptrdiff_t>(std::min(index, _data.size())), object);
    }
    void popBack() {
        if (_data.empty()) return;
        // The slot goes before the release, which may destroy the object, so the vector never
        // holds a dangling pointer.
        T last = _data.back();
        _data.pop_back();
        last->release();
    }
    // Removes the first occurrence (or all of them).
    void eraseObject(T object, bool removeAll = false) {
        for (auto it = _data.begin(); it != _data.end();) {
            if (*it == object) {
                it = _data.erase(it);
                // One release per removed slot, matching the retain each insertion made.
                object->release();
                if (!removeAll) return;
            } else {
                ++it;
            }
        }
    }
    // The position must point at an element, not at end().
    iterator erase(iterator position) {
        T object = *position;
        auto next = _data.erase(position);
        object->release();
        return next;
    }
    void erase(size_t index) {
        if (index < _data.size()) erase(_data.begin() + static_cast<ptrdiff_t>(index));
    }
    void replace(size_t index, T object) {
        if (index >= _data.size() || !object) return;
        // Retaining first keeps the object alive when it replaces itself and this slot holds its
        // last reference.
        object->retain();
        T old = _data[index];
        _data[index] = object;
        old->release();
    }
    void reverse() { std::reverse(_data.begin(), _data.end()); }
    // The elements are moved to a local vector first, so code run by a destructor finds this one
    // already empty and cannot disturb the loop.
    void clear() {
        std::vector<T> old;
        old.swap(_data);
        for (T object : old) object->release();
    }

private:
    void retainAll() {
        for (T object : _data) object->retain();
    }

    std::vector<T> _data;
};

}  // namespace engine
