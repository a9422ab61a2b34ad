// Mall offers, packages and their sale windows, contests and their phases and bars, against
// the sample pack.
#include "config/ConfigTables.h"
#include "config/ConfigTime.h"
#include "engine/platform/Log.h"
#include "support/ConfigTestScope.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Pins down the sale and contest rules of the store tables, partly on the rows of the sample pack
// and partly on records that a test fills in itself. The rules take the current time as an
// argument, in UTC seconds, and the package rules also take a stage predicate and a clearing time,
// so no result depends on the clock or on a player's save. Most window checks sit one second
// either side of a limit. Rows come from caches that load on first use, so a test that rewrites a
// table already read has to release it first.
class StoreAndContestTablesTest : public ::testing::Test {
protected:
    salon_test::ConfigTestScope scope_;
};

// Seconds, in 64 bits so that sums with UTC times stay wide. The tables give their durations in
// hours, and the tests multiply those by this.
const long long kHour = 3600;

// Resolves whole hours only; the tests add or subtract single seconds on the result to reach a
// limit.
long long utc(int year, int month, int day, int hour) { return config_time::utcSeconds(year, month, day, hour); }

// A plain TEST without the fixture, because the time functions read no table.
TEST(ConfigTime, UtcSeconds) {
    EXPECT_EQ(utc(1970, 1, 1, 0), 0);
    // 17713 days of 86400 s give 1530403200, and 12 hours add 43200.
    EXPECT_EQ(utc(2018, 7, 1, 12), 1530446400);
    EXPECT_EQ(utc(2000, 3, 1, 0), 951868800);  // after a leap day of a 400-year
    // A day past the end of its month carries over into the next month instead of being refused.
    EXPECT_EQ(utc(2018, 6, 31, 0), utc(2018, 7, 1, 0));
    // The decimal digits are packed as YYYYMMDDHH, so the last two are hour 12 and the result
    // equals the one for 1 July 2018 above.
    EXPECT_EQ(config_time::utcSecondsOfDateHour(2018070112), 1530446400);
}

// Keeps the order of the offers, so comparing the keys checks the sorting as well as the
// selection. Each pointer is dereferenced, so the list must hold no null.
std::vector<std::string> keysOf(const std::vector<const IAP*>& offers) {
    std::vector<std::string> keys;
    for (const IAP* offer : offers) keys.push_back(offer->Key);
    return keys;
}

TEST_F(StoreAndContestTablesTest, MallTabs) {
    // The parentheses around the expected vector keep the commas in its braces from splitting the
    // macro's arguments.
    EXPECT_EQ(keysOf(IAP::gemPacks()), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(keysOf(IAP::othersTab()), (std::vector<std::string>{"301", "201", "207", "210", "401", "402"}));
    // Four kinds, with arrange values that disagree with the key order, and a tie between keys 3
    // and 5.
    scope_.writeTable("configXml/IAP.xml", R"(<Row Key="1" Kind="2" arrange="3"/><Row Key="2" Kind="3" arrange="1"/>
<Row Key="3" Kind="4" arrange="2"/><Row Key="4" Kind="5" arrange="0"/><Row Key="5" Kind="4" arrange="2"/>)");
    // The checks above have already loaded the table, so without this the old rows would still be
    // served. It also ends the life of the old IAP pointers; the keys compared above were copies.
    ConfigDataTemplateXml<IAP>::Release();
    // Ascending arrange gives 1, 2, 2, 3, which is keys 2, 3, 5, 1, with the tie in key order. Key
    // 4 has the lowest arrange but its Kind 5 keeps it off this tab.
    EXPECT_EQ(keysOf(IAP::othersTab()), (std::vector<std::string>{"2", "3", "5", "1"}));
    EXPECT_TRUE(IAP::gemPacks().empty());
}

TEST_F(StoreAndContestTablesTest, OfferCurrencies) {
    EXPECT_EQ(ConfigDataTemplateXml<IAP>::find("301")->currencyId(), "1002");
    EXPECT_EQ(ConfigDataTemplateXml<IAP>::find("402")->currencyId(), "1001");
    const IAP* gems = ConfigDataTemplateXml<IAP>::find("1");
    // An offer sold as a product names no currency, so a caller has to ask hasProduct() before it
    // looks up a wallet.
    EXPECT_EQ(gems->currencyId(), "");
    EXPECT_TRUE(gems->hasProduct());
    EXPECT_FALSE(ConfigDataTemplateXml<IAP>::find("201")->hasProduct());
    EXPECT_EQ(ConfigDataTemplateXml<IAP>::find("201")->FreeTimes, 3);
}

TEST_F(StoreAndContestTablesTest, PackageCurrenciesAndContents) {
    const PackageTemplate* starter = ConfigDataTemplateXml<PackageTemplate>::find("100001");
    // ASSERT rather than EXPECT: it leaves the test here, before the null pointer would be
    // dereferenced below.
    ASSERT_NE(starter, nullptr);
    EXPECT_TRUE(starter->isRealMoney());
    EXPECT_EQ(starter->currencyId(), "");
    EXPECT_EQ(ConfigDataTemplateXml<PackageTemplate>::find("200001")->currencyId(), "1002");
    EXPECT_EQ(ConfigDataTemplateXml<PackageTemplate>::find("200002")->currencyId(), "1001");
    // Goods come in slot order and carry their ids as text, although the slot fields are numbers.
    EXPECT_EQ(starter->contents(),
              (std::vector<GoodsCount>{{"1002", 100}, {"1001", 2000}, {"20103001", 1}, {"20301002", 1}}));
    EXPECT_EQ(ConfigDataTemplateXml<PackageTemplate>::find("100002")->contents().size(), 7u);
    // slots() reports all twelve places, while contents() gave only four entries for the same
    // package, so the two sizes must not be mixed up.
    EXPECT_EQ(starter->slots().size(), 12u);
    // An id that no goods table knows is dropped even with a count of 1, and the slots behind it
    // are still read: only 1001 with 5 remains.
    PackageTemplate unknownGoods;
    unknownGoods.ItemId1 = 424242;
    unknownGoods.ItemNum1 = 1;
    unknownGoods.ItemId2 = 1001;
    unknownGoods.ItemNum2 = 5;
    EXPECT_EQ(unknownGoods.contents(), (std::vector<GoodsCount>{{"1001", 5}}));
}

TEST_F(StoreAndContestTablesTest, StagePackageSaleWindow) {
    const PackageTemplate* starter = ConfigDataTemplateXml<PackageTemplate>::find("100001");  // stage 10102, 48 h
    ASSERT_TRUE(starter->isStagePackage());
    EXPECT_EQ(starter->stageKey(), "10102");
    std::set<std::string> passed;
    // Captures the set by reference, so a stage inserted later changes the answer without a new
    // predicate.
    auto isPassed = [&](const std::string& stage) { return passed.count(stage) > 0; };
    const long long cleared = utc(2026, 7, 1, 8);
    // The clearing time alone opens nothing; the stage must also count as passed.
    EXPECT_FALSE(starter->isOnSale(cleared, isPassed, cleared));
    passed.insert("10102");
    EXPECT_TRUE(starter->isOnSale(cleared, isPassed, cleared));
    // The window includes its start and excludes its end: 48 h are 172800 s, so second 172799 is
    // still on sale and second 172800 is not.
    EXPECT_TRUE(starter->isOnSale(cleared + 48 * kHour - 1, isPassed, cleared));
    EXPECT_FALSE(starter->isOnSale(cleared + 48 * kHour, isPassed, cleared));
    // One hour into the 48 leaves 47 h, or 169200 s.
    EXPECT_EQ(starter->secondsLeft(cleared + kHour, cleared), 47 * kHour);
    // Without an end the package stays on sale once its stage is passed.
    const PackageTemplate* sparkle = ConfigDataTemplateXml<PackageTemplate>::find("200001");
    passed.insert("10105");
    EXPECT_TRUE(sparkle->isOnSale(cleared + 1000 * kHour, isPassed, cleared));
}

TEST_F(StoreAndContestTablesTest, DatedPackageSaleWindow) {
    // Denies every stage, which shows that a dated package goes on sale without asking for one.
    // The clearing time of 0 passed below is likewise without effect.
    auto nothing = [](const std::string&) { return false; };
    PackageTemplate july;
    // A number of this size is read as a YYYYMMDDHH date; a small one is the key of a stage.
    july.StartTime = 2018070112;
    july.OpenTime = 72;
    ASSERT_FALSE(july.isStagePackage());
    const long long start = utc(2018, 7, 1, 12);
    EXPECT_EQ(july.startSeconds(), start);
    EXPECT_FALSE(july.isOnSale(start - 1, nothing, 0));
    EXPECT_TRUE(july.isOnSale(start, nothing, 0));
    // 72 h from 1 July 12 h end on 4 July 12 h, and again the end itself is excluded.
    EXPECT_TRUE(july.isOnSale(utc(2018, 7, 4, 12) - 1, nothing, 0));
    EXPECT_FALSE(july.isOnSale(utc(2018, 7, 4, 12), nothing, 0));
    // An opening time of 0 means no end, not a window of zero length: the package is still on sale
    // in 2030.
    july.OpenTime = 0;
    EXPECT_TRUE(july.isOnSale(utc(2030, 1, 1, 0), nothing, 0));

    PackageTemplate edge;
    // The limit between the two readings of StartTime: up to 999999 it is a stage key, from
    // 1000000 on a date.
    edge.StartTime = 999999;
    EXPECT_TRUE(edge.isStagePackage());
    edge.StartTime = 1000000;
    EXPECT_FALSE(edge.isStagePackage());
    const PackageTemplate* summer = ConfigDataTemplateXml<PackageTemplate>::find("100002");
    EXPECT_TRUE(summer->isOnSale(utc(2026, 7, 10, 0), nothing, 0));
    EXPECT_FALSE(summer->isOnSale(utc(2026, 7, 15, 0), nothing, 0));
}

using Phase = Competition::Phase;

TEST_F(StoreAndContestTablesTest, ContestPhases) {
    const Competition* summer = ConfigDataTemplateXml<Competition>::find("201");  // 1 July 2026 0 h, 168 h + 72 h
    const Competition* gala = ConfigDataTemplateXml<Competition>::find("202");    // 8 July 2026 0 h, 168 h + 72 h
    ASSERT_NE(summer, nullptr);
    const long long start = utc(2026, 7, 1, 0);
    EXPECT_EQ(summer->startTime(), start);
    // This is 204 h after the start of the first contest, past its 168 h of entry and short of 240
    // h, and 36 h after the start of the second. Two contests can therefore be in different
    // running phases at once.
    const long long now = utc(2026, 7, 9, 12);
    EXPECT_EQ(summer->phaseAt(now), Phase::Voting);
    EXPECT_EQ(gala->phaseAt(now), Phase::Entry);

    // 172800 s are 48 h. The announcement begins one second after that mark, not on it.
    EXPECT_EQ(summer->phaseAt(start - 172800), Phase::None);
    EXPECT_EQ(summer->phaseAt(start - 172799), Phase::ComingSoon);
    // Each limit is excluded on both sides, so the exact second between two phases reports None.
    // Code that polls the phase must not take None to mean that the contest is over.
    EXPECT_EQ(summer->phaseAt(start), Phase::None);
    EXPECT_EQ(summer->phaseAt(start + 1), Phase::Entry);
    EXPECT_EQ(summer->phaseAt(start + 168 * kHour), Phase::None);
    EXPECT_EQ(summer->phaseAt(start + 168 * kHour + 1), Phase::Voting);
    // 168 h of entry and 72 h of voting make 240 h; Ended begins one second later.
    EXPECT_EQ(summer->phaseAt(start + 240 * kHour), Phase::None);
    EXPECT_EQ(summer->phaseAt(start + 240 * kHour + 1), Phase::Ended);
}

TEST_F(StoreAndContestTablesTest, ContestOfJulyFirstNoon) {
    // Entry runs 24 h to 2 July 12 h and voting 48 h more to 4 July 12 h, so the first two samples
    // lie one hour into their phases.
    Competition contest;
    contest.date = "2018070112";
    contest.preparationTime = 24;
    contest.VoteTime = 48;
    EXPECT_EQ(contest.phaseAt(utc(2018, 7, 1, 13)), Phase::Entry);
    EXPECT_EQ(contest.phaseAt(utc(2018, 7, 2, 13)), Phase::Voting);
    EXPECT_EQ(contest.phaseAt(utc(2018, 7, 4, 12) + 1), Phase::Ended);
}

TEST_F(StoreAndContestTablesTest, TutorialContestStartsAtZero) {
    const Competition* tutorial = ConfigDataTemplateXml<Competition>::find("101");
    ASSERT_NE(tutorial, nullptr);
    EXPECT_TRUE(tutorial->isTutorial());
    EXPECT_EQ(tutorial->startTime(), 0);
    // With a start of 0 the whole schedule lies in 1970, so a present-day time is past it and the
    // phase is Ended.
    EXPECT_EQ(tutorial->phaseAt(utc(2026, 7, 9, 12)), Phase::Ended);
    EXPECT_TRUE(ConfigDataTemplateXml<Competition>::find("202")->isRecommended());
}

TEST_F(StoreAndContestTablesTest, MalformedDateReadsAsZeroWithOneWarningAndNoPhase) {
    // One accepted short form, then a trailing letter, an empty cell, the plain 0, a letter within
    // the ten digits, and a nine-digit number.
    scope_.writeTable("configXml/Competition.xml", R"(<Row Key="1" date="20180701"/>
<Row Key="2" date="2018070112x"/>
<Row Key="3" date=""/>
<Row Key="4" date="0"/>
<Row Key="5" date="201807011a"/>
<Row Key="6" date="201807011"/>)");
    // Set up before the table is first used, so warnings from loading are counted as well as those
    // from reading a date.
    engine::LogCapture log;
    EXPECT_EQ(ConfigDataTemplateXml<Competition>::find("1")->startTime(), utc(2018, 7, 1, 0))
        << "eight digits: that day at hour 0";
    for (const char* key : {"2", "3", "4", "5", "6"}) {
        EXPECT_EQ(ConfigDataTemplateXml<Competition>::find(key)->startTime(), 0) << key;
    }
    // Key 4 is left out because its 0 is a valid start. The others also read as 0, so startTime()
    // alone can't tell them apart; phaseAt() does.
    for (const char* key : {"2", "3", "5", "6"}) {
        EXPECT_EQ(ConfigDataTemplateXml<Competition>::find(key)->phaseAt(utc(2026, 1, 1, 0)), Phase::None)
            << key << ": a malformed date is no ended contest";
    }
    EXPECT_EQ(ConfigDataTemplateXml<Competition>::find("4")->phaseAt(utc(2026, 1, 1, 0)), Phase::Ended);
    // Four malformed rows, each asked for its start and its phase, give four warnings: a repeated
    // read doesn't warn again. The total below rules out other entries.
    EXPECT_EQ(log.count("is neither 0 nor YYYYMMDD(HH)"), 4u);
    EXPECT_EQ(log.entries().size(), 4u);
}

TEST_F(StoreAndContestTablesTest, BonusBars) {
    Competition contest;
    contest.bonusPara = 50;
    // 30 * 100 / 50 = 60.
    EXPECT_FLOAT_EQ(contest.bonusBarPercent(30), 60.0f);
    EXPECT_FLOAT_EQ(contest.bonusBarPercent(80), 100.0f);
    EXPECT_FLOAT_EQ(contest.bonusBarPercent(1), 2.0f);
    EXPECT_FLOAT_EQ(contest.bonusBarPercent(-10), 0.0f);
    // Times 100 this no longer fits in 32 bits, so a plain int product would overflow before the
    // cap at 100 could apply.
    EXPECT_FLOAT_EQ(contest.bonusBarPercent(2147483647), 100.0f);
    contest.bonusPara = 7;
    EXPECT_FLOAT_EQ(contest.bonusBarPercent(3), 42.0f);  // 300 / 7 truncated
    // A target of zero or less gives an empty bar instead of a division by zero or a negative
    // width.
    contest.bonusPara = 0;
    EXPECT_FLOAT_EQ(contest.bonusBarPercent(30), 0.0f);
    contest.bonusPara = -5;
    EXPECT_FLOAT_EQ(contest.bonusBarPercent(30), 0.0f);

    contest.unworeScore = 8;
    EXPECT_FLOAT_EQ(contest.unwornBarPercent(2), 0.5f);
    EXPECT_FLOAT_EQ(contest.unwornBarPercent(0), 0.0f);
    EXPECT_FLOAT_EQ(contest.unwornBarPercent(1000000), 100.0f);
    // Zero works the other way round here: a count above zero fills the bar and a count of zero
    // leaves it empty, whereas a zero bonusPara empties its bar for a count of 30.
    contest.unworeScore = 0;
    EXPECT_FLOAT_EQ(contest.unwornBarPercent(2), 100.0f);
    EXPECT_FLOAT_EQ(contest.unwornBarPercent(0), 0.0f);
}

TEST_F(StoreAndContestTablesTest, ContestRequirementsAndRewards) {
    const Competition* summer = ConfigDataTemplateXml<Competition>::find("201");
    // The ids keep the order of the table cell and aren't sorted.
    EXPECT_EQ(summer->limitConditions(), (std::vector<std::string>{"4", "1"}));
    EXPECT_EQ(summer->rewardsL(), (std::vector<GoodsCount>{{"1002", 100}, {"20701002", 1}, {"1001", 1000}}));
    EXPECT_EQ(summer->rewardsM(), (std::vector<GoodsCount>{{"1002", 50}, {"1001", 500}}));
    EXPECT_EQ(summer->rewardsH(), (std::vector<GoodsCount>{{"1001", 200}}));
    EXPECT_EQ(ConfigDataTemplateXml<Competition>::find("101")->enterRewards(),
              (std::vector<GoodsCount>{{"1001", 300}, {"1006", 1}}));
    // A record with no cells filled in yields empty lists, so callers can loop over them without a
    // check.
    Competition none;
    EXPECT_TRUE(none.limitConditions().empty());
    EXPECT_TRUE(none.rewardsL().empty());
    EXPECT_EQ(ConfigDataTemplateXml<VoteReward>::find("4")->reward(), (GoodsCount{"1002", 10}));
}

}  // namespace
