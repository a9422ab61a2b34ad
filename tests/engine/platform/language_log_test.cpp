/*
 * Checks the mapping from language numbers to resource folders and the device-language query, then
 * what a LogCapture records of formatted log lines. The device language and the minimum log
 * priority are set through free functions and outlive a test, so the order of the calls within
 * each test matters.
 */
#include "engine/platform/Language.h"
#include "engine/platform/Log.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace engine;

TEST(LanguageTest, NumbersFoldersAndTheDeviceQuery) {
    struct Case {
        int number;
        const char* folder;
    };
    const Case cases[] = {{0, ""},        {1, "zh-cn/"},  {2, "fr-fr/"}, {3, "it-it/"}, {4, "de-de/"},
                          {5, "es-es/"},  {6, "nl-nl/"},  {7, "ru-ru/"}, {8, "ko-kr/"}, {9, "ja-jp/"},
                          {10, "hu-hu/"}, {11, "pt-pt/"}, {12, "ar-sa/"}, {13, ""},     {-1, ""}};
    // EXPECT_STREQ tells null from an empty string, so 0, 13 and -1 must give "" and not a null
    // pointer.
    for (const Case& c : cases) EXPECT_STREQ(language::resourceFolder(c.number), c.folder) << c.number;
    EXPECT_EQ(static_cast<int>(LanguageType::DUTCH), 6);
    EXPECT_EQ(static_cast<int>(LanguageType::ARABIC), 12);

    EXPECT_EQ(language::getCurrentLanguage(), LanguageType::ENGLISH);
    language::setDeviceLanguage(LanguageType::KOREAN);
    EXPECT_EQ(static_cast<int>(language::getCurrentLanguage()), 8);
    // 40 has no language, and the query must answer ENGLISH instead of keeping the KOREAN set
    // before.
    language::setDeviceLanguage(static_cast<LanguageType>(40));
    EXPECT_EQ(language::getCurrentLanguage(), LanguageType::ENGLISH);
}

TEST(LogTest, GameFormatsAndLongLinesArriveWhole) {
    LogCapture capture;
    log::print(LogPriority::Debug, "ZQUtils", "%s: %s %d", "onTimer", "count", 7);
    log::print(LogPriority::Error, "ZQUtils", "%s function:%s line:%d", "assert failed", "init", 42);
    std::string longText(100000, 'x');
    log::print(LogPriority::Info, "ZQUtils", "%s: %s", "send", longText.c_str());
    auto entries = capture.entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].text, "onTimer: count 7");
    EXPECT_EQ(entries[0].priority, LogPriority::Debug);
    EXPECT_EQ(entries[1].text, "assert failed function:init line:42");
    EXPECT_EQ(entries[1].priority, LogPriority::Error);
    // The prefix "send: " adds 6 characters, so 100006 must arrive.
    EXPECT_EQ(entries[2].text.size(), longText.size() + 6);  // no length cut
}

TEST(LogTest, CapturesSeeEveryPriorityAndMayEndInAnyOrder) {
    log::setMinimumPriority(LogPriority::Error);  // printing only
    auto outer = std::make_unique<LogCapture>();
    auto inner = std::make_unique<LogCapture>();
    log::debug("to the inner one");
    outer.reset();  // ends first
    log::info("still the inner one");
    // The debug and info lines both count, although the minimum priority is Error.
    EXPECT_EQ(inner->count("inner one"), 2u);
    inner.reset();
    log::warn("printed to stderr, if at all");  // no capture left: nothing dangles
    LogCapture last;
    log::print(LogPriority::Verbose, "t", "verbose");
    EXPECT_TRUE(last.contains("verbose", "t"));
    // Puts the shared threshold back to Debug for the tests that follow.
    log::setMinimumPriority(LogPriority::Debug);
}
