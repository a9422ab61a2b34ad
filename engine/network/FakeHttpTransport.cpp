/*
 * Answers transfers from a script on the caller's own thread. start() picks the answer at once and
 * either completes the transfer or parks both in the waiting list, from which deliver() completes
 * it and abort() drops it.
 */
#include "engine/network/FakeHttpTransport.h"

#include "engine/base/Macros.h"

#include <algorithm>

namespace engine {

void FakeHttpTransport::start(HttpTransfer transfer, Completion done) {
    ENGINE_ASSERT_MAIN_THREAD();
    // Chosen before the holding check, so queued answers follow the order of starting, not of
    // delivery.
    HttpResult answer = answerFor(transfer);
    // Read before the transfer is moved away.
    const uint64_t id = transfer.id;
    _sent.push_back(std::move(transfer));
    if (_holding) {
        _waiting.push_back(Waiting{id, std::move(answer), std::move(done)});
        return;
    }
    done(std::move(answer));
}

HttpResult FakeHttpTransport::answerFor(const HttpTransfer& transfer) {
    if (!_answers.empty()) {
        HttpResult answer = std::move(_answers.front());
        _answers.pop_front();
        return answer;
    }
    if (_handler) return _handler(transfer);
    return HttpResult{-1, {}, {}, "no scripted answer"};
}

bool FakeHttpTransport::deliver(uint64_t id) {
    ENGINE_ASSERT_MAIN_THREAD();
    auto it = std::find_if(_waiting.begin(), _waiting.end(), [id](const Waiting& w) { return w.id == id; });
    if (it == _waiting.end()) return false;
    // Taken out of the list before the callback runs, since the callback may start or abort
    // transfers and so change the list.
    Waiting entry = std::move(*it);
    _waiting.erase(it);
    entry.done(std::move(entry.answer));
    return true;
}

// Transfers that a callback parks meanwhile are delivered and counted too.
size_t FakeHttpTransport::deliverAll() {
    size_t count = 0;
    while (!_waiting.empty() && deliver(_waiting.front().id)) ++count;
    return count;
}

std::vector<uint64_t> FakeHttpTransport::waiting() const {
    std::vector<uint64_t> ids;
    for (const Waiting& w : _waiting) ids.push_back(w.id);
    return ids;
}

void FakeHttpTransport::abort(uint64_t id) {
    ENGINE_ASSERT_MAIN_THREAD();
    // Recorded even when nothing waits under the id; a dropped transfer's callback is not called.
    _aborted.push_back(id);
    _waiting.erase(std::remove_if(_waiting.begin(), _waiting.end(), [id](const Waiting& w) { return w.id == id; }),
                   _waiting.end());
}

}  // namespace engine
