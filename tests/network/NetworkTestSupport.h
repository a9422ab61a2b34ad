#pragma once
// Helpers of the game-server client tests: a client of the transport base to call its
// operations, reply bodies in the cipher chain, and the decoded envelope of a sent transfer.
#include "network/NetworkHelper.h"

#include "engine/base/RefPtr.h"
#include "engine/data/JsonTree.h"
#include "engine/network/HttpTransport.h"

#include <memory>
#include <string>

namespace salon_test {

inline engine::RefPtr<NetworkHelper> makeHelper() {
    auto* helper = new NetworkHelper();
    engine::RefPtr<NetworkHelper> held(helper);
    helper->release();
    return held;
}

// The body of a reply in the chain of the type (2: AES, 1: triple DES).
inline std::string cipherBody(const std::string& plain, int type = 2) {
    return makeHelper()->encryptRequestData(type, plain);
}

// A 200 reply enciphered as "Auth:T" asks.
inline engine::HttpResult okReply(const std::string& plainJson) {
    engine::HttpResult result;
    result.code = 200;
    result.headers = "HTTP/1.1 200 OK\r\nAuth:T: \r\nContent-Type: text/plain\r\n\r\n";
    result.body = cipherBody(plainJson);
    return result;
}

inline engine::HttpResult statusReply(long code) {
    engine::HttpResult result;
    result.code = code;
    if (code > 0) result.headers = "HTTP/1.1 " + std::to_string(code) + " X\r\n\r\n";
    return result;
}

// The plain envelope of a sent request body.
inline std::string plainOf(const std::string& body) { return makeHelper()->decryptResponseData(2, body); }

inline std::unique_ptr<engine::JsonTree> envelopeOf(const engine::HttpTransfer& transfer) {
    return engine::JsonTree::parse(plainOf(transfer.body), "envelope");
}

}  // namespace salon_test
