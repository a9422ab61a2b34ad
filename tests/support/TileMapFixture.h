#pragma once
// Tiled-map tests: a GL node test whose file searches start in a scratch folder (ImageFolder)
// holding a small tileset picture and the map files a test writes.
//
// The picture "tiles.png" (12 x 6) has a margin of 1 and a spacing of 2 pixels (magenta, so a
// wrong tile rectangle shows) around two 4 x 4 tiles: gid 1 has four 2 x 2 quarters, red
// top-left, green top-right, blue bottom-left, white bottom-right; gid 2 is yellow.
#include "support/GLTest.h"
#include "support/ImageFolder.h"

#include "engine/base/Types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace salon_test {

class TileMapTest : public GLNodeTest {
protected:
    static const engine::Color4B kRed, kGreen, kBlue, kWhite, kYellow;

    void SetUp() override;

    // Writes the text under the scratch folder; the name to load it by.
    std::string writeFile(const std::string& name, const std::string& text) const;
    // A map of width x height cells of 4 x 4 pixels with the inline tileset of "tiles.png"
    // (firstgid 1), then body (layers, object groups); attributes go on <map>.
    static std::string mapXml(int width, int height, const std::string& body, const std::string& attributes = "");
    // A <layer> of the map's size with the data element's attributes and text.
    static std::string layerXml(const std::string& name, int width, int height, const std::string& dataAttributes,
                                const std::string& dataText, const std::string& layerAttributes = "");

    // Encodings of tile ids.
    static std::string csv(const std::vector<uint32_t>& tiles);
    static std::string littleEndian(const std::vector<uint32_t>& tiles);
    static std::string zlibOf(const std::string& bytes);
    static std::string gzipOf(const std::string& bytes);

    ImageFolder images;
};

}  // namespace salon_test
