// The scene registry by game number, the template scene names, the store's product lists,
// the once-per-installation rating prompt and the in-code application table.
#include "Common.h"
#include "CommonTemplate.h"
#include "PLoader.h"
#include "game/login/LoginScreen.h"
#include "game/update/UpdateView.h"

#include "support/ShellFixture.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/UserDefault.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using salon_test::ShellTest;

// Builds a product list as plist text from id and description pairs. An empty id leaves out the
// productID key altogether, which is how a test makes an entry without an id. Nothing is escaped,
// so the texts must not contain XML characters such as & or <.
std::string products(const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string body;
    for (const auto& [id, description] : entries) {
        body += "<dict>";
        if (!id.empty()) body += "<key>productID</key><string>" + id + "</string>";
        body += "<key>productDescription</key><string>" + description + "</string></dict>";
    }
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><array>" + body + "</array></plist>";
}

// Writes a file at a full path, with its folders.
void writeFile(const std::string& path, const std::string& bytes) {
    // The folder is everything before the last slash, so the path needs one; without it the whole
    // path would be taken as the folder. Cached lookups are dropped after the write, so a later
    // read does not rely on what was found before the file existed.
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->createDirectory(path.substr(0, path.rfind('/')));
    ASSERT_TRUE(files->writeStringToFile(bytes, path));
    files->purgeCachedEntries();
}

class SceneRegistryTest : public ShellTest {
protected:
    // A pack file as the scratch folder, searched first, stands in for it.
    void writePackFile(const std::string& relative, const std::string& bytes) {
        writeFile(_scope->scratchPath() + relative, bytes);
    }
    void writePackageProducts(const std::string& plist) { writePackFile("store/productInfo.plist", plist); }
    // Goes to the caches folder rather than the pack, so a test can have both lists present at
    // once and see which one is read.
    void writeCachedProducts(const std::string& plist) {
        writeFile(ZQUtils::getCachesFolderPath("store") + "productInfo.plist", plist);
    }
};

// Numbers are padded to three digits, and some carry a name after them. Going back, only the
// digits right after the P count: P003Box2d gives 3 despite its later 2. No digits give 0, and a
// number too large for an int stops at 2147483647 instead of wrapping.
TEST_F(SceneRegistryTest, GameNamesAndNumbers) {
    EXPECT_EQ(Common::getGameName(2), "P002SelectPet");
    EXPECT_EQ(Common::getGameName(1), "P001Welcome");
    EXPECT_EQ(Common::getGameName(12), "P012");
    EXPECT_EQ(Common::getGameName(GameNumber::Login), "P005");
    EXPECT_EQ(Common::getGameNumber("P001Welcome"), 1);
    EXPECT_EQ(Common::getGameNumber("P003Box2d"), 3);
    EXPECT_EQ(Common::getGameNumber("P014"), 14);
    EXPECT_EQ(Common::getGameNumber(""), 0);
    EXPECT_EQ(Common::getGameNumber("P99999999999999999999"), 2147483647);
}

TEST_F(SceneRegistryTest, ScenesAreRegisteredByTheirNumbers) {
    for (GameNumber number : {GameNumber::Login, GameNumber::Update}) {
        const PLoader* loader = PLoader::getLoader(number);
        ASSERT_NE(loader, nullptr) << static_cast<int>(number);
        EXPECT_EQ(loader->getGameNumber(), number);
        engine::Node* node = loader->getCreateSceneSelector()(nullptr);
        auto* scene = dynamic_cast<PBase*>(node);
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->getGameNumber(), number);
        EXPECT_TRUE(static_cast<bool>(loader->getAsyncLoadSceneSelector()));
    }
    // The chapter scene registers now that every registration is linked: a number of no scene.
    EXPECT_EQ(PLoader::getLoader(99), nullptr) << "no scene has the number 99";
    // Number 1 has a game name, P001Welcome, but no loader: having a name does not mean a scene is
    // registered.
    EXPECT_EQ(PLoader::getLoader(1), nullptr);
}

TEST_F(SceneRegistryTest, TheFirstLoaderOfANumberStays) {
    // The registry hands back the loader's own address, so both loaders are static: a local one
    // would leave a dangling pointer for later tests. The test also needs 901 to stay free of
    // scenes, because a loader registered earlier would win over this one.
    static const PLoader first(
        static_cast<GameNumber>(901), [](void*) { return static_cast<engine::Node*>(nullptr); }, nullptr);
    static const PLoader second(static_cast<GameNumber>(901), nullptr, nullptr);
    EXPECT_EQ(PLoader::getLoader(901), &first);
}

// The scene must give back the very pointer it was made with, not a copy of the value, so the
// caller's data has to outlive the scene's use of it.
TEST_F(SceneRegistryTest, TheEntryDataReachesTheScene) {
    int data = 7;
    auto* scene = dynamic_cast<PBase*>(LoginScreen::createSceneNode(&data));
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getSceneUserData(), &data);
}

TEST_F(SceneRegistryTest, LocalIapIdsAreSortedWithoutDuplicates) {
    // Traced: b, a, b and an entry without an id come out as a||b. The repeated b is merged, the
    // entry without an id is skipped, and an empty list gives an empty text with no separator.
    writePackageProducts(products({{"b", "B"}, {"a", "A"}, {"b", "B again"}, {"", "no id"}}));
    EXPECT_EQ(Common::getLocalIapIdList(), "a||b");
    writePackageProducts(products({}));
    EXPECT_EQ(Common::getLocalIapIdList(), "");
}

TEST_F(SceneRegistryTest, TheCachedProductListWinsButNotForTheLocalIds) {
    writePackageProducts(products({{"pack.1", "Package one"}}));
    EXPECT_EQ(Common::getProductInfoStringByIapId("productDescription", "pack.1"), "Package one");
    // Once a cached list exists it replaces the pack's list as a whole: pack.1 is no longer found,
    // as the two are not merged. An unknown id and a missing key both give an empty text. The
    // local id list still reads the pack alone.
    writeCachedProducts(products({{"cache.1", "Cached one"}}));
    EXPECT_EQ(Common::getProductInfoStringByIapId("productDescription", "cache.1"), "Cached one");
    EXPECT_EQ(Common::getProductInfoStringByIapId("productDescription", "pack.1"), "");
    EXPECT_EQ(Common::getProductInfoStringByIapId("price", "cache.1"), "");
    EXPECT_EQ(Common::getLocalIapIdList(), "pack.1");
}

TEST_F(SceneRegistryTest, ThePackListsTheStoreProductsOfTheOfferAndPackageTables) {
    // No list is written here, so this reads the pack's own. Ids sort as text, not by amount: 330
    // comes before 60 because 3 sorts before 6. A product added to the pack must be added here in
    // its sorted place.
    EXPECT_EQ(Common::getLocalIapIdList(),
              "com.nailsalon.gems.330||com.nailsalon.gems.60||com.nailsalon.gems.700||com.nailsalon.pack.starter||"
              "com.nailsalon.pack.starter.full||com.nailsalon.pack.summer");
}

TEST_F(SceneRegistryTest, TheFirstRatingPromptComesOncePerInstallation) {
    // The second call must send nothing: the first one leaves its mark in first_rate_show, which
    // is kept in the user defaults. The direct jump afterwards ignores that mark and sends its own
    // action.
    Common::showFirstTimeRate();
    Common::showFirstTimeRate();
    EXPECT_EQ(engine::JavaBridge::textsSentFor(22),
              std::vector<std::string>{",,market://details?id=com.ostrel.lacquara,0"});
    EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey("first_rate_show", false));
    Common::directJumpRate();
    EXPECT_EQ(engine::JavaBridge::textsSentFor(1), std::vector<std::string>{"market://details?id=com.ostrel.lacquara"});
}

TEST_F(SceneRegistryTest, TheApplicationTableTakesThePackSettings) {
    EXPECT_EQ(CommonTemplate::valueOf("Google:THIS_APP_ID"), "com.ostrel.lacquara");
    EXPECT_EQ(CommonTemplate::valueOf("Google:THIS_APP_STORE_URL_LONG"),
              "https://play.google.com/store/apps/details?id=com.ostrel.lacquara");
    EXPECT_EQ(CommonTemplate::valueOf("Google:EMAIL_FEEDBACK"),
              "support@ostrel.example|Feedback about Lacquara! (Android) V");
    // The %s must survive in the table's text: only the application name is filled in at this
    // stage.
    EXPECT_NE(CommonTemplate::valueOf("Google:EMAIL_SHARE").find("Here is a link to Lacquara: %s|"), std::string::npos);
    EXPECT_EQ(CommonTemplate::valueOf("Google:NONE"), "");

    // The table is built once per language, so the new settings file goes unnoticed until the
    // language changes. Switching to 2 builds a table afresh, and the store address follows the
    // new package id.
    writePackFile(CommonTemplate::kSettingsFile, R"({"packageId": "org.example.salon"})");
    EXPECT_EQ(CommonTemplate::valueOf("Google:THIS_APP_ID"), "com.ostrel.lacquara") << "built once per language";
    _scope->setLanguage(2);
    EXPECT_EQ(CommonTemplate::valueOf("Google:THIS_APP_ID"), "org.example.salon");
    EXPECT_EQ(CommonTemplate::valueOf("Google:THIS_APP_STORE_URL"), "market://details?id=org.example.salon");
}

// An empty answer to action 105 counts as no id, and only then is action 112's answer used.
TEST_F(SceneRegistryTest, TheDeviceIdFallsBackToTheSecondAction) {
    engine::JavaBridge::setActionAnswer(105, "first-id");
    EXPECT_EQ(Common::getUniqueDeviceIdentifier(), "first-id");
    engine::JavaBridge::setActionAnswer(105, "");
    engine::JavaBridge::setActionAnswer(112, "second-id");
    EXPECT_EQ(Common::getUniqueDeviceIdentifier(), "second-id");
}

// A call without an argument repeats the last position asked for, so the four calls must send two
// equal pairs that differ from each other. Each call sends again, even when the position has not
// changed.
TEST_F(SceneRegistryTest, TheBannerGoesWhereItWasLast) {
    Common::showAds(true);
    Common::showAds();
    Common::showAds(false);
    Common::showAds();
    const std::vector<std::string> sent = engine::JavaBridge::textsSentFor(12);
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0], sent[1]);
    EXPECT_EQ(sent[2], sent[3]);
    EXPECT_NE(sent[0], sent[2]);
    EXPECT_EQ(sent[0].substr(0, 7), "5,-2,-1");
}

}  // namespace
