/*
 * Prepares what a tiled-map test loads: a tileset picture drawn pixel by pixel, and map text put
 * together from strings. A test encodes tile ids with csv(), or with littleEndian() and optionally
 * a compressor, wraps them with layerXml(), passes that as the body of mapXml() and saves the
 * result with writeFile(). The picture and the tileset element in mapXml() describe the same
 * layout, so they must change together.
 */
#include "support/TileMapFixture.h"

#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Image.h"

#include <zlib.h>

#include <cstring>
#include <sstream>

namespace salon_test {

using engine::Color4B;

const Color4B TileMapTest::kRed(255, 0, 0, 255), TileMapTest::kGreen(0, 255, 0, 255),
    TileMapTest::kBlue(0, 0, 255, 255), TileMapTest::kWhite(255, 255, 255, 255), TileMapTest::kYellow(255, 255, 0, 255);

void TileMapTest::SetUp() {
    GLNodeTest::SetUp();
    // Width is margin 1, tile 4, spacing 2, tile 4, margin 1, which makes 12; height is 1 + 4 + 1
    // = 6.
    const int width = 12, height = 6;
    std::vector<unsigned char> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Magenta stays wherever neither tile covers the pixel. For example (3, 1) is in the
            // first tile, right but not bottom, so it turns green; (5, 1) lies in the spacing and
            // stays magenta.
            Color4B c(255, 0, 255, 255);
            if (y >= 1 && y < 5 && x >= 1 && x < 5) {
                const bool right = x >= 3, bottom = y >= 3;
                c = bottom ? (right ? kWhite : kBlue) : (right ? kGreen : kRed);
            } else if (y >= 1 && y < 5 && x >= 7 && x < 11) {
                c = kYellow;
            }
            pixels.insert(pixels.end(), {c.r, c.g, c.b, c.a});
        }
    }
    engine::RefPtr<engine::Image> image = engine::RefPtr<engine::Image>::adopt(new engine::Image());
    image->initWithRawData(pixels.data(), pixels.size(), width, height);
    image->saveToFile(images.path() + "/tiles.png", false);
    // Drops remembered file lookups, so that one made earlier cannot hide the new picture.
    engine::FileUtils::getInstance()->purgeCachedEntries();
}

std::string TileMapTest::writeFile(const std::string& name, const std::string& text) const {
    const std::string full = images.path() + "/" + name;
    auto* files = engine::FileUtils::getInstance();
    files->createDirectory(full.substr(0, full.rfind('/')));
    files->writeStringToFile(text, full);
    files->purgeCachedEntries();
    return name;
}

// The body and attributes go in as they are, without XML escaping, so callers pass finished
// markup. The body follows the tileset.
std::string TileMapTest::mapXml(int width, int height, const std::string& body, const std::string& attributes) {
    std::ostringstream out;
    out << R"(<?xml version="1.0" encoding="UTF-8"?>)" << "\n"
        << R"(<map version="1.10" orientation="orthogonal" renderorder="right-down" width=")" << width
        << R"(" height=")" << height << R"(" tilewidth="4" tileheight="4" infinite="0" )" << attributes << ">\n"
        << R"( <tileset firstgid="1" name="test" tilewidth="4" tileheight="4" spacing="2" margin="1">)" << "\n"
        << R"(  <image source="tiles.png" width="12" height="6"/>)" << "\n </tileset>\n"
        << body << "</map>\n";
    return out.str();
}

std::string TileMapTest::layerXml(const std::string& name, int width, int height, const std::string& dataAttributes,
                                  const std::string& dataText, const std::string& layerAttributes) {
    std::ostringstream out;
    out << R"( <layer name=")" << name << R"(" width=")" << width << R"(" height=")" << height << "\" "
        << layerAttributes << ">\n  <data " << dataAttributes << ">" << dataText << "</data>\n </layer>\n";
    return out.str();
}

std::string TileMapTest::csv(const std::vector<uint32_t>& tiles) {
    std::string out = "\n";
    // One id per line, with a comma after each but the last: {1, 2} gives "\n1,\n2\n", and an
    // empty list gives just "\n".
    for (size_t i = 0; i < tiles.size(); ++i) out += std::to_string(tiles[i]) + (i + 1 < tiles.size() ? ",\n" : "\n");
    return out;
}

std::string TileMapTest::littleEndian(const std::vector<uint32_t>& tiles) {
    std::string out;
    for (uint32_t t : tiles)
        for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((t >> shift) & 0xFF));
    return out;
}

namespace {
std::string deflated(const std::string& bytes, int windowBits) {
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // deflateBound is the upper limit for this stream's settings, so the single Z_FINISH call
    // below has room to finish.
    std::string out(deflateBound(&stream, bytes.size()) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    // Cuts the buffer down to the bytes really written, as zero padding would otherwise follow the
    // stream.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}
}  // namespace

// The window bits choose the wrapper: 15 gives a zlib header, and adding 16 gives a gzip one.
std::string TileMapTest::zlibOf(const std::string& bytes) { return deflated(bytes, MAX_WBITS); }
std::string TileMapTest::gzipOf(const std::string& bytes) { return deflated(bytes, 16 + MAX_WBITS); }

}  // namespace salon_test
