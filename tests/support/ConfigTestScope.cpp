#include "support/ConfigTestScope.h"

#include "config/ConfigLanguageSetting.h"
#include "config/ConfigTables.h"
#include "config/DeviceLanguage.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"

#include <cstdlib>

namespace salon_test {

std::string samplePackRoot() { return std::string(SALON_SOURCE_DIR) + "/Resources"; }
std::string testDataRoot(const std::string& area) { return std::string(SALON_SOURCE_DIR) + "/tests/data/" + area; }

namespace {
void startAfresh() {
    ConfigTables::releaseAll();
    ConfigLanguageSetting::release();
    engine::UserDefault::destroyInstance();
    setDeviceLanguageNumber(0);
}
}  // namespace

ConfigTestScope::ConfigTestScope(const std::string& resourceRoot) {
    auto* files = engine::FileUtils::getInstance();
    _previousRoot = files->getResourceRoot();
    _previousWritable = files->getWritablePath();
    char pattern[] = "/tmp/salon-config-XXXXXX";
    const char* made = mkdtemp(pattern);
    _writable = std::string(made ? made : "/tmp") + "/";
    files->setWritablePath(_writable);
    files->setResourceRoot(resourceRoot);
    files->setSearchPaths({});
    files->purgeCachedEntries();
    startAfresh();
    setLanguage(0);
}

ConfigTestScope::~ConfigTestScope() {
    startAfresh();
    auto* files = engine::FileUtils::getInstance();
    files->removeDirectory(_writable);
    files->setWritablePath(_previousWritable);
    files->setResourceRoot(_previousRoot);
    files->setSearchPaths({});
    files->purgeCachedEntries();
}

void ConfigTestScope::setLanguage(int number) { ConfigLanguageSetting::instance()->setCurLanguage(number); }

}  // namespace salon_test
