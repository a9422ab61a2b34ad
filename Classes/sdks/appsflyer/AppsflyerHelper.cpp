#include "sdks/appsflyer/AppsflyerHelper.h"

#include "framework/utils/ResetRegistry.h"

namespace {

std::vector<std::vector<std::string>>& events() {
    static std::vector<std::vector<std::string>> recorded;
    static const bool joined = [] {
        ResetRegistry::join(&recorded, "AppsflyerHelper events", [] { recorded.clear(); });
        return true;
    }();
    (void)joined;
    return recorded;
}

}  // namespace

void AppsflyerHelper::trackLevelUpEvent(int level) { events().push_back({"AFEventLevelAchieved", std::to_string(level)}); }

const std::vector<std::vector<std::string>>& AppsflyerHelper::recordedEvents() { return events(); }

void AppsflyerHelper::clearRecordedEvents() { events().clear(); }
