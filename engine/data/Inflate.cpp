/*
 * Inflates through a fixed stack buffer, checking the limit before each append, and hands back
 * either the complete output or none.
 */
#include "engine/data/Inflate.h"

#include <zlib.h>

#include <algorithm>

namespace engine {

bool inflateBytes(std::string_view data, InflateFormat format, size_t limit, std::string& out) {
    out.clear();
    z_stream stream{};
    // Adding 16 to the window bits makes zlib expect a gzip header and trailer instead of its own.
    if (inflateInit2(&stream, format == InflateFormat::GZIP ? 16 + MAX_WBITS : MAX_WBITS) != Z_OK) return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(std::min<size_t>(data.size(), UINT32_MAX));
    // avail_in is a 32-bit count, so longer input is cut above and must be reported as a failure
    // below.
    const bool wholeInput = data.size() <= UINT32_MAX;
    char buffer[16384];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        const size_t produced = sizeof buffer - stream.avail_out;
        // With a limit of 20000, a first full buffer of 16384 is kept, and 13616 more would make
        // 30000, so the loop stops.
        if (out.size() + produced > limit) {
            status = Z_MEM_ERROR;
            break;
        }
        out.append(buffer, produced);  // a stream cut short ends with Z_BUF_ERROR
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END || !wholeInput) {
        out.clear();
        return false;
    }
    return true;
}

std::string inflateIfCompressed(const std::string& data, size_t limit) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(data[i]); };
    const bool gzip = data.size() > 2 && byte(0) == 0x1F && byte(1) == 0x8B;
    const bool zlib = data.size() > 2 && byte(0) == 0x78;
    if (!gzip && !zlib) return data;
    std::string out;
    // The result can be ignored because a failure leaves out empty.
    inflateBytes(data, gzip ? InflateFormat::GZIP : InflateFormat::ZLIB, limit, out);
    return out;
}

}  // namespace engine
