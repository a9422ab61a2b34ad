// The goods table is the one table read off the main thread: the login scene's loader thread
// looks goods up, loading the table when it is not loaded yet, while the main thread only waits
// for it. The table file comes through the scrambled-resource reader, as in the game.
#include "config/GoodsTables.h"
#include "support/ConfigTestScope.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>

TEST(ItemTableThreads, LoaderThreadLoadsTheGoodsTableForTheMainThread) {
    salon_test::ConfigTestScope scope;
    // Stored scrambled; a malformed cell makes the loader warn from the worker too.
    scope.writeScrambledTable("configXml/Item.xml", R"(<Row Key="1001" name="Gold Coin" type="0" icon="coin.png"/>
                                                       <Row Key="1002" name="Diamond" type="zero" icon="gem.png"/>)");
    ConfigDataTemplateXml<Item>::Release();

    std::optional<Item> coin;
    const Item* diamond = nullptr;
    std::thread loader([&] {
        coin = ConfigDataTemplateXml<Item>::copy("1001");
        diamond = ConfigDataTemplateXml<Item>::find("1002");
    });
    loader.join();

    ASSERT_TRUE(coin.has_value());
    EXPECT_EQ(coin->icon, "coin.png");
    ASSERT_NE(diamond, nullptr);
    EXPECT_EQ(diamond->type, 0);
    // Loaded once for the current language: the main thread finds the same records.
    EXPECT_EQ(ConfigDataTemplateXml<Item>::find("1002"), diamond);
    EXPECT_EQ(ConfigDataTemplateXml<Item>::size(), 2u);
}
