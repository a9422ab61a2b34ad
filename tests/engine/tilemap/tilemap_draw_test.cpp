// Drawing tiled maps: flips read back as the map editor shows them, layers in file order,
// one command per layer and tileset, opacity and visibility, tiles changed after loading.
#include "engine/renderer/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/tilemap/TMXTiledMap.h"

#include "support/TileMapFixture.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

using namespace engine;
using salon_test::pixelNear;

namespace {

using TileMapDrawTest = salon_test::TileMapTest;

constexpr uint32_t H = tmx::kFlippedHorizontally, V = tmx::kFlippedVertically, D = tmx::kFlippedDiagonally;

TEST_F(TileMapDrawTest, FlipBitsTurnTilesTheEditorsWay) {
    // gid 1 is red | green over blue | white; each cell shows its four quarters.
    struct Flip {
        const char* name;
        uint32_t flags;
        Color4B topLeft, topRight, bottomLeft, bottomRight;
    } flips[] = {
        {"none", 0, kRed, kGreen, kBlue, kWhite},
        {"horizontal", H, kGreen, kRed, kWhite, kBlue},
        {"vertical", V, kBlue, kWhite, kRed, kGreen},
        {"diagonal", D, kRed, kBlue, kGreen, kWhite},
        {"quarter_turn_clockwise", H | D, kBlue, kRed, kWhite, kGreen},
        {"quarter_turn_anticlockwise", V | D, kGreen, kWhite, kRed, kBlue},
        {"half_turn", H | V, kWhite, kBlue, kGreen, kRed},
    };
    const int count = static_cast<int>(std::size(flips));
    std::vector<uint32_t> tiles;
    for (const Flip& f : flips) tiles.push_back(1 | f.flags);
    TMXTiledMap* map = TMXTiledMap::create(
        writeFile("flips.tmx", mapXml(count, 1, layerXml("flips", count, 1, R"(encoding="csv")", csv(tiles)))));
    ASSERT_NE(map, nullptr);
    RefPtr<Image> drawn = salon_test::renderToImage(map, count * 4, 4);
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(flips[i].name);
        const int left = i * 4;
        EXPECT_TRUE(pixelNear(*drawn, left, 0, flips[i].topLeft));
        EXPECT_TRUE(pixelNear(*drawn, left + 3, 0, flips[i].topRight));
        EXPECT_TRUE(pixelNear(*drawn, left, 3, flips[i].bottomLeft));
        EXPECT_TRUE(pixelNear(*drawn, left + 3, 3, flips[i].bottomRight));
    }
}

TEST_F(TileMapDrawTest, LayersDrawInFileOrderRowZeroAtTheTop) {
    // Layer "under" is yellow everywhere; "over" puts gid 1 in the top-right cell only.
    const std::string body = layerXml("under", 2, 2, R"(encoding="csv")", csv({2, 2, 2, 2})) +
                             layerXml("over", 2, 2, R"(encoding="csv")", csv({0, 1, 0, 0}));
    TMXTiledMap* map = TMXTiledMap::create(writeFile("order.tmx", mapXml(2, 2, body)));
    ASSERT_NE(map, nullptr);
    RefPtr<Image> drawn = salon_test::renderToImage(map, 8, 8);
    EXPECT_TRUE(pixelNear(*drawn, 4, 0, kRed));
    EXPECT_TRUE(pixelNear(*drawn, 7, 3, kWhite));
    for (const auto& [x, y] : {std::pair{0, 0}, {3, 3}, {0, 4}, {7, 7}}) EXPECT_TRUE(pixelNear(*drawn, x, y, kYellow));
    // The tile rows match the cells the layer reports.
    EXPECT_EQ(map->getLayer("over")->getPositionAt(Vec2(1, 0)), Vec2(4, 4));
}

TEST_F(TileMapDrawTest, OneCommandPerLayerAndTileset) {
    // 32 x 32 cells: "a" all from the first tileset, "b" half from each of two.
    std::vector<uint32_t> first(32 * 32, 2), mixed;
    for (int i = 0; i < 32 * 32; ++i) mixed.push_back(i % 2 ? 3 : 1);
    std::string text = mapXml(32, 32, layerXml("a", 32, 32, R"(encoding="csv")", csv(first)) +
                                          layerXml("b", 32, 32, R"(encoding="csv")", csv(mixed)));
    images.writePng("other.png", 4, 4, kBlue);
    text.insert(text.find(" <layer"), R"( <tileset firstgid="3" name="other" tilewidth="4" tileheight="4">
  <image source="other.png" width="4" height="4"/>
 </tileset>
)");
    TMXTiledMap* map = TMXTiledMap::create(writeFile("batches.tmx", text));
    ASSERT_NE(map, nullptr);
    {
        Renderer queue;
        map->visit(&queue, Mat4::IDENTITY, Node::FLAGS_TRANSFORM_DIRTY);
        EXPECT_EQ(queue.getQueuedCommandCount(), 3u);  // a: first; b: first, other
    }
    renderer()->clearDrawStats();
    RefPtr<Image> drawn = salon_test::renderToImage(map, 128, 128);
    EXPECT_LE(renderer()->getDrawnBatches(), 3u);  // a and b's first may join
    EXPECT_EQ(renderer()->getDrawnVertices(), 2u * 32 * 32 * 4);
    EXPECT_TRUE(pixelNear(*drawn, 0, 0, kRed));   // b's odd cells over a
    EXPECT_TRUE(pixelNear(*drawn, 4, 0, kBlue));  // b's even cells, the other tileset
}

TEST_F(TileMapDrawTest, OpacityVisibilityAndColourTintTheTiles) {
    const std::string body = layerXml("half", 1, 1, R"(encoding="csv")", "2", R"(opacity="0.5")") +
                             layerXml("hidden", 1, 1, R"(encoding="csv")", "1", R"(visible="0")");
    TMXTiledMap* map = TMXTiledMap::create(writeFile("alpha.tmx", mapXml(1, 1, body)));
    ASSERT_NE(map, nullptr);
    const Color4F black(0, 0, 0, 1);
    EXPECT_TRUE(pixelNear(*salon_test::renderToImage(map, 4, 4, black), 1, 1, Color4B(128, 128, 0, 255)));
    map->getLayer("hidden")->setVisible(true);
    EXPECT_TRUE(pixelNear(*salon_test::renderToImage(map, 4, 4, black), 0, 0, kRed));
    map->getLayer("hidden")->setVisible(false);
    // The map cascades (as layouts make it): its opacity and colour reach the layers.
    map->setCascadeOpacityEnabled(true);
    map->setCascadeColorEnabled(true);
    map->setOpacity(0);
    EXPECT_TRUE(pixelNear(*salon_test::renderToImage(map, 4, 4, black), 1, 1, Color4B(0, 0, 0, 255)));
    map->setOpacity(255);
    map->setColor(Color3B(255, 0, 0));
    EXPECT_TRUE(pixelNear(*salon_test::renderToImage(map, 4, 4, black), 1, 1, Color4B(128, 0, 0, 255)));
}

TEST_F(TileMapDrawTest, TilesSetAfterLoadingAreDrawn) {
    TMXTiledMap* map =
        TMXTiledMap::create(writeFile("set.tmx", mapXml(2, 1, layerXml("l", 2, 1, R"(encoding="csv")", "0,2"))));
    ASSERT_NE(map, nullptr);
    TMXLayer* layer = map->getLayer("l");
    EXPECT_TRUE(pixelNear(*salon_test::renderToImage(map, 8, 4), 4, 0, kYellow));
    EXPECT_TRUE(layer->setTileGID(1, Vec2(0, 0), H));
    EXPECT_TRUE(layer->setTileGID(0, Vec2(1, 0)));
    EXPECT_FALSE(layer->setTileGID(3, Vec2(1, 0)));  // no tileset has it
    EXPECT_FALSE(layer->setTileGID(1, Vec2(2, 0)));  // outside the layer
    RefPtr<Image> drawn = salon_test::renderToImage(map, 8, 4);
    EXPECT_TRUE(pixelNear(*drawn, 0, 0, kGreen));
    EXPECT_EQ(salon_test::pixelAt(*drawn, 5, 0).a, 0);
    uint32_t flags = 0;
    EXPECT_EQ(layer->getTileGIDAt(Vec2(0, 0), &flags), 1u);
    EXPECT_EQ(flags, H);
}

}  // namespace
