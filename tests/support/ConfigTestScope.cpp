/*
 * Runs a test's configuration against a chosen resource root, with temporary folders for written
 * files and replacement tables. The constructor remembers the shared file paths, redirects them
 * and drops cached state; the destructor undoes this. Tables written in between land in the
 * scratch folder, which is searched first and so overrides the pack.
 */
#include "support/ConfigTestScope.h"

#include "config/ConfigLanguageSetting.h"
#include "config/ConfigTables.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Language.h"
#include "engine/platform/UserDefault.h"
#include "kit/KXDecryptFileUtils.h"
#include "support/ScrambleScratch.h"

#include <gtest/gtest.h>

namespace salon_test {

std::string samplePackRoot() { return std::string(SALON_SOURCE_DIR) + "/Resources"; }
std::string testDataRoot(const std::string& area) { return std::string(SALON_SOURCE_DIR) + "/tests/data/" + area; }

namespace {
// Drops what was loaded from the earlier paths, so it must run after the constructor has
// redirected them.
void startAfresh() {
    ConfigTables::releaseAll();
    ConfigLanguageSetting::release();
    engine::UserDefault::destroyInstance();
    engine::language::setDeviceLanguage(engine::LanguageType::ENGLISH);
}
}  // namespace

ConfigTestScope::ConfigTestScope(const std::string& resourceRoot)
    : _writable(_writableDir.path() + "/"), _scratch(_scratchDir.path() + "/") {
    auto* files = engine::FileUtils::getInstance();
    _previousRoot = files->getResourceRoot();
    _previousWritable = files->getWritablePath();
    files->setWritablePath(_writable);
    files->setResourceRoot(resourceRoot);
    resetSearchPaths();
    startAfresh();
    // Comes after the fresh start, which releases the language setting and would lose the choice.
    setLanguage(0);
}

ConfigTestScope::~ConfigTestScope() {
    if (_readerInstalled) engine::FileUtils::setDelegate(nullptr);
    startAfresh();
    auto* files = engine::FileUtils::getInstance();
    files->setWritablePath(_previousWritable);
    files->setResourceRoot(_previousRoot);
    // The search paths are emptied rather than restored: unlike the two roots, their earlier value
    // is not kept.
    files->setSearchPaths({});
    files->purgeCachedEntries();
}

void ConfigTestScope::setLanguage(int number) { ConfigLanguageSetting::instance()->setCurLanguage(number); }

void ConfigTestScope::writeTable(const std::string& file, const std::string& rows) const {
    _scratchDir.writeFile(file, "<XML_TABLE>\n" + rows + "\n</XML_TABLE>\n");
    engine::FileUtils::getInstance()->purgeCachedEntries();
}

// Scrambles the same text that writeTable writes plain. The settings are loaded once per scope,
// and the flag tells the destructor to remove the file delegate, so later tests read files
// directly again.
void ConfigTestScope::writeScrambledTable(const std::string& file, const std::string& rows) {
    const std::string plain = "<XML_TABLE>\n" + rows + "\n</XML_TABLE>\n";
    Bytes bytes(plain.begin(), plain.end());
    packScrambler().scramble(bytes);
    _scratchDir.writeFile(file, bytes);
    if (!_readerInstalled) {
        ASSERT_TRUE(KXDecryptFileUtils::getInstance()->loadSettings(packScrambleSettingsFile()));
        _readerInstalled = true;
    }
    engine::FileUtils::getInstance()->purgeCachedEntries();
}

void ConfigTestScope::resetSearchPaths() const {
    auto* files = engine::FileUtils::getInstance();
    files->setSearchPaths({_scratch, ""});
    files->purgeCachedEntries();
}

}  // namespace salon_test
