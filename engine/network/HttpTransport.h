#pragma once
// What moves the bytes of the HttpClient's requests.
//
// The client hands each sent request to its transport as an HttpTransfer (a copy of what
// goes on the wire) and receives an HttpResult through the completion. The real transport
// transfers with libcurl on a worker thread; FakeHttpTransport answers from a script
// (tests, and hosts without a server). The client turns every completion into a callback
// on the main thread, so a transport may complete on any thread, even inside start().
#include "engine/network/HttpRequest.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct HttpTransfer {
    uint64_t id = 0;  // unique per client
    HttpRequest::Type type = HttpRequest::Type::Get;
    std::string url;
    std::vector<std::string> headers;  // the lines exactly as the request gave them
    std::string body;                  // POST only
    long connectTimeoutMs = 0;         // 0: no limit
    long totalTimeoutMs = 0;           // 0: no limit
};

struct HttpResult {
    long code = -1;       // HTTP status; -1 when no answer came
    std::string headers;  // raw header bytes, every line as received
    std::string body;     // raw body bytes
    std::string error;    // why no answer came
};

class HttpTransport {
public:
    using Completion = std::function<void(HttpResult result)>;

    virtual ~HttpTransport() = default;

    // Begins one transfer; calls done exactly once (from any thread) unless the transfer is
    // aborted or the transport shut down first.
    virtual void start(HttpTransfer transfer, Completion done) = 0;
    // Gives up the transfer with this id: its completion will not be called. Unknown or
    // finished ids are ignored.
    virtual void abort(uint64_t id) = 0;
    // Gives up every transfer and stops the transport's threads; when it returns, no
    // completion runs any more.
    virtual void shutdown() = 0;
};

// The real transport: libcurl on one worker thread, all transfers in flight at once.
std::shared_ptr<HttpTransport> makeCurlHttpTransport();

}  // namespace engine
