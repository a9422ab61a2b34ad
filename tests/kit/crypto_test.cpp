/*
 * Checks key stretching, the two CBC ciphers, Base64, hex and the digests of KXCryptUtils. A
 * CipherKind joins a cipher's two functions with its block size, so the same loops run over AES
 * and triple DES, and ivFor picks the IV that goes with it. The known answers tie the output to
 * OpenSSL, while the round trips only show that encoding and decoding agree with each other over
 * many lengths. Binary results are compared through the class's own hex functions, so a mistake in
 * those shows up in the cipher tests as well.
 */
#include "kit/KXCryptUtils.h"

#include "engine/platform/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Cipher = std::string (*)(const std::string&, const std::string&, const std::string&);

// The block size is in bytes. It gives the expected ciphertext length and also tells ivFor which
// cipher it has.
struct CipherKind {
    const char* name;
    Cipher encode;
    Cipher decode;
    size_t block;
};

const CipherKind kAES{"AES-128-CBC", &KXCryptUtils::AESEncode, &KXCryptUtils::AESDecode, 16};
const CipherKind kDES{"DES-EDE3-CBC", &KXCryptUtils::tripleDESEncode, &KXCryptUtils::tripleDESDecode, 8};

// Both ciphers take key and IV strings that need stretching: 14 bytes for a 16- or 24-byte
// key, 10 and 2 bytes for the IVs.
const std::string kKey = "K3yF0rTheSalon";
const std::string kAESIV = "0123456789";
const std::string kDESIV = "iv";
// Tells the ciphers apart by block size alone, so a further cipher with 16-byte blocks would
// silently get the AES IV.
const std::string& ivFor(const CipherKind& kind) { return kind.block == 16 ? kAESIV : kDESIV; }

std::string hex(const std::string& bytes) { return KXCryptUtils::hexEncode(bytes); }
std::string unhex(const std::string& text) { return KXCryptUtils::hexDecode(text); }

std::string stretched(const std::string& text, size_t length) {
    // Filled with a marker byte first, so bytes that are not written show up. This matters most
    // for the empty text, whose expected zeroes would otherwise already be there.
    std::string out(length, '\x5a');
    KXCryptUtils::generateFixLengthByteArray(text, reinterpret_cast<unsigned char*>(&out[0]), length);
    return out;
}

// Bytes 0..n-1 of a pattern that covers every byte value, the high ones included.
std::string pattern(size_t n) {
    std::string s(n, '\0');
    // The step 37 is odd, so 256 bytes in a row hold each value once. The pattern starts 250, 31,
    // 68, and index 14 gives 768 & 0xff = 0, so texts of 15 bytes and more contain a zero byte and
    // fail if a length is taken from a terminator.
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 37 + 250) & 0xff);
    return s;
}

}  // namespace

TEST(CryptStretch, RepeatsCutsOrZeroes) {
    struct Case {
        std::string text;
        size_t length;
        std::string expected;
    };
    // The text is repeated until the buffer is full and cut where it ends: "abcde" fits three
    // times into 16 bytes and leaves room for one more letter. The last case needs its explicit
    // length, since the literal alone would end at the zero byte; repetition has to go by the
    // string's size.
    const std::vector<Case> cases = {
        {"abcde", 16, "abcdeabcdeabcdea"},
        {"abcdefghijklmnopqrst", 16, "abcdefghijklmnop"},
        {"", 16, std::string(16, '\0')},
        {"0123456789", 24, "012345678901234567890123"},
        {"x", 8, "xxxxxxxx"},
        {"exactly sixteen!", 16, "exactly sixteen!"},
        {kKey, 16, "K3yF0rTheSalonK3"},
        {kKey, 24, "K3yF0rTheSalonK3yF0rTheS"},
        {kDESIV, 8, "iviviviv"},
        {std::string("a\0b", 3), 7, std::string("a\0ba\0ba", 7)},
    };
    for (const auto& c : cases) EXPECT_EQ(stretched(c.text, c.length), c.expected) << c.text << " / " << c.length;
    KXCryptUtils::generateFixLengthByteArray("abc", nullptr, 16);  // no buffer: nothing written
}

// Ciphertexts made once with `openssl enc -aes-128-cbc` / `-des-ede3-cbc`, given the stretched
// key and IV in hex (e.g. -K 4b337946307254686553616c6f6e4b33 -iv 30313233343536373839303132333435).
TEST(CryptCiphers, MatchOpensslKnownAnswers) {
    struct Vector {
        const CipherKind* kind;
        std::string plain;
        std::string cipherHex;
    };
    // The plain texts sit around the block edges. An empty text still gives one full block of
    // padding, a text of exactly one block gives two, and the 33-byte sentence gives 48 bytes
    // under AES.
    const std::vector<Vector> vectors = {
        {&kAES, "", "EE7D10600F0888E8BCB0AC752AA70E6B"},
        {&kAES, "hello", "15B036862541F986F8C18FC5F3225331"},
        {&kAES, "ABCDEFGHIJKLMNOP", "CD068E8A6E69135CB604CD8FD5E2E089D5BA6A3A6CAFC647C59F751871B6B470"},
        {&kAES, "The quick brown fox jumps over th",
         "41F08441979F3F2D9A030C3DD539A40D4E53B65E83812011DC2351A3D6F1819EF7F1A8FFBB591DF2BE022DDA4D3EABE8"},
        {&kDES, "", "871FC4F6042FD139"},
        {&kDES, "hello", "42A7F07BC55BFBED"},
        {&kDES, "12345678", "3C30F8CA561852A5E61BF16C3482C70C"},
        {&kDES, "nail salon wire data", "43B0BB1A4C261B70821B21F507DB1E315CFB3F6D85E6E830"},
    };
    for (const auto& v : vectors) {
        SCOPED_TRACE(std::string(v.kind->name) + " \"" + v.plain + "\"");
        EXPECT_EQ(hex(v.kind->encode(kKey, ivFor(*v.kind), v.plain)), v.cipherHex);
        // Decodes the recorded ciphertext, not the one just made, so an error in one direction
        // cannot cancel out an error in the other.
        EXPECT_EQ(v.kind->decode(kKey, ivFor(*v.kind), unhex(v.cipherHex)), v.plain);
    }
}

TEST(CryptCiphers, RoundTripEveryLengthUpTo40) {
    for (const CipherKind* kind : {&kAES, &kDES}) {
        // Up to 40 bytes the lengths cross two block edges for AES and five for triple DES.
        for (size_t n = 0; n <= 40; ++n) {
            SCOPED_TRACE(std::string(kind->name) + " length " + std::to_string(n));
            std::string plain = pattern(n);
            std::string cipher = kind->encode(kKey, ivFor(*kind), plain);
            // Padding is added even when the text fills its last block. For AES, 15 bytes give (0
            // + 1) * 16 = 16, but 16 bytes give (1 + 1) * 16 = 32.
            EXPECT_EQ(cipher.size(), (n / kind->block + 1) * kind->block);
            EXPECT_EQ(kind->decode(kKey, ivFor(*kind), cipher), plain);
        }
    }
}

TEST(CryptCiphers, KeysThatStretchAlikeEncryptAlike) {
    const std::string key16 = "0123456789abcdef";
    // Only the first 16 bytes of the key count for AES; what follows has no effect.
    EXPECT_EQ(KXCryptUtils::AESEncode(key16, "iv", "payload"),
              KXCryptUtils::AESEncode(key16 + "ignored", "iv", "payload"));
    // "abc" repeated eight times is the 24-byte key, and "iv" repeated four times is the 8-byte
    // IV, so both calls run with the same bytes.
    EXPECT_EQ(KXCryptUtils::tripleDESEncode("abc", "iv", "payload"),
              KXCryptUtils::tripleDESEncode("abcabcabcabcabcabcabcabc", "iviviviv", "payload"));
    // The counterpart: one changed letter in the IV must change the output, which shows that the
    // IV is used at all.
    EXPECT_NE(KXCryptUtils::AESEncode(key16, "iv", "payload"), KXCryptUtils::AESEncode(key16, "iw", "payload"));
}

// Invalid ciphertexts: wrong lengths, and blocks made with `openssl enc ... -nopad` whose
// plain text ends in an invalid PKCS#7 pad (0x00, 17 for AES, 9 for DES, unequal pad bytes).
TEST(CryptCiphers, InvalidCiphertextIsAnEmptyFailedDecode) {
    struct Bad {
        const CipherKind* kind;
        std::string cipher;
        const char* why;
    };
    // The valid one-block ciphertext of "hello"; the cases cut or extended from it fail by their
    // length alone.
    const std::string aesBlock = unhex("15B036862541F986F8C18FC5F3225331");
    // A valid pad byte lies between 1 and the block size, and all pad bytes have the same value.
    // In the bad Base64 text only nine characters belong to the alphabet, too few to decode into a
    // 16-byte block.
    const std::vector<Bad> cases = {
        {&kAES, "", "empty"},
        {&kAES, aesBlock.substr(0, 1), "one byte"},
        {&kAES, aesBlock.substr(0, 15), "short block"},
        {&kAES, aesBlock + "x", "block and a byte"},
        {&kAES, unhex("D094DE4F65DEA9BBC7A1B9400B62531F"), "pad byte 0"},
        {&kAES, unhex("1AB3F53715C371BB0D53DAFF1F7F1469"), "pad byte 17"},
        {&kAES, unhex("4CAC9BFEC8CAEFD808D7D4A80E7381FB"), "pad bytes 03 02"},
        {&kAES, KXCryptUtils::base64Decode("%%% not base64 %%%"), "bad Base64"},
        {&kDES, "", "empty"},
        {&kDES, "1234567", "short block"},
        {&kDES, unhex("42A7F07BC55BFBED") + "123", "block and three bytes"},
        {&kDES, unhex("80152332D2B146FC"), "pad bytes 00 09"},
        {&kDES, unhex("D4BE1B043A02880B"), "pad bytes 02 03"},
    };
    for (const auto& bad : cases) {
        SCOPED_TRACE(std::string(bad.kind->name) + ": " + bad.why);
        // A new capture for each case, so that a message from an earlier one cannot pass for this
        // one.
        engine::LogCapture capture;
        std::string plain;
        EXPECT_NO_THROW(plain = bad.kind->decode(kKey, ivFor(*bad.kind), bad.cipher));
        EXPECT_EQ(plain, "");
        // An empty result is also what the ciphertext of an empty text decodes to, so the log
        // message is the only sign here that tells failure from success.
        EXPECT_TRUE(capture.contains("invalid ciphertext", "ZQUtils"));
    }
}

TEST(CryptEncodings, Base64IsOneLineStandardAlphabet) {
    EXPECT_EQ(KXCryptUtils::base64Encode(""), "");
    EXPECT_EQ(KXCryptUtils::base64Encode("hello"), "aGVsbG8=");
    // The slashes show the standard alphabet; the URL form would have underscores in their place.
    EXPECT_EQ(KXCryptUtils::base64Encode(std::string("\xff\xfe\x00\x10", 4)), "//4AEA==");
    std::string hundred = KXCryptUtils::base64Encode(pattern(100));
    // 100 bytes make 34 groups of three, the last one padded, and 34 * 4 = 136 characters. That is
    // longer than the 64 or 76 characters at which Base64 is often wrapped.
    EXPECT_EQ(hundred.size(), 136u);
    EXPECT_EQ(hundred.find('\n'), std::string::npos);
    std::string longText = KXCryptUtils::base64Encode(pattern(5000));
    EXPECT_EQ(longText.find_first_of("\r\n"), std::string::npos);
    EXPECT_EQ(KXCryptUtils::base64Decode(longText), pattern(5000));
}

TEST(CryptEncodings, DecodersSkipStrayCharactersAndNeverThrow) {
    EXPECT_EQ(KXCryptUtils::base64Decode("aGVs\nbG8="), "hello");
    EXPECT_EQ(KXCryptUtils::base64Decode("aG Vs*bG8="), "hello");
    // Decoding takes both letter cases and ignores separators, while encoding writes upper case
    // only.
    EXPECT_EQ(KXCryptUtils::hexDecode("ab:CD 01"), std::string("\xab\xcd\x01", 3));
    // Only the absence of an exception is checked here; what junk decodes to is left open.
    for (const char* junk : {"", "=", "====", "a", "%%%", "\xff\xfe"}) {
        EXPECT_NO_THROW(KXCryptUtils::base64Decode(junk)) << junk;
        EXPECT_NO_THROW(KXCryptUtils::hexDecode(junk)) << junk;
    }
}

TEST(CryptEncodings, HexUpperCaseWithoutSeparators) {
    EXPECT_EQ(KXCryptUtils::hexEncode(""), "");
    // The explicit length keeps the zero byte at the end, which must come out as a final 00.
    EXPECT_EQ(KXCryptUtils::hexEncode(std::string("\xab\xcd\xef\x01\x00", 5)), "ABCDEF0100");
    EXPECT_EQ(KXCryptUtils::hexDecode("ABCDEF0100"), std::string("\xab\xcd\xef\x01\x00", 5));
}

TEST(CryptDigests, MD5LowerHexAndSHA256RawBytes) {
    EXPECT_EQ(KXCryptUtils::MD5Digest(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(KXCryptUtils::MD5Digest("hello"), "5d41402abc4b2a76b9719d911017c592");
    const auto* bytes = reinterpret_cast<const unsigned char*>("hello world");
    // The length decides, not the terminator: five bytes of "hello world" give the digest of
    // "hello".
    EXPECT_EQ(KXCryptUtils::MD5Digest(bytes, 5), "5d41402abc4b2a76b9719d911017c592");
    EXPECT_EQ(KXCryptUtils::MD5Digest(bytes, 0), "d41d8cd98f00b204e9800998ecf8427e");
    // A negative length, like a null pointer with a positive one, counts as empty input and gives
    // its digest.
    EXPECT_EQ(KXCryptUtils::MD5Digest(bytes, -3), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(KXCryptUtils::MD5Digest(nullptr, 8), "d41d8cd98f00b204e9800998ecf8427e");

    std::string sha = KXCryptUtils::SHA256Digest("abc");
    // Both digests are 32 chars long but differ in form: MD5 is hex text for 16 bytes, SHA-256 is
    // 32 raw bytes that need hex before they can be read.
    ASSERT_EQ(sha.size(), 32u);
    EXPECT_EQ(hex(sha), "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD");
    EXPECT_EQ(hex(KXCryptUtils::SHA256Digest("")), "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855");
}
