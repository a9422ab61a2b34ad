/*
 * Swaps the global resource root and search paths for the test ones and puts the saved values back
 * in the destructor, so nested scopes must end in reverse order.
 */
#include "support/PackScope.h"

#include "engine/platform/FileUtils.h"
#include "engine/text/FontCache.h"
#include "support/ConfigTestScope.h"

namespace salon_test {

PackScope::PackScope() {
    auto* files = engine::FileUtils::getInstance();
    _previousRoot = files->getResourceRoot();
    _previousSearchPaths = files->getSearchPaths();
    files->setResourceRoot(samplePackRoot());
    files->setSearchPaths({samplePackRoot(), testDataRoot("nodes")});
    // Lookups cached under the previous paths could otherwise still answer for the same names.
    files->purgeCachedEntries();
    engine::FontCache::removeAll();
}

PackScope::~PackScope() {
    engine::FontCache::removeAll();
    auto* files = engine::FileUtils::getInstance();
    files->setResourceRoot(_previousRoot);
    files->setSearchPaths(_previousSearchPaths);
    files->purgeCachedEntries();
}

}  // namespace salon_test
