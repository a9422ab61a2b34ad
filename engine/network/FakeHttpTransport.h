#pragma once
// A scripted transport: records every transfer and answers from a script, without any
// network or thread. Select it with HttpClient::setTransport (tests, or a host without a
// server).
//
// Each transfer takes the next queued answer; when none is queued the handler answers;
// with neither it gets -1 ("no scripted answer"). Normally the answer completes the
// transfer at once (the client still calls back only from the main-thread queue). While
// holding, transfers wait until deliver() or deliverAll(), so a test can answer them in
// any order. Main thread only.
#include "engine/network/HttpTransport.h"

#include <deque>
#include <utility>
#include <vector>

namespace engine {

class FakeHttpTransport : public HttpTransport {
public:
    using Handler = std::function<HttpResult(const HttpTransfer& transfer)>;

    void queueAnswer(HttpResult answer) { _answers.push_back(std::move(answer)); }
    void setHandler(Handler handler) { _handler = std::move(handler); }

    void setHolding(bool holding) { _holding = holding; }
    // Completes the waiting transfer with this id; false when none waits under it.
    bool deliver(uint64_t id);
    // Completes every waiting transfer, oldest first; returns how many.
    size_t deliverAll();
    // Ids of the waiting transfers, oldest first.
    std::vector<uint64_t> waiting() const;

    // Every transfer started, in order (aborted ones included).
    const std::vector<HttpTransfer>& sent() const { return _sent; }
    // Ids given up by abort(), in order.
    const std::vector<uint64_t>& aborted() const { return _aborted; }

    void start(HttpTransfer transfer, Completion done) override;
    void abort(uint64_t id) override;
    void shutdown() override { _waiting.clear(); }

private:
    struct Waiting {
        uint64_t id;
        HttpResult answer;
        Completion done;
    };

    HttpResult answerFor(const HttpTransfer& transfer);

    std::deque<HttpResult> _answers;
    Handler _handler;
    bool _holding = false;
    std::vector<Waiting> _waiting;
    std::vector<HttpTransfer> _sent;
    std::vector<uint64_t> _aborted;
};

}  // namespace engine
