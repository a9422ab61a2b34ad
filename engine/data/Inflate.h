#pragma once
// Inflating zlib and gzip streams (zlib's inflate), bounded: outside data never makes the
// output grow past the limit the caller names.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

enum class InflateFormat {
    ZLIB,  // RFC 1950 (deflate with the two-byte zlib header)
    GZIP,  // RFC 1952
};

// True with the whole stream inflated into out. False (out empty) when the stream is broken,
// ends early, or would give more than limit bytes.
bool inflateBytes(std::string_view data, InflateFormat format, size_t limit, std::string& out);

// The bytes of gzip or zlib data (told apart by their first bytes), or the data itself when it
// is neither; empty when it does not inflate within the limit.
std::string inflateIfCompressed(const std::string& data, size_t limit);

}  // namespace engine
