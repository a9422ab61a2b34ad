/*
 * Keeps requests that await a reply and makes sure a reply reaches its callback only if its
 * request is still waiting. The public methods just choose a list together with its mutex and pass
 * both to the static helpers push, execute and clear, which hold the logic once for both lists. No
 * method holds both mutexes at the same time, and none holds one while a callback runs.
 */
#include "network/NetworkMsgQueue.h"

NetworkMsgQueue::~NetworkMsgQueue() {
    clearQueue();
    clearAutoQueue();
}

// A null request is ignored. Duplicates are not looked for: a request pushed twice has two entries
// and can be answered twice.
void NetworkMsgQueue::push(List& list, std::mutex& lock, engine::HttpRequest* request) {
    if (!request) return;
    std::lock_guard<std::mutex> guard(lock);
    list.emplace_back(request);
}

void NetworkMsgQueue::execute(List& list, std::mutex& lock, engine::HttpRequest* request, const Callback& callback,
                              int code, void* data) {
    if (!request) return;
    engine::RefPtr<engine::HttpRequest> removed;
    {
        // Search and removal share one lock, so of two threads answering the same single entry
        // only one finds it and calls back.
        std::lock_guard<std::mutex> guard(lock);
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it->get() == request) {
                // Moving the reference out keeps the request alive through erase, so its release
                // happens outside the lock.
                removed = std::move(*it);
                list.erase(it);
                break;
            }
        }
    }
    if (!removed) return;
    // The list's reference goes before the call; the unlocked callback may push again.
    removed = nullptr;
    // An empty callback is allowed; the entry has been removed all the same.
    if (callback) callback(code, data);
}

void NetworkMsgQueue::clear(List& list, std::mutex& lock) {
    List dropped;
    {
        std::lock_guard<std::mutex> guard(lock);
        // The swap empties the list under the lock, while the references are released when dropped
        // goes out of scope, after the unlock. Callbacks are not called.
        dropped.swap(list);
    }
}

void NetworkMsgQueue::pushRequest(engine::HttpRequest* request, bool autoList) {
    if (autoList) {
        pushAutoRequest(request);
    } else {
        pushNormalRequest(request);
    }
}
void NetworkMsgQueue::pushNormalRequest(engine::HttpRequest* request) { push(_normal, _normalLock, request); }
void NetworkMsgQueue::pushAutoRequest(engine::HttpRequest* request) { push(_auto, _autoLock, request); }

// autoList must be the value used for the push. With the other one the request is not found,
// nothing is called and its entry stays listed.
void NetworkMsgQueue::executeResponse(engine::HttpRequest* request, const Callback& callback, int code, void* data,
                                      bool autoList) {
    if (autoList) {
        executeAutoResponse(request, callback, code, data);
    } else {
        executeNormalResponse(request, callback, code, data);
    }
}
void NetworkMsgQueue::executeNormalResponse(engine::HttpRequest* request, const Callback& callback, int code, void* data) {
    execute(_normal, _normalLock, request, callback, code, data);
}
void NetworkMsgQueue::executeAutoResponse(engine::HttpRequest* request, const Callback& callback, int code, void* data) {
    execute(_auto, _autoLock, request, callback, code, data);
}

void NetworkMsgQueue::clearQueue() { clear(_normal, _normalLock); }
void NetworkMsgQueue::clearAutoQueue() { clear(_auto, _autoLock); }

size_t NetworkMsgQueue::normalCount() const {
    std::lock_guard<std::mutex> guard(_normalLock);
    return _normal.size();
}
size_t NetworkMsgQueue::autoCount() const {
    std::lock_guard<std::mutex> guard(_autoLock);
    return _auto.size();
}

// The locks are taken one after the other, so the result is not one common snapshot of both lists.
// The copied references keep the requests alive even if a list is cleared meanwhile.
std::vector<engine::RefPtr<engine::HttpRequest>> NetworkMsgQueue::listedRequests() const {
    std::vector<engine::RefPtr<engine::HttpRequest>> all;
    {
        std::lock_guard<std::mutex> guard(_normalLock);
        all = _normal;
    }
    std::lock_guard<std::mutex> guard(_autoLock);
    all.insert(all.end(), _auto.begin(), _auto.end());
    return all;
}
