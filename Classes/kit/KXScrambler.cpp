/*
 * Turns a key and five numbers into a byte stream and XORs it over buffers, so the same call both
 * scrambles and restores. Settings come in through load and parse, are checked by validate, and
 * build makes the table from them and, when the stream repeats early enough, one stored period of
 * it. A built scrambler is only read afterwards: apply does the XOR, while scramble and unscramble
 * add and strip the tag around it.
 */
#include "kit/KXScrambler.h"

#include "engine/platform/FileUtils.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstring>
#include <numeric>

namespace {

// Streams that repeat within this many bytes are kept as one period and XORed block-wise.
constexpr int64_t kMaxPeriod = 256 * 1024;

bool readInt(const rapidjson::Value& root, const char* name, int32_t& out, std::string& error) {
    auto it = root.FindMember(name);
    if (it == root.MemberEnd() || !it->value.IsInt()) {
        error = std::string("\"") + name + "\" must be a 32-bit integer";
        return false;
    }
    out = it->value.GetInt();
    return true;
}

bool inRange(int32_t value, int32_t low, int32_t high, const char* name, std::string& error) {
    if (value >= low && value <= high) return true;
    error = std::string("\"") + name + "\" must lie in " + std::to_string(low) + ".." + std::to_string(high);
    return false;
}

// Length after which the stream repeats: every divisor it uses divides it. 0 when above the
// limit.
int64_t streamPeriod(int64_t a, int64_t b, int64_t c) {
    // The stream depends on the position modulo a, c and each divisor b..a+b-1, so their least
    // common multiple is a period. With a 4, b 13, c 240 it grows 240, 3120, 21840 and stays
    // there. The loop stops once past the limit, which keeps the product small.
    int64_t period = std::lcm(a, c);
    for (int64_t d = b; d < a + b && period <= kMaxPeriod; ++d) period = std::lcm(period, d);
    return period <= kMaxPeriod ? period : 0;
}

}  // namespace

bool KXScrambleSettings::parse(const std::string& json, KXScrambleSettings& out, std::string& error) {
    rapidjson::Document doc;
    doc.Parse(json.data(), json.size());
    if (doc.HasParseError() || !doc.IsObject()) {
        error = "not a JSON object";
        return false;
    }
    KXScrambleSettings parsed;
    auto key = doc.FindMember("key");
    if (key == doc.MemberEnd() || !key->value.IsString()) {
        error = "\"key\" must be a text";
        return false;
    }
    parsed.key.assign(key->value.GetString(), key->value.GetStringLength());
    // The chain stops at the first failure, so error describes that field. out is assigned only
    // after validate passes and keeps its old value otherwise.
    if (!readInt(doc, "seed", parsed.seed, error) || !readInt(doc, "m", parsed.m, error) ||
        !readInt(doc, "a", parsed.a, error) || !readInt(doc, "b", parsed.b, error) ||
        !readInt(doc, "c", parsed.c, error) || !parsed.validate(error))
        return false;
    out = std::move(parsed);
    return true;
}

bool KXScrambleSettings::load(const std::string& file, KXScrambleSettings& out, std::string& error) {
    auto* files = engine::FileUtils::getInstance();
    if (!files->isFileExist(file)) {
        error = "missing settings file " + file;
        return false;
    }
    if (!parse(files->getStringFromFile(file), out, error)) {
        error = file + ": " + error;
        return false;
    }
    return true;
}

bool KXScrambleSettings::validate(std::string& error) const {
    if (key.empty()) {
        error = "\"key\" must not be empty";
        return false;
    }
    if (!inRange(m, 1, 255, "m", error) || !inRange(a, 1, 256, "a", error) || !inRange(b, 1, 256, "b", error) ||
        !inRange(c, 1, 256, "c", error))
        return false;
    // The largest divisor in streamByte is a + b - 1, and its remainder must index 256 entries: a
    // 200 with b 57 gives 256 and passes, b 58 fails.
    if (a + b - 1 > 256) {
        error = "\"a\" + \"b\" - 1 must not exceed 256";
        return false;
    }
    return true;
}

bool KXScrambler::build(const KXScrambleSettings& settings, KXScrambler& out, std::string& error) {
    if (!settings.validate(error)) return false;
    KXScrambler built;
    // The running sum is a 32-bit signed value that wraps; it carries on across key passes.
    uint32_t sum = static_cast<uint32_t>(settings.seed);
    const std::string& key = settings.key;
    for (size_t entry = 0; entry < built._table.size(); ++entry) {
        // The key byte is read as signed, whatever the platform's char is: 0xC3 adds -61. Changing
        // this would alter the table for keys with bytes above 127.
        sum += static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(key[entry % key.size()])));
        // With seed 1931, m 251 and a first key byte of 65, the sum is 1996 and the entry 239. A
        // negative sum leaves a negative remainder, which wraps into the byte: -3 becomes 253.
        built._table[entry] = static_cast<uint8_t>(static_cast<int32_t>(sum) % settings.m);
    }
    built._a = settings.a;
    built._b = settings.b;
    built._c = settings.c;
    int64_t period = streamPeriod(built._a, built._b, built._c);
    built._period.resize(static_cast<size_t>(period));
    // streamByte reads the table and a, b, c, so these must be set before the period is filled.
    for (int64_t i = 0; i < period; ++i) built._period[static_cast<size_t>(i)] = built.streamByte(i);
    out = std::move(built);
    return true;
}

uint8_t KXScrambler::streamByte(int64_t position) const {
    // For a 4 and b 13, position 20 divides by 0 + 13 and reads entry 7.
    int64_t j = position % (position % _a + _b);
    return static_cast<uint8_t>((_table[static_cast<size_t>(j)] + position) % _c);
}

bool KXScrambler::isTagged(const uint8_t* bytes, size_t size) {
    return bytes && size >= kTagSize && std::memcmp(bytes + size - kTagSize, kTag, kTagSize) == 0;
}

void KXScrambler::apply(uint8_t* bytes, size_t size) const {
    // An empty period means the stream repeats too late to store, so each byte is computed; the
    // block loop below would never advance with a step of 0.
    if (_period.empty()) {
        for (size_t i = 0; i < size; ++i) bytes[i] ^= streamByte(static_cast<int64_t>(i));
        return;
    }
    const uint8_t* stream = _period.data();
    for (size_t start = 0; start < size; start += _period.size()) {
        size_t n = std::min(_period.size(), size - start);
        uint8_t* block = bytes + start;
        for (size_t k = 0; k < n; ++k) block[k] ^= stream[k];
    }
}

void KXScrambler::scramble(std::vector<uint8_t>& bytes) const {
    apply(bytes.data(), bytes.size());
    bytes.insert(bytes.end(), kTag, kTag + kTagSize);
}

size_t KXScrambler::unscramble(uint8_t* bytes, size_t size) const {
    if (!isTagged(bytes, size)) return size;
    // The tag itself is not XORed, so it can be recognised before decoding and is left out here. A
    // buffer of just the tag gives 0.
    size_t payload = size - kTagSize;
    apply(bytes, payload);
    return payload;
}
