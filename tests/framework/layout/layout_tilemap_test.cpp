// Tiled maps in layouts: a "GameMapObjectData" object becomes an engine tiled map made from its
// "FileData" path, with cascading colour and opacity, found by getSubTMXTiledMap, drawn with
// the layout.
#include "framework/layout/ZQLayerJson2x.h"

#include "support/LayoutFixture.h"

#include "engine/base/RefPtr.h"
#include "engine/tilemap/TMXTiledMap.h"

#include <gtest/gtest.h>

#include <string>

using engine::Color4B;
using engine::RefPtr;
using salon_test::pixelNear;

namespace {

using LayoutTileMapTest = salon_test::LayoutTest;

// The sample map's colours (scripts/make_map_art.py).
const Color4B kWall(60, 40, 60, 255), kLightFloor(250, 220, 230, 255), kDarkFloor(235, 190, 210, 255),
    kBrown(140, 90, 50, 255), kCream(250, 240, 200, 255);

TEST_F(LayoutTileMapTest, TheSampleLayoutDrawsItsMap) {
    RefPtr<ZQLayerJson2x> layout(ZQLayerJson2x::create("game/json/salonMap.json"));
    ASSERT_TRUE(layout);
    engine::TMXTiledMap* map = layout->getSubTMXTiledMap("map");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getParent(), layout.get());
    EXPECT_TRUE(map->isCascadeColorEnabled());
    EXPECT_TRUE(map->isCascadeOpacityEnabled());
    EXPECT_EQ(map->getContentSize(), engine::Size(384, 256));
    EXPECT_EQ(map->getPosition(), engine::Vec2(168, 512));
    EXPECT_EQ(map->getProperty("name").asString(), "salon");
    ASSERT_NE(map->getObjectGroup("spots"), nullptr);
    EXPECT_EQ(map->getObjectGroup("spots")->objects.size(), 2u);
    EXPECT_EQ(layout->getSubSprite("map"), nullptr);  // another kind

    RefPtr<engine::Image> drawn = salon_test::renderToImage(layout.get(), 720, 1280);
    // The map's top edge is at 1280 - 512 - 256 from the top; cell (c, r) starts 32 c, 32 r in.
    auto at = [&](int column, int row, int dx, int dy, const Color4B& colour) {
        return pixelNear(*drawn, 168 + 32 * column + dx, 512 + 32 * row + dy, colour);
    };
    EXPECT_TRUE(at(0, 0, 4, 4, kWall));
    EXPECT_TRUE(at(0, 2, 4, 4, kLightFloor));
    EXPECT_TRUE(at(1, 2, 4, 4, kDarkFloor));
    EXPECT_TRUE(at(2, 6, 4, 4, kBrown));  // the left chair: brown left half, cream top-right
    EXPECT_TRUE(at(2, 6, 28, 4, kCream));
    EXPECT_TRUE(at(9, 6, 4, 4, kCream));  // the right one is flipped
    EXPECT_TRUE(at(9, 6, 28, 4, kBrown));
    EXPECT_EQ(salon_test::pixelAt(*drawn, 100, 100).a, 0);
}

TEST_F(LayoutTileMapTest, TheMapTakesTheObjectsOptionsAndKeepsItsChildren) {
    ZQLayerJson2x* layout = ZQLayerJson2x::create(writeLayout("map.json", layoutWith(R"(
        {"Name": "map", "ctype": "GameMapObjectData", "Alpha": 128, "Tag": 5,
         "FileData": {"Path": "game/map/salon_floor.tmx"},
         "Children": [{"Name": "pin", "ctype": "SpriteObjectData", "Position": {"X": 16, "Y": 16}}]})")).c_str());
    ASSERT_NE(layout, nullptr);
    RefPtr<ZQLayerJson2x> hold(layout);
    engine::TMXTiledMap* map = layout->getSubTMXTiledMap("map");
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getTag(), 5);
    EXPECT_EQ(map->getOpacity(), 128);
    ASSERT_NE(layout->getSubNode("pin"), nullptr);
    EXPECT_EQ(layout->getSubNode("pin")->getParent(), map);
    EXPECT_EQ(layout->getSubNode("pin")->getLocalZOrder(), 10);
    // The opacity reaches each layer: the floor at half over black, the wall at half over it.
    RefPtr<engine::Image> drawn = salon_test::renderToImage(layout, 384, 256, engine::Color4F(0, 0, 0, 1));
    EXPECT_TRUE(pixelNear(*drawn, 4, 4, Color4B(30 + 125 / 2, 20 + 110 / 2, 30 + 115 / 2, 255)));
}

}  // namespace
