/*
 * Turns a request's headers and body into the plain JSON envelope and wraps replies in the same
 * ciphers. decode checks size, AID and Auth first, then undoes Base64, cipher and mask and tests
 * the JSON shape; the first failure ends it through refuse. encipher puts on the same layers in
 * the opposite order, so a change to one layer has to be made in both. The replyCipher that decode
 * yields is one of the letters encodeReply and authHeaderName understand.
 */
#include "GameServerCodec.h"

#include "kit/KXCryptUtils.h"
#include "network/NetworkHelper.h"

#include "engine/data/Base64.h"
#include "engine/data/JsonTree.h"

#include <memory>

namespace game_server {

namespace {

// The value of the first header with this name, without regard to case.
const std::string* findHeader(const std::multimap<std::string, std::string>& headers, const std::string& name) {
    // The size test comes first so that name[i] stays in range. The pointer returned leads into
    // headers and lasts no longer than that map.
    for (const auto& [key, value] : headers) {
        if (key.size() != name.size()) continue;
        bool same = true;
        for (size_t i = 0; i < key.size() && same; ++i) same = std::tolower(key[i]) == std::tolower(name[i]);
        if (same) return &value;
    }
    return nullptr;
}

DecodedRequest refuse(int status, const char* why) {
    DecodedRequest out;
    out.status = status;
    out.why = why;
    return out;
}

}  // namespace

DecodedRequest Codec::decode(const std::multimap<std::string, std::string>& headers, const std::string& body) const {
    // Exactly 1048576 bytes still pass; one more gives 413.
    if (body.size() > kMaxBody) return refuse(413, "body over 1 MB");
    const std::string* aid = findHeader(headers, "AID");
    if (!aid || *aid != _settings.applicationId) return refuse(400, "wrong or missing AID");
    const std::string* auth = findHeader(headers, "Auth");
    if (!auth || auth->size() != 1 || (*auth != "T" && *auth != "C" && *auth != "N")) {
        return refuse(400, "wrong or missing Auth");
    }
    std::string plain;
    if (*auth == "N") {
        plain = body;
    } else {
        std::string cipher;
        if (!engine::base64DecodeStrict(body, cipher) || cipher.empty()) return refuse(400, "body is not Base64");
        plain = *auth == "T" ? KXCryptUtils::AESDecode(_settings.aesKey, _settings.aesIv, cipher)
                             : KXCryptUtils::tripleDESDecode(_settings.tripleDesKey, _settings.tripleDesIv, cipher);
        if (plain.empty()) return refuse(400, "cipher text or padding is wrong");
        // The mask lies under the cipher, so it comes off after decryption; an "N" body carries no
        // mask and skips this.
        plain = NetworkHelper::xorData(plain, _settings.evenMask, _settings.oddMask);
    }
    std::unique_ptr<engine::JsonTree> tree = engine::JsonTree::parse(plain, "request");
    if (!tree || !tree->root().isObject() || !tree->root().item("data").isObject()) {
        return refuse(400, "envelope is not JSON with a data object");
    }
    DecodedRequest out;
    out.plain = std::move(plain);
    std::string asked = tree->root().getString("response-auth", "T");
    // A missing member, or a value other than the three exact letters, ends as 'T'; a lower-case
    // "c" does too.
    out.replyCipher = asked == "C" ? 'C' : asked == "N" ? 'N' : 'T';
    return out;
}

std::string Codec::encipher(const std::string& plain, char cipher) const {
    // Any other letter returns the text with neither mask nor Base64, the form decode expects of
    // an "N" body.
    if (cipher != 'T' && cipher != 'C') return plain;
    std::string masked = NetworkHelper::xorData(plain, _settings.evenMask, _settings.oddMask);
    std::string bytes = cipher == 'T' ? KXCryptUtils::AESEncode(_settings.aesKey, _settings.aesIv, masked)
                                      : KXCryptUtils::tripleDESEncode(_settings.tripleDesKey, _settings.tripleDesIv, masked);
    return engine::base64Encode(bytes);
}

std::string Codec::encodeReply(const engine::ValueMap& data, char cipher) const {
    std::string plain = "{\"data\":";
    NetworkHelper::appendValueAsJson(engine::Value(data), plain);
    plain += '}';
    return encipher(plain, cipher);
}

std::string Codec::authHeaderName(char cipher) {
    return std::string("Auth:") + (cipher == 'C' ? 'C' : cipher == 'N' ? 'N' : 'T');
}

}  // namespace game_server
