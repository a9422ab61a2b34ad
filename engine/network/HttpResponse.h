#pragma once
// The outcome of one HttpRequest, handed to its callback.
//
// The response owns its bytes: the header text and the body stay valid while the response
// lives (the client releases it when the callback returns), so a caller that keeps them
// copies them. Main thread only.
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpTransport.h"

#include <string>

namespace engine {

class HttpResponse : public Ref {
public:
    HttpResponse(HttpRequest* request, HttpResult result)
        : _request(request), _result(std::move(result)) {}

    HttpRequest* getHttpRequest() const { return _request.get(); }

    // The HTTP status code; -1 when no answer came (refused, timed out, cancelled by the
    // peer, unreadable answer, unsupported URL).
    long getResponseCode() const { return _result.code; }
    // Every header byte as received, status line and blank line included, as one text.
    const std::string& getResponseHeader() const { return _result.headers; }
    // The body bytes as received (no decoding); empty when no answer came.
    const std::string& getResponseData() const { return _result.body; }
    // Why no answer came; empty otherwise.
    const std::string& getErrorText() const { return _result.error; }

private:
    RefPtr<HttpRequest> _request;
    HttpResult _result;
};

}  // namespace engine
