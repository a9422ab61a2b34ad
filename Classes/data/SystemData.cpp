/*
 * Builds the account record at start-up from the stored login name and the built-in address, and
 * stores a replacement address only after it has passed the check.
 */
#include "data/SystemData.h"

#include "framework/utils/GameLog.h"
#include "game/manager/ScheduleManager.h"
#include "network/NetworkSettings.h"
#include "utils/AnyValue.h"

#include "engine/data/JsonTree.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"

#include <memory>

namespace {


}  // namespace

SystemData::SystemData() : _scheduleManager(ScheduleManager::create()), _url(builtInUrl()) {
    const std::string loginName = engine::UserDefault::getInstance()->getStringForKey("loginName");
    if (!loginName.empty()) {
        // The stored name read as a number is the code. Its presence alone marks the account as
        // existing, whatever number comes out.
        userCode = AnyValue(loginName).asInt();
        isCreatedAccount = true;
    }
}

SystemData::~SystemData() = default;

std::string SystemData::builtInUrl() {
    // Read, held to its form and overridden (--server-url) by the network settings.
    return NetworkSettings::current().liveBaseUrl;
}

bool SystemData::isAcceptableUrl(const std::string& url) { return NetworkSettings::isHttpAddress(url); }

bool SystemData::setUrl(const std::string& url) {
    std::string candidate = url;
    // The slash goes before the check, so the text tested is exactly the text stored.
    if (!candidate.empty() && candidate.back() == '/') candidate.pop_back();
    if (!isAcceptableUrl(candidate)) {
        game_log::error("SystemData::setUrl", "refused a server address that is not an absolute http(s) address");
        return false;
    }
    _url = std::move(candidate);
    return true;
}
