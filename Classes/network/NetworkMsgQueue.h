#pragma once
// Two lists of pending requests, the normal and the automatic one, each under its own lock.
// A listed request is retained by its list. executeResponse delivers a reply only while its
// request is listed: it removes one entry, releases it, unlocks, and then calls the callback
// (so a callback may push again); an unlisted request calls nothing. Clearing a list drops
// its requests, whose later replies then call nothing. Any thread.
#include "engine/base/RefPtr.h"
#include "engine/network/HttpRequest.h"

#include <functional>
#include <mutex>
#include <vector>

class NetworkMsgQueue {
public:
    using Callback = std::function<void(int code, void* data)>;

    NetworkMsgQueue() = default;
    virtual ~NetworkMsgQueue();
    NetworkMsgQueue(const NetworkMsgQueue&) = delete;
    NetworkMsgQueue& operator=(const NetworkMsgQueue&) = delete;

    void pushRequest(engine::HttpRequest* request, bool autoList);
    void pushNormalRequest(engine::HttpRequest* request);
    void pushAutoRequest(engine::HttpRequest* request);

    void executeResponse(engine::HttpRequest* request, const Callback& callback, int code, void* data, bool autoList);
    void executeNormalResponse(engine::HttpRequest* request, const Callback& callback, int code, void* data);
    void executeAutoResponse(engine::HttpRequest* request, const Callback& callback, int code, void* data);

    void clearQueue();
    void clearAutoQueue();

    size_t normalCount() const;
    size_t autoCount() const;
    // A copy of the listed requests (normal, then automatic), for cancelling them.
    std::vector<engine::RefPtr<engine::HttpRequest>> listedRequests() const;

private:
    using List = std::vector<engine::RefPtr<engine::HttpRequest>>;
    static void push(List& list, std::mutex& lock, engine::HttpRequest* request);
    static void execute(List& list, std::mutex& lock, engine::HttpRequest* request, const Callback& callback, int code,
                        void* data);
    static void clear(List& list, std::mutex& lock);

    List _normal;
    List _auto;
    mutable std::mutex _normalLock;
    mutable std::mutex _autoLock;
};
