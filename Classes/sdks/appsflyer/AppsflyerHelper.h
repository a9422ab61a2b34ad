#pragma once
// Attribution events, one builder per event: each makes an engine dictionary of typed values
// ("type" with the event name first, then the event's own keys in order) and hands it to the
// facade (appsflyer::AppsFlyerBridge, bridge action 44001).
//
//   AppsflyerHelper::trackLoginEvent(userCode);   // event:AFEventLogin;type:s_AFEventLogin;source:i_123
//
// trackEvent(name, format, values) builds from a format: keys are the characters between the
// conversions (":" and " " skipped), "%d" takes the next value as an integer, "%s" as a text;
// any other conversion logs an assertion and takes nothing. Values are typed (AFValue), never
// C varargs: a value of the wrong kind, or none left, stores nothing (logged), and a trailing
// "%" ends the walk. Each event is also kept in a record (name and its values as texts, "type"
// left out) that the tests read. Main thread only.
#include <string>
#include <variant>
#include <vector>

namespace engine {
class Dictionary;
}  // namespace engine

using AFValue = std::variant<int, std::string>;

class AppsflyerHelper {
public:
    static void trackRegisterEvent(int source, const std::string& alias);
    static void trackLoginEvent(int source);
    static void trackLevelUpEvent(int level);
    static void trackIapEvent(int productId, float price, const std::string& currency);
    static void trackSkipOpenningEvent(int part);
    static void trackEnterStageEvent(int stage);
    static void trackClearStageEvent(int stage, int score, const std::string& rank, int route, int firstPass,
                                     int firstTime);
    static void trackStoreBuyEvent(int storeType, int item);
    static void trackDesignEvent(int item);
    static void trackLotteryEvent(int lotteryType, int tenInARow);
    static void trackClaimOutfitRewardEvent(int outfit);
    static void trackClaimAchievementRewardEvent(int achievement);
    static void trackClaimDailyTaskRewardEvent(int task);
    static void trackUserGuideStartEvent(const std::string& guide);
    static void trackUserGuideEndEvent(const std::string& guide);
    static void trackEnterContestEvent(int contest);
    static void trackCommitContestEvent(int contest);
    static void trackRecommitContestEvent(int contest);
    static void trackVoteContestEvent(int contest, int first, int second, int winner);
    static void trackEqualContestEvent(int contest, int first, int second);
    static void trackOpenSystemMailEvent(int mail);
    static void trackClaimSystemMailAttachmentEvent(int mail);
    static void trackEnterFriendSceneEvent();

    static engine::Dictionary* insertDefaultParameters(engine::Dictionary* dictionary) { return dictionary; }
    static void trackEvent(const std::string& name, const std::string& format, const std::vector<AFValue>& values);

    // Recorded events: the event name and its values as texts, e.g. {"AFEventLevelAchieved", "4"}.
    static const std::vector<std::vector<std::string>>& recordedEvents();
    static void clearRecordedEvents();
};
