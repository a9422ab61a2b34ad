/*
 * Describes the columns of the three contest tables and derives a contest's timing and bar fills
 * from its row. A table's description is built once, on the first call of table(), and InitData()
 * passes it to the shared loader. For Competition the description also carries a row check that
 * reports malformed dates. The same date test guards startTime() and phaseAt(), so a row that was
 * warned about stays loaded but gets no phase. Nothing derived is stored: each call computes its
 * result from the row's fields.
 */
#include "config/ContestTables.h"

#include "config/CellValue.h"
#include "config/ConfigTime.h"
#include "framework/utils/GameLog.h"

#include <algorithm>

namespace {

// Eight digits (that day at hour 0) or ten (day and hour).
bool isDateDigits(const std::string& date) {
    // Only the form is tested: "20241399" passes although there is no month 13.
    return (date.size() == 8 || date.size() == 10) &&
           std::all_of(date.begin(), date.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Shared by both bars, so a negative score gives an empty bar and a surplus a full one.
float clampPercent(float percent) { return std::clamp(percent, 0.0f, 100.0f); }

}  // namespace

const ConfigTable<Competition>& Competition::table() {
    // Pairs each column name with the member it fills. The names are data, so odd spellings such
    // as "unworeScore" and "reward1NumM" must stay as the table has them. Key has no entry here,
    // though checkRow() prints it.
    static const ConfigTable<Competition> table{"Competition",
                                                {{"name", &Competition::name},
                                                 {"situation", &Competition::situation},
                                                 {"summary", &Competition::summary},
                                                 {"date", &Competition::date},
                                                 {"preparationTime", &Competition::preparationTime},
                                                 {"VoteTime", &Competition::VoteTime},
                                                 {"banner", &Competition::banner},
                                                 {"banner2", &Competition::banner2},
                                                 {"VoteBg", &Competition::VoteBg},
                                                 {"ticketNum", &Competition::ticketNum},
                                                 {"limitId", &Competition::limitId},
                                                 {"initialScore", &Competition::initialScore},
                                                 {"tagBonus", &Competition::tagBonus},
                                                 {"styleBonus", &Competition::styleBonus},
                                                 {"bonusScore", &Competition::bonusScore},
                                                 {"bonusPara", &Competition::bonusPara},
                                                 {"unworeScore", &Competition::unworeScore},
                                                 {"enterRewardId1", &Competition::enterRewardId1},
                                                 {"enterRewardNum1", &Competition::enterRewardNum1},
                                                 {"rewardIdL", &Competition::rewardIdL},
                                                 {"rewardNumL", &Competition::rewardNumL},
                                                 {"rewardIdM", &Competition::rewardIdM},
                                                 {"reward1NumM", &Competition::reward1NumM},
                                                 {"rewardIdH", &Competition::rewardIdH},
                                                 {"rewardNumH", &Competition::rewardNumH},
                                                 {"force", &Competition::force},
                                                 {"recommend", &Competition::recommend},
                                                 {"guide", &Competition::guide}},
                                                &Competition::checkRow};
    return table;
}

// ConfigTables::loadAll() calls T::InitData() for each record class, so every class in its lists
// needs a function of this name.
void Competition::InitData() { ConfigDataTemplateXml<Competition>::load(table()); }

// Only reports: the row is const and keeps its date, and phaseAt() repeats the test when asked.
void Competition::checkRow(const Competition& row) {
    if (!row.hasValidDate()) {
        game_log::warn("Competition::InitData", "row \"" + row.Key + "\": date \"" + row.date +
                                                    "\" is neither 0 nor YYYYMMDD(HH); the contest is in no phase");
    }
}

// "0" is accepted apart from the digit forms, because isDateDigits() takes only eight or ten
// characters.
bool Competition::hasValidDate() const { return date == "0" || isDateDigits(date); }

long long Competition::startTime() const {
    // Both "0" and a malformed date end here with 0, so callers that must tell them apart need
    // hasValidDate().
    if (!isDateDigits(date)) return 0;
    auto part = [this](size_t at, size_t length) {
        // With eight digits the hour would begin at position 8, which is the size, so it reads as
        // 0. "2024010203" gives 2024, 1, 2 and 3, that is 1704164400.
        return at < date.size() ? cell_value::toInt(date.substr(at, length)) : 0;
    };
    return config_time::utcSeconds(part(0, 4), part(4, 2), part(6, 2), part(8, 2));
}

Competition::Phase Competition::phaseAt(long long now) const {
    // Must come before the comparisons: a malformed date has start 0 and would otherwise pass for
    // a contest that ended long ago.
    if (!hasValidDate()) return Phase::None;
    long long start = startTime();
    // Both lengths are in hours. The cast comes before the product, since 596524 hours x 3600
    // would already overflow an int. From start 1704164400, 24 hours of entry end at 1704250800
    // and 12 hours of voting at 1704294000.
    long long entryEnd = start + (long long)preparationTime * 3600;
    long long voteEnd = entryEnd + (long long)VoteTime * 3600;
    if (now >= start - kComingSoonWindow && now < start) return Phase::ComingSoon;
    // Both bounds are exclusive, so with a preparationTime of 0 this phase never occurs.
    if (now > start && now < entryEnd) return Phase::Entry;
    if (now > entryEnd && now < voteEnd) return Phase::Voting;
    if (now > voteEnd) return Phase::Ended;
    // Reached at the exact second of start, entryEnd or voteEnd, and before the coming-soon window
    // opens. Callers must expect None for a second between two phases.
    return Phase::None;
}

// Splits the cell anew on each call; an empty limitId gives an empty list.
std::vector<std::string> Competition::limitConditions() const { return config_lists::entries(limitId); }

float Competition::bonusBarPercent(int score) const {
    // Also keeps the integer division below from dividing by zero.
    if (bonusPara <= 0) return 0.0f;
    // The product is taken in 64 bits, as score x 100 can exceed an int. The division drops the
    // fraction before the conversion to float: score 1 with bonusPara 3 gives 33, not 33.3.
    return clampPercent(float((long long)score * 100 / bonusPara));
}

float Competition::unwornBarPercent(int unwornStars) const {
    // Without a positive target there is nothing to divide by, so one star is enough to fill the
    // bar.
    if (unworeScore <= 0.0f) return unwornStars > 0 ? 100.0f : 0.0f;
    // Each star counts 0.02 towards unworeScore: 3 stars against 0.12 fill 50 per cent.
    return clampPercent(unwornStars * 0.02f * 100.0f / unworeScore);
}

const ConfigTable<VoteReward>& VoteReward::table() {
    // No row check is passed here. rewardId is a number, and reward() turns its 0 into an empty
    // goods id.
    static const ConfigTable<VoteReward> table{"VoteReward",
                                               {{"vipLevel", &VoteReward::vipLevel},
                                                {"voteNum", &VoteReward::voteNum},
                                                {"rewardId", &VoteReward::rewardId},
                                                {"rewardNum", &VoteReward::rewardNum},
                                                {"rewardType", &VoteReward::rewardType}}};
    return table;
}

void VoteReward::InitData() { ConfigDataTemplateXml<VoteReward>::load(table()); }

const ConfigTable<CompetitionTemplate>& CompetitionTemplate::table() {
    // Here date, the reward ids and the ranks are plain ints, unlike the text cells of
    // Competition, so the date helpers above do not apply to these rows.
    static const ConfigTable<CompetitionTemplate> table{"CompetitionTemplate",
                                                        {{"name", &CompetitionTemplate::name},
                                                         {"date", &CompetitionTemplate::date},
                                                         {"openTime", &CompetitionTemplate::openTime},
                                                         {"voteTime", &CompetitionTemplate::voteTime},
                                                         {"ticket", &CompetitionTemplate::ticket},
                                                         {"enterRewardId", &CompetitionTemplate::enterRewardId},
                                                         {"enterRewardNum", &CompetitionTemplate::enterRewardNum},
                                                         {"rewardAId", &CompetitionTemplate::rewardAId},
                                                         {"rewardANum", &CompetitionTemplate::rewardANum},
                                                         {"rewardARank", &CompetitionTemplate::rewardARank},
                                                         {"rewardBId", &CompetitionTemplate::rewardBId},
                                                         {"rewardBNum", &CompetitionTemplate::rewardBNum},
                                                         {"rewardBRank", &CompetitionTemplate::rewardBRank},
                                                         {"rewardCId", &CompetitionTemplate::rewardCId},
                                                         {"rewardCNum", &CompetitionTemplate::rewardCNum},
                                                         {"rewardCRank", &CompetitionTemplate::rewardCRank},
                                                         {"force", &CompetitionTemplate::force}}};
    return table;
}

void CompetitionTemplate::InitData() { ConfigDataTemplateXml<CompetitionTemplate>::load(table()); }
