#include "engine/data/Base64.h"

#include <cryptopp/base64.h>
#include <cryptopp/filters.h>

namespace engine {

namespace {
const CryptoPP::byte* bytesOf(std::string_view text) { return reinterpret_cast<const CryptoPP::byte*>(text.data()); }
}  // namespace

std::string base64Encode(std::string_view bytes) {
    std::string out;
    CryptoPP::StringSource source(bytesOf(bytes), bytes.size(), true,
                                  new CryptoPP::Base64Encoder(new CryptoPP::StringSink(out), false));
    return out;
}

std::string base64Decode(std::string_view text) {
    std::string out;
    CryptoPP::StringSource source(bytesOf(text), text.size(), true,
                                  new CryptoPP::Base64Decoder(new CryptoPP::StringSink(out)));
    return out;
}

}  // namespace engine
