#pragma once
// The transport base of every game-server client (ChatByNet, LoginHelper, NetworkDataHelper):
// the JSON envelope, the header lines, the cipher chain both ways, the logging and the post.
//
// A command is sent in this order: generateRequestData, encryptRequestData with the same
// type, the URL, the response handler, generateHeaders with the same type, sendRequest.
//
// Wire format. The body is the envelope
//   {"data":{<params>},"response-auth":"T","lang":100,"channel":"GOOGLE_PLAY","token":..,"tm":..}
// with the parameters in the map's key order; for cipher type 1 or 2 it is masked (bytes at
// even positions ^ evenMask, odd ones ^ oddMask), enciphered (1: DES-EDE3-CBC, 2: AES-128-CBC,
// PKCS#7) and Base64-encoded. Six header lines follow in order: "AID:<id>", "PF:G",
// "AVS:<version>", "Auth:<N|C|T>", "TF:1", "Connection:close". A reply is deciphered by the
// letter right after "Auth:" at the start of one of its header lines.
//
// Security: the chain is obfuscation, not protection. One key and IV serve every player and
// both directions, there is no integrity check and the IV never changes; anyone holding the
// pack reads and forges traffic. Keys, IVs, masks and ids are settings of the pack
// (NetworkSettings), never logged.
//
// Logging (tag "ZQUtils", debug): the plain envelope before enciphering and the plain reply
// after deciphering, in pieces of 950 bytes when longer, with every member "pw", "oldpw",
// "newpw" or "token" (at any depth) masked as "***"; a text that is not JSON is logged by its
// length only. With debug lines off no log copy is made.
//
// Handlers bound by sendRequest run at most once; destroying a client cancels its requests
// still in flight (HttpClient::cancel), so no handler runs on a freed client. Main thread only.
#include "network/NetworkData.h"

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Value.h"
#include "engine/network/HttpRequest.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class HttpClient;
class HttpResponse;
class JsonTree;
class JsonNode;
}  // namespace engine

class NetworkHelper : public engine::Ref {
public:
    // The result code and an untyped pointer to the reply's "data" (an engine::JsonNode*),
    // valid only during the call; null without data.
    using Callback = std::function<void(int code, void* data)>;
    using ResponseHandler = engine::HttpRequest::Callback;

    // The account service's base address of the two clients nothing creates; set from the
    // settings when either of them is made.
    static std::string s_server;

    static constexpr size_t kLogPiece = 950;

    NetworkHelper();
    ~NetworkHelper() override;
    NetworkHelper(const NetworkHelper&) = delete;
    NetworkHelper& operator=(const NetworkHelper&) = delete;

    // "0.9.600" here; the live client sends its composed version.
    virtual std::string getApplicationVersionNumber();
    // Logs the URL and posts one request through the engine's HTTP client; the handler runs
    // once on the main thread. autoList is not read here.
    virtual void sendRequest(const std::string& url, const ResponseHandler& handler,
                             const std::vector<std::string>& headerLines, const std::string& body, bool autoList);
    // The default reply handling: busy layer, reply check, reconnect, 999, 700, error tip,
    // then the callback (at most once, never an empty one).
    virtual void defaultHttpCallback(engine::HttpClient* client, engine::HttpResponse* response,
                                     const Callback& callback, const NetworkData& options, bool autoList);

    // "100" English and every language without a code, "200" Chinese (1), "300" French (2),
    // "600" Spanish (5), "400" Russian (7), "500" Arabic (12).
    std::string getLanguageCode();
    std::string getApplicationId();
    std::string getPlatformName() { return "G"; }
    int getAppUserCode() { return -1; }
    std::string getAppUserPassword();
    // Type 1: the triple-DES key and IV; 2: the AES key and IV; other types: both empty.
    void getEncryptionKeyAndIV(int type, std::string& key, std::string& iv);

    // One parameter value as JSON: int and 64-bit int signed decimal, unsigned unsigned
    // decimal, float "%.2f", double cut toward zero to a 64-bit integer, text as an escaped
    // JSON string, vector "[..]", text-keyed map "{..}" in key order. Any other kind (none,
    // byte, boolean, int-keyed map) and a float or double that is not finite log an assertion
    // line and print null, so the envelope stays JSON.
    static std::string printValueAsJson(const engine::Value& value);
    static void appendValueAsJson(const engine::Value& value, std::string& out);
    static void appendJsonString(const std::string& text, std::string& out);
    // The members "key":value joined by "," in key order, without the braces.
    static void appendMembers(const engine::ValueMap& members, std::string& out);
    // Bytes at even positions ^ evenMask, at odd positions ^ oddMask; its own inverse.
    static std::string xorData(const std::string& text, unsigned char evenMask, unsigned char oddMask);
    // Type 1/2: mask, encipher, Base64; other types: the text unchanged.
    std::string encryptRequestData(int type, const std::string& text);
    // Type 1/2: strict Base64, decipher, unmask, log; a body that is not Base64, not whole
    // blocks or badly padded gives "". Other types: the text unchanged, not logged.
    std::string decryptResponseData(int type, const std::string& text);
    // The reply body as plain text by the "Auth:" header letter; "" without such a line.
    std::string processResponseData(engine::HttpResponse* response);
    // The letter's type of a raw header block: 2 for "Auth:T", 1 for "Auth:C", 0 for any
    // other character (or none) after "Auth:", -1 when no header line begins with "Auth:".
    static int replyCipherType(const std::string& headers);

    std::string getToken();
    // The envelope. The token is written as it is when it is a JSON number literal, null when
    // empty, an escaped JSON string otherwise; "tm" is 0 with zeroTime, else the clock in ms.
    std::string generateRequestData(const engine::ValueMap& params, int type, bool withToken, bool zeroTime);
    std::vector<std::string> generateHeaders(int type);
    static std::string getApiUrl(const std::string& base, const std::string& path) { return base + path; }
    static std::string getTimeInMilliSecond();
    static std::string getTimeInSecond();
    static bool isJsonNumberLiteral(const std::string& text);

    // The reply check: HTTP 200, a JSON body, a "data" object and an "rt" other than -1. On
    // true the caller owns root (delete it); on false it is null. rt is -1 unless read.
    bool checkReponseCode(engine::HttpClient* client, engine::HttpResponse* response, int& rt,
                          engine::JsonTree*& root, engine::JsonNode& data);
    // The error display hook of the reply path: shows nothing.
    void showErrorMessageOnScreen(const std::string& textId) { (void)textId; }

    // Logs a plain text as the request or reply log pieces, masked.
    static void logPlainData(const std::string& text, bool request);
    // The log copy: every "pw", "oldpw", "newpw", "token" member value as "***"; false when
    // the text is not JSON.
    static bool maskForLog(const std::string& text, std::string& out);

    // Requests posted and not yet answered (for tests and the destructor's cancel).
    size_t getInFlightCount() const { return _inFlight.size(); }

    // The busy-layer count of requests that showed it and are not answered yet.
    static int busyCount();

protected:
    // A weak token of this client's life, for functions kept beyond a reply (the retry).
    std::weak_ptr<int> lifeToken() const { return _life; }
    // Shows the busy layer for one more request.
    static void showBusy();
    // One request that showed the busy layer is answered: hides it after the last.
    static void answerBusy();
    // Posts the request; the base and the account client share it.
    engine::HttpRequest* postRequest(const std::string& url, const ResponseHandler& handler,
                                     const std::vector<std::string>& headerLines, const std::string& body);

private:
    std::shared_ptr<int> _life = std::make_shared<int>(0);
    std::vector<engine::RefPtr<engine::HttpRequest>> _inFlight;
};
