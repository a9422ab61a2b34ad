#pragma once
// One file download on a worker thread of its own (libcurl's easy interface), resumable:
// the bytes already in the part file are asked for no more ("Range: bytes=<size>-").
//
//   _download.start({url, partPath, expectedSize, connectTimeoutSeconds},
//                   [](int64_t done, int64_t total) { ... },          // progress
//                   [](const engine::FileDownload::Result& r) { ... });  // the end
//
// Resume is safe: a part file longer than the expected size is discarded first; a 200 answer
// to a range request (the server ignored the range) writes from byte 0 again; a 206 answer
// whose range does not begin at the part's size, or more bytes than expected, fails the
// download and discards the part, so nothing is appended to the wrong bytes. A failed
// transfer keeps what it wrote for the next resume.
//
// Progress and the end are posted to the main thread (engine::runOnMainThread) and run there;
// cancel() (also the destructor and the director's end, through its shutdown hook) stops the
// transfer, joins the worker and drops whatever it had posted and not yet run, so no callback
// runs after it. start() and cancel() from the main thread.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace engine {

class FileDownload {
public:
    struct Request {
        std::string url;
        std::string partPath;       // the file written (and resumed)
        int64_t expectedSize = -1;  // -1: unknown (no size checks)
        long connectTimeoutSeconds = 10;
    };
    struct Result {
        bool ok = false;         // the part file holds the whole download
        int httpStatus = 0;      // the last answer's status (0: none)
        int64_t size = 0;        // bytes in the part file at the end
        bool resumed = false;    // the transfer went on from earlier bytes (a 206 answer)
        std::string error;       // why it failed ("" when ok)
    };
    using Progress = std::function<void(int64_t done, int64_t total)>;
    using Finished = std::function<void(const Result& result)>;

    FileDownload();
    ~FileDownload();
    FileDownload(const FileDownload&) = delete;
    FileDownload& operator=(const FileDownload&) = delete;

    // Starts the download; false when one is running already or the request has no URL or
    // path. finished runs exactly once unless cancelled.
    bool start(const Request& request, Progress progress, Finished finished);
    // Stops the transfer and joins the worker; nothing it posted runs afterwards.
    void cancel();
    bool isRunning() const;

    // Downloads (of every FileDownload) whose end is not posted to the main thread yet: the
    // host waits for them as for HTTP answers, so frames do not race the wire.
    static int getUnpostedCount();

private:
    struct Shared;
    void join();

    std::shared_ptr<Shared> _shared;
    std::thread _worker;
    bool _hooked = false;  // the director's shutdown hook is set
};

}  // namespace engine
