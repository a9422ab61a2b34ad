#pragma once
// Owned bytes with a size. Move-only; an empty Data has null bytes and size 0.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>

namespace engine {

// Appends a value's bytes to a key or record (trivially copyable values only).
template <typename T>
void appendBytes(std::string& to, const T& value) {
    static_assert(std::is_trivially_copyable<T>::value, "only a trivially copyable value has bytes to append");
    to.append(reinterpret_cast<const char*>(&value), sizeof value);
}

class Data {
public:
    Data() = default;
    Data(const void* bytes, size_t size) { copy(bytes, size); }
    explicit Data(const std::string& text) { copy(text.data(), text.size()); }
    Data(const Data&) = delete;
    Data& operator=(const Data&) = delete;
    Data(Data&& other) noexcept : _bytes(std::exchange(other._bytes, nullptr)), _size(std::exchange(other._size, 0)) {}
    Data& operator=(Data&& other) noexcept {
        if (this != &other) {
            clear();
            _bytes = std::exchange(other._bytes, nullptr);
            _size = std::exchange(other._size, 0);
        }
        return *this;
    }
    ~Data() { clear(); }

    uint8_t* getBytes() { return _bytes; }
    const uint8_t* getBytes() const { return _bytes; }
    size_t getSize() const { return _size; }
    bool isNull() const { return _bytes == nullptr || _size == 0; }
    std::string toString() const { return _bytes ? std::string(reinterpret_cast<const char*>(_bytes), _size) : std::string(); }

    // Copies the bytes.
    void copy(const void* bytes, size_t size) {
        clear();
        if (!bytes || size == 0) return;
        _bytes = static_cast<uint8_t*>(std::malloc(size));
        if (!_bytes) return;
        std::memcpy(_bytes, bytes, size);
        _size = size;
    }
    // Takes ownership of a malloc'd buffer.
    void fastSet(uint8_t* bytes, size_t size) {
        clear();
        _bytes = bytes;
        _size = bytes ? size : 0;
    }
    // Gives up ownership of the malloc'd buffer.
    uint8_t* takeBuffer(size_t* size = nullptr) {
        if (size) *size = _size;
        _size = 0;
        return std::exchange(_bytes, nullptr);
    }
    // Shortens to newSize bytes in place, without copying; larger sizes are ignored.
    void shrink(size_t newSize) {
        if (newSize >= _size) return;
        if (newSize == 0) { clear(); return; }
        _size = newSize;
    }
    // Allocates size zeroed bytes.
    void resize(size_t size) {
        clear();
        if (size == 0) return;
        _bytes = static_cast<uint8_t*>(std::calloc(size, 1));
        if (_bytes) _size = size;
    }
    void clear() {
        std::free(_bytes);
        _bytes = nullptr;
        _size = 0;
    }

private:
    uint8_t* _bytes = nullptr;
    size_t _size = 0;
};

}  // namespace engine
