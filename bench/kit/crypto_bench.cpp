// AES-128-CBC over 1 MiB through KXCryptUtils, side by side with the same operation written
// directly on Crypto++: key and IV already 16 bytes, the filter writing into a buffer of the
// final size. The usual string-sink form of that pipeline runs too, for comparison (it is
// several times slower: the filter then works in small pieces).
#include "kit/KXCryptUtils.h"

#include "support/Ratio.h"

#include <benchmark/benchmark.h>
#include <cryptopp/aes.h>
#include <cryptopp/filters.h>
#include <cryptopp/modes.h>

#include <string>

namespace {

// Both strings are exactly 16 characters, which gives AES a 128-bit key and CBC an IV of one
// block. The Crypto++ side passes the IV as a bare pointer with no length, so a shorter string
// would be read past its end.
const std::string kKey = "0123456789abcdef";
const std::string kIV = "fedcba9876543210";

// Filled on the first call and then shared by reference. The bytes follow i * 131 + 7 modulo 256:
// 7, 138, 13 and so on. As 131 is odd, the pattern takes each of the 256 values once before it
// repeats.
const std::string& plainMiB() {
    static const std::string data = [] {
        std::string s(1 << 20, '\0');
        for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>((i * 131 + 7) & 0xff);
        return s;
    }();
    return data;
}

const CryptoPP::byte* bytes(const std::string& s) { return reinterpret_cast<const CryptoPP::byte*>(s.data()); }

template <class Mode>
std::string cryptoppRun(const std::string& input, size_t capacity) {
    Mode mode(bytes(kKey), kKey.size(), bytes(kIV));
    std::string out(capacity, '\0');
    // The filter takes ownership of the sink and the source takes ownership of the filter, so
    // nothing is deleted by hand. The bare pointer stays valid for as long as the source below is
    // in scope.
    auto* sink = new CryptoPP::ArraySink(reinterpret_cast<CryptoPP::byte*>(&out[0]), out.size());
    // The true argument pumps the whole input through and ends the message inside the constructor,
    // so the padding block is already written or removed when this line is done.
    CryptoPP::StringSource source(input, true, new CryptoPP::StreamTransformationFilter(mode, sink));
    // Cuts the buffer to what was really written. For 1,048,576 plain bytes encryption fills all
    // 1,048,592 bytes, while decryption starts from 1,048,592 and is cut back to 1,048,576.
    out.resize(static_cast<size_t>(sink->TotalPutLength()));
    return out;
}

// The same pipeline with a sink that appends to a string starting out empty, so the output grows
// as the filter hands over its pieces instead of landing in a buffer of known size.
template <class Mode>
std::string cryptoppRunStringSink(const std::string& input) {
    Mode mode(bytes(kKey), kKey.size(), bytes(kIV));
    std::string out;
    CryptoPP::StringSource source(input, true,
                                  new CryptoPP::StreamTransformationFilter(mode, new CryptoPP::StringSink(out)));
    return out;
}

using Encryption = CryptoPP::CBC_Mode<CryptoPP::AES>::Encryption;
using Decryption = CryptoPP::CBC_Mode<CryptoPP::AES>::Decryption;

// The default padding adds 1 to 16 bytes, and a whole block when the input is already a multiple
// of 16, as 1 MiB is. Decrypted text is never longer than its cipher, so the other direction needs
// no extra room.
std::string cryptoppEncrypt(const std::string& plain) { return cryptoppRun<Encryption>(plain, plain.size() + 16); }
std::string cryptoppDecrypt(const std::string& cipher) { return cryptoppRun<Decryption>(cipher, cipher.size()); }

void BM_KXAESEncrypt(benchmark::State& state) {
    // Compared once before the timed loop, so the comparison costs no measured time and a mismatch
    // leaves the benchmark without timing anything.
    if (!salon_bench::check(state, KXCryptUtils::AESEncode(kKey, kIV, plainMiB()) == cryptoppEncrypt(plainMiB()),
                            "the kit's cipher differs from Crypto++'s"))
        return;
    for (auto _ : state) benchmark::DoNotOptimize(KXCryptUtils::AESEncode(kKey, kIV, plainMiB()));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(plainMiB().size()));
}

void BM_CryptoppAESEncrypt(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(cryptoppEncrypt(plainMiB()));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(plainMiB().size()));
}

void BM_CryptoppAESEncryptStringSink(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(cryptoppRunStringSink<Encryption>(plainMiB()));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(plainMiB().size()));
}

void BM_KXAESDecrypt(benchmark::State& state) {
    // The cipher comes from Crypto++ and not from the kit, so the check below tests the kit's
    // decryption against an independent encryption.
    const std::string cipher = cryptoppEncrypt(plainMiB());
    if (!salon_bench::check(state, KXCryptUtils::AESDecode(kKey, kIV, cipher) == plainMiB(),
                            "the kit's decryption does not give the plain text back"))
        return;
    for (auto _ : state) benchmark::DoNotOptimize(KXCryptUtils::AESDecode(kKey, kIV, cipher));
    // Counts the cipher's bytes, padding included, which is 16 more per round than the encryption
    // benchmarks count.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(cipher.size()));
}

void BM_CryptoppAESDecrypt(benchmark::State& state) {
    const std::string cipher = cryptoppEncrypt(plainMiB());
    for (auto _ : state) benchmark::DoNotOptimize(cryptoppDecrypt(cipher));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(cipher.size()));
}

void BM_CryptoppAESDecryptStringSink(benchmark::State& state) {
    const std::string cipher = cryptoppEncrypt(plainMiB());
    for (auto _ : state) benchmark::DoNotOptimize(cryptoppRunStringSink<Decryption>(cipher));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(cipher.size()));
}

}  // namespace

BENCHMARK(BM_KXAESEncrypt);
BENCHMARK(BM_CryptoppAESEncrypt);
BENCHMARK(BM_CryptoppAESEncryptStringSink);
BENCHMARK(BM_KXAESDecrypt);
BENCHMARK(BM_CryptoppAESDecrypt);
BENCHMARK(BM_CryptoppAESDecryptStringSink);

// The strings have to match the names of the registered benchmarks, so renaming a function means
// changing them here too. The string-sink runs belong to neither ratio.
SALON_RATIO(crypto_aes_encrypt, "BM_KXAESEncrypt", "BM_CryptoppAESEncrypt");
SALON_RATIO(crypto_aes_decrypt, "BM_KXAESDecrypt", "BM_CryptoppAESDecrypt");
