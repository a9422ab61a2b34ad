/*
 * Checks the reader that undoes file scrambling, the scrambler's arithmetic, its settings parser
 * and the command-line tool against one another. Plain bytes are scrambled with the pack's
 * settings, written to a temporary folder and read back through the engine's file utility, which
 * is the reader once settings are loaded. A second statement of the unscrambling rule is the
 * yardstick for the arithmetic. The reader is process-wide: resetting the file utility's delegate
 * destroys it, so a test that does so must fetch the instance again.
 */
#include "kit/KXDecryptFileUtils.h"
#include "kit/KXScrambler.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "support/ScrambleScratch.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>

using salon_test::Bytes;
using salon_test::patternBytes;
using salon_test::TempDir;

namespace {

// Ends a scrambled file; the bare 3s further down are its length, so they change together.
const Bytes kTag = {0xAF, 'K', 'X'};

Bytes withTag(Bytes bytes) {
    bytes.insert(bytes.end(), kTag.begin(), kTag.end());
    return bytes;
}

Bytes toBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The unscrambling rule written out plainly, kept apart from the reader's implementation.
Bytes referenceUnscramble(const KXScrambleSettings& s, Bytes file) {
    // The length test comes first because file.end() - 3 is out of range for a shorter file. A
    // file without the tag passes through unchanged, while the tag alone goes on and comes out
    // empty.
    if (file.size() < 3 || !std::equal(kTag.begin(), kTag.end(), file.end() - 3)) return file;
    unsigned char table[256] = {};
    int64_t sum = s.seed;
    // The table holds running sums of the key's bytes, with the key repeated as often as needed.
    // For key "abc", seed 0 and m 255 the sums 97, 195 and 294 give entries 97, 195 and 39.
    for (int entry = 0; entry < 256; ++entry) {
        // The cast makes byte 0xff add -1 whether or not plain char is signed. An empty key would
        // divide by zero here.
        sum += static_cast<signed char>(s.key[entry % s.key.size()]);
        // Seed INT32_MAX - 100 plus 'z' (122) is 22 past the maximum and wraps to INT32_MIN + 21.
        if (sum > INT32_MAX) sum -= int64_t(1) << 32;  // the sum is a 32-bit signed value
        // A negative sum leaves a negative remainder, which the cast raises by 256: seed -1000 and
        // key byte 0xff give -1001, remainder -31 for m 97, entry 225.
        table[entry] = static_cast<unsigned char>(sum % s.m);
    }
    int64_t payload = static_cast<int64_t>(file.size()) - 3;
    for (int64_t i = 0; i < payload; ++i) {
        // The divisor runs from b to a + b - 1, so a + b of at most 257 keeps j inside the 256
        // entries. With a 4 and b 13, i = 31 gives 31 % (3 + 13) = 15.
        int64_t j = i % (i % s.a + s.b);
        int64_t v = (table[j] + i) % s.c;
        // The value depends only on the position and the settings, so applying the XOR a second
        // time restores the bytes.
        file[static_cast<size_t>(i)] ^= static_cast<uint8_t>(v & 0xff);
    }
    file.resize(static_cast<size_t>(payload));
    return file;
}

KXScrambleSettings settings(std::string key, int32_t seed, int32_t m, int32_t a, int32_t b, int32_t c) {
    KXScrambleSettings s;
    s.key = std::move(key);
    s.seed = seed;
    s.m = m;
    s.a = a;
    s.b = b;
    s.c = c;
    return s;
}

Bytes toBytes(const engine::Data& data) { return Bytes(data.getBytes(), data.getBytes() + data.getSize()); }

// Runs the scramble tool; returns its exit status.
int runTool(const std::vector<std::string>& args) {
    std::vector<std::string> all = {SALON_SCRAMBLE_TOOL};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        execv(argv[0], argv.data());
        // Reached only if execv fails. _exit skips the exit handlers and stdio buffers copied from
        // the test process, and 127 differs from the statuses 0, 1 and 2 that the tests expect.
        _exit(127);
    }
    int status = 0;
    // A failed fork must be caught before waitpid, since a pid of -1 would wait for any child.
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class ScrambleReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        reader_ = KXDecryptFileUtils::getInstance();
        ASSERT_TRUE(reader_->loadSettings(salon_test::packScrambleSettingsFile()));
    }
    // Replacing the engine's file utility destroys the reader; the next test starts afresh.
    void TearDown() override { engine::FileUtils::setDelegate(nullptr); }

    static engine::FileUtils* files() { return engine::FileUtils::getInstance(); }
    static Bytes readBytes(const std::string& path) { return toBytes(files()->getDataFromFile(path)); }
    // Text reads are not unscrambled, so the tests use this to see the bytes as stored on disk.
    static Bytes readText(const std::string& path) { return toBytes(files()->getStringFromFile(path)); }
    static Bytes readFileData(const std::string& path) {
        size_t size = 0;
        unsigned char* buffer = files()->getFileData(path, "rb", &size);
        Bytes bytes(buffer, buffer + size);
        std::free(buffer);
        return bytes;
    }
    Bytes scrambled(Bytes plain) const {
        salon_test::packScrambler().scramble(plain);
        return plain;
    }

    // Not owned here: the engine destroys the reader when its delegate is replaced, and the
    // pointer dangles from then on.
    KXDecryptFileUtils* reader_ = nullptr;
    TempDir folder_;
};

}  // namespace

// The pack's settings take the fast path (short period), the others the general one; keys
// with bytes above 127, negative sums, a wrapping sum and keys whose length does not divide
// 256 are covered.
TEST(ScrambleStream, FollowsTheRuleForEverySetting) {
    // Four of the hand-written settings have an a + b of 257, the largest sum allowed. The last,
    // with m and c of 1, XORs every byte with 0, so only the tag comes off.
    const std::vector<KXScrambleSettings> cases = {
        salon_test::packScrambleSettings(),
        settings("Qm7RtK2xVb9LpZ4nWc8HdJ3sFy6GaE5u", 77, 200, 200, 57, 251),
        settings("abc", 0, 255, 1, 256, 256),
        settings("\xff\x80 key\xc3\xa9", -1000, 97, 7, 3, 100),
        settings("zzzz", INT32_MAX - 100, 200, 16, 241, 256),
        settings("k", 5, 1, 256, 1, 1),
    };
    for (size_t n = 0; n < cases.size(); ++n) {
        KXScrambler scrambler;
        std::string error;
        ASSERT_TRUE(KXScrambler::build(cases[n], scrambler, error)) << n << ": " << error;
        for (size_t size : {0, 1, 2, 3, 255, 257, 21843, 65536 + 7}) {
            SCOPED_TRACE("settings " + std::to_string(n) + ", size " + std::to_string(size));
            Bytes file = withTag(patternBytes(size, static_cast<uint32_t>(size + n)));
            Bytes expected = referenceUnscramble(cases[n], file);
            Bytes mine = file;
            mine.resize(scrambler.unscramble(mine.data(), mine.size()));
            ASSERT_EQ(mine, expected);
            // The pattern was never scrambled to begin with. XOR works on any bytes, so scrambling
            // the result must give back the same tagged pattern.
            scrambler.scramble(mine);
            EXPECT_EQ(mine, file);
        }
    }
}

TEST(ScrambleSettingsFile, PackSettingsAreValidAndKeyHasTheShippedForm) {
    KXScrambleSettings s = salon_test::packScrambleSettings();
    EXPECT_EQ(s.key.size(), 32u);
    EXPECT_TRUE(
        std::all_of(s.key.begin(), s.key.end(), [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)); }));
    std::string error;
    EXPECT_TRUE(s.validate(error)) << error;
}

TEST(ScrambleSettingsFile, InvalidSettingsAreRefusedWithoutQuotingTheKey) {
    struct Case {
        std::string json;
        std::string field;
    };
    auto doc = [](const std::string& key, const std::string& rest) { return "{\"key\": " + key + ", " + rest + "}"; };
    const std::string ok = "\"seed\": 1, \"m\": 251, \"a\": 4, \"b\": 13";
    const std::string key = "\"SecretKey123\"";
    // After the first two, each document breaks one rule, often by a single step: 2147483648 is
    // INT32_MAX + 1, and 200 + 58 is one over the limit of 257 for a + b.
    const std::vector<Case> cases = {
        {"not json", "JSON"},
        {"[1, 2]", "JSON"},
        {doc("\"\"", ok + ", \"c\": 240"), "key"},
        {doc("17", ok + ", \"c\": 240"), "key"},
        {"{" + ok + ", \"c\": 240}", "key"},
        {doc(key, ok), "\"c\""},
        {doc(key, ok + ", \"c\": 0"), "\"c\""},
        {doc(key, ok + ", \"c\": 257"), "\"c\""},
        {doc(key, ok + ", \"c\": \"240\""), "\"c\""},
        {doc(key, "\"seed\": 2147483648, \"m\": 251, \"a\": 4, \"b\": 13, \"c\": 240"), "\"seed\""},
        {doc(key, "\"seed\": 1.5, \"m\": 251, \"a\": 4, \"b\": 13, \"c\": 240"), "\"seed\""},
        {doc(key, "\"seed\": 1, \"m\": 0, \"a\": 4, \"b\": 13, \"c\": 240"), "\"m\""},
        {doc(key, "\"seed\": 1, \"m\": 256, \"a\": 4, \"b\": 13, \"c\": 240"), "\"m\""},
        {doc(key, "\"seed\": 1, \"m\": 251, \"a\": 0, \"b\": 13, \"c\": 240"), "\"a\""},
        {doc(key, "\"seed\": 1, \"m\": 251, \"a\": 4, \"b\": 0, \"c\": 240"), "\"b\""},
        {doc(key, "\"seed\": 1, \"m\": 251, \"a\": 200, \"b\": 58, \"c\": 240"), "\"a\" + \"b\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        KXScrambleSettings out;
        std::string error;
        EXPECT_FALSE(KXScrambleSettings::parse(c.json, out, error));
        EXPECT_NE(error.find(c.field), std::string::npos) << error;
        EXPECT_EQ(error.find("SecretKey123"), std::string::npos) << error;
    }
    // The upper limits themselves are accepted: a + b of 257 and c of 256, each one below a case
    // refused above.
    KXScrambleSettings out;
    std::string error;
    EXPECT_TRUE(
        KXScrambleSettings::parse(doc(key, "\"seed\": 1, \"m\": 251, \"a\": 200, \"b\": 57, \"c\": 256"), out, error))
        << error;
}

TEST_F(ScrambleReaderTest, InstalledAsTheEngineFileUtilityKeepingItsSearchPaths) {
    EXPECT_EQ(files(), reader_->getFileUtilsInstance());
    EXPECT_EQ(KXDecryptFileUtils::getInstance(), reader_);
    Bytes plain = toBytes("{\"layout\": 1}");
    folder_.writeFile("hud.json", scrambled(plain));
    // Added to the reader already installed. If the enable call below put in a new object, this
    // path would be lost and hud.json would not be found.
    files()->addSearchPath(folder_.path());
    // Enabling again keeps the installed reader and its configuration.
    ASSERT_TRUE(reader_->setDecryptEnabled(true, salon_test::packScrambleSettings().key.c_str()));
    EXPECT_EQ(files(), reader_->getFileUtilsInstance());
    EXPECT_EQ(readBytes("hud.json"), plain);
}

TEST_F(ScrambleReaderTest, OnlyWholeFileByteReadsAreUnscrambled) {
    Bytes plain = patternBytes(5000);
    Bytes stored = scrambled(plain);
    std::string path = folder_.writeFile("table.xml", stored);
    EXPECT_EQ(readBytes(path), plain);
    EXPECT_EQ(readText(path), stored);
    EXPECT_EQ(readFileData(path), stored);
}

TEST_F(ScrambleReaderTest, UntaggedShortAndTagOnlyFiles) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes pngFile = png;
    Bytes body = patternBytes(300);
    pngFile.insert(pngFile.end(), body.begin(), body.end());
    struct Case {
        const char* what;
        Bytes stored;
        Bytes read;
    };
    // The last column is what a byte read must return. Only the exact three bytes at the very end
    // count as the tag, so near misses come back unchanged.
    const std::vector<Case> cases = {
        {"plain PNG", pngFile, pngFile},
        {"empty", {}, {}},
        {"one byte", {0xAF}, {0xAF}},
        {"two tag bytes", {'K', 'X'}, {'K', 'X'}},
        {"two bytes", {0xAF, 'K'}, {0xAF, 'K'}},
        {"only the tag", kTag, {}},
        {"tag's last two bytes", toBytes("abcKX"), toBytes("abcKX")},
        {"tag letters in lower case", {1, 2, 0xAF, 'k', 'x'}, {1, 2, 0xAF, 'k', 'x'}},
        {"tag not at the end", {0xAF, 'K', 'X', 7}, {0xAF, 'K', 'X', 7}},
    };
    for (size_t n = 0; n < cases.size(); ++n) {
        SCOPED_TRACE(cases[n].what);
        std::string path = folder_.writeFile("case" + std::to_string(n), cases[n].stored);
        EXPECT_EQ(readBytes(path), cases[n].read);
        EXPECT_EQ(readText(path), cases[n].stored);
    }
    EXPECT_EQ(readBytes(folder_.path() + "/missing.png"), Bytes());
}

TEST_F(ScrambleReaderTest, DisabledReaderReturnsStoredBytesAndCanBeEnabledAgain) {
    Bytes plain = patternBytes(100);
    Bytes stored = scrambled(plain);
    std::string path = folder_.writeFile("skeleton.json", stored);
    const std::string key = salon_test::packScrambleSettings().key;

    ASSERT_TRUE(reader_->setDecryptEnabled(false, nullptr));
    EXPECT_FALSE(reader_->isDecryptEnabled());
    EXPECT_EQ(readBytes(path), stored);
    engine::Data direct(stored.data(), stored.size());
    reader_->decryptData(direct);
    EXPECT_EQ(toBytes(direct), stored);

    {
        engine::LogCapture capture;
        EXPECT_FALSE(reader_->setDecryptEnabled(true, nullptr));
        EXPECT_FALSE(reader_->setDecryptEnabled(true, ""));
        EXPECT_TRUE(capture.contains("\"key\" must not be empty", "ZQUtils"));
        EXPECT_FALSE(reader_->isDecryptEnabled());
    }
    EXPECT_EQ(KXDecryptFileUtils::getInstance(), reader_);
    // Only the key is passed; the numbers are still those loaded in SetUp.
    ASSERT_TRUE(reader_->setDecryptEnabled(true, key.c_str()));
    EXPECT_EQ(readBytes(path), plain);
}

TEST_F(ScrambleReaderTest, ReplacedReaderGivesWayToAFreshDisabledOne) {
    engine::FileUtils::setDelegate(nullptr);  // the engine destroys the installed reader
    // From here reader_ dangles and only fresh may be used. getInstance makes a new reader but
    // does not install it; loading settings does that.
    KXDecryptFileUtils* fresh = KXDecryptFileUtils::getInstance();
    EXPECT_FALSE(fresh->isDecryptEnabled());
    EXPECT_NE(files(), fresh->getFileUtilsInstance());
    const auto& table = fresh->getDecryptTable();
    EXPECT_TRUE(std::all_of(table.begin(), table.end(), [](uint8_t v) { return v == 0; }));
    engine::LogCapture capture;
    EXPECT_FALSE(fresh->setDecryptEnabled(true, "AnyKey"));
    EXPECT_TRUE(capture.contains("no scrambler settings loaded"));
    EXPECT_TRUE(fresh->loadSettings(salon_test::packScrambleSettingsFile()));
    EXPECT_EQ(files(), fresh->getFileUtilsInstance());
}

TEST_F(ScrambleReaderTest, BadSettingsFileLeavesTheReaderAsItWasAndLogsNoKey) {
    // SetUp already loaded good settings, so a fresh reader is needed to see that a failed load
    // does not enable it.
    engine::FileUtils::setDelegate(nullptr);
    KXDecryptFileUtils* fresh = KXDecryptFileUtils::getInstance();
    std::string bad = folder_.writeFile("scramble.json", toBytes("{\"key\": \"SecretKey123\", \"seed\": 1}"));
    engine::LogCapture capture;
    EXPECT_FALSE(fresh->loadSettings(bad));
    EXPECT_FALSE(fresh->loadSettings(folder_.path() + "/absent.json"));
    EXPECT_FALSE(fresh->isDecryptEnabled());
    EXPECT_TRUE(capture.contains("\"m\" must be a 32-bit integer", "ZQUtils"));
    EXPECT_TRUE(capture.contains("missing settings file", "ZQUtils"));
    for (const auto& entry : capture.entries()) EXPECT_EQ(entry.text.find("SecretKey123"), std::string::npos);
}

// A file of the sample kind, scrambled once with the tool and the pack's settings.
TEST_F(ScrambleReaderTest, StoredScrambledFixtureReadsAsItsPlainTwin) {
    std::string data = std::string(SALON_SOURCE_DIR) + "/tests/data/kit/";
    Bytes plain = readText(data + "scramble_plain.json");
    // Two unreadable files would both read as empty, and the comparison below would pass.
    ASSERT_FALSE(plain.empty());
    EXPECT_EQ(readBytes(data + "scramble_scrambled.json"), plain);
}

TEST_F(ScrambleReaderTest, RoundTripThroughTheTool) {
    for (size_t size : {0, 2, 3, 100, 50000}) {
        SCOPED_TRACE(size);
        Bytes plain = patternBytes(size, 7);
        std::string in = folder_.writeFile("plain.bin", plain);
        std::string out = folder_.path() + "/scrambled.bin";
        std::string back = folder_.path() + "/back.bin";
        // No settings are given, so the tool's defaults must equal the pack's for the bytes below
        // to match.
        ASSERT_EQ(runTool({in, out}), 0);
        Bytes stored = readText(out);
        EXPECT_EQ(stored.size(), size + 3);
        EXPECT_EQ(stored, scrambled(plain));
        EXPECT_EQ(readBytes(out), plain);
        ASSERT_EQ(runTool({"--settings", salon_test::packScrambleSettingsFile(), "--unscramble", out, back}), 0);
        EXPECT_EQ(readText(back), plain);
    }
}

TEST_F(ScrambleReaderTest, ToolRefusesBadInput) {
    std::string plain = folder_.writeFile("plain.txt", toBytes("plain"));
    std::string badSettings = folder_.writeFile("bad.json", toBytes("{\"key\": \"k\"}"));
    std::string out = folder_.path() + "/out";
    // The tool refuses to unscramble a file without the tag, where the reader would pass it
    // through.
    EXPECT_EQ(runTool({"--unscramble", plain, out}), 1);
    EXPECT_EQ(runTool({"--settings", badSettings, plain, out}), 1);
    EXPECT_EQ(runTool({folder_.path() + "/absent", out}), 1);
    // Status 2 stands for a wrong command line, 1 for input that cannot be used.
    EXPECT_EQ(runTool({plain}), 2);
    EXPECT_EQ(runTool({"--bogus", plain, out}), 2);
    EXPECT_FALSE(files()->isFileExist(out));
}
