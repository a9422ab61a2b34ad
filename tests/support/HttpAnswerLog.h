#pragma once
// Records the answers that HTTP requests receive, for tests of the engine's HTTP client and
// of code built on it.
#include "engine/base/RefPtr.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"

#include <string>
#include <vector>

namespace salon_test {

struct HttpAnswer {
    engine::HttpClient* client = nullptr;
    engine::RefPtr<engine::HttpRequest> request;
    long code = 0;
    std::string headers;
    std::string body;
    std::string error;
};

class HttpAnswerLog {
public:
    // A callback that appends a copy of every response it gets.
    engine::HttpRequest::Callback callback();

    const std::vector<HttpAnswer>& answers() const { return _answers; }
    size_t size() const { return _answers.size(); }
    // The first answer to a request with this tag; null when none came.
    const HttpAnswer* find(const std::string& tag) const;
    // Tags of the answered requests, in the order the answers came.
    std::vector<std::string> tags() const;

private:
    std::vector<HttpAnswer> _answers;
};

// An autoreleased request that answers into the log.
engine::HttpRequest* makeHttpRequest(HttpAnswerLog& log, engine::HttpRequest::Type type, const std::string& url,
                                     const std::string& tag = "", const std::vector<std::string>& headers = {},
                                     const std::string& body = "");

}  // namespace salon_test
