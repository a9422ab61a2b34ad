#pragma once
// One HTTP request for the HttpClient.
//
// Reference-counted: the client retains a request from send() until its callback has run
// (or it was cancelled), and each response retains its request. The client copies URL,
// header lines and body when the request is sent, so changing a request afterwards changes
// nothing on the wire. Main thread only.
#include "engine/base/Ref.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace engine {

class HttpClient;
class HttpResponse;

class HttpRequest : public Ref {
public:
    enum class Type { Get, Post };
    // Runs on the main thread when the answer (or the failure) is in.
    using Callback = std::function<void(HttpClient* client, HttpResponse* response)>;

    HttpRequest() = default;
    // Autoreleased.
    static HttpRequest* create();

    void setRequestType(Type type) { _type = type; }
    Type getRequestType() const { return _type; }

    void setUrl(std::string url) { _url = std::move(url); }
    const std::string& getUrl() const { return _url; }

    // Header lines, sent exactly as given ("Name:value"), in order. A line ending in a colon
    // is sent as a header with an empty value. The client adds only Host, Accept,
    // Content-Length and (for POST, unless a line sets it) Content-Type.
    void setHeaders(std::vector<std::string> lines) { _headers = std::move(lines); }
    const std::vector<std::string>& getHeaders() const { return _headers; }

    // The POST body: size bytes, which may include zero bytes. GET sends no body.
    void setRequestData(const char* data, size_t size) { _data.assign(data ? data : "", data ? size : 0); }
    const std::string& getRequestData() const { return _data; }
    size_t getRequestDataSize() const { return _data.size(); }

    void setResponseCallback(Callback callback) { _callback = std::move(callback); }
    const Callback& getResponseCallback() const { return _callback; }

    // Free for the caller: a name to tell requests apart, and a pointer the client never reads.
    void setTag(std::string tag) { _tag = std::move(tag); }
    const std::string& getTag() const { return _tag; }
    void setUserData(void* userData) { _userData = userData; }
    void* getUserData() const { return _userData; }

private:
    Type _type = Type::Get;
    std::string _url;
    std::vector<std::string> _headers;
    std::string _data;
    Callback _callback;
    std::string _tag;
    void* _userData = nullptr;
};

}  // namespace engine
