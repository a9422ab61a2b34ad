// The goods table is the one table read off the main thread: the login scene's loader thread
// looks goods up, loading the table when it is not loaded yet, while the main thread only waits
// for it. The table file comes through the scrambled-resource reader, as in the game.
#include "config/GoodsTables.h"
#include "engine/platform/FileUtils.h"
#include "kit/KXDecryptFileUtils.h"
#include "support/ConfigTestScope.h"
#include "support/ScrambleScratch.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>

TEST(ItemTableThreads, LoaderThreadLoadsTheGoodsTableForTheMainThread) {
    salon_test::ConfigTestScope scope;
    // Stored scrambled; a malformed cell makes the loader warn from the worker too.
    const std::string plain = R"(<XML_TABLE><Row Key="1001" name="Gold Coin" type="0" icon="coin.png"/>
                                            <Row Key="1002" name="Diamond" type="zero" icon="gem.png"/></XML_TABLE>)";
    salon_test::Bytes bytes(plain.begin(), plain.end());
    salon_test::packScrambler().scramble(bytes);
    const std::string folder = scope.scratchPath() + "configXml";
    engine::FileUtils::getInstance()->createDirectory(folder);
    ASSERT_TRUE(engine::FileUtils::getInstance()->writeDataToFile(bytes.data(), bytes.size(), folder + "/Item.xml"));
    struct ReaderInstalled {
        ~ReaderInstalled() { engine::FileUtils::setDelegate(nullptr); }
    } installed;
    ASSERT_TRUE(KXDecryptFileUtils::getInstance()->loadSettings(salon_test::packScrambleSettingsFile()));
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
