// The HTTP client's real transfers (libcurl on its worker) against in-process loopback
// servers. Waits are bounded pumps of the main-thread queue, never fixed sleeps.
#include "engine/base/MainThread.h"
#include "engine/network/HttpClient.h"
#include "support/EngineFixture.h"
#include "support/HttpAnswerLog.h"
#include "support/LoopbackServer.h"
#include "support/MainThreadPump.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <future>
#include <memory>
#include <thread>

using engine::HttpClient;
using engine::HttpRequest;
using salon_test::HttpAnswerLog;
using salon_test::LoopbackReply;
using salon_test::LoopbackRequest;
using salon_test::LoopbackServer;
using salon_test::makeHttpRequest;
using salon_test::pumpMainThreadUntil;

namespace {

// Waits (bounded) without draining the main-thread queue.
bool waitUntil(const std::function<bool()>& condition) {
    // The steady clock is not moved by changes of the system time, so the limit holds.
    const auto deadline = std::chrono::steady_clock::now() + salon_test::kGenerousWait;
    while (!condition()) {
        // The condition is tested before the deadline, so one that is already true never fails for
        // lack of time. A false result turns a hang into a failed assertion.
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

// Requests go out from the test's thread, the worker talks to a server inside the same process,
// and the answers come back through the main-thread queue. A callback therefore runs, and log
// changes, only while the test pumps or drains, which is why log needs no lock.
class HttpClientLoopbackTest : public salon_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        client = std::make_unique<HttpClient>();
        // Upper limits for a test gone wrong: five seconds to connect, ten for a whole transfer. A
        // test of time-outs sets its own before sending.
        client->setConnectTimeoutMs(5000);
        client->setTotalTimeoutMs(10000);
    }
    void TearDown() override {
        // The client goes before the engine is torn down, and while log still exists.
        client.reset();
        EngineTest::TearDown();
    }

    HttpRequest* get(const std::string& url, const std::string& tag = "") {
        return makeHttpRequest(log, HttpRequest::Type::Get, url, tag);
    }
    // The count is the total in the log since the test began, not the number of new answers. A
    // loop must ask for i + 1.
    bool pumpUntilAnswers(size_t count) {
        return pumpMainThreadUntil([&] { return log.size() >= count; });
    }

    HttpAnswerLog log;
    std::unique_ptr<HttpClient> client;
};

// The lines have no space after the colon and must not gain one. "Empty:" matters most: given to
// libcurl as it stands, a header with nothing after the colon is taken as an order to leave that
// header out.
const std::vector<std::string> kSentLines = {"AID:app0000001", "PF:G", "AVS:1.2_3", "Auth:T",
                                             "TF:1", "Connection:close", "Empty:"};
// The lines as they must appear on the wire: as given, in order, one after the other.
const std::string kSentBlock = "\r\nAID:app0000001\r\nPF:G\r\nAVS:1.2_3\r\nAuth:T\r\nTF:1\r\nConnection:close\r\nEmpty:\r\n";

}  // namespace

TEST_F(HttpClientLoopbackTest, StatusHeadersBodyAndSentLinesAreByteExact) {
    // 14 bytes: ten of JSON, then NUL, 0xFF, CR and LF. The Content-Length below must match if
    // this changes.
    const std::string replyBody("{\"data\":1}\0\xff\r\n", 14);
    // The double spaces, the trailing space and the repeated Set-Cookie show that the headers come
    // back as raw text, neither trimmed nor merged.
    const std::string replyHead = "HTTP/1.1 201 Created\r\nAuth:T\r\nX-Spaced:  two  words \r\n"
                                  "Set-Cookie: a=1\r\nSet-Cookie: b=2\r\nContent-Length: 14\r\n\r\n";
    LoopbackServer server([&](const LoopbackRequest&) { return LoopbackReply::raw(replyHead + replyBody); });

    struct Case {
        HttpRequest::Type type;
        std::string body;
        const char* method;
    };
    const Case cases[] = {{HttpRequest::Type::Post, std::string("k=v\0\x01\xfe", 6), "POST"},
                          {HttpRequest::Type::Post, "", "POST"},
                          // Big enough that libcurl would ask for "100-continue" by default.
                          {HttpRequest::Type::Post, std::string(1536 * 1024, 'b'), "POST"},
                          {HttpRequest::Type::Get, "", "GET"}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        client->send(makeHttpRequest(log, c.type, server.url("/cmd?x=1"), "t", kSentLines, c.body));
        // Waiting for each answer before the next send keeps request i and answer i in step, for
        // the server's list and for the log.
        ASSERT_TRUE(pumpUntilAnswers(i + 1));

        const LoopbackRequest sent = server.requests().at(i);
        EXPECT_EQ(sent.method, c.method);
        EXPECT_EQ(sent.target, "/cmd?x=1");
        // The block starts with a line break, so its first line must begin a line of its own. On
        // failure only the head is printed, not the large body.
        EXPECT_NE(sent.raw.find(kSentBlock), std::string::npos) << sent.raw.substr(0, sent.raw.find("\r\n\r\n"));
        EXPECT_EQ(sent.header("Expect"), "");
        EXPECT_EQ(sent.body, c.body);
        // The empty POST is the edge case: it must still say Content-Length: 0.
        if (c.type == HttpRequest::Type::Post) {
            EXPECT_EQ(sent.header("Content-Length"), std::to_string(c.body.size()));
        }

        const auto& answer = log.answers().at(i);
        EXPECT_EQ(answer.code, 201);
        EXPECT_EQ(answer.headers, replyHead);
        EXPECT_EQ(answer.body, replyBody);
        EXPECT_EQ(answer.error, "");
    }
}

TEST_F(HttpClientLoopbackTest, EveryKindOfMissingAnswerGivesMinusOne) {
    LoopbackServer server([](const LoopbackRequest& request) {
        if (request.target == "/close") return LoopbackReply::close();
        return LoopbackReply::raw("no http here\r\n\r\n");
    });
    struct Case {
        std::string url;
        const char* why;  // a fragment of the error text
    };
    const std::vector<Case> cases = {
        {"http://127.0.0.1:" + std::to_string(salon_test::unusedLoopbackPort()) + "/", "connect"},
        {server.url("/close"), "Empty reply"},
        {server.url("/garbage"), "HTTP/0.9"},
        // Only web URLs are fetched: a URL taken from an answer must not read local files.
        {"file://" SALON_SOURCE_DIR "/CMakeLists.txt", "\"file\""},
        {"ftp://127.0.0.1/", "\"ftp\""},
        {"not a url", "URL"},
    };
    // All are sent before any is awaited and may be answered in any order, so the URL serves as
    // the tag to find each one by.
    for (const Case& c : cases) client->send(get(c.url, c.url));
    // Even a URL that can never be fetched is not answered from inside send().
    EXPECT_EQ(log.size(), 0u);

    ASSERT_TRUE(pumpUntilAnswers(cases.size()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const auto* answer = log.find(c.url);
        ASSERT_NE(answer, nullptr);
        EXPECT_EQ(answer->code, -1);
        EXPECT_NE(answer->error.find(c.why), std::string::npos) << answer->error;
        EXPECT_EQ(answer->headers, "");
        // The text sent for /garbage must not be handed on as a body, since it came without an
        // HTTP status.
        EXPECT_EQ(answer->body, "");
    }
    EXPECT_EQ(client->getPendingCount(), 0u);
}

TEST_F(HttpClientLoopbackTest, RedirectsAreAnsweredNotFollowed) {
    LoopbackServer server([](const LoopbackRequest&) {
        return LoopbackReply::http(302, "moved", {"Location: /elsewhere"});
    });
    client->send(get(server.url("/here")));
    ASSERT_TRUE(pumpUntilAnswers(1));
    // A redirect is an ordinary answer with its own code and body. The single request at the
    // server shows that /elsewhere was not fetched.
    EXPECT_EQ(log.answers()[0].code, 302);
    EXPECT_EQ(log.answers()[0].body, "moved");
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(HttpClientLoopbackTest, ATotalTimeOutEndsAnUnansweredRequest) {
    LoopbackServer server([](const LoopbackRequest&) { return LoopbackReply::hold(); });
    // Replaces the ten seconds from SetUp; it has to be set before the send it is meant for.
    client->setTotalTimeoutMs(300);
    client->send(get(server.url("/slow")));
    ASSERT_TRUE(pumpUntilAnswers(1));
    EXPECT_EQ(log.answers()[0].code, -1);
    EXPECT_NE(log.answers()[0].error.find("timed out"), std::string::npos) << log.answers()[0].error;
    // The time-out must also close the connection, not just report the error.
    EXPECT_TRUE(server.waitForClientCloses(1));
}

TEST_F(HttpClientLoopbackTest, TheCallbackWaitsForTheMainThreadQueue) {
    LoopbackServer server([](const LoopbackRequest&) { return LoopbackReply::http(200, "ok"); });
    client->send(get(server.url()));
    // Pumping would run the callback straight away. This only watches the queue, so the answer can
    // be seen waiting there.
    ASSERT_TRUE(waitUntil([] { return engine::main_thread_queue::pending() > 0; }));
    EXPECT_EQ(log.size(), 0u);
    EXPECT_EQ(engine::main_thread_queue::drain(), 1u);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log.answers()[0].body, "ok");
}

TEST_F(HttpClientLoopbackTest, SeveralRequestsAreInFlightAndAnswerInAnyOrder) {
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    LoopbackServer server([opened](const LoopbackRequest& request) {
        // The wait is bounded so that a failed assertion, which leaves the test before the gate is
        // opened, cannot block the server's handler forever.
        if (request.target == "/slow") opened.wait_for(salon_test::kGenerousWait);
        return LoopbackReply::http(200, request.target);
    });
    // Sent first, so that the fast ones have to overtake it. If transfers ran one at a time, the
    // three answers below would not come while the gate is shut.
    client->send(get(server.url("/slow"), "slow"));
    for (const char* tag : {"fast1", "fast2", "fast3"}) client->send(get(server.url(std::string("/") + tag), tag));

    ASSERT_TRUE(pumpUntilAnswers(3));
    EXPECT_EQ(log.find("slow"), nullptr);
    // Four sent, three answered: only the slow one is left.
    EXPECT_EQ(client->getPendingCount(), 1u);
    gate.set_value();
    ASSERT_TRUE(pumpUntilAnswers(4));
    EXPECT_EQ(log.tags().back(), "slow");
    for (const char* tag : {"slow", "fast1", "fast2", "fast3"}) EXPECT_EQ(log.find(tag)->body, std::string("/") + tag);
}

TEST_F(HttpClientLoopbackTest, CancelAbortsAHeldTransferAndDropsItsCallback) {
    LoopbackServer server([](const LoopbackRequest& request) {
        return request.target == "/held" ? LoopbackReply::hold() : LoopbackReply::http(200, "");
    });
    HttpRequest* held = get(server.url("/held"), "held");
    client->send(held);
    // Without this wait the cancel could come before the request reached the server, and there
    // might be no connection whose closing could be seen.
    ASSERT_TRUE(server.waitForRequests(1));
    client->cancel(held);
    EXPECT_TRUE(server.waitForClientCloses(1));  // the transfer itself was given up

    // Shows that the client still works after a cancel, and gives the pump something to wait for:
    // the log must then hold this answer alone.
    client->send(get(server.url("/after"), "after"));
    ASSERT_TRUE(pumpUntilAnswers(1));
    EXPECT_EQ(log.tags(), std::vector<std::string>{"after"});
}

TEST_F(HttpClientLoopbackTest, CancelDropsAnAnswerAlreadyQueued) {
    LoopbackServer server([](const LoopbackRequest&) { return LoopbackReply::http(200, ""); });
    HttpRequest* request = get(server.url());
    client->send(request);
    // The answer must be in the queue but not yet run when cancel() is called, so the queue is not
    // pumped here.
    ASSERT_TRUE(waitUntil([] { return engine::main_thread_queue::pending() > 0; }));
    client->cancel(request);
    engine::main_thread_queue::drain();
    EXPECT_EQ(log.size(), 0u);
}

TEST_F(HttpClientLoopbackTest, DestroyingTheSharedClientMidFlightJoinsAndDropsEveryCallback) {
    LoopbackServer server([](const LoopbackRequest& request) {
        return request.target == "/held" ? LoopbackReply::hold() : LoopbackReply::http(200, "");
    });
    HttpClient* shared = HttpClient::getInstance();
    for (int i = 0; i < 3; ++i) shared->send(get(server.url("/held")));
    shared->send(get(server.url("/quick")));
    // Three held and one quick: all four must be at the server, so that destruction meets open
    // transfers as well as a finished one.
    ASSERT_TRUE(server.waitForRequests(4));
    ASSERT_TRUE(waitUntil([] { return engine::main_thread_queue::pending() > 0; }));  // quick is answered

    HttpClient::destroyInstance();
    // The three held connections must be closed by the client, as the server never answers them.
    EXPECT_TRUE(server.waitForClientCloses(3));
    // Runs the entry left by the quick request; its callback must not be called, as its client is
    // gone.
    engine::main_thread_queue::drain();
    EXPECT_EQ(log.size(), 0u);
}

TEST_F(HttpClientLoopbackTest, HttpsRefusesAServerItCannotVerify) {
    httplib::SSLServer server(SALON_SOURCE_DIR "/tests/data/network/selfsigned_cert.pem",
                              SALON_SOURCE_DIR "/tests/data/network/selfsigned_key.pem");
    ASSERT_TRUE(server.is_valid());
    server.Get("/", [](const httplib::Request&, httplib::Response& response) { response.set_content("x", "text/plain"); });
    // Bound here, before the thread starts, so that the port is known for the URL.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });

    client->send(get("https://127.0.0.1:" + std::to_string(port) + "/"));
    // Kept in a variable and asserted after the join: an assertion that returned here would
    // destroy a running std::thread, which ends the whole program.
    const bool answered = pumpUntilAnswers(1);
    // The thread sits in listen_after_bind() until the server is stopped, so the stop has to come
    // before the join.
    server.stop();
    serving.join();
    ASSERT_TRUE(answered);
    EXPECT_EQ(log.answers()[0].code, -1);
    EXPECT_NE(log.answers()[0].error.find("certificate"), std::string::npos) << log.answers()[0].error;
}
