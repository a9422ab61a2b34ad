#pragma once
// The game server's side of the wire: the request's header lines and body back to the plain
// envelope, and a reply's "data" into the cipher the envelope's "response-auth" asks for.
// Stateless apart from the settings copy it holds; safe on any thread.
#include "network/NetworkSettings.h"

#include "engine/base/Value.h"

#include <map>
#include <string>

namespace game_server {

constexpr size_t kMaxBody = 1 << 20;

struct DecodedRequest {
    int status = 200;        // 200, or the refusal: 400 (header, Base64, padding, JSON), 413 (size)
    std::string why;         // the refusal's reason (never a setting or body text)
    std::string plain;       // the plain envelope
    char replyCipher = 'T';  // "response-auth": 'T', 'C' or 'N'
};

class Codec {
public:
    explicit Codec(NetworkSettings settings) : _settings(std::move(settings)) {}

    // headers: name to value as the HTTP server parsed them (names as sent).
    DecodedRequest decode(const std::multimap<std::string, std::string>& headers, const std::string& body) const;
    // The body of a reply {"data": <data>} in the cipher ('T', 'C', anything else plain).
    std::string encodeReply(const engine::ValueMap& data, char cipher) const;
    std::string encipher(const std::string& plain, char cipher) const;
    // The header name that carries the cipher letter: "Auth:T", "Auth:C" or "Auth:N".
    static std::string authHeaderName(char cipher);

    const NetworkSettings& settings() const { return _settings; }

private:
    NetworkSettings _settings;
};

}  // namespace game_server
