// Loading a mail cache of 1000 mails through MailManager (file read, Base64, AES-128-CBC, the
// JSON tree, the range-checked mail records) side by side with the same file decoded inline:
// Base64 and AES-128-CBC on Crypto++ directly, then the JSON tree parse.
#include "data/GameData.h"
#include "data/Singleton.h"
#include "game/manager/LiveSettings.h"
#include "game/manager/MailManager.h"

#include "support/EngineBench.h"
#include "support/Ratio.h"

#include "engine/data/JsonTree.h"
#include "engine/platform/FileUtils.h"

#include <benchmark/benchmark.h>
#include <cryptopp/aes.h>
#include <cryptopp/base64.h>
#include <cryptopp/filters.h>
#include <cryptopp/modes.h>

#include <cstdlib>
#include <string>

namespace {

// This count drives the generator and is also the result both loaders must return, so the fixture
// and the checks change together.
constexpr int kMails = 1000;
constexpr int kUserCode = 424242;

// The cache file written once: 1000 system mails with titles, texts and two attachments.
const std::string& cachePath() {
    // The lambda runs on the first call only, so whichever benchmark comes first builds the scene,
    // sets the writable path and writes the file before its timed loop; later calls just return
    // the path.
    static const std::string path = [] {
        salon_bench::freshEngineScene();
        engine::FileUtils* files = engine::FileUtils::getInstance();
        const char* tmp = std::getenv("TMPDIR");
        files->setWritablePath(std::string(tmp ? tmp : "/tmp") + "/salon-mail-bench/");
        morvaxen::Singleton<GameData>::getInstance()->getSystemData().userCode = kUserCode;
        std::vector<MailData> mails;
        for (int i = 0; i < kMails; ++i) {
            MailData mail;
            mail.id = i + 1;
            // Notices fall on i = 0, 10, ... 990, which makes 100 of the 1000 mails; the rest are
            // system mails.
            mail.type = i % 10 == 0 ? MailData::NOTICE : MailData::SYSTEM;
            mail.title = "A letter from the salon, number " + std::to_string(i);
            mail.content = std::string("Thank you for playing! Here is a little something for your salon. ") +
                           std::to_string(i * 7);
            mail.time = 1767225600 + i * 60;
            // The first amount varies with the index, from 100 to 1099, while the second stays at
            // 5.
            mail.rewards = {{"1001", 100 + i}, {"1002", 5}};
            mail.read = i % 3 == 0;
            mails.push_back(mail);
        }
        const std::string file = MailManager::cachePath(kUserCode);
        files->writeStringToFile(MailManager::encodeCache(mails), file);
        return file;
    }();
    return path;
}

// Repeats or cuts the text to exactly 16 bytes: "abc" becomes "abcabcabcabcabca", and a longer
// text keeps its first 16. The empty test in the loop condition prevents a modulo by zero.
std::string stretch(const std::string& text) {
    std::string out(16, '\0');
    for (size_t i = 0; i < 16 && !text.empty(); ++i) out[i] = text[i % text.size()];
    return out;
}

// The reference: the same file's text decoded with Crypto++ and parsed.
size_t decodeInline(const std::string& path) {
    // The file is read again on every call, so the timed loop includes the read.
    const std::string text = engine::FileUtils::getInstance()->getStringFromFile(path);
    std::string cipher;
    // Passing true pumps the whole text through inside the constructor, so cipher is complete
    // after this statement. Each Crypto++ stage owns the one attached to it, hence the bare new.
    CryptoPP::StringSource(text, true, new CryptoPP::Base64Decoder(new CryptoPP::StringSink(cipher)));
    const LiveSettings& settings = LiveSettings::current();
    const std::string key = stretch(settings.mailCacheKey), iv = stretch(settings.mailCacheIv);
    // The length 16 selects AES-128, and the IV must fill one 16-byte block. CBC chaining advances
    // the object's state, so each call builds its own.
    CryptoPP::CBC_Mode<CryptoPP::AES>::Decryption mode(reinterpret_cast<const CryptoPP::byte*>(key.data()), 16,
                                                       reinterpret_cast<const CryptoPP::byte*>(iv.data()));
    std::string plain(cipher.size(), '\0');
    auto* sink = new CryptoPP::ArraySink(reinterpret_cast<CryptoPP::byte*>(&plain[0]), plain.size());
    CryptoPP::StringSource(cipher, true, new CryptoPP::StreamTransformationFilter(mode, sink));
    plain.resize(static_cast<size_t>(sink->TotalPutLength()));
    const auto tree = engine::JsonTree::parse(plain);
    // A failed parse or a root that is not an array counts as 0 mails, which the callers'
    // comparison with kMails rejects.
    return tree && tree->root().isArray() ? tree->root().size() : 0;
}

void BM_MailCacheLoad(benchmark::State& state) {
    const std::string& path = cachePath();
    MailManager* mail = MailManager::getInstance();
    // Both decoders run once before timing and must agree on the count, so the ratio compares
    // equal work.
    if (!salon_bench::check(state, mail->loadCache() == kMails && decodeInline(path) == kMails,
                            "the cache does not load its 1000 mails"))
        return;
    for (auto _ : state) benchmark::DoNotOptimize(mail->loadCache());
}

void BM_MailCacheDecodeInline(benchmark::State& state) {
    const std::string& path = cachePath();
    if (!salon_bench::check(state, decodeInline(path) == kMails, "the inline decode misses mails")) return;
    for (auto _ : state) benchmark::DoNotOptimize(decodeInline(path));
}

}  // namespace

BENCHMARK(BM_MailCacheLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MailCacheDecodeInline)->Unit(benchmark::kMillisecond);
// The strings must match the registered function names, so renaming a benchmark means changing
// them here too.
SALON_RATIO(mail_cache_load, "BM_MailCacheLoad", "BM_MailCacheDecodeInline");
