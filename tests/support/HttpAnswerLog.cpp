/*
 * Builds requests whose responses are appended to a log, which tests then search by tag. Each
 * entry holds a reference to its request, so the tag can still be read after the client has
 * finished with it.
 */
#include "support/HttpAnswerLog.h"

namespace salon_test {

// The callback captures this log by pointer, so the log must outlive every request that may still
// answer and must not be moved meanwhile.
engine::HttpRequest::Callback HttpAnswerLog::callback() {
    return [this](engine::HttpClient* client, engine::HttpResponse* response) {
        _answers.push_back(HttpAnswer{client, response->getHttpRequest(), response->getResponseCode(),
                                      response->getResponseHeader(), response->getResponseData(),
                                      response->getErrorText()});
    };
}

const HttpAnswer* HttpAnswerLog::find(const std::string& tag) const {
    for (const HttpAnswer& answer : _answers) {
        if (answer.request->getTag() == tag) return &answer;
    }
    return nullptr;
}

std::vector<std::string> HttpAnswerLog::tags() const {
    std::vector<std::string> tags;
    for (const HttpAnswer& answer : _answers) tags.push_back(answer.request->getTag());
    return tags;
}

engine::HttpRequest* makeHttpRequest(HttpAnswerLog& log, engine::HttpRequest::Type type, const std::string& url,
                                     const std::string& tag, const std::vector<std::string>& headers,
                                     const std::string& body) {
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setRequestType(type);
    request->setUrl(url);
    request->setTag(tag);
    request->setHeaders(headers);
    // The size is passed along, so a body containing zero bytes is not cut short.
    request->setRequestData(body.data(), body.size());
    request->setResponseCallback(log.callback());
    return request;
}

}  // namespace salon_test
