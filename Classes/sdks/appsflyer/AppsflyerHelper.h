#pragma once
// The attribution bridge. For now it records each call in order (the live-services issue
// sends them through the Java side); tests read and clear the record.
#include <string>
#include <vector>

class AppsflyerHelper {
public:
    // "AFEventLevelAchieved" with the level under "AFEventParamLevel".
    static void trackLevelUpEvent(int level);

    // Recorded events: the event name and its parameter, e.g. {"AFEventLevelAchieved", "4"}.
    static const std::vector<std::vector<std::string>>& recordedEvents();
    static void clearRecordedEvents();
};
