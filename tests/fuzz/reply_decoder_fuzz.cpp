// The game-server reply path: the header block's cipher letter, the chain back (Base64,
// cipher, mask), the JSON check of "data" and "rt", the log copy's masking and the default
// reply handling. Input: one status byte, then the header block and the body separated by
// the first zero byte; when the status byte's top bit is set the body is first enciphered
// as the server would, so the fuzzer also reaches the JSON behind a valid chain.
#include "network/NetworkHelper.h"

#include "engine/base/RefPtr.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "support/FuzzSupport.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    salon_fuzz::setUp(salon_fuzz::Needs::Engine);
    salon_fuzz::QuietLog quiet;
    if (size == 0) return 0;
    static const long kStatuses[] = {200, 200, 200, 200, -1, 203, 409, 400, 404, 500, 503, 302};
    static NetworkHelper* helper = new NetworkHelper();
    const long status = kStatuses[(data[0] & 0x7f) % (sizeof kStatuses / sizeof kStatuses[0])];
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const size_t split = rest.find('\0');
    engine::HttpResult result;
    result.code = status;
    result.headers = split == std::string::npos ? rest : rest.substr(0, split);
    result.body = split == std::string::npos ? std::string() : rest.substr(split + 1);
    if (data[0] & 0x80) {
        result.headers = "HTTP/1.1 200 OK\r\nAuth:T\r\n\r\n";
        result.body = helper->encryptRequestData(2, result.body);
    }
    std::string masked;
    (void)NetworkHelper::maskForLog(result.body, masked);
    engine::RefPtr<engine::HttpRequest> request(engine::HttpRequest::create());
    engine::RefPtr<engine::HttpResponse> response(new engine::HttpResponse(request.get(), result));
    response->release();
    int calls = 0;
    NetworkData options;
    options.showErrorTip = false;
    helper->defaultHttpCallback(nullptr, response.get(), [&calls](int, void*) { ++calls; }, options, false);
    if (calls > 1) __builtin_trap();  // at most once per reply
    return 0;
}
