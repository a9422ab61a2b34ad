// The libcurl transport: one worker thread drives a multi handle with one easy handle per
// transfer, so every sent request is in flight at once and answers come in any order.
#include "engine/network/HttpTransport.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace engine {

namespace {

// Longest idle wait of the worker; new work and shutdown wake it at once, and libcurl
// shortens the wait for its own timers.
constexpr int kIdleWaitMs = 1000;

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t appendBytes(char* bytes, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(bytes, size * count);
    return size * count;
}

// One transfer on its easy handle, with the buffers libcurl writes into.
struct Active {
    HttpTransfer transfer;
    HttpTransport::Completion done;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    HttpResult result;
    char errorText[CURL_ERROR_SIZE] = {};

    Active(HttpTransfer t, HttpTransport::Completion d) : transfer(std::move(t)), done(std::move(d)) {}
    ~Active() {
        if (easy) curl_easy_cleanup(easy);
        curl_slist_free_all(headerList);
    }
    Active(const Active&) = delete;
    Active& operator=(const Active&) = delete;

    // Header lines go out as given. libcurl would drop a line with nothing after its colon
    // (that form removes a header), so such a line is passed in libcurl's "Name;" form,
    // which sends "Name:". "Expect:" turns off the 100-continue handshake.
    bool buildHeaderList() {
        for (const std::string& line : transfer.headers) {
            std::string entry = line;
            if (!entry.empty() && entry.back() == ':') entry.back() = ';';
            if (!appendHeader(entry.c_str())) return false;
        }
        return appendHeader("Expect:");
    }

    bool appendHeader(const char* line) {
        curl_slist* grown = curl_slist_append(headerList, line);
        if (!grown) return false;
        headerList = grown;
        return true;
    }

    bool configure() {
        easy = curl_easy_init();
        if (!easy || !buildHeaderList()) return false;
        bool ok = curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText) == CURLE_OK;
        ok = ok && curl_easy_setopt(easy, CURLOPT_PRIVATE, static_cast<void*>(this)) == CURLE_OK;
        ok = ok && curl_easy_setopt(easy, CURLOPT_URL, transfer.url.c_str()) == CURLE_OK;
        // Only web URLs: a URL from a server answer must not reach files or other protocols.
        ok = ok && curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
        ok = ok && curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
        ok = ok && curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK;
        ok = ok && curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
        ok = ok && curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, transfer.connectTimeoutMs) == CURLE_OK;
        ok = ok && curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, transfer.totalTimeoutMs) == CURLE_OK;
        ok = ok && curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList) == CURLE_OK;
        ok = ok && curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, appendBytes) == CURLE_OK;
        ok = ok && curl_easy_setopt(easy, CURLOPT_HEADERDATA, &result.headers) == CURLE_OK;
        ok = ok && curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendBytes) == CURLE_OK;
        ok = ok && curl_easy_setopt(easy, CURLOPT_WRITEDATA, &result.body) == CURLE_OK;
        return ok && configureMethod();
    }

    bool configureMethod() {
        if (transfer.type == HttpRequest::Type::Get) return curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L) == CURLE_OK;
        // The body pointer stays valid: it is this transfer's own copy.
        bool ok = curl_easy_setopt(easy, CURLOPT_POST, 1L) == CURLE_OK;
        ok = ok && curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                                    static_cast<curl_off_t>(transfer.body.size())) == CURLE_OK;
        return ok && curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer.body.data()) == CURLE_OK;
    }

    // A transfer that ended without a whole answer has no code, headers or body.
    HttpResult finish(CURLcode outcome) {
        long code = 0;
        if (outcome == CURLE_OK) curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
        if (outcome != CURLE_OK || code <= 0) {
            const char* reason = errorText[0] ? errorText : curl_easy_strerror(outcome);
            return HttpResult{-1, {}, {}, reason};
        }
        result.code = code;
        return std::move(result);
    }
};

class CurlHttpTransport : public HttpTransport {
public:
    CurlHttpTransport() {
        initCurlOnce();
        _multi = curl_multi_init();
        if (_multi) _worker = std::thread([this] { run(); });
    }
    ~CurlHttpTransport() override { shutdown(); }

    void start(HttpTransfer transfer, Completion done) override {
        std::unique_lock<std::mutex> lock(_mutex);
        if (_stopped || !_multi) {
            lock.unlock();
            done(HttpResult{-1, {}, {}, "HTTP transport is shut down"});
            return;
        }
        _incoming.push_back(std::make_unique<Active>(std::move(transfer), std::move(done)));
        curl_multi_wakeup(_multi);
    }

    void abort(uint64_t id) override {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_stopped || !_multi) return;
        _aborts.push_back(id);
        curl_multi_wakeup(_multi);
    }

    void shutdown() override {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            if (_stopped) return;
            _stopped = true;
            if (_multi) curl_multi_wakeup(_multi);
        }
        if (_worker.joinable()) _worker.join();
        std::lock_guard<std::mutex> lock(_mutex);
        _incoming.clear();
        if (_multi) curl_multi_cleanup(_multi);
        _multi = nullptr;
    }

private:
    using ActiveMap = std::unordered_map<uint64_t, std::unique_ptr<Active>>;

    void run() {
        ActiveMap active;
        while (takeWork(active)) {
            int running = 0;
            curl_multi_perform(_multi, &running);
            completeFinished(active);
            curl_multi_poll(_multi, nullptr, 0, kIdleWaitMs, nullptr);
        }
        for (auto& entry : active) curl_multi_remove_handle(_multi, entry.second->easy);
    }

    // Adds new transfers, then drops aborted ones (an id may be both in one round).
    // False when the transport stops.
    bool takeWork(ActiveMap& active) {
        std::vector<std::unique_ptr<Active>> incoming;
        std::vector<uint64_t> aborts;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            if (_stopped) return false;
            incoming.swap(_incoming);
            aborts.swap(_aborts);
        }
        for (auto& transfer : incoming) begin(std::move(transfer), active);
        for (uint64_t id : aborts) {
            auto it = active.find(id);
            if (it == active.end()) continue;
            curl_multi_remove_handle(_multi, it->second->easy);
            active.erase(it);
        }
        return true;
    }

    void begin(std::unique_ptr<Active> transfer, ActiveMap& active) {
        if (!transfer->configure() || curl_multi_add_handle(_multi, transfer->easy) != CURLM_OK) {
            transfer->done(HttpResult{-1, {}, {}, "could not set up the transfer"});
            return;
        }
        const uint64_t id = transfer->transfer.id;
        active[id] = std::move(transfer);
    }

    void completeFinished(ActiveMap& active) {
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(_multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            char* owner = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &owner);
            auto* transfer = reinterpret_cast<Active*>(owner);
            const CURLcode outcome = message->data.result;  // read before the handle goes
            curl_multi_remove_handle(_multi, transfer->easy);
            auto owned = std::move(active[transfer->transfer.id]);
            active.erase(transfer->transfer.id);
            owned->done(owned->finish(outcome));
        }
    }

    std::mutex _mutex;
    bool _stopped = false;
    std::vector<std::unique_ptr<Active>> _incoming;
    std::vector<uint64_t> _aborts;
    CURLM* _multi = nullptr;
    std::thread _worker;
};

}  // namespace

std::shared_ptr<HttpTransport> makeCurlHttpTransport() { return std::make_shared<CurlHttpTransport>(); }

}  // namespace engine
