// The mail cache: the round trip through the encrypted file, the readings of bad files as no
// mails, a write that fails midway leaving the previous file, and the range checks of the mail
// reader that the server's list shares.
#include "game/manager/MailManager.h"

#include "data/GameData.h"
#include "kit/KXCryptUtils.h"
#include "game/manager/LiveSettings.h"
#include "support/PlayerStateFixture.h"

#include "engine/data/JsonTree.h"
#include "engine/platform/FileUtils.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

// Checks the mail cache through the file it lives in: mails are encoded and encrypted into a file
// named after the user code, loaded back by the shared MailManager, and compared as the JSON text
// that writeMails gives. The tests share that one manager and one file, so each file test first
// writes a good cache and loads it, which gives the later counts a known start. The last test
// skips file and manager state and hands parsed JSON straight to the reader.
class MailCacheTest : public salon_test::PlayerStateTest {
protected:
    void SetUp() override {
        PlayerStateTest::SetUp();
        // Must be the number used in path(): loadCache and saveCache take no path, so they find
        // the file through the current user code.
        gameData().getSystemData().userCode = 100001;
    }
    static MailManager& mail() { return *MailManager::getInstance(); }
    static std::string path() { return MailManager::cachePath(100001); }
    // The ASSERT leaves this helper and not the calling test, so a failed write is reported while
    // the test goes on.
    static void write(const std::string& text) { ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile(text, path())); }
    // Encrypts with the key and vector that the manager's settings hold, so such a text decrypts
    // well and can be refused for its JSON alone.
    static std::string encrypted(const std::string& plain) {
        const LiveSettings& s = LiveSettings::current();
        return KXCryptUtils::base64Encode(KXCryptUtils::AESEncode(s.mailCacheKey, s.mailCacheIv, plain));
    }
    // One mail of each of three types, with quotes, a backslash and a line break to test the
    // escaping. The times fall (200, 100, 50) while the ids rise (3, 7, 9), and the distinct ids
    // tell the three last-id getters apart.
    static std::vector<MailData> sample() {
        MailData notice;
        notice.id = 3;
        notice.type = MailData::NOTICE;
        notice.title = "Quote \" and back\\slash";
        notice.time = 200;
        MailData system;
        system.id = 7;
        system.type = MailData::SYSTEM;
        system.title = "Welcome";
        system.content = "line one\nline two";
        system.time = 100;
        system.expire = 5000;
        system.rewards = {{"1001", 500}, {"1002", 20}};
        system.read = true;
        MailData contest;
        contest.id = 9;
        contest.type = MailData::CONTEST;
        contest.comid = "101";
        contest.ranking = 2;
        contest.vote = 31;
        contest.para = 4;
        contest.unworn = 1;
        contest.collection = "a|b";
        contest.time = 50;
        return {notice, system, contest};
    }
    // Two lists count as equal when their written texts match, which covers whatever fields
    // writeMails puts out and prints both sides on a failure.
    static std::string describe(const std::vector<MailData>& mails) { return MailManager::writeMails(mails); }
};

TEST_F(MailCacheTest, TheCacheRoundTripsThroughAnEncryptedTextFile) {
    const std::vector<MailData> mails = sample();
    write(MailManager::encodeCache(mails));
    const std::string onDisk = engine::FileUtils::getInstance()->getStringFromFile(path());
    EXPECT_EQ(onDisk.find("Welcome"), std::string::npos) << "not in clear";
    EXPECT_EQ(path(), engine::FileUtils::getInstance()->getWritablePath() + "mails100001.db");

    EXPECT_EQ(mail().loadCache(), 3u);
    EXPECT_EQ(describe(mail().getMails()), describe(mails));
    EXPECT_EQ(mail().getLastNotifyId(), 3);
    EXPECT_EQ(mail().getLastMailId(), 7);
    EXPECT_EQ(mail().getLastComId(), 9);
    // Overwrites the file the test made, so the next load reads what saveCache itself wrote.
    ASSERT_TRUE(mail().saveCache());
    EXPECT_EQ(mail().loadCache(), 3u) << "written back and read again";
    EXPECT_EQ(describe(mail().getMails()), describe(mails));
}

TEST_F(MailCacheTest, ABadCacheReadsAsNoMails) {
    const std::string good = MailManager::encodeCache(sample());
    // The texts go wrong at different stages: decoding, decryption, or the JSON's shape. Character
    // 10 of the Base64 text holds bits 60 to 65, so that change falls in the first 16-byte cipher
    // block; swapping A for B, or anything else for A, makes sure the character really differs.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"not Base64 of whole blocks", "%%%% this is no cache %%%%"},
        {"truncated", good.substr(0, good.size() / 2)},
        {"one byte changed", good.substr(0, 10) + (good[10] == 'A' ? "B" : "A") + good.substr(11)},
        {"another key's text", KXCryptUtils::base64Encode(KXCryptUtils::AESEncode("k", "v", "[]"))},
        {"not JSON", encrypted("hello")},
        {"an object, not a list", encrypted(R"({"id":1})")},
    };
    for (const auto& c : cases) {
        mail().clear();
        write(good);
        // Three mails are in memory before the bad file is read, so the zeros below prove that a
        // failed load empties the list and takes the last mail id from 7 back to 0.
        ASSERT_EQ(mail().loadCache(), 3u);
        write(c.second);
        EXPECT_EQ(mail().loadCache(), 0u) << c.first;
        EXPECT_TRUE(mail().getMails().empty()) << c.first;
        EXPECT_EQ(mail().getLastMailId(), 0) << c.first;
    }
    // The last bad text is still on disk, so it has to go before the missing file can be tried.
    engine::FileUtils::getInstance()->removeFile(path());
    EXPECT_EQ(mail().loadCache(), 0u) << "no file";
}

TEST_F(MailCacheTest, AWriteThatFailsMidwayLeavesThePreviousFile) {
    write(MailManager::encodeCache(sample()));
    const std::string before = engine::FileUtils::getInstance()->getStringFromFile(path());
    ASSERT_EQ(mail().loadCache(), 3u);

    // Files may grow only a little past the old one: the poll's cache write stops midway.
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ ends the process when a write passes the limit; once ignored, the write
    // fails with an error that saveCache can report.
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit tight = old;
    // Only the soft limit drops, so it can be raised again afterwards. The new title alone is 4000
    // characters, far more than the 256 bytes of room.
    tight.rlim_cur = before.size() + 256;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    const std::string json = R"({"mails":[{"id":50,"type":2,"title":")" + std::string(4000, 'x') + R"("}]})";
    auto tree = engine::JsonTree::parse(json);
    const engine::JsonNode root = tree->root();
    mail().onMailList(0, &root);
    const bool saved = mail().saveCache();
    // The limit holds for the whole process, so it is lifted before the expectations, whose own
    // output could otherwise hit it.
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(saved);
    EXPECT_EQ(mail().getMails().size(), 4u) << "the list in memory has the new mail";
    EXPECT_EQ(engine::FileUtils::getInstance()->getStringFromFile(path()), before) << "the previous file intact";
    EXPECT_EQ(mail().loadCache(), 3u);
}

TEST_F(MailCacheTest, MailsOutOfRangeAreDroppedOneByOne) {
    const char* text = R"([
        {"id": 1, "type": 2, "rewards": {"1001": 5, "1002": -1, "": 3, "1004": "x", "1005": 5e49, "1006": 2.5}},
        {"id": 0, "type": 2},
        {"id": 2, "type": 5},
        {"id": 3, "type": 1, "time": -4},
        {"id": 4.5, "type": 1},
        {"id": 5, "type": 4, "comid": 101, "vote": 1e12},
        "not a mail",
        {"id": 6, "type": 4, "comid": 101, "read": 1},
        {"id": 7, "type": 4, "comid": 1e300}
    ])";
    auto tree = engine::JsonTree::parse(text);
    ASSERT_TRUE(tree);
    const std::vector<MailData> mails = MailManager::readMails(tree->root());
    // Mails 1, 6 and 7 stay. The others fall to an id of 0, a type of 5, a negative time, a
    // fractional id, a vote count of 1e12 that no 32-bit int holds, and an entry that is no
    // object.
    ASSERT_EQ(mails.size(), 3u);
    EXPECT_EQ(mails[0].id, 1);
    // A bad attachment costs the mail that attachment alone: a negative count, an empty name, a
    // text, 5e49 and 2.5 are left out, and 1001 with 5 remains.
    EXPECT_EQ(mails[0].rewards, (std::vector<std::pair<std::string, int>>{{"1001", 5}})) << "bad attachments dropped";
    EXPECT_EQ(mails[1].id, 6);
    EXPECT_EQ(mails[1].comid, "101") << "a number id read as its text";
    EXPECT_TRUE(mails[1].read);
    EXPECT_EQ(mails[2].comid, "") << "a number id beyond 64 bits names no contest";
}

}  // namespace
