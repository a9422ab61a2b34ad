/*
 * Two threads read the same mix of scrambled and plain files at once through the shared reader,
 * which is installed before they start and destroyed only after both have joined.
 */
#include "kit/KXDecryptFileUtils.h"

#include "engine/platform/FileUtils.h"
#include "support/ScrambleScratch.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using salon_test::Bytes;

// Worker threads (the layout preloader, image loading) read through the reader at once; the
// table is only read, every buffer is the caller's own.
TEST(ScrambleReaderThreads, TwoThreadsReadingAtOnceGetTheSameBytes) {
    salon_test::TempDir folder;
    KXScrambler scrambler = salon_test::packScrambler();
    std::vector<std::string> paths;
    std::vector<Bytes> plains;
    for (size_t n = 0; n < 6; ++n) {
        // Sizes run from 1000 to 40595 bytes.
        Bytes plain = salon_test::patternBytes(1000 + n * 7919, static_cast<uint32_t>(n));
        Bytes stored = plain;
        // Files 0 and 3 stay plain; the other four are scrambled.
        if (n % 3 != 0) scrambler.scramble(stored);  // mixed scrambled and plain files
        paths.push_back(folder.writeFile("file" + std::to_string(n), stored));
        plains.push_back(plain);
    }
    ASSERT_TRUE(KXDecryptFileUtils::getInstance()->loadSettings(salon_test::packScrambleSettingsFile()));

    // Sized before the threads start, so each fills its own vector without a lock and neither
    // outer element moves.
    std::vector<std::vector<Bytes>> results(2);
    auto readAll = [&](std::vector<Bytes>& out) {
        for (int round = 0; round < 20; ++round) {
            for (const auto& path : paths) {
                engine::Data data = engine::FileUtils::getInstance()->getDataFromFile(path);
                out.emplace_back(data.getBytes(), data.getBytes() + data.getSize());
            }
        }
    };
    std::thread first(readAll, std::ref(results[0]));
    std::thread second(readAll, std::ref(results[1]));
    first.join();
    second.join();

    ASSERT_EQ(results[0].size(), paths.size() * 20);
    EXPECT_EQ(results[0], results[1]);
    // Each round reads the files in order, so result i belongs to path i % 6: result 8 is file 2.
    for (size_t i = 0; i < results[0].size(); ++i) EXPECT_EQ(results[0][i], plains[i % paths.size()]) << i;
    engine::FileUtils::setDelegate(nullptr);
}
