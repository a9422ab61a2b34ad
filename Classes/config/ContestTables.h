#pragma once
// The contest tables: one row per design contest (Competition), the rewards of the daily
// voting milestones (VoteReward) and a further contest table nothing reads
// (CompetitionTemplate).
#include "config/ConfigDataTemplateXml.h"
#include "config/ConfigLists.h"

#include <string>
#include <vector>

// "configXml/Competition.xml": one row per contest; the key is the contest id.
class Competition {
public:
    std::string Key;
    std::string name;
    std::string situation;
    std::string summary;
    std::string date;
    int preparationTime = 0;
    int VoteTime = 0;
    std::string banner;
    std::string banner2;
    std::string VoteBg;
    int ticketNum = 0;
    std::string limitId;
    float initialScore = 0.0f;
    std::string tagBonus;
    std::string styleBonus;
    float bonusScore = 0.0f;
    int bonusPara = 0;
    float unworeScore = 0.0f;
    std::string enterRewardId1;
    std::string enterRewardNum1;
    std::string rewardIdL;
    std::string rewardNumL;
    std::string rewardIdM;
    std::string reward1NumM;
    std::string rewardIdH;
    std::string rewardNumH;
    std::string force;
    int recommend = 0;
    int guide = 0;

    enum class Phase { None, ComingSoon, Entry, Voting, Ended };
    // A contest is "coming soon" from this many seconds before its start.
    static constexpr long long kComingSoonWindow = 172799;

    static void InitData();
    static const ConfigTable<Competition>& table();

    // The start in Unix seconds: 0 for "0", else the UTC date and hour of the ten digits
    // YYYYMMDDHH, or that day at hour 0 for the eight digits YYYYMMDD. A "date" of another
    // form reads as 0 (the loader warns once about it) and puts the contest in no phase.
    long long startTime() const;
    // "0", eight or ten digits.
    bool hasValidDate() const;
    // The contest's phase at `now` (server Unix seconds). With S the start, P and V the
    // entry and voting lengths: coming soon S - 172799 <= now < S; entries S < now < S + P;
    // voting S + P < now < S + P + V; ended now > S + P + V; none at the bounds themselves,
    // earlier than the coming-soon window and for a malformed "date".
    Phase phaseAt(long long now) const;
    bool isTutorial() const { return guide == 1; }
    bool isRecommended() const { return recommend == 1; }

    // The Condition keys of "limitId".
    std::vector<std::string> limitConditions() const;
    // The reward lists: entry reward and the three rank bands L, M and H.
    std::vector<GoodsCount> enterRewards() const { return config_lists::pairs(enterRewardId1, enterRewardNum1); }
    std::vector<GoodsCount> rewardsL() const { return config_lists::pairs(rewardIdL, rewardNumL); }
    std::vector<GoodsCount> rewardsM() const { return config_lists::pairs(rewardIdM, reward1NumM); }
    std::vector<GoodsCount> rewardsH() const { return config_lists::pairs(rewardIdH, rewardNumH); }

    // The fill of the style and tag bars in per cent: score x 100 / "bonusPara" (integer
    // division), at most 100, never below 0; 0 when "bonusPara" is not above 0.
    float bonusBarPercent(int score) const;
    // The fill of the unworn-goods bar in per cent: stars x 0.02 x 100 / "unworeScore", at
    // most 100, never below 0; when "unworeScore" is not above 0: 100 with stars, 0 without.
    float unwornBarPercent(int unwornStars) const;

    static void checkRow(const Competition& row);
};

// "configXml/VoteReward.xml": the rewards of the daily voting milestones, rows "1" to "4".
class VoteReward {
public:
    std::string Key;
    int vipLevel = 0;
    int voteNum = 0;
    int rewardId = 0;
    int rewardNum = 0;
    int rewardType = 0;

    static void InitData();
    static const ConfigTable<VoteReward>& table();

    GoodsCount reward() const { return {rewardId == 0 ? std::string() : std::to_string(rewardId), rewardNum}; }
};

// "configXml/CompetitionTemplate.xml": loaded and released like every table; nothing reads it.
class CompetitionTemplate {
public:
    std::string Key;
    std::string name;
    int date = 0;
    int openTime = 0;
    int voteTime = 0;
    int ticket = 0;
    int enterRewardId = 0;
    int enterRewardNum = 0;
    int rewardAId = 0;
    int rewardANum = 0;
    int rewardARank = 0;
    int rewardBId = 0;
    int rewardBNum = 0;
    int rewardBRank = 0;
    int rewardCId = 0;
    int rewardCNum = 0;
    int rewardCRank = 0;
    std::string force;

    static void InitData();
    static const ConfigTable<CompetitionTemplate>& table();
};
