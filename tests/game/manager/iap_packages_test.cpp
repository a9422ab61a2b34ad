// Which packages are on offer: dated and stage packages, "OpenTime" 0 (no end), none left,
// a stage package without an activation; the activation by a stage's clear.
#include "game/manager/IapManager.h"

#include "config/StoreTables.h"
#include "data/GameData.h"
#include "game/manager/ScheduleManager.h"
#include "support/ChapterSave.h"
#include "support/PlayerStateFixture.h"

#include "engine/base/Clock.h"
#include "engine/data/JsonTree.h"
#include "engine/platform/UserDefault.h"

#include <gtest/gtest.h>

namespace {

using Ids = std::vector<std::string>;
constexpr int64_t kStart = 1767225600;  // 2026-01-01 00:00 UTC, the dated packages' start

// A start such as 2026010100 is a date with its hour, one such as 10101 is a stage. An OpenTime in
// hours limits the offer, and a limit type of 0 leaves the purchases unlimited.
std::string row(const char* key, int start, int openTime, int limitType, int limitTimes) {
    return std::string("<PackageTemplate Key=\"") + key + "\" IapId1=\"com.test." + key +
           "\" PriceType=\"3\" StartTime=\"" + std::to_string(start) + "\" OpenTime=\"" + std::to_string(openTime) +
           "\" LimitType=\"" + std::to_string(limitType) + "\" LimitTimes=\"" + std::to_string(limitTimes) + "\"/>\n";
}

// Works on five fixed packages: 300001, 300002 and 300005 start by date, 300003 and 300004 by
// passing stage 10101.
class IapPackagesTest : public salon_test::PlayerStateTest {
protected:
    void SetUp() override {
        PlayerStateTest::SetUp();
        _scope->writeTable("configXml/PackageTemplate.xml",
                           row("300001", 2026010100, 24, 1, 1) + row("300002", 2026010100, 0, 0, 0) +
                               row("300003", 10101, 48, 1, 2) + row("300004", 10101, 0, 1, 1) +
                               row("300005", 2026010100, 0, 1, 1));
        // The rows loaded before have to go first, then InitData() reads the file just written.
        ConfigDataTemplateXml<PackageTemplate>::Release();
        PackageTemplate::InitData();
    }
    static IapManager& iap() { return *IapManager::getInstance(); }
    static void clockAt(int64_t seconds) { gameData().getSystemData().getScheduleManager()->setServerTime(seconds); }
};

TEST_F(IapPackagesTest, TheOfferFollowsTheDatesTheStagesTheActivationAndThePurchasesLeft) {
    EXPECT_EQ(iap().getCanBuyPackage(), Ids{}) << "no clock, no stage passed";
    // The single purchase allowed is used up, which is why 300005 is in none of the offers below
    // although its date fits.
    iap().setBoughtTimes("300005", 1);
    EXPECT_EQ(iap().getPackageTimes("300005"), 0);
    EXPECT_EQ(iap().getPackageTimes("300003"), 2);

    struct Case {
        const char* what;
        int64_t now;
        Ids expected;
    };
    // The start belongs to the offer and the end does not: 300001 is there at 24 hours less one
    // second and gone at 24 hours. The stage packages are absent because 10101 is not passed yet.
    const Case dated[] = {
        {"an hour before the start", kStart - 3600, {}},
        {"at the start", kStart, {"300001", "300002"}},
        {"the last second of 24 hours", kStart + 24 * 3600 - 1, {"300001", "300002"}},
        {"24 hours on: only OpenTime 0 stays", kStart + 24 * 3600, {"300002"}},
    };
    for (const Case& c : dated) {
        clockAt(c.now);
        EXPECT_EQ(iap().getCanBuyPackage(), c.expected) << c.what;
    }

    chapter_save::stars({{"10101", 3}});
    // 30 hours after the start the 24 hours of 300001 are over, so from here on only the stage
    // packages change the list.
    clockAt(kStart + 30 * 3600);
    EXPECT_EQ(iap().getCanBuyPackage(), (Ids{"300002", "300004"}))
        << "passed, but without an activation the 48-hour package is not on offer";
    // -1 means never activated.
    EXPECT_EQ(iap().getPackageActiviteTime("300003"), -1);

    // The stage's clear stores the present server time as the activation, and the 48 hours of
    // 300003 count from it.
    iap().checkPackageActivite(10101);
    EXPECT_EQ(iap().getPackageActiviteTime("300003"), kStart + 30 * 3600);
    EXPECT_EQ(iap().getNewOpenPackage(), "300004") << "the last package the stage opens";
    EXPECT_EQ(iap().getCanBuyPackage(), (Ids{"300002", "300003", "300004"}));
    iap().checkPackageActivite(10101);
    EXPECT_EQ(iap().getPackageActiviteTime("300003"), kStart + 30 * 3600) << "a second clear keeps the activation";

    // The clock advances in microseconds. The int64_t comes first in the product because 48 * 3600
    // * 1000000 does not fit in 32 bits. The server time moves along, and at exactly 48 hours the
    // offer is over.
    engine::Clock::instance().advance(int64_t(48) * 3600 * 1000000);
    EXPECT_EQ(iap().getCanBuyPackage(), (Ids{"300002", "300004"})) << "48 hours after the activation";
    iap().setBoughtTimes("300004", 1);
    EXPECT_EQ(iap().getCanBuyPackage(), Ids{"300002"}) << "none left";
    // Reading the mark does not clear it, so it is reset explicitly.
    iap().resetNewOpenPackage();
    EXPECT_EQ(iap().getNewOpenPackage(), "");
}

// A restart keeps the package states: the purchases made from the save's "gift_status", the
// stage packages' activations from this device's settings of that player; stored entries that
// are not a stage package's activation are dropped.
TEST_F(IapPackagesTest, ALoginGetsBackTheActivationsAndThePurchasesMade) {
    // Stands for a restart: a new manager knows nothing, so whatever it reports afterwards comes
    // from the given save or the stored settings. A failed ASSERT in here leaves only the lambda,
    // the test itself goes on.
    const auto login = [](const std::string& giftStatus, int code) {
        auto tree = engine::JsonTree::parse(giftStatus);
        ASSERT_TRUE(tree);
        morvaxen::Singleton<IapManager>::getInstance() = std::make_shared<IapManager>();  // a new process
        iap().initPackageStates(tree->root(), code);
    };
    login("{}", 100001);
    // The clock has to be set before the stage's clear, since the activation takes its time from
    // it.
    clockAt(kStart + 3600);
    iap().checkPackageActivite(10101);
    ASSERT_EQ(iap().getPackageActiviteTime("300003"), kStart + 3600);

    // The save holds purchases made, not purchases left: 1 of 2 leaves 1 for 300003, and 1 of 1
    // leaves none for 300005. 999999 has no row in the table.
    login(R"({"300003":1,"300005":1,"999999":1,"300004":-2})", 100001);
    EXPECT_EQ(iap().getPackageActiviteTime("300003"), kStart + 3600) << "the activation kept";
    EXPECT_EQ(iap().getPackageTimes("300003"), 1) << "one of two purchases made";
    EXPECT_EQ(iap().getPackageTimes("300005"), 0);
    EXPECT_EQ(iap().getPackageTimes("300004"), 1) << "a negative count is dropped";
    chapter_save::stars({{"10101", 3}});
    // One hour in, 300001 is still within its 24 hours. Only 300005 is missing, as it is used up.
    EXPECT_EQ(iap().getCanBuyPackage(), (Ids{"300001", "300002", "300003", "300004"}));

    login("{}", 100002);
    EXPECT_EQ(iap().getPackageActiviteTime("300003"), -1) << "another player's activations are not this one's";

    struct Stored {
        const char* text;
        long long expected;  // 300003's activation after the login
    };
    // The text is a list of key:seconds joined by ";". Empty parts are passed over. An entry
    // counts only if the whole value is a number that is not negative and fits, so "12x", an empty
    // value and the 20-digit one are dropped.
    const Stored stored[] = {
        {"300003:7200", 7200},
        {"300003:7200;300004:9", 7200},
        {"300001:7200", -1},        // a dated package has no activation
        {"999999:7200", -1},        // no such package
        {"300003:-5", -1},
        {"300003:12x", -1},
        {"300003:", -1},
        {"300003", -1},
        {"300003:99999999999999999999", -1},
        {";;300003:60;", 60},
    };
    for (const Stored& c : stored) {
        // The settings key ends in the player's code, which keeps the players apart. The text is
        // written before the login because the login is what reads it.
        engine::UserDefault::getInstance()->setStringForKey("packageActivation100003", c.text);
        login("{}", 100003);
        EXPECT_EQ(iap().getPackageActiviteTime("300003"), c.expected) << c.text;
    }
}

}  // namespace
