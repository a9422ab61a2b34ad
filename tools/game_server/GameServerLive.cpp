// The live services' side of the loopback server: the tracking endpoint "/track.do" and the
// control paths that shape mail and purchases for tests.
#include "GameServer.h"

#include "kit/KXCryptUtils.h"
#include "network/NetworkHelper.h"

#include "engine/data/JsonTree.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace game_server {

namespace {

// Gives a copy of the first match, and an empty string when there is none, so a missing header and
// an empty one look alike to the caller.
std::string headerValue(const std::multimap<std::string, std::string>& headers, const std::string& name) {
    for (const auto& [key, value] : headers) {
        if (key.size() != name.size()) continue;
        bool same = true;
        for (size_t i = 0; i < key.size() && same; ++i) {
            // std::tolower is undefined for negative values other than EOF, so a char above 127
            // has to pass through unsigned char.
            same = std::tolower(static_cast<unsigned char>(key[i])) == std::tolower(static_cast<unsigned char>(name[i]));
        }
        if (same) return value;
    }
    return std::string();
}

}  // namespace

// Each failure ends in the fallback: no resources folder, no file, text that is not a JSON object,
// or a key that is not exactly 16 characters long.
std::string GameServer::readTrackingKey(const std::string& resourcesDir, const std::string& fallback) {
    if (resourcesDir.empty()) return fallback;
    std::ifstream file(resourcesDir + "/config/live.json", std::ios::binary);
    if (!file) return fallback;
    std::stringstream text;
    text << file.rdbuf();
    const auto tree = engine::JsonTree::parse(text.str(), "live.json");
    if (!tree || !tree->root().isObject()) return fallback;
    const std::string key = tree->root().getString("trackingSignKey");
    return key.size() == 16 ? key : fallback;
}

// The sign is the MD5 digest of the raw body followed by the tracking key, so it is checked
// against the bytes as received, not against the parsed JSON. A wrong sign, unreadable JSON and a
// missing "events" array share one answer and one counter.
GameServer::Exchange GameServer::track(const std::multimap<std::string, std::string>& headers, const std::string& body) {
    const std::string sign = headerValue(headers, "sign");
    const std::string expected = KXCryptUtils::MD5Digest(body + _options.trackingKey);
    std::lock_guard<std::mutex> guard(_lock);
    const auto tree = engine::JsonTree::parse(body, "track.do");
    if (sign != expected || !tree || !tree->root().isObject() || !tree->root().item("events").isArray()) {
        ++_trackRefused;
        return GameServer::Exchange::json(400, R"({"error":"bad sign or body"})");
    }
    _tracked.push_back(body);
    return GameServer::Exchange::json(200, R"({"ok":1})");
}

// The result says whether the path was one of these, not whether it succeeded: a bad mail request
// fills out with a 400 and still gives true, while false leaves out untouched.
bool GameServer::liveControl(const std::string& what, const engine::JsonNode& root, Exchange& out) {
    if (what == "tracked") {
        engine::ValueVector bodies;
        // Reading does not clear the list; the bodies come in order of arrival.
        for (const std::string& body : _tracked) bodies.emplace_back(body);
        out = GameServer::Exchange::json(200, NetworkHelper::printValueAsJson(engine::Value(engine::ValueMap{
                                  {"bodies", engine::Value(std::move(bodies))}, {"refused", engine::Value(_trackRefused)}})));
        return true;
    }
    if (what == "sandbox") {
        _sandbox = root.getInt("on") != 0;
        out = GameServer::Exchange::json(200, R"({"ok":1})");
        return true;
    }
    if (what == "mail") {
        Account* account = _state->find(root.getInt("code"));
        const int type = root.getInt("type", 2);
        if (!account || (type != 1 && type != 2 && type != 4)) {
            out = GameServer::Exchange::json(400, R"({"error":"no such account or kind"})");
            return true;
        }
        ServerMail mail;
        mail.type = type;
        mail.title = root.getString("title");
        mail.content = root.getString("content");
        // Server time is the start in seconds, the offset, and what _clock gives when one is set.
        // With a start of 1000, an offset of 60 and a clock at 5 the mail is stamped 1065.
        mail.time = _options.startSeconds + _clockOffset + (_clock ? _clock() : 0);
        mail.expire = static_cast<int64_t>(root.getDouble("expire"));
        mail.comid = root.getString("comid");
        mail.ranking = root.getInt("ranking");
        mail.vote = root.getInt("vote");
        mail.para = root.getInt("para");
        mail.unworn = root.getInt("unworn");
        mail.collection = root.getString("collection");
        for (const engine::JsonNode& goods : root.item("rewards")) {
            if (goods.isNumber() && goods.name()) mail.rewards[goods.name()] = goods.asInt();
        }
        // mail is moved from here on, so the reply takes the id from lastMailId, read after
        // addMail. store then writes the account with the mail in it.
        addMail(account->save, std::move(mail));
        _state->store(*account);
        out = GameServer::Exchange::json(200, "{\"id\":" + std::to_string(account->save.lastMailId) + "}");
        return true;
    }
    return false;
}

}  // namespace game_server
