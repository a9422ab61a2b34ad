#pragma once
// The resource scrambler shared by the reader (KXDecryptFileUtils) and tools/scramble.
//
// A scrambled file is its payload XORed with a byte stream, followed by the three tag bytes
// 0xAF 'K' 'X'. The stream comes from a 256-byte table built from a key:
//   sum = seed; for entry 0..255: sum += (signed char) key[entry % key length]  (32-bit)
//                                 table[entry] = sum % m
//   stream byte i = (table[i % (i % a + b)] + i) % c
//
// Settings file of the resource pack (default "config/scramble.json"), a JSON object:
//   "key"   text, 32 letters and digits in the shipped pack (any non-empty text works)
//   "seed"  32-bit integer, start of the running sum
//   "m"     table modulus, 1..255
//   "a","b" index constants, a >= 1, b >= 1, a + b - 1 <= 256 (keeps the index in the table)
//   "c"     stream modulus, 1..256
// The pack ships with seed 1931, m 251, a 4, b 13, c 240. The files of the pack must be
// scrambled with the same settings (tools/scramble). Errors never quote the key.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct KXScrambleSettings {
    static constexpr const char* kDefaultFile = "config/scramble.json";

    std::string key;
    int32_t seed = 0;
    int32_t m = 0;
    int32_t a = 0;
    int32_t b = 0;
    int32_t c = 0;

    // Parses a settings text; false with a message naming the faulty field.
    static bool parse(const std::string& json, KXScrambleSettings& out, std::string& error);
    // Reads a settings file through the engine's file utilities (search paths apply).
    static bool load(const std::string& file, KXScrambleSettings& out, std::string& error);
    bool validate(std::string& error) const;
};

class KXScrambler {
public:
    static constexpr uint8_t kTag[3] = {0xAF, 'K', 'X'};
    static constexpr size_t kTagSize = sizeof kTag;

    // Builds the table (and the stream's period when short); false for invalid settings.
    static bool build(const KXScrambleSettings& settings, KXScrambler& out, std::string& error);

    static bool isTagged(const uint8_t* bytes, size_t size);
    // XORs the stream over the bytes, from stream position 0: turns payload into plain bytes
    // and back.
    void apply(uint8_t* bytes, size_t size) const;
    // Plain bytes to a scrambled file: the stream applied, then the tag appended.
    void scramble(std::vector<uint8_t>& bytes) const;
    // Unscrambles a tagged buffer in place and returns its new size (the tag cut off); an
    // untagged buffer, or one shorter than the tag, is left as it is.
    size_t unscramble(uint8_t* bytes, size_t size) const;

    const std::array<uint8_t, 256>& table() const { return _table; }

private:
    uint8_t streamByte(int64_t position) const;

    std::array<uint8_t, 256> _table{};
    int64_t _a = 1;
    int64_t _b = 1;
    int64_t _c = 1;
    // One period of the stream when it repeats within kMaxPeriod bytes, else empty.
    std::vector<uint8_t> _period;
};
