#include "support/ConfigTestScope.h"

#include "config/ConfigLanguageSetting.h"
#include "config/ConfigTables.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Language.h"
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
    engine::language::setDeviceLanguage(engine::LanguageType::ENGLISH);
}

std::string makeTemporaryFolder() {
    char pattern[] = "/tmp/salon-config-XXXXXX";
    const char* made = mkdtemp(pattern);
    return std::string(made ? made : "/tmp") + "/";
}

}  // namespace

ConfigTestScope::ConfigTestScope(const std::string& resourceRoot)
    : _writable(makeTemporaryFolder()), _scratch(makeTemporaryFolder()) {
    auto* files = engine::FileUtils::getInstance();
    _previousRoot = files->getResourceRoot();
    _previousWritable = files->getWritablePath();
    files->setWritablePath(_writable);
    files->setResourceRoot(resourceRoot);
    resetSearchPaths();
    startAfresh();
    setLanguage(0);
}

ConfigTestScope::~ConfigTestScope() {
    startAfresh();
    auto* files = engine::FileUtils::getInstance();
    files->removeDirectory(_writable);
    files->removeDirectory(_scratch);
    files->setWritablePath(_previousWritable);
    files->setResourceRoot(_previousRoot);
    files->setSearchPaths({});
    files->purgeCachedEntries();
}

void ConfigTestScope::setLanguage(int number) { ConfigLanguageSetting::instance()->setCurLanguage(number); }

void ConfigTestScope::writeTable(const std::string& file, const std::string& rows) const {
    auto* files = engine::FileUtils::getInstance();
    std::string path = _scratch + file;
    files->createDirectory(path.substr(0, path.rfind('/')));
    files->writeStringToFile("<XML_TABLE>\n" + rows + "\n</XML_TABLE>\n", path);
    files->purgeCachedEntries();
}

void ConfigTestScope::resetSearchPaths() const {
    auto* files = engine::FileUtils::getInstance();
    files->setSearchPaths({_scratch, ""});
    files->purgeCachedEntries();
}

}  // namespace salon_test
