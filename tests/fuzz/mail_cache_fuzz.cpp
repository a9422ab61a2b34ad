// The mail cache reader: a cache file's text (Base64 of AES-128-CBC of a JSON list) as the
// login reads it. The input is taken both as the file's text and, encrypted with the cache's
// key, as the plain list, so the JSON reader behind the cipher is reached too. A read never
// keeps a mail out of range.
#include "data/GameData.h"
#include "data/Singleton.h"
#include "game/manager/MailManager.h"
#include "support/FuzzSupport.h"

#include "engine/data/JsonTree.h"
#include "engine/platform/FileUtils.h"

#include <cstdlib>
#include <string>

namespace {

void check() {
    for (const MailData& mail : MailManager::getInstance()->getMails()) {
        if (mail.id < 1 || mail.type < 1 || mail.type > 4 || mail.time < 0 || mail.expire < 0) std::abort();
        for (const auto& goods : mail.rewards) {
            if (goods.first.empty() || goods.second < 0) std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    salon_fuzz::setUp(salon_fuzz::Needs::Engine);
    salon_fuzz::QuietLog quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    morvaxen::Singleton<GameData>::getInstance()->getSystemData().userCode = 5;
    const std::string path = MailManager::cachePath(5);
    engine::FileUtils::getInstance()->writeStringToFile(text, path);
    MailManager::getInstance()->loadCache();
    check();
    std::vector<MailData> mails;
    MailManager::decodeCache(text, mails);
    auto tree = engine::JsonTree::parse(text);
    if (tree) {
        const std::vector<MailData> plain = MailManager::readMails(tree->root());
        engine::FileUtils::getInstance()->writeStringToFile(MailManager::encodeCache(plain), path);
        MailManager::getInstance()->loadCache();
        check();
    }
    return 0;
}
