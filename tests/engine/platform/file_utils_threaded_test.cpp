/*
 * Runs two threads that look up and read files against a third that empties the lookup cache
 * without pause. Paths and delegate are set before the threads start and the delegate is removed
 * after they are joined, so only the cache changes under the readers.
 */
#include "engine/platform/FileUtils.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace engine;

namespace {
// Changes only the whole-file read, so getDataFromFile() gives "FILE 3" where getStringFromFile()
// still gives "file 3".
struct UpperCaseFileUtils : FileUtils {
    Data getDataFromFile(const std::string& filename) const override {
        std::string text = FileUtils::getDataFromFile(filename).toString();
        for (char& c : text) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        return Data(text);
    }
};
}  // namespace

// Two workers look files up and read them through the installed delegate while the main
// thread purges the lookup cache; every answer must stay right.
TEST(FileUtilsThreadedTest, TwoWorkersReadThroughTheDelegate) {
    salon_test::TempDir dir;
    const int kFiles = 40;
    for (int i = 0; i < kFiles; ++i) dir.writeFile("pack/f" + std::to_string(i) + ".txt", "file " + std::to_string(i));
    FileUtils::getInstance()->setResourceRoot(dir.path());
    // No "hot" folder is made, so an uncached lookup has to miss there before it finds the file in
    // "pack".
    FileUtils::getInstance()->setSearchPaths({"hot", "pack"});
    FileUtils::setDelegate(new UpperCaseFileUtils());  // before the workers start

    std::atomic<int> wrong{0};
    std::atomic<bool> done{false};
    auto work = [&](int seed) {
        auto* files = FileUtils::getInstance();
        for (int round = 0; round < 30; ++round) {
            for (int k = 0; k < kFiles; ++k) {
                // 7 and 40 share no factor, so each round visits all 40 files once. Seed 1 starts
                // round 0 with 1, 8, 15.
                int i = (k * 7 + seed + round) % kFiles;
                std::string name = "f" + std::to_string(i) + ".txt";
                std::string expected = "file " + std::to_string(i);
                if (!files->isFileExist(name)) ++wrong;
                if (files->fullPathForFilename(name) != dir.file("pack/" + name)) ++wrong;
                if (files->getStringFromFile(name) != expected) ++wrong;
                if (files->getDataFromFile(name).toString() != "FILE " + std::to_string(i)) ++wrong;
            }
        }
    };
    std::thread a(work, 1), b(work, 2);
    std::thread purger([&] {
        while (!done.load()) FileUtils::getInstance()->purgeCachedEntries();
    });
    a.join();
    b.join();
    // Set after both workers have ended, so purging lasts through all their reads, and before the
    // join, which would otherwise wait forever.
    done = true;
    purger.join();
    EXPECT_EQ(wrong.load(), 0);
    FileUtils::setDelegate(nullptr);
}
