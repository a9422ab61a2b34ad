/*
 * Heap-allocates requests and leaves their release to autorelease.
 */
#include "engine/network/HttpRequest.h"

namespace engine {

HttpRequest* HttpRequest::create() {
    auto* request = new HttpRequest();
    // A caller keeping the request must retain it.
    request->autorelease();
    return request;
}

}  // namespace engine
