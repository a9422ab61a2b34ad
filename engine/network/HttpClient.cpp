/*
 * Carries a request from send() through the transport and back to its callback on the main thread.
 * Every send gets a fresh id, which keys both the retained request in _pending and the count of
 * unposted answers in the shared Link. The completion holds only that id and a weak reference, so
 * it may outlive the client. Once posted, the answer goes to complete(), which calls back only if
 * the id is still pending, so removing an id from _pending is enough to silence it.
 */
#include "engine/network/HttpClient.h"

#include "engine/base/BackgroundWork.h"
#include "engine/base/Macros.h"
#include "engine/base/MainThread.h"
#include "engine/platform/Log.h"
#include "engine/scene/Director.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {

HttpClient* s_instance = nullptr;

// A line break inside a line would smuggle extra header lines onto the wire.
bool hasLineBreak(const std::vector<std::string>& lines) {
    return std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find_first_of("\r\n") != std::string::npos;
    });
}

}  // namespace

void HttpClient::Link::note(uint64_t id) {
    std::lock_guard<std::mutex> guard(lock);
    // Work begins only for an id that is new to the set, which pairs each begin() with the one
    // end() made when the id leaves it.
    if (unposted.insert(id).second) background_work::begin();
}

void HttpClient::Link::forget(uint64_t id) {
    std::lock_guard<std::mutex> guard(lock);
    // A completion and cancel() may both give up the same id; only the call that really erases it
    // ends the work, so the count cannot drop twice.
    if (unposted.erase(id) > 0) background_work::end();
}

void HttpClient::Link::forgetAll() {
    std::lock_guard<std::mutex> guard(lock);
    for (size_t i = 0; i < unposted.size(); ++i) background_work::end();
    unposted.clear();
}

HttpClient* HttpClient::getInstance() {
    ENGINE_ASSERT_MAIN_THREAD();
    if (!s_instance) {
        s_instance = new HttpClient();
        Director::getInstance()->addShutdownHook(&s_instance, [] { destroyInstance(); });
    }
    return s_instance;
}

HttpClient* HttpClient::peekInstance() { return s_instance; }

void HttpClient::destroyInstance() {
    ENGINE_ASSERT_MAIN_THREAD();
    if (!s_instance) return;
    Director::getInstance()->removeShutdownHook(&s_instance);
    // The pointer is null before the destructor starts, so peekInstance() called during the
    // teardown does not hand out a half-destroyed client.
    delete std::exchange(s_instance, nullptr);
}

size_t HttpClient::getUnpostedCount() const {
    std::lock_guard<std::mutex> guard(_link->lock);
    return _link->unposted.size();
}

HttpClient::HttpClient() : _link(std::make_shared<Link>()) { _link->client = this; }

HttpClient::~HttpClient() {
    // Releasing the link comes first: an answer still queued on the main thread then fails to lock
    // it and does nothing.
    _link.reset();
    if (_transport) _transport->shutdown();
    _pending.clear();
}

void HttpClient::send(HttpRequest* request) {
    ENGINE_ASSERT_MAIN_THREAD();
    if (!request) return;
    HttpTransfer transfer;
    transfer.id = ++_lastId;
    transfer.type = request->getRequestType();
    transfer.url = request->getUrl();
    transfer.headers = request->getHeaders();
    if (transfer.type == HttpRequest::Type::Post) transfer.body = request->getRequestData();
    transfer.connectTimeoutMs = _connectTimeoutMs;
    transfer.totalTimeoutMs = _totalTimeoutMs;
    _pending.emplace(transfer.id, request);

    HttpTransport::Completion done = completionFor(transfer.id);
    if (hasLineBreak(transfer.headers)) {
        log::warn("HTTP request refused: a header line holds a line break");
        // The id is already pending and counted by now, so the refusal goes through the ordinary
        // completion, which settles both and answers the callback from the main-thread queue.
        done(HttpResult{-1, {}, {}, "header line holds a line break"});
        return;
    }
    transport().start(std::move(transfer), std::move(done));
}

void HttpClient::cancel(HttpRequest* request) {
    ENGINE_ASSERT_MAIN_THREAD();
    for (auto it = _pending.begin(); it != _pending.end();) {
        // Only the address is compared, so the loop stays valid even after an erase below has
        // released the last reference to the request.
        if (it->second.get() != request) {
            ++it;
            continue;
        }
        if (_transport) _transport->abort(it->first);
        _link->forget(it->first);  // an aborted transfer is never answered
        it = _pending.erase(it);
    }
}

void HttpClient::setTransport(std::shared_ptr<HttpTransport> transport) {
    ENGINE_ASSERT_MAIN_THREAD();
    // This must precede the swap, since the aborts have to reach the transport that was given
    // these ids.
    dropPending();
    _transport = std::move(transport);
}

HttpTransport& HttpClient::transport() {
    if (!_transport) _transport = makeCurlHttpTransport();
    return *_transport;
}

HttpTransport::Completion HttpClient::completionFor(uint64_t id) {
    std::weak_ptr<Link> link = _link;
    _link->note(id);
    return [link, id](HttpResult result) {
        // Posted first, then no longer counted: a host that saw the count reach 0 finds the
        // answer in the next drain.
        runOnMainThread([link, id, result = std::move(result)]() mutable {
            if (auto alive = link.lock()) alive->client->complete(id, std::move(result));
        });
        if (auto alive = link.lock()) alive->forget(id);
    };
}

void HttpClient::complete(uint64_t id, HttpResult result) {
    auto it = _pending.find(id);
    if (it == _pending.end()) return;  // cancelled
    // Takes over the map's reference, so the request outlives its entry and is no longer pending
    // while its callback runs.
    RefPtr<HttpRequest> request = std::move(it->second);
    _pending.erase(it);
    auto response = RefPtr<HttpResponse>::adopt(new HttpResponse(request.get(), std::move(result)));
    // A copy: the callback may replace the request's callback, cancel, send, or destroy
    // this client; nothing of the client is touched after it returns.
    const HttpRequest::Callback callback = request->getResponseCallback();
    if (callback) callback(this, response.get());
}

void HttpClient::dropPending() {
    if (_transport) {
        for (const auto& entry : _pending) _transport->abort(entry.first);
    }
    _pending.clear();
    _link->forgetAll();
}

}  // namespace engine
