#pragma once
// The engine's HTTP client.
//
// send() hands a request to the transport at once; any number may be in flight and answers
// arrive in any order. Transfers run on the transport's worker thread; each completion is
// posted to the main-thread queue (runOnMainThread), so a request's callback runs on the
// main thread when the director drains that queue in a later frame, never inside send().
// The callback receives this client and a response that lives until the callback returns.
//
// cancel() drops a request's callback for good, also when its answer is already queued.
// Destroying the client drops every pending callback and stops and joins the worker; the
// shared instance is destroyed when the director ends (a shutdown hook).
//
// The client never logs URLs, header lines or bodies. Main thread only.
#include "engine/base/RefPtr.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "engine/network/HttpTransport.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace engine {

class HttpClient {
public:
    static HttpClient* getInstance();
    // The shared instance when one exists, else null (never makes one: for destructors that
    // may run after the director ended).
    static HttpClient* peekInstance();
    static void destroyInstance();

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Retains the request until its callback has run or it is cancelled. A request may be
    // sent again while it is in flight; each send is answered on its own. A header line
    // holding a line break is refused: the callback gets -1.
    void send(HttpRequest* request);
    // Drops the pending callbacks of every send of this request and aborts their transfers.
    void cancel(HttpRequest* request);
    // Sends whose callback is still to come.
    size_t getPendingCount() const { return _pending.size(); }
    // Transfers handed to the transport whose answer is not yet posted to the main thread
    // (still on the wire). Each also counts in engine::background_work from its start until
    // its answer is posted or it is given up. Any thread may read it.
    size_t getUnpostedCount() const;

    // Limits for later sends, in milliseconds; 0 means no limit. The connect limit bounds
    // the connection set-up, the total limit the whole exchange.
    void setConnectTimeoutMs(long ms) { _connectTimeoutMs = ms; }
    long getConnectTimeoutMs() const { return _connectTimeoutMs; }
    void setTotalTimeoutMs(long ms) { _totalTimeoutMs = ms; }
    long getTotalTimeoutMs() const { return _totalTimeoutMs; }

    // Test hook: the transport of later sends (null: real transfers with libcurl).
    // Replacing it drops the pending callbacks of sends made through the old one.
    void setTransport(std::shared_ptr<HttpTransport> transport);

private:
    // Completions reach the client through this link; it dies with the client, so a
    // completion still queued on the main thread then finds nothing to call.
    struct Link {
        HttpClient* client;
        // Transfers started and neither posted nor given up (worker and main thread).
        std::mutex lock;
        std::unordered_set<uint64_t> unposted;
        ~Link() { forgetAll(); }
        void note(uint64_t id);
        void forget(uint64_t id);
        void forgetAll();
    };

    HttpTransport& transport();
    HttpTransport::Completion completionFor(uint64_t id);
    void complete(uint64_t id, HttpResult result);
    void dropPending();

    std::shared_ptr<Link> _link;
    std::shared_ptr<HttpTransport> _transport;
    std::unordered_map<uint64_t, RefPtr<HttpRequest>> _pending;
    uint64_t _lastId = 0;
    long _connectTimeoutMs = 30000;
    long _totalTimeoutMs = 60000;
};

}  // namespace engine
