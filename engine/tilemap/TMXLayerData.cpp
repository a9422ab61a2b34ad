/*
 * Decodes the contents of a layer's data element into exactly count 32-bit tile values.
 * decodeTileData picks the decoder from the encoding attribute: CSV text, base64 with optional
 * zlib or gzip, or child tile elements when there is no encoding. Failures go through fail, so the
 * caller gets either a full list or an empty one with a reason.
 */
#include "engine/tilemap/TMXLayerData.h"

#include "engine/data/Base64.h"
#include "engine/data/Inflate.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace engine::tmx {

namespace {

bool fail(std::string& error, std::vector<uint32_t>& tiles, const std::string& reason) {
    error = reason;
    tiles.clear();
    return false;
}

bool decodeCsv(const char* text, size_t count, std::vector<uint32_t>& tiles, std::string& error) {
    // A large count with little text must not reserve much: "1,2,3" is 5 characters and allows for
    // 5 / 2 + 1 = 3 ids.
    tiles.reserve(std::min(count, std::strlen(text) / 2 + 1));  // an id and a comma at least
    const char* p = text;
    auto skipSpace = [&] {
        while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
    };
    skipSpace();
    while (*p) {
        if (!std::isdigit(static_cast<unsigned char>(*p))) return fail(error, tiles, "CSV holds something other than tile ids");
        uint64_t value = 0;
        while (std::isdigit(static_cast<unsigned char>(*p))) {
            // value is at most UINT32_MAX before this step, so the product fits in 64 bits and the
            // check after it sees the true number.
            value = value * 10 + static_cast<uint64_t>(*p - '0');
            if (value > UINT32_MAX) return fail(error, tiles, "a CSV tile id beyond 32 bits");
            ++p;
        }
        if (tiles.size() == count) return fail(error, tiles, "more tiles than the layer has cells");
        tiles.push_back(static_cast<uint32_t>(value));
        skipSpace();
        // Each id must be followed by a comma or the end: "1 2" fails here, and "1,,2" fails at
        // the digit test of the next round.
        if (*p == ',') {
            ++p;  // a comma after the last id is harmless
            skipSpace();
        } else if (*p) {
            return fail(error, tiles, "CSV holds something other than tile ids");
        }
    }
    if (tiles.size() != count) return fail(error, tiles, "fewer tiles than the layer has cells");
    return true;
}

bool decodeBase64(const char* text, const char* compression, size_t count, std::vector<uint32_t>& tiles,
                  std::string& error) {
    std::string bytes;
    if (!base64DecodeStrict(text, bytes)) return fail(error, tiles, "broken base64 data");
    const size_t expected = count * 4;
    // An empty compression attribute counts as none here.
    if (compression && *compression) {
        InflateFormat format;
        if (std::strcmp(compression, "zlib") == 0) {
            format = InflateFormat::ZLIB;
        } else if (std::strcmp(compression, "gzip") == 0) {
            format = InflateFormat::GZIP;
        } else {
            return fail(error, tiles, std::string("unsupported compression \"") + compression + "\"");
        }
        std::string inflated;
        // One byte more than expected tells a longer stream from an exact one.
        if (!inflateBytes(bytes, format, expected + 1, inflated))
            return fail(error, tiles, std::string("broken or oversized ") + compression + " data");
        bytes.swap(inflated);
    }
    // Checked for raw and inflated bytes alike; a layer of 100 cells needs 400, and the loop below
    // reads exactly that many.
    if (bytes.size() != expected) return fail(error, tiles, "the data's length does not match the layer's size");
    tiles.resize(count);
    // Built byte by byte, lowest first, so the host's byte order does not matter: 01 00 00 80
    // gives 0x80000001.
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    for (size_t i = 0; i < count; ++i, b += 4)
        tiles[i] = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return true;
}

bool decodeElements(const tinyxml2::XMLElement& data, size_t count, std::vector<uint32_t>& tiles, std::string& error) {
    for (const auto* tile = data.FirstChildElement("tile"); tile; tile = tile->NextSiblingElement("tile")) {
        if (tiles.size() == count) return fail(error, tiles, "more tiles than the layer has cells");
        unsigned int gid = 0;
        const tinyxml2::XMLError read = tile->QueryUnsignedAttribute("gid", &gid);
        // A missing gid leaves the 0 set above, an empty cell; a gid that does not parse is an
        // error.
        if (read != tinyxml2::XML_SUCCESS && read != tinyxml2::XML_NO_ATTRIBUTE)
            return fail(error, tiles, "a <tile> whose gid is not a tile id");
        tiles.push_back(gid);
    }
    if (tiles.size() != count) return fail(error, tiles, "fewer tiles than the layer has cells");
    return true;
}

}  // namespace

bool decodeTileData(const tinyxml2::XMLElement& data, size_t count, std::vector<uint32_t>& tiles, std::string& error) {
    tiles.clear();
    if (data.FirstChildElement("chunk")) return fail(error, tiles, "chunked (infinite map) data is not read");
    const char* encoding = data.Attribute("encoding");
    const char* compression = data.Attribute("compression");
    const char* text = data.GetText();
    // An element without text gives null, which the string functions in the decoders cannot take.
    if (!text) text = "";
    if (!encoding) {
        if (compression) return fail(error, tiles, "compression without an encoding");
        return decodeElements(data, count, tiles, error);
    }
    if (std::strcmp(encoding, "csv") == 0) {
        if (compression) return fail(error, tiles, "compressed CSV");
        return decodeCsv(text, count, tiles, error);
    }
    if (std::strcmp(encoding, "base64") == 0) return decodeBase64(text, compression, count, tiles, error);
    return fail(error, tiles, std::string("unsupported encoding \"") + encoding + "\"");
}

}  // namespace engine::tmx
