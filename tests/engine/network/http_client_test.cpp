// The HTTP client over the scripted transport: what reaches the wire, when callbacks run,
// cancel and destruction. No threads or sockets here.
#include "engine/base/MainThread.h"
#include "engine/base/Ref.h"
#include "engine/network/FakeHttpTransport.h"
#include "engine/network/HttpClient.h"
#include "engine/platform/Log.h"
#include "support/EngineFixture.h"
#include "support/HttpAnswerLog.h"

#include <gtest/gtest.h>

#include <memory>

using engine::FakeHttpTransport;
using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResult;
using salon_test::HttpAnswerLog;
using salon_test::makeHttpRequest;

namespace {

// The explicit length 4 keeps the byte after the NUL: p, NUL, q, 0xFF. Built from the bare literal
// the string would end after "p", and the body check would say nothing about binary data.
const std::string kBinaryBody("p\0q\xff", 4);

// A test sends through client, whose scripted transport records the transfer in fake->sent() and
// either answers at once or holds the answer. An answer goes into the main-thread queue, and its
// callback writes to log only when drain() or a director step runs that queue. So a test can look
// at each stage between two calls.
class HttpClientFakeTest : public salon_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        client->setTransport(fake);
    }

    HttpRequest* post(const std::string& tag) {
        return makeHttpRequest(log, HttpRequest::Type::Post, "http://server/" + tag, tag);
    }
    // The result counts the queue entries that ran, not the callbacks: an entry whose client is
    // gone still counts, though it logs nothing.
    size_t drain() { return engine::main_thread_queue::drain(); }

    // Members are destroyed in reverse order, so the client goes first and the log its callbacks
    // write to goes last. Keep log above client.
    HttpAnswerLog log;
    std::shared_ptr<FakeHttpTransport> fake = std::make_shared<FakeHttpTransport>();
    std::unique_ptr<HttpClient> client = std::make_unique<HttpClient>();
};

}  // namespace

TEST_F(HttpClientFakeTest, SendsACopyOfTheRequestAndAnswersOnlyWhenTheQueueDrains) {
    engine::LogCapture capture;
    const std::string head = "HTTP/1.1 201 Created\r\nAuth:T\r\n\r\n";
    // The length 3 keeps the NUL inside the body, so the check after the drain covers binary
    // answers too.
    fake->queueAnswer(HttpResult{201, head, std::string("a\0b", 3), ""});
    client->setConnectTimeoutMs(1500);
    client->setTotalTimeoutMs(4000);
    int marker = 0;
    HttpRequest* request = makeHttpRequest(log, HttpRequest::Type::Post, "http://server/cmd", "first",
                                           {"AID:x", "Connection:close"}, kBinaryBody);
    request->setUserData(&marker);

    // The fake answers within this call, yet the answer only waits in the queue: the log stays
    // empty and one request stays pending until drain().
    client->send(request);
    // Changed after send(): the transfer must still show the /cmd URL and the four-byte body,
    // which proves that they were copied at the time of sending.
    request->setUrl("http://elsewhere/");
    request->setRequestData("zz", 2);
    EXPECT_EQ(log.size(), 0u);
    EXPECT_EQ(client->getPendingCount(), 1u);

    ASSERT_EQ(fake->sent().size(), 1u);
    const engine::HttpTransfer& sent = fake->sent()[0];
    EXPECT_EQ(sent.type, HttpRequest::Type::Post);
    EXPECT_EQ(sent.url, "http://server/cmd");
    EXPECT_EQ(sent.headers, (std::vector<std::string>{"AID:x", "Connection:close"}));
    EXPECT_EQ(sent.body, kBinaryBody);
    EXPECT_EQ(sent.connectTimeoutMs, 1500);
    EXPECT_EQ(sent.totalTimeoutMs, 4000);

    EXPECT_EQ(drain(), 1u);
    ASSERT_EQ(log.size(), 1u);
    const auto& answer = log.answers()[0];
    EXPECT_EQ(answer.client, client.get());
    // Compares addresses: the answer carries the very object that was sent, even though its URL
    // and body have changed since. That is why the user data is still there.
    EXPECT_EQ(answer.request.get(), request);
    EXPECT_EQ(answer.request->getUserData(), &marker);
    EXPECT_EQ(answer.code, 201);
    EXPECT_EQ(answer.headers, head);
    EXPECT_EQ(answer.body, std::string("a\0b", 3));
    EXPECT_EQ(answer.error, "");
    EXPECT_EQ(client->getPendingCount(), 0u);
    EXPECT_EQ(capture.entries().size(), 0u);  // nothing of the exchange is logged
}

TEST_F(HttpClientFakeTest, TheCallbackRunsInTheDirectorsNextFrame) {
    runScene();
    client->send(post("framed"));
    EXPECT_EQ(log.size(), 0u);
    // No drain() here: the director's step alone has to run the queue.
    step();
    EXPECT_EQ(log.tags(), std::vector<std::string>{"framed"});
}

TEST_F(HttpClientFakeTest, TheDirectorsEndDestroysTheSharedClient) {
    HttpClient* shared = HttpClient::getInstance();
    shared->setTransport(fake);
    // Holding keeps the transfer open in the fake, so that there is something for the shutdown to
    // remove.
    fake->setHolding(true);
    shared->send(post("held"));
    ASSERT_EQ(fake->waiting().size(), 1u);

    director()->end();
    step();
    EXPECT_EQ(fake->waiting().size(), 0u);  // the transport was shut down with the client
    EXPECT_EQ(log.size(), 0u);
    HttpClient::destroyInstance();  // nothing left to destroy
}

TEST_F(HttpClientFakeTest, GetSendsNoBody) {
    // A body is given on purpose. It must not reach the transport with a Get.
    client->send(makeHttpRequest(log, HttpRequest::Type::Get, "http://server/get", "get", {}, "ignored"));
    ASSERT_EQ(fake->sent().size(), 1u);
    EXPECT_EQ(fake->sent()[0].type, HttpRequest::Type::Get);
    EXPECT_EQ(fake->sent()[0].body, "");
}

TEST_F(HttpClientFakeTest, AnswersComeFromTheQueueThenTheHandlerThenNowhere) {
    fake->queueAnswer(HttpResult{404, "HTTP/1.1 404 Not Found\r\n\r\n", "", ""});
    client->send(post("queued"));
    // Each send is answered when it is made, so changing the handler between sends decides who
    // answers which. The one queued answer was used up by the first send, which leaves this
    // request to the handler.
    fake->setHandler([](const engine::HttpTransfer& transfer) { return HttpResult{200, "", transfer.url, ""}; });
    client->send(post("handled"));
    fake->setHandler(nullptr);
    client->send(post("unscripted"));
    drain();

    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log.find("queued")->code, 404);
    EXPECT_EQ(log.find("handled")->code, 200);
    EXPECT_EQ(log.find("handled")->body, "http://server/handled");
    EXPECT_EQ(log.find("unscripted")->code, -1);
    EXPECT_EQ(log.find("unscripted")->error, "no scripted answer");
}

TEST_F(HttpClientFakeTest, HeldAnswersArriveInTheOrderTheyAreDelivered) {
    fake->setHolding(true);
    for (const char* tag : {"a", "b", "c"}) client->send(post(tag));
    drain();
    EXPECT_EQ(log.size(), 0u);
    // A copy of the ids, taken before delivering, since delivered ones leave the waiting list.
    const std::vector<uint64_t> ids = fake->waiting();
    ASSERT_EQ(ids.size(), 3u);

    EXPECT_TRUE(fake->deliver(ids[2]));
    EXPECT_TRUE(fake->deliver(ids[0]));
    // An id can be delivered once; the second try finds nothing and must not queue another
    // callback.
    EXPECT_FALSE(fake->deliver(ids[0]));
    drain();
    EXPECT_EQ(log.tags(), (std::vector<std::string>{"c", "a"}));
    // Only b is left, as c and a have gone already.
    EXPECT_EQ(fake->deliverAll(), 1u);
    drain();
    EXPECT_EQ(log.tags(), (std::vector<std::string>{"c", "a", "b"}));
}

TEST_F(HttpClientFakeTest, CancelDropsTheCallbackWhereverTheAnswerIs) {
    struct Case {
        const char* name;
        bool holding;  // true: the answer waits in the transport; false: it is already queued
        int sends;     // of the cancelled request
    };
    for (const Case& c : {Case{"in the transport", true, 1}, Case{"queued on the main thread", false, 1},
                          Case{"sent twice", false, 2}}) {
        SCOPED_TRACE(c.name);
        engine::main_thread_queue::clear();
        HttpAnswerLog caseLog;
        auto transport = std::make_shared<FakeHttpTransport>();
        transport->setHolding(c.holding);
        client->setTransport(transport);
        HttpRequest* cancelled = makeHttpRequest(caseLog, HttpRequest::Type::Post, "http://server/x", "cancelled");
        HttpRequest* kept = makeHttpRequest(caseLog, HttpRequest::Type::Post, "http://server/y", "kept");
        // Each send counts separately: "sent twice" makes two transfers and two references to the
        // same request.
        for (int i = 0; i < c.sends; ++i) client->send(cancelled);
        client->send(kept);
        // Taken after the sends, so it includes the references held for them. In "sent twice" the
        // count must be two lower after the one cancel.
        const unsigned int countWhileSent = cancelled->getReferenceCount();

        client->cancel(cancelled);
        // Neither a null nor an unknown request may disturb the transfer of the kept one, which
        // must still be pending below.
        client->cancel(nullptr);
        client->cancel(HttpRequest::create());  // never sent
        EXPECT_EQ(cancelled->getReferenceCount(), countWhileSent - c.sends);
        // The transport is told to abort even when its answer is already in the queue, once for
        // each send.
        EXPECT_EQ(transport->aborted().size(), static_cast<size_t>(c.sends));
        EXPECT_EQ(client->getPendingCount(), 1u);

        // With holding on, this hands over the kept answer alone; with holding off, that answer is
        // in the queue already.
        transport->deliverAll();
        drain();
        EXPECT_EQ(caseLog.tags(), std::vector<std::string>{"kept"});
    }
}

TEST_F(HttpClientFakeTest, DestroyingTheClientDropsAnswersAlreadyQueued) {
    client->send(post("lost"));
    ASSERT_EQ(engine::main_thread_queue::pending(), 1u);
    client.reset();
    // The entry outlives the client and still runs, but has to notice that the client is gone and
    // skip the callback.
    EXPECT_EQ(drain(), 1u);
    EXPECT_EQ(log.size(), 0u);
}

TEST_F(HttpClientFakeTest, TheSharedInstanceStartsAfreshAfterDestruction) {
    HttpClient* first = HttpClient::getInstance();
    EXPECT_EQ(HttpClient::getInstance(), first);
    first->setTransport(fake);
    first->send(post("old"));
    HttpClient::destroyInstance();

    // The new instance may get the address of the old one, so a queued entry must not recognise
    // its client by the pointer alone.
    HttpClient* second = HttpClient::getInstance();
    second->setTransport(fake);
    drain();
    EXPECT_EQ(log.size(), 0u);  // the old answer does not reach the new instance
    EXPECT_EQ(second->getPendingCount(), 0u);
    second->send(post("new"));
    drain();
    EXPECT_EQ(log.tags(), std::vector<std::string>{"new"});
    HttpClient::destroyInstance();
}

TEST_F(HttpClientFakeTest, ACallbackMayDestroyTheClientAndLaterAnswersAreDropped) {
    HttpRequest* first = post("first");
    // Replaces the logging callback that post() set, so an empty log at the end means that
    // "second" was never called back.
    first->setResponseCallback([this](HttpClient* from, engine::HttpResponse*) {
        EXPECT_EQ(from, client.get());
        // Destroys the client from inside its own callback: from dangles after this line, and the
        // client may not touch its members once the callback returns.
        client.reset();
    });
    client->send(first);
    client->send(post("second"));
    // Both entries run; the second finds no client.
    EXPECT_EQ(drain(), 2u);
    EXPECT_EQ(client, nullptr);
    EXPECT_EQ(log.size(), 0u);
}

TEST_F(HttpClientFakeTest, ACallbackMaySendAgainAndThatAnswerComesNextDrain) {
    HttpRequest* first = post("first");
    first->setResponseCallback([this](HttpClient* from, engine::HttpResponse* response) {
        from->cancel(response->getHttpRequest());  // already delivered: no effect
        // The fake answers this at once, while the queue is being drained. The entry must wait for
        // the next drain; otherwise a callback that keeps sending could keep one drain going
        // without end.
        from->send(post("again"));
    });
    client->send(first);
    drain();
    EXPECT_EQ(log.size(), 0u);
    drain();
    EXPECT_EQ(log.tags(), std::vector<std::string>{"again"});
}

TEST_F(HttpClientFakeTest, AHeaderLineWithALineBreakIsRefusedWithoutLoggingIt) {
    engine::LogCapture capture;
    // A full CRLF, a lone LF and a trailing CR: each could end the header line early on the wire.
    // The good line "PF:G" goes along to show that the whole request is refused, not just the bad
    // line.
    for (const char* line : {"AID:x\r\nEvil:1", "AID:x\nEvil:1", "AID:x\r"}) {
        client->send(makeHttpRequest(log, HttpRequest::Type::Post, "http://server/", line, {"PF:G", line}));
    }
    EXPECT_EQ(fake->sent().size(), 0u);
    // A refusal is reported like any other answer, through the queue and not from inside send().
    EXPECT_EQ(log.size(), 0u);
    drain();
    ASSERT_EQ(log.size(), 3u);
    for (const auto& answer : log.answers()) {
        EXPECT_EQ(answer.code, -1);
        EXPECT_NE(answer.error, "");
    }
    EXPECT_FALSE(capture.contains("Evil"));
    EXPECT_FALSE(capture.contains("AID"));
}

TEST_F(HttpClientFakeTest, ReplacingTheTransportDropsWhatWasInFlight) {
    fake->setHolding(true);
    client->send(post("old"));
    auto next = std::make_shared<FakeHttpTransport>();
    client->setTransport(next);
    // The old transport is told to abort, so delivering from it afterwards finds nothing.
    EXPECT_EQ(fake->aborted().size(), 1u);
    EXPECT_EQ(fake->deliverAll(), 0u);
    client->send(post("new"));
    drain();
    EXPECT_EQ(log.tags(), std::vector<std::string>{"new"});
    EXPECT_EQ(next->sent().size(), 1u);
}

// The host waits on this count before each frame: it must fall as answers are posted (not
// when their callbacks run) and when a transfer is given up, or the host would wait forever.
TEST_F(HttpClientFakeTest, TheUnpostedCountFallsWhenAnAnswerIsPostedOrTheTransferGivenUp) {
    fake->setHolding(true);
    HttpRequest* kept = post("kept");
    HttpRequest* cancelled = post("cancelled");
    client->send(kept);
    client->send(cancelled);
    client->send(post("dropped"));
    EXPECT_EQ(client->getUnpostedCount(), 3u);
    client->cancel(cancelled);
    EXPECT_EQ(client->getUnpostedCount(), 2u);
    // The front of the waiting list is "kept", the first one sent and still there after the
    // cancel.
    ASSERT_TRUE(fake->deliver(fake->waiting().front()));
    EXPECT_EQ(client->getUnpostedCount(), 1u) << "posted, its callback still queued";
    // Two are pending but one unposted: "kept" waits for its callback, "dropped" for its answer.
    EXPECT_EQ(client->getPendingCount(), 2u);
    drain();
    EXPECT_EQ(log.tags(), (std::vector<std::string>{"kept"}));
    client->setTransport(std::make_shared<FakeHttpTransport>());
    EXPECT_EQ(client->getUnpostedCount(), 0u) << "a replaced transport's transfers are given up";

    fake->setHolding(false);
    client->setTransport(fake);
    // With holding off the count rises and falls again within send().
    client->send(post("refused"));  // answered at once by the empty script: -1
    EXPECT_EQ(client->getUnpostedCount(), 0u);
}
