#pragma once
// An in-process HTTP server on 127.0.0.1 (ephemeral port) for tests of the HTTP client and
// of the game's server conversation.
//
// It works on the raw bytes: every request is recorded exactly as it arrived, and replies
// go out exactly as written, so tests can check header lines byte for byte and serve header
// forms a general-purpose server would normalise (such as "Auth:T"). Each connection gets
// its own thread and carries one exchange; the server closes it after the reply.
#include "support/MainThreadPump.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace salon_test {

struct LoopbackRequest {
    std::string raw;                       // every byte received, head and body
    std::string method;
    std::string target;                    // path and query
    std::vector<std::string> headerLines;  // as received, without line ends
    std::string body;

    // The value of the first header line with this name (any case), trimmed; "" if absent.
    std::string header(const std::string& name) const;
};

struct LoopbackReply {
    enum class Kind { Bytes, Hold, Close };

    // Status line, the header lines exactly as given, "Content-Length" and
    // "Connection: close", a blank line, the body.
    static LoopbackReply http(int status, std::string body, const std::vector<std::string>& headerLines = {});
    // These bytes as they are.
    static LoopbackReply raw(std::string bytes);
    // No answer: the connection stays open until the client leaves or the server stops.
    static LoopbackReply hold();
    // Closes the connection without answering.
    static LoopbackReply close();

    Kind kind = Kind::Bytes;
    std::string bytes;
};

class LoopbackServer {
public:
    // Called on the connection's thread, once per request.
    using Handler = std::function<LoopbackReply(const LoopbackRequest& request)>;

    explicit LoopbackServer(Handler handler);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return _port; }
    // "http://127.0.0.1:<port>" followed by the target.
    std::string url(const std::string& target = "/") const;

    std::vector<LoopbackRequest> requests() const;
    // Held connections that the client closed.
    size_t clientCloses() const;
    // Wait (bounded) until so many requests arrived / held connections were closed.
    bool waitForRequests(size_t count, std::chrono::milliseconds timeout = kGenerousWait) const;
    bool waitForClientCloses(size_t count, std::chrono::milliseconds timeout = kGenerousWait) const;

    // Closes every connection and joins the threads (the destructor does it too).
    void stop();

private:
    void acceptLoop();
    void serve(int fd);
    bool readRequest(int fd, LoopbackRequest& request);
    bool waitReadable(int fd);
    void holdUntilGone(int fd);
    bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) const;

    Handler _handler;
    int _listenFd = -1;
    int _wakeFds[2] = {-1, -1};  // written once by stop(): wakes every poll
    int _port = 0;
    std::thread _acceptThread;

    mutable std::mutex _mutex;
    mutable std::condition_variable _changed;
    bool _stopped = false;
    std::vector<std::thread> _connections;
    std::vector<LoopbackRequest> _requests;
    size_t _clientCloses = 0;
};

// A loopback port on which nothing listens (connections to it are refused).
int unusedLoopbackPort();

}  // namespace salon_test
