// Reading TMX maps: every data encoding gives the same tiles; tilesets inline and external;
// properties and object groups; malformed files refused or their bad layer left empty, with
// one error naming the file.
#include "engine/data/Base64.h"
#include "engine/platform/Log.h"
#include "engine/tilemap/TMXReader.h"
#include "engine/tilemap/TMXTiledMap.h"

#include "support/TileMapFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace engine;
using salon_test::imagesNear;

namespace {

// Adds a log check to the tile map fixture, because a map can load without its damaged layer and a
// non-null map alone does not prove a clean read.
class TileMapReaderTest : public salon_test::TileMapTest {
protected:
    size_t errorsNaming(const LogCapture& log, const std::string& file) const {
        // Taken once into a local, so that begin and end belong to the same sequence.
        const auto entries = log.entries();
        return static_cast<size_t>(std::count_if(entries.begin(), entries.end(), [&](const LogEntry& e) {
            // Both must hold: lesser messages and errors that do not name the file are not
            // counted.
            return e.priority == LogPriority::Error && e.text.find(file) != std::string::npos;
        }));
    }
};

// 3 x 2 cells: plain tiles, an empty cell, flipped tiles.
const std::vector<uint32_t> kTiles = {1, 2, 0, 2 | tmx::kFlippedHorizontally,
                                      1 | tmx::kFlippedDiagonally | tmx::kFlippedVertically, 0};

// Writes the same six cells in each form and reads them back through the layer and as a picture,
// so a mistake in one decoder shows as a difference from the known ids or from the first
// encoding's drawing.
TEST_F(TileMapReaderTest, EveryDataEncodingGivesTheSameTiles) {
    // The base64 forms carry four bytes per cell, lowest byte first, compressed or not.
    const std::string bytes = littleEndian(kTiles);
    std::string elements;
    // Flip bits stay in the number here as well, so the reader must take the full unsigned 32 bits
    // and split them later.
    for (uint32_t t : kTiles) elements += "<tile gid=\"" + std::to_string(t) + "\"/>";
    struct Encoding {
        const char* name;
        std::string attributes, text;
    } encodings[] = {
        {"csv", R"(encoding="csv")", csv(kTiles)},
        {"csv_trailing_comma", R"(encoding="csv")", csv(kTiles) + ","},
        {"base64", R"(encoding="base64")", "\n   " + base64Encode(bytes) + "\n  "},
        {"zlib", R"(encoding="base64" compression="zlib")", base64Encode(zlibOf(bytes))},
        {"gzip", R"(encoding="base64" compression="gzip")", base64Encode(gzipOf(bytes))},
        {"xml", "", elements},
    };
    RefPtr<Image> first;
    for (const Encoding& e : encodings) {
        SCOPED_TRACE(e.name);
        // A new capture for each encoding keeps the counts from adding up.
        LogCapture log;
        const std::string file =
            writeFile(std::string(e.name) + ".tmx", mapXml(3, 2, layerXml("tiles", 3, 2, e.attributes, e.text)));
        TMXTiledMap* map = TMXTiledMap::create(file);
        ASSERT_NE(map, nullptr);
        // Needed besides the null check, since an undecodable layer is left empty while the map
        // still loads.
        EXPECT_EQ(errorsNaming(log, file), 0u);
        TMXLayer* layer = map->getLayer("tiles");
        ASSERT_NE(layer, nullptr);
        for (int row = 0; row < 2; ++row) {
            for (int column = 0; column < 3; ++column) {
                // Cells run row by row from the top: column 1 of row 1 is index 1 * 3 + 1 = 4, the
                // tile flipped diagonally and vertically.
                const uint32_t expected = kTiles[static_cast<size_t>(row * 3 + column)];
                uint32_t flags = 0;
                EXPECT_EQ(layer->getTileGIDAt(Vec2(column, row), &flags), tmx::gidOf(expected));
                // The id comes back without its flip bits, so those are compared on their own.
                EXPECT_EQ(flags, expected & tmx::kFlagMask);
            }
        }
        // Two of the six cells are 0, which means no tile.
        EXPECT_EQ(layer->getTileCount(), 4u);
        RefPtr<Image> drawn = salon_test::renderToImage(map, 12, 8);
        if (!first) {
            first = drawn;
        } else {
            EXPECT_TRUE(imagesNear(*drawn, *first));
        }
    }
}

// Covers what is taken over from a well-formed file: sizes, the order of tilesets and layers,
// layer attributes, and a tileset kept in a file of its own in another folder.
TEST_F(TileMapReaderTest, MapSizesLayersAndExternalTilesetsAsTheFileSays) {
    writeFile("sets/outer.tsx", R"(<?xml version="1.0"?>
<tileset name="outer" tilewidth="4" tileheight="4" spacing="2" margin="1">
 <tileoffset x="1" y="2"/>
 <image source="../tiles.png" width="12" height="6"/>
</tileset>)");
    // Id 3 is the first one of the external tileset, so the ground layer can only be filled if
    // that tileset was read.
    const std::string body = layerXml("ground", 5, 3, R"(encoding="csv")", csv(std::vector<uint32_t>(15, 3))) +
                             layerXml("top", 5, 3, R"(encoding="csv")", csv(std::vector<uint32_t>(15, 0)),
                                      R"(opacity="0.5" visible="0" offsetx="3" offsety="4")");
    std::string text = mapXml(5, 3, body);
    // Placed before the first layer and so after the inline tileset, whose two tiles use ids 1 and
    // 2; that is why this one starts at 3.
    text.insert(text.find(" <layer"), R"( <tileset firstgid="3" source="sets/outer.tsx"/>)" "\n");
    TMXTiledMap* map = TMXTiledMap::create(writeFile("sizes.tmx", text));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getMapSize(), Size(5, 3));
    EXPECT_EQ(map->getTileSize(), Size(4, 4));
    // Cells times tile size: 5 x 4 by 3 x 4.
    EXPECT_EQ(map->getContentSize(), Size(20, 12));
    EXPECT_EQ(map->getAnchorPoint(), Vec2::ZERO);
    EXPECT_EQ(map->getMapOrientation(), "orthogonal");
    ASSERT_EQ(map->getTilesets().size(), 2u);
    const TMXTilesetInfo& outer = map->getTilesets()[1];
    EXPECT_EQ(outer.name, "outer");
    EXPECT_EQ(outer.firstGid, 3u);
    EXPECT_EQ(outer.imagePath, "tiles.png");  // relative to the tileset file
    EXPECT_EQ(outer.tileCount, 2u);
    EXPECT_EQ(outer.columns, 2);
    // Tile 1 starts after the margin and one tile with its spacing: 1 + (4 + 2) = 7. The second
    // tile ends at 11, and with the margin that fills the picture's width of 12.
    EXPECT_EQ(outer.rectForLocalId(1), Rect(7, 1, 4, 4));
    EXPECT_EQ(outer.tileOffset, Vec2(1, 2));
    ASSERT_EQ(map->getLayers().size(), 2u);
    EXPECT_EQ(map->getLayers()[0], map->getLayer("ground"));
    EXPECT_EQ(map->getLayers()[0]->getLocalZOrder(), 0);
    // The z order follows the place in the file, so later layers draw over earlier ones.
    EXPECT_EQ(map->getLayers()[1]->getLocalZOrder(), 1);
    TMXLayer* top = map->getLayer("top");
    // 0.5 x 255 = 127.5, rounded up.
    EXPECT_EQ(top->getOpacity(), 128);
    EXPECT_FALSE(top->isVisible());
    EXPECT_EQ(top->getPosition(), Vec2(3, -4));  // the editor's y points down
    EXPECT_EQ(top->getContentSize(), Size(20, 12));
    EXPECT_EQ(map->getLayer("ground")->getTileGIDAt(Vec2(4, 2)), 3u);
    EXPECT_EQ(map->getLayer("none"), nullptr);
}

// Groups do not become nodes of their own here: what they set is folded into the layers inside
// them, opacities by multiplying, offsets by adding, and a hidden group hides its layers.
TEST_F(TileMapReaderTest, GroupLayersPassOnOpacityVisibilityAndOffset) {
    const std::string inner = layerXml("inner", 1, 1, R"(encoding="csv")", "1", R"(opacity="0.5" offsetx="1")");
    const std::string body = R"( <group name="outer" opacity="0.5" offsetx="2" offsety="3">)" "\n" + inner +
                             R"(  <group name="hidden" visible="0">)" "\n" +
                             layerXml("deep", 1, 1, R"(encoding="csv")", "2") + "  </group>\n </group>\n" +
                             layerXml("after", 1, 1, R"(encoding="csv")", "2");
    TMXTiledMap* map = TMXTiledMap::create(writeFile("groups.tmx", mapXml(1, 1, body)));
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->getLayers().size(), 3u);  // file order, groups flattened
    EXPECT_EQ(map->getLayers()[0]->getLayerName(), "inner");
    // 0.5 x 0.5 x 255 = 63.75, rounded to 64.
    EXPECT_EQ(map->getLayers()[0]->getOpacity(), 64);
    // x is 2 from the group plus 1 from the layer; y is the group's 3 with its sign turned.
    EXPECT_EQ(map->getLayers()[0]->getPosition(), Vec2(3, -3));
    EXPECT_TRUE(map->getLayers()[0]->isVisible());
    // The layer has no visible attribute of its own; the inner group hides it, while the outer
    // group's opacity still reaches it.
    EXPECT_FALSE(map->getLayer("deep")->isVisible());
    EXPECT_EQ(map->getLayer("deep")->getOpacity(), 128);
    // This layer follows the closed group, so nothing of the group may carry over.
    EXPECT_EQ(map->getLayer("after")->getOpacity(), 255);
    EXPECT_EQ(map->getLayer("after")->getPosition(), Vec2::ZERO);
}

// Reads typed properties at map, layer, group and object level, then the shapes and rectangles of
// objects, and last checks that none of it leaves a pixel.
TEST_F(TileMapReaderTest, PropertiesAndObjectGroupsAreReadNotDrawn) {
    const std::string body = R"( <properties>
  <property name="title" value="salon"/>
  <property name="level" type="int" value="7"/>
  <property name="speed" type="float" value="1.5"/>
  <property name="open" type="bool" value="true"/>
  <property name="note">two
lines</property>
 </properties>
 <layer name="floor" width="2" height="2">
  <properties><property name="walkable" type="bool" value="false"/></properties>
  <data encoding="csv">0,0,0,0</data>
 </layer>
 <objectgroup name="spots" offsetx="2" offsety="1">
  <properties><property name="kind" value="seats"/></properties>
  <object id="4" name="chair" type="seat" x="1" y="2" width="3" height="1">
   <properties><property name="index" type="int" value="2"/></properties>
  </object>
  <object id="5" name="ring" x="0" y="0" width="2" height="2"><ellipse/></object>
  <object id="6" name="path" x="1" y="1"><polyline points="0,0 3,1 3,3"/></object>
  <object id="7" name="lamp" gid="2" x="4" y="8" width="4" height="4"/>
 </objectgroup>
)";
    TMXTiledMap* map = TMXTiledMap::create(writeFile("props.tmx", mapXml(2, 2, body)));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getProperty("title").asString(), "salon");
    // The type is checked apart from the value, to show that the declared type is applied and the
    // value is not merely kept as text.
    EXPECT_EQ(map->getProperty("level").getType(), Value::Type::INTEGER);
    EXPECT_EQ(map->getProperty("level").asInt(), 7);
    EXPECT_FLOAT_EQ(map->getProperty("speed").asFloat(), 1.5f);
    EXPECT_EQ(map->getProperty("open").getType(), Value::Type::BOOLEAN);
    EXPECT_TRUE(map->getProperty("open").asBool());
    // A property without a value attribute takes the text of its element, line break included.
    EXPECT_EQ(map->getProperty("note").asString(), "two\nlines");
    // An unknown name answers a null value, so callers need not check first.
    EXPECT_TRUE(map->getProperty("absent").isNull());
    EXPECT_EQ(map->getLayer("floor")->getProperty("walkable"), Value(false));

    const TMXObjectGroupInfo* spots = map->getObjectGroup("spots");
    ASSERT_NE(spots, nullptr);
    EXPECT_EQ(spots->properties.at("kind").asString(), "seats");
    ASSERT_EQ(spots->objects.size(), 4u);
    const TMXObjectInfo& chair = spots->objects[0];
    EXPECT_EQ(chair.id, 4);
    EXPECT_EQ(chair.name, "chair");
    EXPECT_EQ(chair.type, "seat");
    EXPECT_EQ(chair.rect, Rect(1, 2, 3, 1));
    EXPECT_EQ(chair.shape, TMXObjectInfo::Shape::RECTANGLE);
    EXPECT_EQ(chair.properties.at("index").asInt(), 2);
    // In the node's space: 8 high, y up, the group's offset added.
    EXPECT_EQ(map->getObjectRect(*spots, chair), Rect(3, 8 - 3 - 1, 3, 1));
    EXPECT_EQ(spots->objects[1].shape, TMXObjectInfo::Shape::ELLIPSE);
    EXPECT_EQ(spots->objects[2].shape, TMXObjectInfo::Shape::POLYLINE);
    // Points stay as written, relative to the object: its own x and y of 1 are not added.
    EXPECT_EQ(spots->objects[2].points, (std::vector<Vec2>{Vec2(0, 0), Vec2(3, 1), Vec2(3, 3)}));
    const TMXObjectInfo& lamp = spots->objects[3];
    EXPECT_EQ(lamp.shape, TMXObjectInfo::Shape::TILE);
    EXPECT_EQ(lamp.gid, 2u);
    // With the offset the bottom is at 8 + 1 = 9 from the top of a map 8 high, hence -1; x is 4 +
    // 2 = 6. The height is not subtracted, as it is for the chair.
    EXPECT_EQ(map->getObjectRect(*spots, lamp), Rect(6, 8 - 9, 4, 4));  // a tile object's y is its bottom
    EXPECT_EQ(map->getObjectGroup("other"), nullptr);

    // Nothing drawn: the layer is empty and objects are not drawn.
    RefPtr<Image> drawn = salon_test::renderToImage(map, 8, 8);
    // The lamp has a tile id and its rectangle reaches into the picture, so a tile object drawn by
    // mistake would show up here.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(salon_test::pixelAt(*drawn, x, y).a, 0) << x << "," << y;
}

// REFUSED means that create returns null; LAYER_EMPTY means that the map loads and only the
// damaged layer has no tiles.
enum class Outcome { REFUSED, LAYER_EMPTY };

// One damaged map and what must come of it. The name also goes into the file name, so each case's
// error can be told from the others.
struct Malformed {
    const char* name;
    std::string text;  // empty: no file at all
    Outcome outcome;
    const char* says;  // a fragment of the error
};

// Damage to the map or its tilesets refuses the whole file, while damage within one layer costs
// only that layer. Each case must report exactly one error that names the file.
TEST_F(TileMapReaderTest, MalformedMapsAreRefusedOrTheirBadLayerLeftEmpty) {
    const std::string good = csv({1, 2, 2, 1});
    // The sound layer after the damaged one shows that reading goes on past the error.
    auto withLayer = [&](const std::string& attributes, const std::string& text) {
        return mapXml(2, 2, layerXml("bad", 2, 2, attributes, text) +
                                layerXml("kept", 2, 2, R"(encoding="csv")", good));
    };
    // Changes the first match only, and the fragment must occur in the text: otherwise find gives
    // npos and replace throws. Hence the long fragments: width="2" height="2" followed by
    // tilewidth picks the map element and not a layer.
    auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const std::string plain = withLayer(R"(encoding="csv")", good);
    // Four cells of four bytes, 16 in all, which is the length the decoded data is measured
    // against.
    const std::string bytes = littleEndian({1, 2, 2, 1});
    std::string cutGzip = gzipOf(bytes);
    // A gzip stream ends in eight bytes of checksum and length. Cutting six leaves the compressed
    // data whole, so the fault shows only if the end of the stream is checked too.
    cutGzip.resize(cutGzip.size() - 6);
    // The tileset has ids 1 and 2, so 3 is the first beyond it, and the flipped 9 must be reported
    // without its flip bit. The short forms hold 12 or 8 of the 16 bytes, the long one 32. Sixteen
    // bytes make 24 base64 characters, and dropping one leaves 23, which is not a multiple of
    // four.
    const Malformed cases[] = {
        {"missing", "", Outcome::REFUSED, "cannot be read"},
        {"not_xml", "<map width=", Outcome::REFUSED, "not an XML document"},
        {"not_a_map", "<tileset/>", Outcome::REFUSED, "not <map>"},
        {"isometric", replaced(plain, "orthogonal", "isometric"), Outcome::REFUSED, "\"isometric\""},
        {"hexagonal", replaced(plain, "orthogonal", "hexagonal"), Outcome::REFUSED, "\"hexagonal\""},
        {"infinite", replaced(plain, R"(infinite="0")", R"(infinite="1")"), Outcome::REFUSED, "infinite"},
        {"zero_wide", replaced(plain, R"(width="2" height="2" tilewidth)", R"(width="0" height="2" tilewidth)"),
         Outcome::REFUSED, "map size"},
        {"too_high", replaced(plain, R"(width="2" height="2" tilewidth)", R"(width="2" height="4097" tilewidth)"),
         Outcome::REFUSED, "map size"},
        {"zero_tile", replaced(plain, R"(tilewidth="4" tileheight="4" infinite)", R"(tilewidth="0" tileheight="4" infinite)"),
         Outcome::REFUSED, "tile size"},
        {"no_picture_file", replaced(plain, "tiles.png", "gone.png"), Outcome::REFUSED, "gone.png"},
        {"no_picture", replaced(plain, R"(<image source="tiles.png" width="12" height="6"/>)", ""), Outcome::REFUSED,
         "no picture"},
        {"picture_outside", replaced(plain, "tiles.png", "../../../etc/passwd"), Outcome::REFUSED, "outside"},
        {"picture_absolute", replaced(plain, "tiles.png", "/etc/passwd"), Outcome::REFUSED, "outside"},
        {"no_tileset_file", replaced(plain, R"(name="test" tilewidth="4" tileheight="4" spacing="2" margin="1">)",
                                     R"(source="none.tsx">)"),
         Outcome::REFUSED, "none.tsx"},
        {"no_firstgid", replaced(plain, R"(firstgid="1")", ""), Outcome::REFUSED, "firstgid"},
        {"gid_beyond", withLayer(R"(encoding="csv")", csv({1, 3, 0, 0})), Outcome::LAYER_EMPTY, "tile id 3"},
        {"flipped_gid_beyond", withLayer(R"(encoding="csv")", csv({1, 9 | tmx::kFlippedHorizontally, 0, 0})),
         Outcome::LAYER_EMPTY, "tile id 9"},
        {"csv_short", withLayer(R"(encoding="csv")", csv({1, 2, 1})), Outcome::LAYER_EMPTY, "fewer tiles"},
        {"csv_long", withLayer(R"(encoding="csv")", csv({1, 2, 1, 2, 1})), Outcome::LAYER_EMPTY, "more tiles"},
        {"csv_word", withLayer(R"(encoding="csv")", "1,2,x,1"), Outcome::LAYER_EMPTY, "CSV"},
        {"csv_huge_id", withLayer(R"(encoding="csv")", "1,2,99999999999,1"), Outcome::LAYER_EMPTY, "32 bits"},
        {"base64_short", withLayer(R"(encoding="base64")", base64Encode(bytes.substr(0, 12))), Outcome::LAYER_EMPTY,
         "length"},
        {"base64_broken", withLayer(R"(encoding="base64")", "AQAA!AAAA"), Outcome::LAYER_EMPTY, "base64"},
        {"base64_cut", withLayer(R"(encoding="base64")", base64Encode(bytes).substr(1)), Outcome::LAYER_EMPTY,
         "base64"},
        {"zlib_broken", withLayer(R"(encoding="base64" compression="zlib")", base64Encode("not a zlib stream")),
         Outcome::LAYER_EMPTY, "zlib"},
        {"zlib_short", withLayer(R"(encoding="base64" compression="zlib")", base64Encode(zlibOf(bytes.substr(0, 8)))),
         Outcome::LAYER_EMPTY, "length"},
        {"zlib_long", withLayer(R"(encoding="base64" compression="zlib")", base64Encode(zlibOf(bytes + bytes))),
         Outcome::LAYER_EMPTY, "zlib"},
        {"gzip_cut", withLayer(R"(encoding="base64" compression="gzip")", base64Encode(cutGzip)),
         Outcome::LAYER_EMPTY, "gzip"},
        {"zstd", withLayer(R"(encoding="base64" compression="zstd")", base64Encode(bytes)), Outcome::LAYER_EMPTY,
         "zstd"},
        {"unknown_encoding", withLayer(R"(encoding="hex")", "01"), Outcome::LAYER_EMPTY, "hex"},
        {"no_data", replaced(plain, R"(<data encoding="csv">)" + good + "</data>", ""), Outcome::LAYER_EMPTY,
         "no <data>"},
        {"layer_too_wide", replaced(plain, R"(<layer name="bad" width="2")", R"(<layer name="bad" width="5000")"),
         Outcome::LAYER_EMPTY, "size"},
    };
    for (const Malformed& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = std::string("bad_") + c.name + ".tmx";
        // Only the missing case has no text; nothing is written for it, so create meets a name
        // without a file.
        if (!c.text.empty()) writeFile(file, c.text);
        // Started after the file is written, so that it covers the loading alone.
        LogCapture log;
        TMXTiledMap* map = TMXTiledMap::create(file);
        // Exactly one: a silent failure and a trail of follow-up errors both fail the test.
        EXPECT_EQ(errorsNaming(log, file), 1u);
        // The last message is printed on failure; the empty check is needed because back() on an
        // empty list is undefined.
        EXPECT_TRUE(log.contains(c.says)) << (log.entries().empty() ? "" : log.entries().back().text);
        if (c.outcome == Outcome::REFUSED) {
            EXPECT_EQ(map, nullptr);
            // There is no map to look into after a refusal.
            continue;
        }
        ASSERT_NE(map, nullptr);
        ASSERT_NE(map->getLayer("bad"), nullptr);
        EXPECT_EQ(map->getLayer("bad")->getTileCount(), 0u);
        EXPECT_EQ(map->getLayer("bad")->getTileGIDAt(Vec2(0, 0)), 0u);
        // Id 1 and the cell are valid in themselves, so the refusal comes from the layer: one left
        // empty cannot be filled later.
        EXPECT_FALSE(map->getLayer("bad")->setTileGID(1, Vec2(0, 0)));
        // All four cells of the sound layer are there.
        EXPECT_EQ(map->getLayer("kept")->getTileCount(), 4u);
    }
}

TEST_F(TileMapReaderTest, TooManyCellsOverAllLayersAreRefused) {
    // Four layers of 1024 x 1024 fill the budget; a fifth goes beyond it. Their data would be
    // read only after the budget check, so none is written.
    std::string body;
    // 1024 x 1024 is 1,048,576 cells, so four layers make 4,194,304 and the fifth brings
    // 5,242,880. No layer is too large by itself; only the sum is.
    for (int i = 0; i < 5; ++i) body += layerXml("l" + std::to_string(i), 1024, 1024, R"(encoding="csv")", "");
    LogCapture log;
    TMXMapInfo info;
    // The text is built twice, once for the pointer and once for the length. Both temporaries live
    // until the call has returned, so the pointer stays valid throughout.
    EXPECT_FALSE(TMXReader::readText(mapXml(1024, 1024, body).data(), mapXml(1024, 1024, body).size(), "big.tmx", info));
    EXPECT_TRUE(log.contains("tile cells"));
    // The refusal must not hand back the layers that were still within the budget.
    EXPECT_TRUE(info.layers.empty());
}

// Works on names alone, so no fixture or files are needed. Each ".." takes one folder off the
// map's own path: from game/map/ two steps reach the top, giving "a.png", and a third is refused.
// An absolute map folder may be climbed to the root and no further, while an absolute or empty
// source is refused whatever the folder.
TEST(TileMapPathTest, NamesInsideAMapStayInItsFolders) {
    struct Case {
        const char* folder;
        const char* source;
        const char* resolved;  // null: refused
    } cases[] = {
        {"game/map/", "tiles.png", "game/map/tiles.png"},
        {"game/map/", "./sets/../tiles.png", "game/map/tiles.png"},
        {"game/map/", "../ui/a.png", "game/ui/a.png"},
        {"game/map/", "../../a.png", "a.png"},
        {"game/map/", "../../../a.png", nullptr},
        {"", "a/b.png", "a/b.png"},
        {"", "../a.png", nullptr},
        {"game/map/", "/etc/passwd", nullptr},
        {"/tmp/x/", "../y.png", "/tmp/y.png"},
        {"/tmp/x/", "../../../y.png", nullptr},
        {"game/map/", "", nullptr},
    };
    for (const Case& c : cases) {
        std::string out;
        const bool ok = TMXReader::resolvePath(c.folder, c.source, out);
        EXPECT_EQ(ok, c.resolved != nullptr) << c.folder << " + " << c.source;
        // The output is compared only on success; after a refusal its content is left open.
        if (c.resolved) {
            EXPECT_EQ(out, c.resolved) << c.folder << " + " << c.source;
        }
    }
}

}  // namespace
