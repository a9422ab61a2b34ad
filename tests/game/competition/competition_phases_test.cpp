// The contest model on the server clock: the login rebuild, the phase lists at their bounds,
// table dates, the tutorial contest, the ended list's 20 newest, random top players, the
// one-unit time texts and the order of limit items.
#include "game/competition/CompetitionModel.h"

#include "config/ConfigTime.h"
#include "data/GameData.h"
#include "data/SystemData.h"
#include "framework/utils/MorvaxenSingleton.h"
#include "game/manager/ScheduleManager.h"
#include "support/ConfigTestScope.h"
#include "support/EngineFixture.h"

#include "engine/data/JsonTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

// Tests what the contest model derives from the server clock and the Competition table: the phase
// list a contest is in, the order and length of those lists, the state rebuilt at login, and the
// order of limit items. The phase tests write their rows with load(), which rebuilds the model,
// then set the clock and ask for the lists. The lists follow the clock at the time of asking, so
// moving it is enough to move a contest on. The time texts and date arithmetic are static and need
// neither table nor clock.
constexpr long long kHour = 3600;
constexpr long long kDay = 86400;

class CompetitionPhasesTest : public salon_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        _scope.emplace();
    }
    void TearDown() override {
        _scope.reset();
        EngineTest::TearDown();
    }
    static CompetitionModel& model() { return *morvaxen::Singleton<CompetitionModel>::getInstance(); }
    static void setClock(long long seconds) {
        morvaxen::Singleton<GameData>::getInstance()->getSystemData().getScheduleManager()->setServerTime(seconds);
    }
    // The table written, then the model rebuilt from it with the save.
    void load(const std::string& rows, const std::string& save = "{}") {
        _scope->writeTable("configXml/Competition.xml", rows);
        // Has to stand between the write and the rebuild, or the model could be built from rows
        // loaded earlier.
        ConfigDataTemplateXml<Competition>::Release();
        auto tree = engine::JsonTree::parse(save);
        // An ASSERT in a helper returns from the helper only: with a save that does not parse, the
        // calling test runs on with the model not rebuilt.
        ASSERT_TRUE(tree);
        model().initCompetitionInfo(tree->root());
    }
    static std::vector<std::string> ids(const std::vector<CompetitionData*>& list) {
        std::vector<std::string> out;
        for (const CompetitionData* data : list) out.push_back(data->id);
        return out;
    }
    // The list names the contest is in at the clock.
    static std::string listsOf(const std::string& id) {
        std::string in;
        auto holds = [&](const std::vector<CompetitionData*>& list) {
            return std::any_of(list.begin(), list.end(), [&](const CompetitionData* d) { return d->id == id; });
        };
        if (holds(model().getComingsoonCompetition())) in += "soon ";
        if (holds(model().getAliveCompetition())) in += "alive ";
        if (holds(model().getVoteCompetition())) in += "vote ";
        if (holds(model().getRankCompetition())) in += "rank ";
        // Names are joined in a fixed order, so a contest in two lists at once would read "alive
        // vote" and fail a comparison with either name. The cut removes the last trailing space.
        return in.empty() ? "none" : in.substr(0, in.size() - 1);
    }

    std::optional<salon_test::ConfigTestScope> _scope;
};

TEST_F(CompetitionPhasesTest, PhasesOfOneContestAtTheirBounds) {
    load(R"(<Row Key="7" date="2026010100" preparationTime="24" VoteTime="24"/>)");
    const long long s = config_time::utcSeconds(2026, 1, 1, 0);
    ASSERT_EQ(model().getCompetitionById("7")->startTime, s);
    const long long p = 24 * kHour;
    const long long v = 24 * kHour;
    // Both ends of a phase are open: on the exact second of a bound the contest is in no list, and
    // one second later it is in the next. With p = v = 86400 it is soon from s - 172799, alive
    // from s + 1, in the vote from s + 86401 and ranked from s + 172801. The 172800 before the
    // start is two days.
    const struct {
        long long at;
        const char* lists;
    } cases[] = {
        {s - 172800, "none"}, {s - 172799, "soon"},   {s, "none"},         {s + 1, "alive"},
        {s + p, "none"},      {s + p + 1, "vote"},    {s + p + v, "none"}, {s + p + v + 1, "rank"},
    };
    for (const auto& c : cases) {
        setClock(c.at);
        EXPECT_EQ(listsOf("7"), c.lists) << "at S + " << (c.at - s);
    }
}

TEST_F(CompetitionPhasesTest, DatesOfTheTableAndTheTutorialContest) {
    load(R"(<Row Key="1" date="0" preparationTime="1" VoteTime="1"/>
            <Row Key="2" date="20260101" preparationTime="24" VoteTime="24"/>
            <Row Key="3" date="202601011" preparationTime="24" VoteTime="24"/>
            <Row Key="4" date="0" guide="1"/>
            <Row Key="5" date="2026010112" preparationTime="24" VoteTime="24" guide="1"/>)");
    setClock(config_time::utcSeconds(2026, 1, 1, 2));
    EXPECT_EQ(listsOf("1"), "rank") << "\"0\": an ended contest";
    EXPECT_EQ(model().getCompetitionById("2")->startTime, config_time::utcSeconds(2026, 1, 1, 0))
        << "eight digits: that day at hour 0";
    // Two hours into row 2's 24 hours of preparation.
    EXPECT_EQ(listsOf("2"), "alive");
    EXPECT_EQ(listsOf("3"), "none") << "nine digits: a table error, in no list";
    EXPECT_EQ(listsOf("4"), "none") << "the tutorial contest is in no list";
    // Row 5 starts at hour 12, ten hours after the clock, so without its guide mark it would be in
    // the coming-soon list.
    EXPECT_EQ(listsOf("5"), "none");
    ASSERT_NE(model().getGuideCompetition(), nullptr);
    EXPECT_EQ(model().getGuideCompetition()->id, "4") << "the first tutorial contest in id order";
}

TEST_F(CompetitionPhasesTest, ListsAreOrderedAndTheEndedListHoldsTheTwentyNewest) {
    std::string rows;
    // 7 and 25 share no factor, so (i * 7) % 25 takes each value from 0 to 24 once and the keys
    // 100 to 124 stay unique: i = 0, 1, 2, 3, 4 give 100, 107, 114, 121, 103.
    for (int i = 0; i < 25; ++i) {
        // Keys in an order unlike the dates, so no map order can pass by chance.
        const int key = 100 + (i * 7) % 25;
        char date[16];
        // Gives 2025120100 to 2025122500, one contest a day at hour 0; ten digits and the
        // terminator fit the 16 bytes.
        std::snprintf(date, sizeof date, "202512%02d00", 1 + i);
        rows += "<Row Key=\"" + std::to_string(key) + "\" date=\"" + date + "\" preparationTime=\"1\" VoteTime=\"1\"/>";
    }
    rows += R"(<Row Key="a" date="2026010300" preparationTime="48" VoteTime="24" recommend="0"/>
               <Row Key="b" date="2026010200" preparationTime="48" VoteTime="24" recommend="0"/>
               <Row Key="c" date="2026010312" preparationTime="48" VoteTime="24" recommend="1"/>
               <Row Key="s2" date="2026010500" preparationTime="1" VoteTime="1"/>
               <Row Key="s1" date="2026010412" preparationTime="1" VoteTime="1"/>
               <Row Key="v2" date="2025122800" preparationTime="120" VoteTime="72"/>
               <Row Key="v1" date="2025122700" preparationTime="120" VoteTime="96"/>)";
    load(rows);
    // At this hour s1 and s2 start in 23 and 35 hours, inside the two-day window. v1 has 120 hours
    // from 27 December, so its vote runs from 1 to 5 January; v2 votes from 2 to 5 January.
    setClock(config_time::utcSeconds(2026, 1, 3, 13));
    // c starts last of the three, yet its recommend mark puts it first; b then precedes a by a
    // day. Key order would have given a, b, c.
    EXPECT_EQ(ids(model().getAliveCompetition()), (std::vector<std::string>{"c", "b", "a"}))
        << "recommended first, then by start";
    EXPECT_EQ(ids(model().getComingsoonCompetition()), (std::vector<std::string>{"s1", "s2"}));
    EXPECT_EQ(ids(model().getVoteCompetition()), (std::vector<std::string>{"v1", "v2"}));
    const std::vector<CompetitionData*> ended = model().getRankCompetition();
    ASSERT_EQ(ended.size(), 20u);
    for (size_t i = 0; i < ended.size(); ++i) {
        // Place 0 is 25 December and place 19 is 6 December, which leaves out 1 to 5 December.
        EXPECT_EQ(ended[i]->startTime, config_time::utcSeconds(2025, 12, 25 - static_cast<int>(i), 0))
            << "newest first, the five oldest left out: place " << i;
    }
}

TEST_F(CompetitionPhasesTest, LoginRebuildReadsVotesAndEntries) {
    load(R"(<Row Key="1" date="0"/><Row Key="2" date="0"/>)", R"({"daily_vote": 12, "comsgoing": {"2": 1, "1": 0}})");
    EXPECT_EQ(model().getVoteNum(), 12);
    // Contest 1 is named in "comsgoing" with the value 0: the value decides, not the presence of
    // the key.
    EXPECT_FALSE(model().getCompetitionById("1")->isEnrolled);
    EXPECT_TRUE(model().getCompetitionById("2")->isEnrolled);
    EXPECT_TRUE(model().getCompetitionById("2")->rewardTaken) << "no reward waits until the mail says so";
    model().setReward("2", false);
    model().setMyRankInfo("2", 300, 50, 25, "design");
    model().setReward("nope", false);
    model().setMyRankInfo("nope", 1, 1, 1, "x");
    EXPECT_FALSE(model().isReward("2"));
    // An unknown id answers true, the same as a record with no reward waiting.
    EXPECT_TRUE(model().isReward("nope"));
    EXPECT_EQ(model().getCompetitionById("2")->myCollection, "design");
    EXPECT_EQ(model().getCompetitionById("nope"), nullptr) << "setters never add records";

    // A second login on the same table with an empty save: votes, entry and the reward state set
    // above must all fall back to their defaults.
    auto tree = engine::JsonTree::parse("{}");
    model().initCompetitionInfo(tree->root());
    EXPECT_EQ(model().getVoteNum(), 0) << "no \"daily_vote\": 0";
    EXPECT_FALSE(model().getCompetitionById("2")->isEnrolled);
    EXPECT_TRUE(model().isReward("2"));
}

TEST_F(CompetitionPhasesTest, RandomTopPlayersSkipEmptyLists) {
    load(R"(<Row Key="1" date="2025120100"/><Row Key="2" date="2025120200"/><Row Key="3" date="2025120300"/>
            <Row Key="4" date="2025110100"/>)");
    setClock(config_time::utcSeconds(2026, 1, 1, 0));
    EXPECT_TRUE(model().getRandomRankPlayer().empty()) << "no list held";
    // Newest first: 3 (empty), 2 (filled), 1 (empty); 4 is fourth and never asked.
    CompetitionPlayerData entry;
    entry.nick = "Ava";
    // Two equal entries, so the random choice cannot change the result, while the single pick
    // below shows that a contest gives one player at most.
    model().getCompetitionById("2")->rankList = {entry, entry};
    model().getCompetitionById("4")->rankList = {entry};
    const auto picked = model().getRandomRankPlayer();
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked[0].first, "2");
    EXPECT_EQ(picked[0].second.nick, "Ava");
    // Contest 4 still holds an entry at this point, so the empty answer that follows shows that
    // the search stops after the three newest contests.
    model().getCompetitionById("2")->rankList.clear();
    EXPECT_TRUE(model().getRandomRankPlayer().empty());
    EXPECT_TRUE(model().getRankList("nope").empty());
    EXPECT_FALSE(model().hasRankList("2"));
}

TEST(CompetitionTimeText, OneUnitOnly) {
    // The largest unit that fits is used and the rest is dropped: 90000 s is a day and an hour and
    // reads "1 day ". The trailing space belongs to the text, and 0 takes the singular.
    const struct {
        long long seconds;
        const char* text;
    } cases[] = {
        {0, "0 minute "},       {59, "0 minute "},     {60, "1 minute "},  {120, "2 minutes "},
        {3599, "59 minutes "},  {3600, "1 hour "},     {86399, "23 hours "}, {86400, "1 day "},
        {90000, "1 day "},      {172800, "2 days "},   {-60, "-1 minute "}, {-3600, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(CompetitionModel::getTimeString(c.seconds), c.text) << c.seconds;
    EXPECT_EQ(CompetitionModel::dateToTime(1970, 1, 1, 0, 0, 0), 0);
    // A difference of one day shows that 29 February 2024 exists and is followed directly by 1
    // March.
    EXPECT_EQ(CompetitionModel::dateToTime(2024, 3, 1, 0, 0, 0) - CompetitionModel::dateToTime(2024, 2, 29, 0, 0, 0), kDay);
    // 1 March 2017 is day 17226 after the epoch, and 17226 * 86400 = 1488326400; that year has no
    // 29 February.
    EXPECT_EQ(CompetitionModel::dateToTime(2017, 3, 1, 0, 0, 0), 1488326400);
    // June has 30 days, so the 31st runs over into 1 July and is not refused.
    EXPECT_EQ(CompetitionModel::dateToTime(2026, 6, 31, 0, 0, 0), CompetitionModel::dateToTime(2026, 7, 1, 0, 0, 0));
}

TEST_F(CompetitionPhasesTest, LimitItemsAreListedInTheirOrder) {
    _scope->writeTable("configXml/Item.xml", R"(<Row Key="11" type="30"/><Row Key="12" type="30"/>
        <Row Key="13" type="30"/><Row Key="14" type="30"/><Row Key="15" type="30"/><Row Key="16" type="30"/>
        <Row Key="9" type="30"/><Row Key="17" type="10"/>)");
    _scope->writeTable("configXml/Property.xml", R"(<Row Key="11" starLevel="1"/><Row Key="12" starLevel="1"/>
        <Row Key="13" starLevel="1"/><Row Key="14" starLevel="3"/><Row Key="15" starLevel="1"/>
        <Row Key="9" starLevel="1"/><Row Key="17" starLevel="1"/>)");
    _scope->writeTable("configXml/ItemAddress.xml", R"(<Row Key="11" address="Design"/>
        <Row Key="12" address="Boutique"/><Row Key="13" address="Chapter"/><Row Key="14" address="Design"/>
        <Row Key="16" address="Boutique"/><Row Key="9" address="Design"/><Row Key="17" address="Boutique"/>)");
    _scope->writeTable("configXml/Condition.xml", R"(<Row Key="stickers" itemType="30"/>)");
    ConfigDataTemplateXml<Item>::Release();
    // Nothing owned, nothing unlocked (a fresh player): the address words of locked items
    // order Chapter, Boutique, Design; then more stars, then the smaller id.
    const std::vector<const Item*> items = model().getLimitItem("stickers");
    std::vector<std::string> keys;
    for (const Item* item : items) keys.push_back(item->Key);
    // 15 has no address (and is not owned): left out; 16 has no Property row: left out; 17 is
    // a polish.
    EXPECT_EQ(keys, (std::vector<std::string>{"13", "12", "14", "9", "11"}));
    // No Condition row has this key, and the answer is an empty list, not every item.
    EXPECT_TRUE(model().getLimitItem("none").empty());

    // A strict weak order over every pair, so sorting can never run off the list.
    std::vector<const Item*> all;
    // Takes the whole Item table, including 15 without an address and 16 without a Property row,
    // so the comparison also has to cope with missing rows. The pointers are borrowed from the
    // table, which must not be released while they are in use.
    for (const auto& [key, item] : ConfigDataTemplateXml<Item>::all()) all.push_back(item.get());
    for (const Item* a : all) {
        EXPECT_FALSE(CompetitionModel::compareLimitItems(a, a)) << a->Key;
        for (const Item* b : all) {
            if (CompetitionModel::compareLimitItems(a, b)) {
                EXPECT_FALSE(CompetitionModel::compareLimitItems(b, a));
            }
        }
    }
    // Forty draws from eight items are bound to repeat, which brings in equal elements; for those
    // the comparison must answer false both ways or std::sort has no defined result.
    for (int round = 0; round < 20; ++round) {
        std::vector<const Item*> shuffled;
        for (int i = 0; i < 40; ++i) shuffled.push_back(all[static_cast<size_t>(std::rand()) % all.size()]);
        std::sort(shuffled.begin(), shuffled.end(), &CompetitionModel::compareLimitItems);
        EXPECT_TRUE(std::is_sorted(shuffled.begin(), shuffled.end(), &CompetitionModel::compareLimitItems));
    }
}

}  // namespace
