// The download worker against in-process loopback servers: fresh, resumed and restarted
// transfers, the part files it must not trust, a cut transfer kept for the next resume, and a
// cancel that joins the worker and drops what it had posted. Waits are bounded pumps.
#include "engine/network/FileDownload.h"

#include "support/EngineFixture.h"
#include "support/LoopbackServer.h"
#include "support/MainThreadPump.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>

namespace {

using salon_test::readFile;
using salon_test::exists;

using engine::FileDownload;
using salon_test::LoopbackReply;
using salon_test::LoopbackRequest;
using salon_test::LoopbackServer;

// 4000 bytes that differ from position to position.
std::string package() {
    std::string bytes(4000, '\0');
    // The letters repeat after 26 bytes, and neither 500 nor 1000 is a multiple of 26. A piece
    // written at an offset wrong by either amount therefore does not match.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + (i * 7) % 26);
    return bytes;
}

// The start of "Range: bytes=<n>-", or -1.
long rangeStart(const LoopbackRequest& request) {
    const std::string range = request.header("Range");
    // Searching with rfind from position 0 tests for the prefix alone. The number starts after its
    // 6 characters and atol stops at the dash, so bytes=1000- gives 1000.
    return range.rfind("bytes=", 0) == 0 ? std::atol(range.c_str() + 6) : -1;
}

class FileDownloadTest : public salon_test::EngineTest {
protected:
    // Starts one download to the part file and pumps the main thread until the finish callback has
    // stored its result. An empty optional means the wait ran out, so callers assert on it before
    // reading the fields.
    std::optional<FileDownload::Result> run(const std::string& url, int64_t expected) {
        std::optional<FileDownload::Result> result;
        EXPECT_TRUE(_download.start({url, part(), expected, 5}, nullptr,
                                    [&result](const FileDownload::Result& r) { result = r; }));
        EXPECT_TRUE(salon_test::pumpMainThreadUntil([&] { return result.has_value(); }));
        return result;
    }
    std::string part() const { return _dir.file("upgrade/1.0.1.zip.part"); }

    // Declared before the download, so it is destroyed after it and the folder outlives a worker
    // that may still be writing there.
    salon_test::TempDir _dir;
    FileDownload _download;
};

TEST_F(FileDownloadTest, ResumesRestartsAndDiscardsByTheServersAnswerAndThePartFile) {
    const std::string whole = package();
    // Names how the server answers in a case: the full package, the asked range, a range that
    // starts 500 bytes too early, 10 bytes too many, or a range that breaks off.
    enum class Serve { Whole, Range, WrongRange, TooMuch, Cut };
    struct Case {
        const char* name;
        std::string before;  // the part file's bytes before ("" none)
        Serve serve;
        bool ok;
        long range;          // the Range asked (-1 none)
        bool resumed;
        std::string after;   // the part file's bytes after
    };
    // The part file decides whether a range is asked for: 1000 bytes lead to a request from 1000,
    // while 4005 bytes exceed the expected 4000 and are dropped before a request without a range.
    // In the cut case, 1000 old and 1000 new bytes leave 2000 to resume from.
    const Case cases[] = {
        {"fresh", "", Serve::Whole, true, -1, false, whole},
        {"resumed", whole.substr(0, 1000), Serve::Range, true, 1000, true, whole},
        {"range ignored: written again from 0", std::string(1000, '#'), Serve::Whole, true, 1000, false, whole},
        {"longer than the package: discarded first", whole + "extra", Serve::Whole, true, -1, false, whole},
        {"a 206 not at the part's end", whole.substr(0, 1000), Serve::WrongRange, false, 1000, false, ""},
        {"more bytes than the package", "", Serve::TooMuch, false, -1, false, ""},
        {"cut: kept for the next resume", whole.substr(0, 1000), Serve::Cut, false, 1000, true,
         whole.substr(0, 2000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one path, so the file left by the case before has to go first.
        std::remove(part().c_str());
        if (!c.before.empty()) _dir.writeFile("upgrade/1.0.1.zip.part", c.before);
        LoopbackServer server([&](const LoopbackRequest& request) {
            // A request without a range gives -1, which is raised to 0 so that it can serve as an
            // offset into the package.
            const long start = std::max(0L, rangeStart(request));
            switch (c.serve) {
                case Serve::Whole: return LoopbackReply::http(200, whole);
                case Serve::Range:
                    return LoopbackReply::http(206, whole.substr(start),
                                               {"Content-Range: bytes " + std::to_string(start) + "-3999/4000"});
                case Serve::WrongRange:
                    return LoopbackReply::http(206, whole.substr(start - 500),
                                               {"Content-Range: bytes " + std::to_string(start - 500) + "-3999/4000"});
                case Serve::TooMuch: return LoopbackReply::http(200, whole + "0123456789");
                case Serve::Cut:
                    // The header promises 3000 bytes for a start at 1000, but 1000 are sent before
                    // the connection closes. The client can tell from the length that the transfer
                    // is incomplete.
                    return LoopbackReply::raw("HTTP/1.1 206 Partial Content\r\nContent-Range: bytes " +
                                              std::to_string(start) + "-3999/4000\r\nContent-Length: " +
                                              std::to_string(4000 - start) + "\r\nConnection: close\r\n\r\n" +
                                              whole.substr(start, 1000));
            }
            return LoopbackReply::close();
        });
        std::optional<FileDownload::Result> result = run(server.url("/upgrade/1.0.1.zip"), 4000);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->ok, c.ok) << result->error;
        EXPECT_EQ(result->resumed, c.resumed);
        EXPECT_EQ(result->ok, result->error.empty());
        // Exactly one request per case shows that a failure is reported and not retried behind the
        // caller's back.
        ASSERT_EQ(server.requests().size(), 1u);
        EXPECT_EQ(rangeStart(server.requests()[0]), c.range);
        EXPECT_EQ(readFile(part()), c.after);
        // Reading gives an empty string here, which would also fit an empty file, so the file's
        // absence is checked separately.
        if (c.after.empty()) {
            EXPECT_FALSE(exists(part())) << "an untrusted part file goes";
        }
    }
}

TEST_F(FileDownloadTest, APartFileOfTheWholeSizeNeedsNoTransferAndAFailedAnswerKeepsIt) {
    const std::string whole = package();
    LoopbackServer server([](const LoopbackRequest&) { return LoopbackReply::http(404, "no"); });
    _dir.writeFile("upgrade/1.0.1.zip.part", whole);
    std::optional<FileDownload::Result> result = run(server.url("/upgrade/1.0.1.zip"), 4000);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->ok);
    // The part file already has the expected 4000 bytes, so the download succeeds without asking
    // the server, whose answer would have been 404.
    EXPECT_TRUE(server.requests().empty());
    _dir.writeFile("upgrade/1.0.1.zip.part", whole.substr(0, 10));
    result = run(server.url("/upgrade/1.0.1.zip"), 4000);
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->ok);
    EXPECT_EQ(result->httpStatus, 404);
    EXPECT_EQ(readFile(part()), whole.substr(0, 10)) << "no error page in the package";
    // No server at all: the connection is refused.
    result = run("http://127.0.0.1:" + std::to_string(salon_test::unusedLoopbackPort()) + "/x.zip", 4000);
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->ok);
}

TEST_F(FileDownloadTest, CancelJoinsTheWorkerAndNothingItPostedRuns) {
    // The server accepts the request and leaves it unanswered, so the worker is still busy when
    // the cancel comes.
    LoopbackServer server([](const LoopbackRequest&) { return LoopbackReply::hold(); });
    int progress = 0, finished = 0;
    ASSERT_TRUE(_download.start({server.url("/big.zip"), part(), 4000, 5},
                                [&](int64_t, int64_t) { ++progress; },
                                [&](const FileDownload::Result&) { ++finished; }));
    EXPECT_TRUE(_download.isRunning());
    // Without this wait, the cancel could come before the worker has reached the server, and the
    // test would not cover a transfer under way.
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_EQ(FileDownload::getUnpostedCount(), 1);
    // The server is still holding the connection at this point and stops only at the end, so
    // cancel has to return without help from the other side.
    _download.cancel();
    EXPECT_FALSE(_download.isRunning());
    EXPECT_EQ(FileDownload::getUnpostedCount(), 0);
    // The condition is never true, so the pump runs for its full 100 milliseconds. Anything the
    // worker had posted would get its turn here and raise one of the counters.
    salon_test::pumpMainThreadUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(progress, 0);
    server.stop();
}

}  // namespace
