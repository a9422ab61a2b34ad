/*
 * Answers the game's commands over loopback HTTP and, under "/_control/", lets a host inject
 * faults, move the clock and read back what was sent. The constructor fills the command and price
 * tables; start() binds a port and runs the HTTP loop on its own thread, and requests then pass
 * through handle(), which picks control, tracking or a command. A command is decoded, recorded,
 * matched against the waiting faults and then run by its handler, all but the decoding under
 * _lock, which guards state, faults, record and clock. stop() has to wake held requests before it
 * joins the thread.
 */
#include "GameServer.h"

#include "network/NetworkHelper.h"

#include "engine/data/Base64.h"

#include <httplib.h>
#include <tinyxml2.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace game_server {

namespace {

// Gives a bare status with no "Auth" header and no body, so a client has nothing to decipher.
GameServer::Exchange plainStatus(int status) {
    GameServer::Exchange out;
    out.status = status;
    return out;
}

bool safeHost(const std::string& host) {
    if (host.empty() || host.size() > 255) return false;
    // The bytes are read as unsigned char because std::isalnum is undefined for negative values,
    // which bytes above 127 would be where char is signed.
    for (unsigned char c : host) {
        if (!(std::isalnum(c) || c == '.' || c == ':' || c == '-' || c == '[' || c == ']')) return false;
    }
    return true;
}

// Clients may send the token as text or as a number; both become the same text, so 42 and "42" are
// one token. Anything else gives "".
std::string tokenText(const engine::JsonNode& envelope) {
    engine::JsonNode token = envelope.item("token");
    if (token.isString()) return token.asString();
    if (token.isNumber()) {
        double d = token.asDouble();
        // The range is tested before the casts because converting a double outside the int64_t
        // range is undefined. Below 1e15 a double holds whole numbers exactly, so the comparison
        // rejects only fractions such as 1.5.
        if (d >= 0 && d < 1e15 && d == static_cast<double>(static_cast<int64_t>(d))) {
            return std::to_string(static_cast<int64_t>(d));
        }
    }
    return std::string();
}

}  // namespace

// _codec and _state are built from _options, which therefore has to stay declared before them in
// the class. The state and the reward rolls start from the same seed, so the same requests in the
// same order can be replayed.
GameServer::GameServer(Options options)
    : _options(std::move(options)), _codec(_options.settings),
      _state(std::make_unique<ServerState>(_options.dataDir, _options.seed)), _rewardRandom(_options.seed) {
    registerAccountCommands(_commands);
    registerPlayerCommands(_commands);
    registerShopCommands(_commands);
    registerDeveloperCommands(_commands);
    registerStageCommands(_commands);
    registerCompetitionCommands(_commands);
    registerAchievementCommands(_commands);
    registerSignCommands(_commands);
    registerUpdateCommands(_commands);
    registerHomeCommands(_commands);
    registerMailCommands(_commands);
    registerPurchaseCommands(_commands);
    registerMallCommands(_commands);
    loadPrices(_options.resourcesDir, _prices);
    loadStages(_options.resourcesDir, _prices);
    loadContestTables(_options.resourcesDir, _contests);
    loadStore(_options.resourcesDir, _prices);
    _options.trackingKey = readTrackingKey(_options.resourcesDir, _options.trackingKey);
}

// 0 or less and 100 or more are settled without drawing, so they don't advance the generator. For
// the rest a draw from 0 to 99 is compared: with 30, the values 0 to 29 win.
bool GameServer::roll(int percent) {
    if (percent <= 0) return false;
    if (percent >= 100) return true;
    return std::uniform_int_distribution<int>(0, 99)(_rewardRandom) < percent;
}

// Without a folder or a readable table the stages stay empty and the server still starts. A row
// without a "Key" is skipped, and of two rows with the same key the later one replaces the
// earlier.
void GameServer::loadStages(const std::string& resourcesDir, Prices& prices) {
    if (resourcesDir.empty()) return;
    tinyxml2::XMLDocument doc;
    if (doc.LoadFile((resourcesDir + "/configXml/ChapterNode.xml").c_str()) != tinyxml2::XML_SUCCESS) return;
    auto text = [](const tinyxml2::XMLElement* row, const char* name) {
        const char* value = row->Attribute(name);
        return std::string(value ? value : "");
    };
    // Inner empty parts are kept so that positions in "attrs" and "attrsCoe" still line up: "a;;b"
    // gives three parts.
    auto split = [](const std::string& list) {
        std::vector<std::string> parts;
        size_t start = 0;
        while (start < list.size()) {
            size_t end = list.find(';', start);
            if (end == std::string::npos) end = list.size();
            parts.push_back(list.substr(start, end - start));
            start = end + 1;
        }
        return parts;
    };
    for (auto* row = doc.RootElement() ? doc.RootElement()->FirstChildElement("ChapterNode") : nullptr; row;
         row = row->NextSiblingElement("ChapterNode")) {
        const std::string key = text(row, "Key");
        if (key.empty()) continue;
        StageRow stage;
        stage.chapterId = text(row, "chapterId");
        stage.stageType = row->IntAttribute("stageType", 0);
        stage.fightType = row->IntAttribute("fightType", 0);
        // Table values are forced into range here, so the stage commands never see a negative cost
        // or a star score above 100.
        stage.eng = std::clamp(row->IntAttribute("eng", 0), 0, 1000);
        for (int i = 0; i < 3; ++i) {
            stage.starScore[i] = std::clamp(row->IntAttribute(("starScore" + std::to_string(i + 1)).c_str(), 0), 0, 100);
        }
        for (int i = 1; i <= 2; ++i) {
            const std::string n = std::to_string(i);
            const std::string id = text(row, ("rewardId" + n).c_str());
            const int num = row->IntAttribute(("rewardNum" + n).c_str(), 0);
            // A reward slot counts only with an id other than "" and "0" and a positive number;
            // the random slots below follow the same rule.
            if (!id.empty() && id != "0" && num > 0) stage.fixed.push_back({id, num});
            StageRow::Chance chance{text(row, ("ranRewardId" + n).c_str()),
                                    row->IntAttribute(("ranRewardNum" + n).c_str(), 0),
                                    row->IntAttribute(("chance" + n).c_str(), 0)};
            if (!chance.id.empty() && chance.id != "0" && chance.num > 0) stage.random.push_back(chance);
        }
        stage.threeStar = {text(row, "ranPfRewardId1"), row->IntAttribute("ranPfRewardNum1", 0),
                           row->IntAttribute("chancePf1", 0)};
        // An empty id is the mark for "no three-star reward", so unusable rows are brought to that
        // one form.
        if (stage.threeStar.id == "0" || stage.threeStar.num <= 0) stage.threeStar.id.clear();
        const std::vector<std::string> styles = split(text(row, "attrs"));
        const std::vector<std::string> coes = split(text(row, "attrsCoe"));
        for (size_t i = 0; i < styles.size(); ++i) {
            if (styles[i].empty()) continue;
            // The coefficient is paired with the style by index. With "a;b" and "1.5", a gets 1.5
            // and b, having no entry, gets 1.
            double coe = i < coes.size() ? std::atof(coes[i].c_str()) : 1.0;
            // Written as a negated range so that NaN, which fails every comparison, also falls
            // back to 1; so does a value like 12.
            if (!(coe >= 0 && coe <= 10)) coe = 1.0;
            stage.styles.push_back({styles[i], coe});
        }
        prices.stages[key] = std::move(stage);
    }
}

// Destroying a std::thread that is still joinable ends the program, so the server is stopped
// first.
GameServer::~GameServer() { stop(); }

// The three tables load independently: one that is missing or malformed leaves its own map empty
// and the others still load. Rows without a key or with a price of 0 or less are left out of the
// two price maps.
void GameServer::loadPrices(const std::string& resourcesDir, Prices& prices) {
    if (resourcesDir.empty()) return;
    tinyxml2::XMLDocument buy;
    if (buy.LoadFile((resourcesDir + "/configXml/ItemBuy.xml").c_str()) == tinyxml2::XML_SUCCESS) {
        for (auto* row = buy.RootElement() ? buy.RootElement()->FirstChildElement("ItemBuy") : nullptr; row;
             row = row->NextSiblingElement("ItemBuy")) {
            const char* key = row->Attribute("Key");
            const char* money = row->Attribute("moneyType");
            int price = row->IntAttribute("price", 0);
            if (key && money && price > 0) prices.buy[key] = {money, price};
        }
    }
    tinyxml2::XMLDocument items;
    if (items.LoadFile((resourcesDir + "/configXml/Item.xml").c_str()) == tinyxml2::XML_SUCCESS) {
        for (auto* row = items.RootElement() ? items.RootElement()->FirstChildElement("Item") : nullptr; row;
             row = row->NextSiblingElement("Item")) {
            const char* key = row->Attribute("Key");
            const int money = row->IntAttribute("moneyType", 0);
            const int price = row->IntAttribute("price", 0);
            // Here "moneyType" is read as a number, while ItemBuy keeps its text; turning it back
            // into text lets both maps share the Buy type.
            if (key && money > 0 && price > 0) prices.item[key] = {std::to_string(money), price};
        }
    }
    tinyxml2::XMLDocument make;
    if (make.LoadFile((resourcesDir + "/configXml/ItemMake.xml").c_str()) == tinyxml2::XML_SUCCESS) {
        for (auto* row = make.RootElement() ? make.RootElement()->FirstChildElement("ItemMake") : nullptr; row;
             row = row->NextSiblingElement("ItemMake")) {
            const char* key = row->Attribute("Key");
            const char* item = row->Attribute("itemId");
            if (!key || !item) continue;
            Prices::Make recipe;
            recipe.item = item;
            const char* money = row->Attribute("moneyId");
            int moneyNum = row->IntAttribute("moneyNum", 0);
            // The currency and up to four materials end up in one cost list, the currency first. A
            // slot without an id or with a number of 0 or less adds nothing.
            if (money && *money && moneyNum > 0) recipe.costs.push_back({money, moneyNum});
            for (int i = 1; i <= 4; ++i) {
                const char* id = row->Attribute(("materialId" + std::to_string(i)).c_str());
                int num = row->IntAttribute(("materialNum" + std::to_string(i)).c_str(), 0);
                if (id && *id && std::string(id) != "0" && num > 0) recipe.costs.push_back({id, num});
            }
            prices.make[key] = std::move(recipe);
        }
    }
}

// Calling this on a running server changes nothing and returns the port it already has.
int GameServer::start() {
    if (_http) return _port;
    _http = std::make_unique<httplib::Server>();
    // httplib refuses longer bodies with 413 by itself. The limit sits one byte above kMaxBody, so
    // a body just over that size still reaches handle().
    _http->set_payload_max_length(kMaxBody + 1);
    auto serve = [this](const httplib::Request& request, httplib::Response& response) {
        // The copy compares header names by exact case, unlike httplib's own container, so lookups
        // further down depend on the spelling the client sent.
        std::multimap<std::string, std::string> headers(request.headers.begin(), request.headers.end());
        std::string host = request.get_header_value("Host");
        Exchange out = handle(request.path, headers, request.body, host);
        if (out.close) {
            // Headers go, then the connection closes before the body: the client sees no answer.
            response.set_content_provider(
                1, "text/plain", [](size_t, size_t, httplib::DataSink&) { return false; });
            return;
        }
        response.status = out.status;
        for (const auto& [name, value] : out.headers) response.set_header(name, value);
        if (!out.body.empty()) response.set_content(out.body, "text/plain");
    };
    _http->Post(R"(/.*)", serve);
    _http->Get(R"(/_control/.*)", serve);
    _http->Get(R"(/upgrade/[^/]+)", [this](const httplib::Request& request, httplib::Response& response) {
        servePackage(request, response);
    });
    _http->set_error_handler([](const httplib::Request&, httplib::Response& response) {
        if (response.status == 413) response.set_content("", "text/plain");
    });
    // bind_to_port answers only yes or no while bind_to_any_port returns the port or a negative
    // number; both are brought to a port or -1.
    _port = _options.port > 0 ? (_http->bind_to_port("127.0.0.1", _options.port) ? _options.port : -1)
                              : _http->bind_to_any_port("127.0.0.1");
    // Dropping the server object lets a later start() try again, since a non-null _http means
    // "already running".
    if (_port <= 0) {
        _http.reset();
        _port = -1;
        return -1;
    }
    // Binding was done on the calling thread, so the port is known before the loop runs. The wait
    // that follows is at most 500 sleeps of 2 ms, about one second.
    _thread = std::thread([this] { _http->listen_after_bind(); });
    // Bound already: requests queue in the socket until the loop runs; wait briefly for it.
    for (int i = 0; i < 500 && !_http->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return _port;
}

// The order matters: a request held by a "hold" fault sleeps on _released, and joining before
// waking it would wait without end. _stopping is set under the lock so that a request about to
// sleep can't miss the wake-up. A second call finds no server and no joinable thread and does
// nothing.
void GameServer::stop() {
    _stopPackages = true;
    {
        std::lock_guard<std::mutex> guard(_lock);
        _stopping = true;
    }
    _released.notify_all();
    if (_http) _http->stop();
    if (_thread.joinable()) _thread.join();
    _http.reset();
}

// Adds the start time, the host's clock and the control path's offset: 1000 + 30 + 5 gives 1035.
// It takes no lock, because handlers call it while _lock is held and a std::mutex can't be locked
// twice by one thread.
int64_t GameServer::nowSeconds() {
    int64_t moved = _clock ? _clock() : 0;
    return _options.startSeconds + moved + _clockOffset;
}

// The offset set through the control path is kept and still added on top of the new clock.
void GameServer::setClock(std::function<int64_t()> secondsSinceStart) {
    std::lock_guard<std::mutex> guard(_lock);
    _clock = std::move(secondsSinceStart);
}

// Must be called with _lock held, as control() does. The state is rebuilt from the same folder and
// seed, and contest entries are dropped while the contest tables stay. The host's clock function,
// the prices and the position of the reward generator are kept. Raising the generation lets held
// requests go on.
void GameServer::reset() {
    _state = std::make_unique<ServerState>(_options.dataDir, _options.seed);
    _faults.clear();
    _record.clear();
    _clockOffset = 0;
    _contests.entries.clear();
    _update = UpdateOffer();
    _tracked.clear();
    _trackRefused = 0;
    _sandbox = false;
    ++_releaseGeneration;
    _released.notify_all();
}

GameServer::Exchange GameServer::handle(const std::string& path, const std::multimap<std::string, std::string>& headers,
                                        const std::string& body, const std::string& host) {
    // The prefix is ten characters long, so "/_control/clock" arrives in control() as "clock".
    // Returning here keeps control calls away from the observer.
    if (path.compare(0, 10, "/_control/") == 0) return control(path.substr(10), body);
    if (path.size() < 2 || path[0] != '/') return plainStatus(404);
    Exchange out = path == "/track.do" ? track(headers, body) : command(path.substr(1), headers, body, host);
    // By now command() has returned and released _lock. A closed connection is reported with
    // status 0.
    if (_observer) _observer(path, out.request, out.rt, out.close ? 0 : out.status);
    return out;
}

// The oldest matching fault wins, and one with an empty command matches any name. The copy is
// handed out before the count drops; a fault set with count 2 serves two requests and is then
// removed. Erasing ends the use of the iterator, hence the immediate return.
bool GameServer::takeFault(const std::string& name, Fault& fault) {
    for (auto it = _faults.begin(); it != _faults.end(); ++it) {
        if (!it->command.empty() && it->command != name) continue;
        fault = *it;
        if (--it->remaining <= 0) _faults.erase(it);
        return true;
    }
    return false;
}

// Each kind breaks the reply at a different step of the client's reading. The caller treats status
// -1 as "go on normally"; any other result is the final answer.
GameServer::Exchange GameServer::faulted(const Fault& fault, const std::string& name, char cipher,
                                         std::unique_lock<std::mutex>& lock) {
    (void)name;
    Exchange out;
    out.headers.push_back({Codec::authHeaderName(cipher), ""});
    const std::string& kind = fault.kind;
    if (kind == "close") {
        out.close = true;
    } else if (kind == "status") {
        // This replaces the whole exchange, so the "Auth" header added above is gone as well.
        out = plainStatus(fault.status);
    } else if (kind == "not_json") {
        // The text is enciphered properly, so the client gets as far as parsing JSON before it
        // fails.
        out.body = _codec.encipher("this is not json", cipher);
    } else if (kind == "no_data") {
        out.body = _codec.encipher(R"({"rt":0})", cipher);
    } else if (kind == "no_rt") {
        out.body = _codec.encipher(R"({"data":{}})", cipher);
    } else if (kind == "bad_base64") {
        out.body = "%%%not base64%%%";
    } else if (kind == "bad_padding") {
        // Valid Base64 around bytes that were never enciphered, so the Base64 step itself
        // succeeds.
        out.body = engine::base64Encode(std::string(32, '\x11'));
    } else if (kind == "err" || kind == "rt") {
        engine::ValueMap data{{"rt", engine::Value(fault.rt)}};
        // An errCode of -1 means the field is left out. For rt 999 the two text fields below are
        // sent even when empty.
        if (fault.errCode != -1) data.emplace("err_code", engine::Value(fault.errCode));
        if (!fault.smsg.empty() || fault.rt == 999) data.emplace("smsg", engine::Value(fault.smsg));
        if (!fault.url.empty() || fault.rt == 999) data.emplace("url", engine::Value(fault.url));
        out.body = _codec.encodeReply(data, cipher);
    } else if (kind == "hold") {
        // Waiting gives up the lock, so other commands and the "release" control can run
        // meanwhile. A fault set at generation 4 lets its request through as soon as the count is
        // 5, even if that happened before the request came.
        _released.wait(lock, [&] { return _stopping || _releaseGeneration != fault.releaseGeneration; });
        out.close = _stopping;
        out.status = _stopping ? 0 : -1;  // -1: handled normally once released
    } else {
        out = plainStatus(500);
    }
    return out;
}

// The request is recorded before it is answered, so "requests" also lists those that failed to
// decode, were refused or are still held.
GameServer::Exchange GameServer::command(const std::string& name, const std::multimap<std::string, std::string>& headers,
                                         const std::string& body, const std::string& host) {
    DecodedRequest decoded = _codec.decode(headers, body);
    std::unique_lock<std::mutex> lock(_lock);
    Record record;
    record.url = "/" + name;
    for (const auto& [key, value] : headers) record.headerLines.push_back(key + ":" + value);
    record.envelope = decoded.plain;
    _record.push_back(record);
    Exchange out = commandReply(name, decoded, headers, host, lock);
    out.request = decoded.plain;
    return out;
}

// The order of checks decides what a request uses up: one that can't be decoded or names an
// unknown command returns before takeFault(), so a waiting fault stays for the next valid one. A
// fault that answers by itself returns before the handler and leaves the state alone.
GameServer::Exchange GameServer::commandReply(const std::string& name, const DecodedRequest& decoded,
                                              const std::multimap<std::string, std::string>& headers,
                                              const std::string& host, std::unique_lock<std::mutex>& lock) {
    (void)headers;
    if (decoded.status != 200) return plainStatus(decoded.status);

    auto found = _commands.find(name);
    if (found == _commands.end()) return plainStatus(404);
    char cipher = decoded.replyCipher;
    Fault fault;
    if (takeFault(name, fault)) {
        // This kind changes only the reply's cipher; the command itself runs as usual.
        if (fault.kind == "cipher_c") {
            cipher = 'C';
        } else {
            Exchange out = faulted(fault, name, cipher, lock);
            if (fault.kind == "err" || fault.kind == "rt") out.rt = fault.rt;
            if (out.status != -1) return out;
        }
    }
    std::unique_ptr<engine::JsonTree> tree = engine::JsonTree::parse(decoded.plain, "request");
    engine::JsonNode envelope = tree->root();
    // The state is looked up only after a possible hold. A reset during the wait replaces *_state,
    // and a reference taken earlier would dangle.
    CommandContext context{*this, *_state, envelope.item("data"), nullptr, safeHost(host) ? host : "127.0.0.1"};
    if (found->second.needsToken) {
        Account* account = nullptr;
        // A token that was replaced and one that is unknown get different statuses, 409 and 203,
        // and both go out as bare statuses without an enciphered body.
        switch (_state->checkToken(tokenText(envelope), account)) {
            case ServerState::TokenCheck::Ok: context.account = account; break;
            case ServerState::TokenCheck::Replaced: return plainStatus(409);
            case ServerState::TokenCheck::Unknown: return plainStatus(203);
        }
    }
    // The handler runs with _lock held, so it must not call setClock(), which would lock the same
    // mutex again.
    CommandReply reply = found->second.handler(context);
    if (reply.status != 200) return plainStatus(reply.status);
    Exchange out;
    out.headers.push_back({Codec::authHeaderName(cipher), ""});
    out.body = _codec.encodeReply(reply.data, cipher);
    // Copied out for the observer only; without an "rt" in the reply the value stays -1.
    const auto rt = reply.data.find("rt");
    if (rt != reply.data.end()) out.rt = rt->second.asInt();
    return out;
}

// An empty body counts as an empty object, so simple controls need none. Everything after parsing
// runs under _lock, so a change never falls in the middle of a handler.
GameServer::Exchange GameServer::control(const std::string& what, const std::string& body) {
    std::unique_ptr<engine::JsonTree> tree = engine::JsonTree::parse(body.empty() ? "{}" : body, "control");
    if (!tree || !tree->root().isObject()) return GameServer::Exchange::json(400, R"({"error":"body is not a JSON object"})");
    engine::JsonNode root = tree->root();
    std::lock_guard<std::mutex> guard(_lock);
    if (what == "fault") {
        Fault fault;
        fault.command = root.getString("command");
        // A count of 0 or less becomes 1, so a fault that is set hits at least one request.
        fault.remaining = std::max(1, root.getInt("count", 1));
        fault.kind = root.getString("kind");
        fault.status = root.getInt("status", 500);
        fault.rt = root.getInt("rt", 5);
        fault.errCode = root.getInt("err_code", -1);
        fault.smsg = root.getString("smsg");
        fault.url = root.getString("url");
        fault.releaseGeneration = _releaseGeneration;
        static const char* kKinds[] = {"close", "status", "not_json", "no_data", "no_rt", "bad_base64",
                                       "bad_padding", "err", "rt", "cipher_c", "hold"};
        // Checking the kind here, a missing one included, keeps a misspelt fault from waiting
        // unnoticed until some later command takes it.
        if (std::find(std::begin(kKinds), std::end(kKinds), fault.kind) == std::end(kKinds)) {
            return GameServer::Exchange::json(400, R"({"error":"unknown fault kind"})");
        }
        _faults.push_back(fault);
        return GameServer::Exchange::json(200, R"({"ok":1})");
    }
    if (what == "release") {
        // The package counter is atomic, while the generation is read under the lock. Faults set
        // after this line store the new generation, so an earlier release doesn't let them
        // through.
        ++_packageReleases;
        ++_releaseGeneration;
        _released.notify_all();
        return GameServer::Exchange::json(200, R"({"ok":1})");
    }
    if (what == "clock") {
        // "seconds" is an absolute time, so the offset is whatever is missing to reach it: with
        // start 1000 and a host clock of 30, asking for 2000 stores 970. "advance" is applied
        // afterwards, so both can come in one call; 60 more gives 2060.
        if (root.hasItem("seconds")) _clockOffset = static_cast<int64_t>(root.getDouble("seconds")) - _options.startSeconds -
                                                    (_clock ? _clock() : 0);
        if (root.hasItem("advance")) _clockOffset += static_cast<int64_t>(root.getDouble("advance"));
        return GameServer::Exchange::json(200, "{\"seconds\":" + std::to_string(_options.startSeconds + _clockOffset +
                                                                  (_clock ? _clock() : 0)) + "}");
    }
    if (what == "requests") {
        engine::ValueVector list;
        for (const Record& r : _record) {
            engine::ValueVector lines;
            for (const std::string& line : r.headerLines) lines.emplace_back(line);
            list.emplace_back(engine::ValueMap{{"url", engine::Value(r.url)},
                                               {"headers", engine::Value(std::move(lines))},
                                               {"envelope", engine::Value(r.envelope)}});
        }
        return GameServer::Exchange::json(200, NetworkHelper::printValueAsJson(engine::Value(engine::ValueMap{
                                     {"requests", engine::Value(std::move(list))}})));
    }
    if (what == "switch") {
        // applySwitch() is used instead of setSwitch() because the lock is already held here.
        const std::string error = applySwitch(root.getString("line"));
        return error.empty() ? GameServer::Exchange::json(200, R"({"ok":1})")
                             : GameServer::Exchange::json(400, NetworkHelper::printValueAsJson(engine::Value(
                                                     engine::ValueMap{{"error", engine::Value(error)}})));
    }
    Exchange live;
    if (liveControl(what, root, live)) return live;
    if (what == "reset") {
        reset();
        return GameServer::Exchange::json(200, R"({"ok":1})");
    }
    return GameServer::Exchange::json(404, R"({"error":"unknown control"})");
}

}  // namespace game_server
