/*
 * Downloads a URL into a part file on a worker thread, continuing after the bytes already there.
 * start() measures the part file, then runs a blocking libcurl transfer whose callbacks share one
 * Transfer: onHeader notes where the server's range begins, onBody judges the status and writes,
 * onProgress reports and stops on cancel. Progress and the result are posted to the main thread
 * and dropped there if the download was cancelled meanwhile. cancel() raises the shared flag and
 * joins the worker; the destructor relies on it.
 */
#include "engine/network/FileDownload.h"

#include "engine/base/BackgroundWork.h"
#include "engine/base/MainThread.h"
#include "engine/platform/Log.h"
#include "engine/scene/Director.h"

#include <curl/curl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

// Workers that have been started and have not yet got past posting their result.
std::atomic<int> s_unposted{0};

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// -1 when the file cannot be examined, which keeps a missing file apart from an empty one.
int64_t fileSize(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<int64_t>(info.st_size) : -1;
}

// Creates the directories but not the last component: "a/b/c.part" makes "a", then "a/b". Results
// of mkdir are ignored because existing directories fail too; a real failure shows when the file
// is opened.
void makeParents(const std::string& path) {
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        ::mkdir(path.substr(0, slash).c_str(), 0755);
    }
}

}  // namespace

// Owned jointly by the download, its worker and the posted calls, so a call still queued can read
// the flag after the FileDownload is gone.
struct FileDownload::Shared {
    std::atomic<bool> cancelled{false};
    std::atomic<bool> running{false};
};

namespace {

// What one transfer's callbacks share.
struct Transfer {
    std::shared_ptr<void> keep;
    std::atomic<bool>* cancelled = nullptr;
    CURL* easy = nullptr;
    FILE* out = nullptr;
    int64_t base = 0;      // bytes of the part file the answer continues
    int64_t written = 0;   // bytes written by this answer
    // Full size of the file, or negative when unknown, which turns the size checks off.
    int64_t expected = -1;
    bool decided = false;  // the answer's status was looked at
    bool resumed = false;
    bool discard = false;  // the part file cannot be trusted: remove it
    std::string error;
    // First byte named by the answer's Content-Range, -1 without a usable one.
    int64_t contentRangeStart = -1;
    FileDownload::Progress progress;
    std::function<void(std::function<void()>)> post;
    std::chrono::steady_clock::time_point lastProgress{};
};

// libcurl passes one header line at a time, without a terminating zero, hence the explicit length.
size_t onHeader(char* bytes, size_t size, size_t count, void* target) {
    auto* t = static_cast<Transfer*>(target);
    const std::string line(bytes, size * count);
    if (line.compare(0, 5, "HTTP/") == 0) t->contentRangeStart = -1;  // a new answer
    static const char kRange[] = "content-range:";
    if (line.size() > sizeof kRange) {
        std::string name = line.substr(0, sizeof kRange - 1);
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (name == kRange) {
            const size_t bytesWord = line.find("bytes", sizeof kRange - 1);
            if (bytesWord != std::string::npos) {
                char* end = nullptr;
                const long long start = std::strtoll(line.c_str() + bytesWord + 5, &end, 10);
                if (end && *end == '-' && start >= 0) t->contentRangeStart = start;
            }
        }
    }
    return size * count;
}

// Returning less than n makes libcurl end the transfer with a write error; the reason left in
// t->error is what start() reports.
size_t onBody(char* bytes, size_t size, size_t count, void* target) {
    auto* t = static_cast<Transfer*>(target);
    const size_t n = size * count;
    // Judged once, at the first body bytes, when the status and headers are known and nothing is
    // written yet.
    if (!t->decided) {
        long status = 0;
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
        t->decided = true;
        if (status == 206) {
            // Appending a range that starts elsewhere would leave a gap or repeat bytes.
            if (t->contentRangeStart != t->base) {
                t->error = "the server's range does not begin at the bytes already here";
                t->discard = true;
                return 0;
            }
            t->resumed = t->base > 0;
        } else if (status == 200) {
            // The whole file again (the range was ignored): start over at byte 0.
            if (t->base > 0) {
                // Buffered bytes are flushed first so they cannot land after the cut. The file is
                // open for appending, so the next write goes to the new end, byte 0.
                std::fflush(t->out);
                if (::ftruncate(::fileno(t->out), 0) != 0) {
                    t->error = "the part file cannot be emptied";
                    return 0;
                }
                t->base = 0;
            }
        } else {
            t->error = "HTTP " + std::to_string(status);
            // 416 says the requested range lies outside the server's file; without the part file
            // the next start() asks from byte 0.
            if (status == 416) t->discard = true;
            return 0;
        }
    }
    // Checked before writing: with 600 bytes kept, 300 written and 200 arriving, 1100 exceeds an
    // expected 1000 and the transfer stops.
    if (t->expected >= 0 && t->base + t->written + static_cast<int64_t>(n) > t->expected) {
        t->error = "the server sent more bytes than the package holds";
        t->discard = true;
        return 0;
    }
    if (std::fwrite(bytes, 1, n, t->out) != n) {
        t->error = "the part file cannot be written";
        return 0;
    }
    t->written += static_cast<int64_t>(n);
    return n;
}

// A nonzero return aborts the transfer. libcurl also calls this while no data arrives, so a cancel
// is noticed on a stalled connection.
int onProgress(void* target, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(target);
    if (t->cancelled->load()) return 1;
    const auto now = std::chrono::steady_clock::now();
    // At most one report per 20 ms, to spare the main thread's queue, and none before the status
    // is judged, as a 200 may still reset base to 0.
    if (t->progress && t->decided && now - t->lastProgress >= std::chrono::milliseconds(20)) {
        t->lastProgress = now;
        const int64_t done = t->base + t->written;
        const int64_t total = t->expected;
        // Copied because the Transfer lives on the worker's stack and may be gone when the post
        // runs.
        FileDownload::Progress progress = t->progress;
        t->post([progress, done, total] { progress(done, total); });
    }
    return 0;
}

}  // namespace

FileDownload::FileDownload() = default;

FileDownload::~FileDownload() { cancel(); }

bool FileDownload::isRunning() const { return _shared && _shared->running.load(); }

int FileDownload::getUnpostedCount() { return s_unposted.load(); }

bool FileDownload::start(const Request& request, Progress progress, Finished finished) {
    if (isRunning() || request.url.empty() || request.partPath.empty()) return false;
    // A finished worker still has to be joined: assigning to a joinable std::thread terminates the
    // program.
    join();
    initCurlOnce();
    // Fresh flags for each run, so posts left from an earlier one keep reading their own.
    _shared = std::make_shared<Shared>();
    _shared->running = true;
    ++s_unposted;
    background_work::begin();
    Director::getInstance()->addShutdownHook(this, [this] { cancel(); });
    _hooked = true;
    std::shared_ptr<Shared> shared = _shared;
    _worker = std::thread([shared, request, progress, finished] {
        // Posts to the main thread what runs only while the download was not cancelled.
        auto post = [shared](std::function<void()> fn) {
            // The flag is read when the call runs, not when it is posted, so a cancel in between
            // still silences it.
            runOnMainThread([shared, fn] {
                if (!shared->cancelled.load()) fn();
            });
        };
        Result result;
        int64_t existing = fileSize(request.partPath);
        if (existing < 0) existing = 0;
        if (request.expectedSize >= 0 && existing > request.expectedSize) {
            log::warn("FileDownload: %s is longer than the download: discarded", request.partPath.c_str());
            std::remove(request.partPath.c_str());
            existing = 0;
        }
        // Already complete by size, so no request is made and httpStatus keeps its default.
        if (request.expectedSize >= 0 && existing == request.expectedSize && existing > 0) {
            result.ok = true;
            result.size = existing;
        } else {
            makeParents(request.partPath);
            Transfer t;
            t.cancelled = &shared->cancelled;
            t.base = existing;
            t.expected = request.expectedSize;
            t.progress = progress;
            t.post = post;
            // "ab" keeps the existing bytes and writes after them; "wb" starts an empty file.
            t.out = std::fopen(request.partPath.c_str(), existing > 0 ? "ab" : "wb");
            if (!t.out) {
                result.error = "the part file cannot be opened";
            } else {
                CURL* easy = curl_easy_init();
                t.easy = easy;
                char errorText[CURL_ERROR_SIZE] = {};
                // An open-ended range: 500 bytes on disk ask for "500-", everything from byte 500
                // on.
                const std::string range = std::to_string(existing) + "-";
                curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
                curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
                curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, request.connectTimeoutSeconds);
                // Gives up after 30 seconds below 1 byte per second. There is no limit on the
                // total time, so a long download may go on while data flows.
                curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
                curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, 30L);
                curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
                if (existing > 0) curl_easy_setopt(easy, CURLOPT_RANGE, range.c_str());
                curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
                curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
                curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
                curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
                // libcurl leaves the progress callback off by default, and cancelling depends on
                // it.
                curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
                curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress);
                curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &t);
                const CURLcode code = curl_easy_perform(easy);
                long status = 0;
                curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
                curl_easy_cleanup(easy);
                // Closing flushes the last buffered bytes, so a full disk may show only here, and
                // the size is measured afterwards.
                const bool closed = std::fclose(t.out) == 0;
                result.httpStatus = static_cast<int>(status);
                result.resumed = t.resumed;
                if (t.discard) std::remove(request.partPath.c_str());
                result.size = std::max<int64_t>(0, fileSize(request.partPath));
                // The callbacks' own reason comes first, since libcurl would report just a generic
                // write error for it.
                if (!t.error.empty()) {
                    result.error = t.error;
                } else if (code != CURLE_OK) {
                    result.error = errorText[0] ? errorText : curl_easy_strerror(code);
                } else if (!closed) {
                    // Without a body onBody never ran, so the status is judged here.
                    result.error = "the part file cannot be written";
                } else if (!t.decided && status != 200 && status != 206) {
                    result.error = "HTTP " + std::to_string(status);
                } else if (request.expectedSize >= 0 && result.size != request.expectedSize) {
                    result.error = "the download ended short";
                } else {
                    result.ok = true;
                }
            }
        }
        if (!result.ok) log::warn("FileDownload: %s: %s", request.url.c_str(), result.error.c_str());
        if (!shared->cancelled.load()) {
            post([finished, result] {
                if (finished) finished(result);
            });
        }
        // Lowered after the post, so a count of zero means no worker still has a result to post.
        shared->running = false;
        --s_unposted;
        background_work::end();
    });
    return true;
}

void FileDownload::cancel() {
    // The flag goes up before the join; otherwise the caller would wait for the whole download.
    // The finished callback is not run after this.
    if (_shared) _shared->cancelled = true;
    join();
    if (_hooked) Director::getInstance()->removeShutdownHook(this);
    _hooked = false;
}

void FileDownload::join() {
    if (_worker.joinable()) _worker.join();
}

}  // namespace engine
