// The wire format of a request: the envelope and its value printing, the header lines, the
// mask, the cipher chain against independent vectors, the settings and the log pieces.
#include "network/NetworkHelper.h"
#include "network/NetworkSettings.h"

#include "NetworkTestSupport.h"
#include "data/GameData.h"
#include "support/PlayerStateFixture.h"

#include "engine/base/Clock.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

// Checks the request format piece by piece, calling NetworkHelper and NetworkSettings directly and
// comparing the text they return; no test here sends a request. Parameters become an envelope
// through generateRequestData, which encryptRequestData then turns into a body, while
// decryptResponseData and replyCipherType cover the way back. The tests share a fixture with a
// fixed wall clock and a newly made helper, and they set the token or language before building an
// envelope, because it reads both at that moment. Log checks open a LogCapture before the call
// they watch, and the cipher vectors are read as raw bytes from the test data.
std::string readData(const std::string& name) {
    std::ifstream in(salon_test::testDataRoot("network") + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class EnvelopeTest : public salon_test::PlayerStateTest {
protected:
    // The envelope writes the wall clock into "tm", so it has to stand still for an exact
    // comparison: the first example expects precisely 1500000000000.
    void SetUp() override {
        PlayerStateTest::SetUp();
        engine::Clock::instance().setWallClockMs(1500000000000);
        helper = salon_test::makeHelper();
    }
    engine::RefPtr<NetworkHelper> helper;
};

TEST_F(EnvelopeTest, ExamplesOfTheEnvelopeByteForByte) {
    struct Case {
        ValueMap params;
        int type;
        bool token;
        bool zeroTime;
        const char* expected;
    };
    // Set once for the whole table: only the case that asks for a token may show it, so the other
    // cases also prove that a stored token is not added unasked. Being numeric, it prints bare as
    // 12345.
    gameData().setToken("12345");
    // Types 2, 1 and 0 give the letters T, C and N, while the unknown type 9 leaves
    // "response-auth" out altogether. The last flag replaces the clock with 0 but keeps the "tm"
    // member.
    const Case cases[] = {
        {{}, 2, false, false,
         R"({"data":{},"response-auth":"T","lang":100,"channel":"GOOGLE_PLAY","tm":1500000000000})"},
        {{{"stage", Value(3)}}, 2, true, true,
         R"({"data":{"stage":3},"response-auth":"T","lang":100,"channel":"GOOGLE_PLAY","token":12345,"tm":0})"},
        {{{"a", Value(1)}, {"b", Value("x")}}, 1, false, true,
         R"({"data":{"a":1,"b":"x"},"response-auth":"C","lang":100,"channel":"GOOGLE_PLAY","tm":0})"},
        {{}, 0, false, true, R"({"data":{},"response-auth":"N","lang":100,"channel":"GOOGLE_PLAY","tm":0})"},
        {{}, 9, false, true, R"({"data":{},"lang":100,"channel":"GOOGLE_PLAY","tm":0})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(helper->generateRequestData(c.params, c.type, c.token, c.zeroTime), c.expected);
    }
}

TEST_F(EnvelopeTest, EveryValueKindPrints) {
    // The second key holds a quote, so keys must go through the same escaping as string values.
    ValueMap nested{{"k", Value(1)}, {"q\"", Value("v")}};
    struct Case {
        Value value;
        const char* expected;
    };
    const Case cases[] = {
        {Value(-4), "-4"},
        {Value(0.5f), "0.50"},
        {Value(7.99), "7"},
        {Value(-12.9), "-12"},
        {Value(1e300), "9223372036854775807"},
        {Value(4000000000u), "4000000000"},
        {Value(static_cast<int64_t>(9007199254740993LL)), "9007199254740993"},
        {Value("plain"), "\"plain\""},
        {Value("say \"hi\" \\ \n\x01 é"), "\"say \\\"hi\\\" \\\\ \\u000a\\u0001 é\""},
        {Value(ValueVector{}), "[]"},
        {Value(ValueVector{Value(1), Value(2), Value(3)}), "[1,2,3]"},
        {Value(nested), R"({"k":1,"q\"":"v"})"},
        {Value(), "null"},
        {Value(static_cast<unsigned char>(7)), "null"},
        {Value(true), "null"},
        {Value(engine::ValueMapIntKey{{1, Value(2)}}), "null"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NetworkHelper::printValueAsJson(c.value), c.expected) << c.value.getDescription();
    }
}

// A boolean is one of the kinds without a printed form. It must be reported in the log, yet the
// member still gets null as its value, since a bare "flag": would make the whole envelope
// unparseable.
TEST_F(EnvelopeTest, AnUnprintableKindLogsAnAssertionAndTheEnvelopeStaysJson) {
    engine::LogCapture capture;
    std::string text = helper->generateRequestData({{"flag", Value(true)}}, 2, false, true);
    EXPECT_TRUE(capture.contains("function:appendValueAsJson line:", "ZQUtils"));
    EXPECT_NE(engine::JsonTree::parse(text, "t"), nullptr) << text;
    EXPECT_NE(text.find(R"("flag":null)"), std::string::npos);
}

TEST_F(EnvelopeTest, LanguageCodes) {
    // Number 3 gives the same code as 0, and the numbers between the listed ones are not covered
    // here.
    const std::pair<int, const char*> cases[] = {{0, "100"}, {1, "200"}, {2, "300"}, {3, "100"},
                                                 {5, "600"}, {7, "400"}, {12, "500"}};
    for (const auto& [number, code] : cases) {
        _scope->setLanguage(number);
        std::string text = helper->generateRequestData({}, 2, false, true);
        // The commas on both sides pin the entire member, so a longer number that merely starts
        // with the expected code would not match.
        EXPECT_NE(text.find(std::string(",\"lang\":") + code + ","), std::string::npos) << number << " " << text;
    }
}

TEST_F(EnvelopeTest, TheThreeTokenFormsKeepTheEnvelopeJson) {
    // An empty token becomes null, text in the form of a JSON number goes out bare, and anything
    // else is quoted and escaped. The third token would close its own string and add a member "x"
    // if it were pasted in raw.
    const std::pair<const char*, const char*> cases[] = {
        {"", R"("token":null)"},
        {"-12.5e3", R"("token":-12.5e3)"},
        {"abc\",\"x\":1", R"("token":"abc\",\"x\":1")"},
    };
    for (const auto& [token, expected] : cases) {
        gameData().setToken(token);
        std::string text = helper->generateRequestData({}, 2, true, true);
        EXPECT_NE(text.find(expected), std::string::npos) << text;
        auto tree = engine::JsonTree::parse(text, "t");
        ASSERT_NE(tree, nullptr) << text;
        // The six are data, response-auth, lang, channel, token and tm; a seventh would mean that
        // token text had been read as structure.
        EXPECT_EQ(tree->root().size(), 6u) << "a token adds no members";
    }
}

TEST_F(EnvelopeTest, HeaderLinesInOrder) {
    // The order is part of the check, and the lines below rely on it by reading the Auth line at
    // index 3. An unknown type falls back to T here, whereas the envelope drops its letter for
    // one.
    const std::vector<std::string> expected{"AID:SALON00001", "PF:G", "AVS:0.9.600", "Auth:T", "TF:1", "Connection:close"};
    EXPECT_EQ(helper->generateHeaders(2), expected);
    EXPECT_EQ(helper->generateHeaders(0)[3], "Auth:N");
    EXPECT_EQ(helper->generateHeaders(1)[3], "Auth:C");
    EXPECT_EQ(helper->generateHeaders(7)[3], "Auth:T");
}

// Bytes at even positions, counted from 0, are XORed with the first mask and those at odd
// positions with the second: 'A' is 0x41, and 0x41 ^ 0x01 is 0x40, '@'. As x ^ m ^ m is x, the
// same call with the same masks also removes the mask.
TEST_F(EnvelopeTest, TheMaskAndItsInverse) {
    EXPECT_EQ(NetworkHelper::xorData("", 1, 2), "");
    EXPECT_EQ(NetworkHelper::xorData("A", 0x01, 0x02), "@");
    EXPECT_EQ(NetworkHelper::xorData("AB", 0x01, 0x02), (std::string{'A' ^ 1, 'B' ^ 2}));
    std::string text = "some envelope text\x00\xff";
    EXPECT_EQ(NetworkHelper::xorData(NetworkHelper::xorData(text, 0x5A, 0xA5), 0x5A, 0xA5), text);
}

TEST_F(EnvelopeTest, CipherChainMatchesIndependentVectors) {
    // A file that can't be opened reads as an empty string, so the check below stops the test
    // before empty text is compared with empty text.
    const std::string plain = readData("plain.json");
    ASSERT_FALSE(plain.empty());
    // Comparing with stored cipher text catches an error made alike in both directions, which a
    // mere round trip would hide. Type 2 pairs with the AES file and type 1 with the triple DES
    // file; type 0 passes text through unchanged both ways.
    EXPECT_EQ(helper->encryptRequestData(2, plain), readData("aes.b64"));
    EXPECT_EQ(helper->encryptRequestData(1, plain), readData("des3.b64"));
    EXPECT_EQ(helper->decryptResponseData(2, readData("aes.b64")), plain);
    EXPECT_EQ(helper->decryptResponseData(1, readData("des3.b64")), plain);
    EXPECT_EQ(helper->encryptRequestData(0, plain), plain);
    EXPECT_EQ(helper->decryptResponseData(0, "x"), "x");
}

TEST_F(EnvelopeTest, UndecipherableBodiesGiveEmptyText) {
    const std::string good = readData("aes.b64");
    // Four base64 characters carry three bytes, so cutting four off the end, like the lone "QUJD",
    // leaves a length that is no multiple of the cipher block.
    const std::string cases[] = {
        "",
        "not base64 at all!",
        good.substr(0, good.size() - 4),       // not whole blocks
        "QUJD",                                // 3 bytes
        good.substr(0, 22) + "=" + good.substr(23),  // padding inside
        salon_test::cipherBody("x", 1),        // the other cipher: bad padding (mostly) or junk
    };
    for (const std::string& body : cases) {
        std::string plain = helper->decryptResponseData(2, body);
        // Decrypting with the wrong cipher can by chance end in valid padding and yield junk, so
        // the shared check accepts either empty text or text that isn't JSON. The cut body is
        // decided by its length alone and is held to exactly empty text below.
        EXPECT_TRUE(plain.empty() || engine::JsonTree::parse(plain, "t") == nullptr) << body;
    }
    EXPECT_EQ(helper->decryptResponseData(2, good.substr(0, good.size() - 4)), "");
}

TEST_F(EnvelopeTest, SettingsComeFromThePackFileHeldToTheirForms) {
    // Each member is judged alone: a refused one keeps its default and doesn't spoil its
    // neighbours. The 16-character key is taken and the 9-character "aesIv" is not; a mask must
    // fit a byte, so 300 is refused. The trailing slash of a base address is dropped, as request
    // paths bring their own.
    NetworkSettings s = NetworkSettings::parse(R"({"aesKey": "abcdefghij012345", "aesIv": "TOO-SHORT",
        "evenMask": 1, "oddMask": 300, "applicationId": "APP0000009", "liveBaseUrl": "http://10.0.0.1:9/",
        "accountBaseUrl": "ftp://x"})");
    EXPECT_EQ(s.aesKey, "abcdefghij012345");
    EXPECT_EQ(s.aesIv, NetworkSettings().aesIv);
    EXPECT_EQ(s.evenMask, 1);
    EXPECT_EQ(s.oddMask, NetworkSettings().oddMask);
    EXPECT_EQ(s.applicationId, "APP0000009");
    EXPECT_EQ(s.liveBaseUrl, "http://10.0.0.1:9");
    EXPECT_EQ(s.accountBaseUrl, NetworkSettings().accountBaseUrl);
    engine::LogCapture capture;
    // At 19 characters this value is refused too. The log line has to name the member without
    // quoting what it held.
    NetworkSettings::parse(R"({"aesIv": "secretsecretsecretX"})");
    EXPECT_TRUE(capture.contains("\"aesIv\""));
    EXPECT_FALSE(capture.contains("secretsecret")) << "a setting value never reaches the log";
}

TEST_F(EnvelopeTest, LogPiecesOf949950And2000BytesMasked) {
    // "s" grows so that the masked log copy has the size asked for.
    const std::string base = helper->generateRequestData({{"pw", Value("hunter22")}, {"s", Value("")}}, 2, false, true);
    std::string maskedBase;
    // Sizes are measured on the masked copy because that is what gets logged: "hunter22" shrinks
    // to "***", making it five bytes shorter than the envelope itself.
    ASSERT_TRUE(NetworkHelper::maskForLog(base, maskedBase));
    auto envelopeOfSize = [&](size_t size) {
        // The letter x needs no escaping, so each filler byte adds exactly one byte to the masked
        // copy. The size asked for must not be below that of maskedBase, or the subtraction wraps
        // around.
        std::string filler(size - maskedBase.size(), 'x');
        return helper->generateRequestData({{"pw", Value("hunter22")}, {"s", Value(filler)}}, 2, false, true);
    };
    struct Case {
        size_t size;
        std::vector<size_t> pieces;  // empty: one line without a number
    };
    // Text below 950 bytes stays on one line; from 950 on it is cut into numbered pieces of at
    // most 950, so 2000 gives 950 + 950 + 100.
    const Case cases[] = {{949, {}}, {950, {950}}, {2000, {950, 950, 100}}};
    for (const Case& c : cases) {
        engine::LogCapture capture;
        // The returned envelope is not needed: building it is what writes the log lines under
        // test.
        envelopeOfSize(c.size);
        std::vector<std::string> lines;
        for (const auto& e : capture.entries()) {
            if (e.text.find("Plain Request Data") != std::string::npos) lines.push_back(e.text);
        }
        EXPECT_FALSE(capture.contains("hunter22"));
        if (c.pieces.empty()) {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].rfind(" === Plain Request Data: {", 0), 0u) << lines[0];
            EXPECT_EQ(lines[0].size(), std::string(" === Plain Request Data: . ===").size() + 949);
            continue;
        }
        ASSERT_EQ(lines.size(), c.pieces.size()) << c.size;
        for (size_t i = 0; i < lines.size(); ++i) {
            // Parts are numbered from 1, even when there is just one, as with 950 bytes.
            std::string head = " === Plain Request Data Part " + std::to_string(i + 1) + " : ";
            EXPECT_EQ(lines[i].rfind(head, 0), 0u) << lines[i].substr(0, 40);
            EXPECT_EQ(lines[i].size(), head.size() + c.pieces[i] + std::string(". ===").size());
        }
    }
}

TEST_F(EnvelopeTest, TheLogMasksMembersNotText) {
    struct Case {
        const char* text;
        const char* logged;
    };
    // The names pw, newpw, oldpw and token are masked at any depth, and a number or null is
    // replaced by the string "***" as well. Names must match exactly, including case, so "npw" and
    // "PW" are kept.
    const Case cases[] = {
        {R"({"pw":"a","x":{"token":12,"list":[{"newpw":"b"}]},"oldpw":null})",
         R"({"pw":"***","x":{"token":"***","list":[{"newpw":"***"}]},"oldpw":"***"})"},
        // A value that merely looks like a member stays, the member after it is masked.
        {R"({"name":"\",\"pw\":\"x","pw":"real"})", R"({"name":"\",\"pw\":\"x","pw":"***"})"},
        {R"({"npw":"kept","PW":"kept"})", R"({"npw":"kept","PW":"kept"})"},
    };
    for (const Case& c : cases) {
        std::string out;
        ASSERT_TRUE(NetworkHelper::maskForLog(c.text, out)) << c.text;
        EXPECT_EQ(out, c.logged);
    }
    std::string out;
    // The closing brace is missing, so there is no tree to mask and the call reports failure.
    // logPlainData must then log only the length, here 14 bytes, instead of the raw text.
    EXPECT_FALSE(NetworkHelper::maskForLog(R"({"pw":"secret")", out));
    engine::LogCapture capture;
    NetworkHelper::logPlainData(R"({"pw":"secret")", false);
    EXPECT_TRUE(capture.contains("(not JSON, 14 bytes)"));
    EXPECT_FALSE(capture.contains("secret"));
}

TEST_F(EnvelopeTest, ReplyCipherLetterFromTheHeaderBlock) {
    struct Case {
        const char* headers;
        int type;
    };
    // The letter must directly follow "Auth:" at the start of a header line. T gives 2 and C gives
    // 1, whatever comes after them; any other character, a space or the end of the text included,
    // gives 0. Without such a line the result is -1, as when the text stands in the status line,
    // inside another header, or lacks its colon.
    const Case cases[] = {
        {"HTTP/1.1 200 OK\r\nAuth:T\r\n\r\n", 2},
        {"HTTP/1.1 200 OK\r\nAuth:C: \r\n\r\n", 1},
        {"HTTP/1.1 200 OK\r\nAuth:N\r\n\r\n", 0},
        {"HTTP/1.1 200 OK\r\nAuth: T\r\n\r\n", 0},
        {"HTTP/1.1 200 OK\r\nContent-Type: x\r\n\r\n", -1},
        {"HTTP/1.1 200 OK\r\nX-Auth-Id: 1\r\nAuth:T\r\n\r\n", 2},
        {"HTTP/1.1 200 OK\r\nSet-Cookie: Auth=1\r\nAuth:T\r\n\r\n", 2},
        {"HTTP/1.1 200 Auth:T\r\n\r\n", -1},
        {"HTTP/1.1 200 OK\r\nAuth", -1},
        {"HTTP/1.1 200 OK\r\nAuth:", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(NetworkHelper::replyCipherType(c.headers), c.type) << c.headers;
}

}  // namespace
