/*
 * Checks that a secret is sealed with a key kept in a file, opens only under the same name and
 * key, and reaches the settings only in sealed form. Each test works in its own temporary folder,
 * which holds the key file and the settings by default. The key path and the UserDefault instance
 * are shared by the whole process, so they are reset before and after each test. Where stored
 * settings matter, the instance is destroyed so that the next read comes from disk.
 */
#include "engine/platform/CredentialStore.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/platform/UserDefault.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

using namespace engine;

namespace {

// Searched for as a plain substring in log lines, sealed values and the settings file, so it must
// not occur there by chance.
const char kSecret[] = "s3cretPw";

class CredentialStoreTest : public ::testing::Test {
protected:
    // An empty key path selects the default, credentials.key in the writable folder. Dropping the
    // settings instance keeps values of an earlier test out of this one.
    void SetUp() override {
        FileUtils::getInstance()->setWritablePath(dir.path());
        CredentialStore::setKeyFilePath("");
        UserDefault::destroyInstance();
    }
    void TearDown() override {
        UserDefault::destroyInstance();
        CredentialStore::setKeyFilePath("");
        // No line of the test may have shown the secret.
        for (const LogEntry& entry : capture.entries())
            EXPECT_EQ(entry.text.find(kSecret), std::string::npos) << entry.text;
    }
    // The start value "unset" differs from an empty secret, so an unprotect() that writes nothing
    // cannot pass for one that gave back "".
    static std::string reopen(const std::string& name, const std::string& stored) {
        std::string secret = "unset";
        EXPECT_TRUE(CredentialStore::unprotect(name, stored, &secret)) << stored;
        return secret;
    }
    // Both members exist before SetUp() and outlast TearDown(), so the log capture covers the
    // whole test and the folder is still there during the resets.
    salon_test::TempDir dir;
    LogCapture capture;
};

}  // namespace

TEST_F(CredentialStoreTest, ProtectedValuesOpenOnlyUnderTheirNameAndKey) {
    std::string sealed = CredentialStore::protect("password", kSecret);
    EXPECT_TRUE(CredentialStore::isProtected(sealed));
    EXPECT_EQ(sealed.find(kSecret), std::string::npos);
    EXPECT_NE(CredentialStore::protect("password", kSecret), sealed);  // a fresh nonce each time
    EXPECT_EQ(reopen("password", sealed), kSecret);
    EXPECT_EQ(CredentialStore::protect("token", ""), "");

    // Starts non-empty to show that a failed unprotect() clears the output.
    std::string secret = "unset";
    EXPECT_FALSE(CredentialStore::unprotect("token", sealed, &secret));  // another name
    EXPECT_EQ(secret, "");
    std::string tampered = sealed;
    // Changes one character in the middle whatever it was: 'A' becomes 'B' and anything else
    // becomes 'A'. Writing a fixed letter could leave the value unchanged.
    tampered[tampered.size() / 2] = tampered[tampered.size() / 2] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(CredentialStore::unprotect("password", tampered, &secret));
    EXPECT_FALSE(CredentialStore::unprotect("password", "#pv1#AAAA", &secret));
    // Another install has another key.
    CredentialStore::setKeyFilePath(dir.file("other/credentials.key"));
    EXPECT_FALSE(CredentialStore::unprotect("password", sealed, &secret));
    CredentialStore::setKeyFilePath("");
    // The first key file is still intact after the failed attempts and the change of path, so the
    // old value opens again.
    EXPECT_EQ(reopen("password", sealed), kSecret);

    // Clear text of an earlier version comes back as it is, flagged.
    bool wasClear = false;
    EXPECT_TRUE(CredentialStore::unprotect("token", "12345", &secret, &wasClear));
    EXPECT_EQ(secret, "12345");
    EXPECT_TRUE(wasClear);
}

TEST_F(CredentialStoreTest, TheKeyFileIsOwnerOnly) {
    std::string path = CredentialStore::getKeyFilePath();
    EXPECT_EQ(path, dir.file("credentials.key"));
    std::string sealed = CredentialStore::protect("token", kSecret);
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);

    // Read again by a new path setting (as at the next start): loosened rights are tightened.
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    CredentialStore::setKeyFilePath(path);
    // The value sealed before the chmod still opens, so only the rights were changed and the key
    // was kept.
    EXPECT_EQ(reopen("token", sealed), kSecret);
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(capture.contains("readable by others"));
}

TEST_F(CredentialStoreTest, ADamagedKeyFileIsReplacedAndKeptAside) {
    // Five bytes cannot be a key, since a key file holds 32.
    std::string path = dir.writeFile("keys/credentials.key", "short");
    CredentialStore::setKeyFilePath(path);
    std::string sealed = CredentialStore::protect("token", kSecret);
    EXPECT_TRUE(capture.contains("damaged"));
    EXPECT_EQ(FileUtils::getInstance()->getStringFromFile(path + ".damaged"), "short");
    EXPECT_EQ(FileUtils::getInstance()->getFileSize(path), 32);
    EXPECT_EQ(reopen("token", sealed), kSecret);
}

TEST_F(CredentialStoreTest, SettingsHoldOnlyTheProtectedForm) {
    CredentialStore::storeSecret("password", kSecret);
    // The flush has to come before the instance is destroyed, so that loadSecret() below finds the
    // value in the file and not in memory.
    ASSERT_TRUE(UserDefault::getInstance()->flush());
    UserDefault::destroyInstance();
    EXPECT_EQ(CredentialStore::loadSecret("password"), kSecret);
    std::string file = FileUtils::getInstance()->getStringFromFile(UserDefault::getInstance()->getFilePath());
    EXPECT_EQ(file.find(kSecret), std::string::npos);
    EXPECT_NE(file.find("#pv1#"), std::string::npos);
    EXPECT_EQ(CredentialStore::loadSecret("token"), "");  // absent
}

TEST_F(CredentialStoreTest, ClearTextFromAnEarlierVersionIsReadAndProtected) {
    UserDefault::getInstance()->setStringForKey("password", kSecret);
    ASSERT_TRUE(UserDefault::getInstance()->flush());
    UserDefault::destroyInstance();

    EXPECT_EQ(CredentialStore::loadSecret("password"), kSecret);
    UserDefault::destroyInstance();  // written back and flushed at once
    // The test calls no flush() after loadSecret(), so the sealed form seen here was saved by
    // loadSecret() itself.
    std::string stored = UserDefault::getInstance()->getStringForKey("password");
    EXPECT_TRUE(CredentialStore::isProtected(stored));
    EXPECT_EQ(CredentialStore::loadSecret("password"), kSecret);

    // A protected value that no longer opens reads as empty, logged by its key name.
    UserDefault::getInstance()->setStringForKey("token", "#pv1#garbage");
    // An unreadable value and an absent one both give "", and the log line is what tells them
    // apart.
    EXPECT_EQ(CredentialStore::loadSecret("token"), "");
    EXPECT_TRUE(capture.contains("\"token\" cannot be read"));
}
