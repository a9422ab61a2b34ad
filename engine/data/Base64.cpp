/*
 * Runs text through Crypto++ pipelines that write into a local string, with a strict variant that
 * checks the form first and then uses the same decoder.
 */
#include "engine/data/Base64.h"

#include <cryptopp/base64.h>
#include <cryptopp/filters.h>

namespace engine {

namespace {
const CryptoPP::byte* bytesOf(std::string_view text) { return reinterpret_cast<const CryptoPP::byte*>(text.data()); }
}  // namespace

std::string base64Encode(std::string_view bytes) {
    std::string out;
    // Passing true pumps the whole input inside the constructor, so out is complete on the next
    // line. The source owns the chained filters and deletes them; the final false turns line
    // breaks off.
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

bool base64DecodeStrict(std::string_view text, std::string& out) {
    out.clear();
    size_t count = 0, padding = 0;
    for (const char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
                            c == '/';
        if (c == '=') {
            ++padding;
        } else if (!letter || padding > 0) {
            return false;  // outside the alphabet, or data after padding
        }
        ++count;
    }
    // Padding counts towards the length: "QQ==" passes with 4 and 2, "QQ=" fails with 3. Empty
    // text passes and gives empty output.
    if (count % 4 != 0 || padding > 2) return false;
    out = base64Decode(text);
    return true;
}

}  // namespace engine
