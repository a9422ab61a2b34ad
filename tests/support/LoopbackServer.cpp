/*
 * Runs a small HTTP/1.1 server on plain sockets. The constructor opens the listening socket and a
 * wake pipe, then starts an accept thread, which gives each connection its own thread in serve().
 * That thread reads one request, records it, asks the handler for a reply and closes the socket.
 * _mutex guards the request list, the close counter, the thread list and the stop flag, and
 * _changed wakes the waiting tests. Blocking reads and accepts first go through waitReadable(), so
 * one byte in the pipe lets stop() end and join all the threads.
 */
#include "support/LoopbackServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <stdexcept>

namespace salon_test {

namespace {

constexpr const char* kHeadEnd = "\r\n\r\n";

// The lambda takes unsigned char because std::tolower is undefined for negative values, which
// bytes above 0x7F would be as plain char.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

const char* reasonPhrase(int status) {
    switch (status) {
        case 200: return "OK";
        case 201: return "Created";
        case 203: return "Non-Authoritative Information";
        case 302: return "Found";
        case 400: return "Bad Request";
        case 404: return "Not Found";
        case 409: return "Conflict";
        case 500: return "Internal Server Error";
        case 503: return "Service Unavailable";
        default: return "Status";
    }
}

// Returns only lines that end in CRLF; text after the last CRLF is dropped, so the caller has to
// pass the head with its final line end.
std::vector<std::string> splitLines(const std::string& head) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = head.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(head.substr(start, end - start));
    }
    return lines;
}

// Fills method, target, header lines and the declared body length from the head.
size_t parseHead(const std::string& head, LoopbackRequest& request) {
    std::vector<std::string> lines = splitLines(head);
    if (lines.empty()) return 0;
    const std::string& requestLine = lines.front();
    const auto space = requestLine.find(' ');
    request.method = requestLine.substr(0, space);
    if (space != std::string::npos) {
        // For "GET / HTTP/1.1" the spaces are at 3 and 13, giving substr(4, 9)... the span between
        // them. With a single space the count wraps to npos and the rest of the line is taken.
        request.target = requestLine.substr(space + 1, requestLine.rfind(' ') - space - 1);
    }
    request.headerLines.assign(lines.begin() + 1, lines.end());
    // header() searches headerLines, so they must be filled first. Without the header strtoull
    // gets an empty string and yields 0, meaning no body.
    return static_cast<size_t>(std::strtoull(request.header("Content-Length").c_str(), nullptr, 10));
}

bool sendAll(int fd, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        // send() may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a vanished
        // client into an error return instead of a SIGPIPE that would end the test process.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

int listenOnLoopback(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    // The zeroed port asks the system for a free one; getsockname() then reads back which it
    // chose. The port argument is written only on success.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(fd, 64) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

}  // namespace

std::string LoopbackRequest::header(const std::string& name) const {
    const std::string wanted = lower(name);
    for (const std::string& line : headerLines) {
        const auto colon = line.find(':');
        if (colon != std::string::npos && lower(line.substr(0, colon)) == wanted) return trim(line.substr(colon + 1));
    }
    return "";
}

// http(404, "no") gives "HTTP/1.1 404 Not Found", then the caller's lines, then "Content-Length:
// 2", counted in bytes.
LoopbackReply LoopbackReply::http(int status, std::string body, const std::vector<std::string>& headerLines) {
    std::string bytes = "HTTP/1.1 " + std::to_string(status) + " " + reasonPhrase(status) + "\r\n";
    for (const std::string& line : headerLines) bytes += line + "\r\n";
    bytes += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
    return raw(bytes + body);
}

LoopbackReply LoopbackReply::raw(std::string bytes) { return LoopbackReply{Kind::Bytes, std::move(bytes)}; }
LoopbackReply LoopbackReply::hold() { return LoopbackReply{Kind::Hold, {}}; }
LoopbackReply LoopbackReply::close() { return LoopbackReply{Kind::Close, {}}; }

LoopbackServer::LoopbackServer(Handler handler) : _handler(std::move(handler)) {
    _listenFd = listenOnLoopback(_port);
    if (_listenFd < 0 || ::pipe2(_wakeFds, O_CLOEXEC) != 0) {
        throw std::runtime_error("loopback server: cannot listen on 127.0.0.1");
    }
    // Started last, since the accept loop uses both the listening socket and the wake pipe.
    _acceptThread = std::thread([this] { acceptLoop(); });
}

LoopbackServer::~LoopbackServer() { stop(); }

std::string LoopbackServer::url(const std::string& target) const {
    return "http://127.0.0.1:" + std::to_string(_port) + target;
}

std::vector<LoopbackRequest> LoopbackServer::requests() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _requests;
}

size_t LoopbackServer::clientCloses() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _clientCloses;
}

bool LoopbackServer::waitForRequests(size_t count, std::chrono::milliseconds timeout) const {
    return waitFor([&] { return _requests.size() >= count; }, timeout);
}

bool LoopbackServer::waitForClientCloses(size_t count, std::chrono::milliseconds timeout) const {
    return waitFor([&] { return _clientCloses >= count; }, timeout);
}

// The condition runs with _mutex held, so it may read the guarded members but must not call a
// method that locks, such as requests().
bool LoopbackServer::waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(_mutex);
    return _changed.wait_for(lock, timeout, condition);
}

// A second call returns at once, so an explicit stop() followed by the destructor is fine. The
// lock is released before the joins because connection threads need it to finish. A handler that
// is still running delays the return.
void LoopbackServer::stop() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (_stopped) return;
        _stopped = true;
    }
    // Nobody reads this byte, so the pipe stays readable and every present and later poll sees it.
    const char wake = 1;
    (void)!::write(_wakeFds[1], &wake, 1);
    if (_acceptThread.joinable()) _acceptThread.join();
    // No thread is added once the accept loop has ended.
    for (std::thread& connection : _connections) connection.join();
    ::close(_listenFd);
    ::close(_wakeFds[0]);
    ::close(_wakeFds[1]);
}

void LoopbackServer::acceptLoop() {
    while (waitReadable(_listenFd)) {
        const int fd = ::accept4(_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // Held while the thread is added; the new thread waits for this lock before it records its
        // request.
        std::lock_guard<std::mutex> lock(_mutex);
        _connections.emplace_back([this, fd] { serve(fd); });
    }
}

// Waits until fd is readable; false once the server stops.
bool LoopbackServer::waitReadable(int fd) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {_wakeFds[0], POLLIN, 0}};
    for (;;) {
        if (::poll(fds, 2, -1) < 0) continue;
        // Checked before the socket, so stopping wins over pending data. The other test accepts
        // any event, including a hang-up, and leaves it to recv() or accept4() to report what
        // happened.
        if (fds[1].revents) return false;
        if (fds[0].revents) return true;
    }
}

// Collects bytes until the head and the declared body are complete, however they are split over
// reads. Returns false when the client leaves early or the server stops, and such a request is not
// recorded.
bool LoopbackServer::readRequest(int fd, LoopbackRequest& request) {
    size_t bodyLength = 0;
    size_t headLength = std::string::npos;
    char buffer[4096];
    while (headLength == std::string::npos || request.raw.size() < headLength + bodyLength) {
        if (!waitReadable(fd)) return false;
        const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
        if (n <= 0) return false;
        request.raw.append(buffer, static_cast<size_t>(n));
        const auto headEnd = request.raw.find(kHeadEnd);
        if (headLength == std::string::npos && headEnd != std::string::npos) {
            headLength = headEnd + 4;
            // The + 2 keeps the last header line's CRLF for splitLines(). In "GET / HTTP/1.1",
            // "Host: a" and a blank line, headEnd is 23, so 25 bytes are parsed and the body
            // starts at 27.
            bodyLength = parseHead(request.raw.substr(0, headEnd + 2), request);
        }
    }
    request.body = request.raw.substr(headLength, bodyLength);
    return true;
}

void LoopbackServer::serve(int fd) {
    LoopbackRequest request;
    if (readRequest(fd, request)) {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            // Recorded before the handler runs, so waitForRequests() can return while the reply is
            // still to be sent.
            _requests.push_back(request);
        }
        _changed.notify_all();
        const LoopbackReply reply = _handler(request);
        if (reply.kind == LoopbackReply::Kind::Bytes) sendAll(fd, reply.bytes);
        if (reply.kind == LoopbackReply::Kind::Hold) holdUntilGone(fd);
    }
    ::close(fd);
}

void LoopbackServer::holdUntilGone(int fd) {
    char buffer[256];
    while (waitReadable(fd)) {
        // Further data is discarded. End of stream or an error counts as the client's close, while
        // a server stop ends the loop without counting.
        if (::recv(fd, buffer, sizeof(buffer), 0) > 0) continue;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            ++_clientCloses;
        }
        _changed.notify_all();
        return;
    }
}

// Binds a port just to learn a free number, then releases it. Returns 0 if the socket could not be
// set up.
int unusedLoopbackPort() {
    int port = 0;
    const int fd = listenOnLoopback(port);
    if (fd >= 0) ::close(fd);
    return port;
}

}  // namespace salon_test
