/*
 * Makes a uniquely named folder, writes files below it and deletes it on destruction, reporting
 * failures to the running test.
 */
#include "support/TempDir.h"

#include "engine/platform/FileUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace salon_test {

TempDir::TempDir() {
    char pattern[] = "/tmp/salon-test-XXXXXX";
    // mkdtemp fills in the X's in place, so the pattern must be a writable array.
    const char* made = mkdtemp(pattern);
    if (made) _path = made;
    else ADD_FAILURE() << "cannot create a temporary folder";
}

TempDir::~TempDir() {
    // The path is empty when creation failed, and then there is nothing to remove.
    if (!_path.empty()) engine::FileUtils::getInstance()->removeDirectory(_path);
}

std::string TempDir::writeFile(const std::string& relative, const std::string& bytes) const {
    auto* files = engine::FileUtils::getInstance();
    std::string full = file(relative);
    size_t slash = full.rfind('/');
    // file() puts in a '/', so rfind finds one; "a/b.txt" creates the folder "a".
    if (!files->createDirectory(full.substr(0, slash))) ADD_FAILURE() << "cannot create the folder of " << full;
    if (!files->writeStringToFile(bytes, full)) ADD_FAILURE() << "cannot write " << full;
    return full;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

}  // namespace salon_test
