/*
 * Runs byte strings through Crypto++ filters and hands back the result as a new string. A cipher
 * call builds a keyed object on the stack (KeyedDES or KeyedAES), whose Stretched members fit key
 * and IV to the cipher through generateFixLengthByteArray, and passes its mode to encryptPadded or
 * decryptPadded. Those two own the buffer sizing and the padding, so the four public ciphers
 * differ only in the types and sizes they pick. On the decoding side, decryptPadded and decodeText
 * turn Crypto++ exceptions into a logged empty string.
 */
#include "kit/KXCryptUtils.h"

#include "engine/data/Base64.h"
#include "engine/platform/Log.h"

// Has to stand before md5.h: the macro makes that header provide the Weak namespace through which
// MD5Digest names the hash.
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <cryptopp/aes.h>
#include <cryptopp/des.h>
#include <cryptopp/filters.h>
#include <cryptopp/hex.h>
#include <cryptopp/md5.h>
#include <cryptopp/modes.h>
#include <cryptopp/sha.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kAESKeyLength = CryptoPP::AES::DEFAULT_KEYLENGTH;  // AES-128
constexpr size_t kAESBlock = CryptoPP::AES::BLOCKSIZE;
constexpr size_t kDESKeyLength = CryptoPP::DES_EDE3::DEFAULT_KEYLENGTH;
constexpr size_t kDESBlock = CryptoPP::DES_EDE3::BLOCKSIZE;

const CryptoPP::byte* bytesOf(const std::string& s) { return reinterpret_cast<const CryptoPP::byte*>(s.data()); }

// Pumps the bytes through a filter into a string.
std::string pumpThrough(const std::string& data, CryptoPP::BufferedTransformation* filter) {
    std::string out;
    // Ownership runs down the chain: the filter deletes its sink and the source deletes the
    // filter, so callers pass a fresh heap object and never free it.
    filter->Attach(new CryptoPP::StringSink(out));
    // With true the constructor pumps all the data and signals the end of the message, so out is
    // complete before the return.
    CryptoPP::StringSource source(data, true, filter);
    return out;
}

// Encrypts with PKCS#7 padding; the output size is known in advance, so it is written in place.
std::string encryptPadded(CryptoPP::StreamTransformation& mode, const std::string& data, size_t block) {
    // PKCS#7 adds between 1 and block bytes, even to data that already fills its blocks. With
    // 16-byte blocks, 5 bytes give 16, and 16 bytes give 32.
    std::string out((data.size() / block + 1) * block, '\0');
    auto* sink = new CryptoPP::ArraySink(reinterpret_cast<CryptoPP::byte*>(&out[0]), out.size());
    CryptoPP::ArraySource source(bytesOf(data), data.size(), true,
                                 new CryptoPP::StreamTransformationFilter(mode, sink));
    return out;
}

// Decrypts and checks the PKCS#7 padding; an invalid ciphertext gives "".
std::string decryptPadded(CryptoPP::StreamTransformation& mode, const std::string& data, const char* caller) {
    try {
        // Removing the padding only shortens the text, so the ciphertext's length is enough room
        // for the result.
        std::string out(data.size(), '\0');
        auto* sink = new CryptoPP::ArraySink(reinterpret_cast<CryptoPP::byte*>(&out[0]), out.size());
        CryptoPP::ArraySource source(bytesOf(data), data.size(), true,
                                     new CryptoPP::StreamTransformationFilter(mode, sink));
        // The sink counted the bytes that remained after the padding was removed: the 16-byte
        // block made from a 5-byte text gives 5. It belongs to source, so it must be read while
        // source is in scope.
        out.resize(static_cast<size_t>(sink->TotalPutLength()));
        return out;
    } catch (const CryptoPP::Exception&) {
        // The encrypted form of an empty text also decodes to "", so the result alone does not
        // tell a caller whether the decode failed.
        engine::log::print(engine::LogPriority::Warn, "ZQUtils", "%s: %s", caller, "invalid ciphertext, decode failed");
        return std::string();
    }
}

// Decodes text; Crypto++'s decoders skip stray characters, and nothing they throw escapes.
std::string decodeText(const std::string& text, CryptoPP::BufferedTransformation* decoder, const char* caller) {
    try {
        return pumpThrough(text, decoder);
    } catch (const CryptoPP::Exception&) {
        engine::log::print(engine::LogPriority::Warn, "ZQUtils", "%s: %s", caller, "undecodable text");
        return std::string();
    }
}

// A key or IV of exactly N bytes, filled in its constructor so that a struct can hold it as a
// member and pass its bytes on to members declared after it.
template <size_t N>
struct Stretched {
    explicit Stretched(const std::string& text) { KXCryptUtils::generateFixLengthByteArray(text, bytes, N); }
    CryptoPP::byte bytes[N];
};

// Triple DES in CBC keyed with the stretched key and IV.
template <class Mode>
struct KeyedDES {
    KeyedDES(const std::string& key, const std::string& iv) : k(key), v(iv) {
        // The mode is default-constructed and keyed only here, when both stretched arrays are
        // filled.
        mode.SetKeyWithIV(k.bytes, sizeof k.bytes, v.bytes, sizeof v.bytes);
    }
    Stretched<kDESKeyLength> k;
    Stretched<kDESBlock> v;
    Mode mode;
};

// AES-128 keyed with the stretched key, wrapped in an external-cipher CBC with the stretched IV.
template <class Cipher, class Mode>
struct KeyedAES {
    KeyedAES(const std::string& key, const std::string& iv)
        : k(key), v(iv), cipher(k.bytes, sizeof k.bytes), mode(cipher, v.bytes) {}
    // The order of these members matters: C++ initialises them as declared, the cipher reads k,
    // and the mode reads v and keeps pointing at cipher. Moving mode up would hand it an unkeyed
    // cipher, and a copied object would still refer to the cipher of the first.
    Stretched<kAESKeyLength> k;
    Stretched<kAESBlock> v;
    Cipher cipher;
    Mode mode;
};

}  // namespace

void KXCryptUtils::generateFixLengthByteArray(const std::string& text, unsigned char* out, size_t length) {
    if (!out || length == 0) return;
    // An empty text would make n zero in the loop below, which would then never end.
    if (text.empty()) {
        std::memset(out, 0, length);
        return;
    }
    for (size_t filled = 0; filled < length;) {
        // The last copy is cut to the room left: "abc" stretched to 8 bytes copies 3, 3 and 2
        // bytes and gives "abcabcab".
        size_t n = std::min(text.size(), length - filled);
        std::memcpy(out + filled, text.data(), n);
        filled += n;
    }
}

// One Base64 for the whole program: the engine's (padded, no line breaks, stray characters skipped).
std::string KXCryptUtils::base64Encode(const std::string& data) { return engine::base64Encode(data); }

std::string KXCryptUtils::base64Decode(const std::string& text) { return engine::base64Decode(text); }

std::string KXCryptUtils::hexEncode(const std::string& data) {
    return pumpThrough(data, new CryptoPP::HexEncoder(nullptr, true));
}

std::string KXCryptUtils::hexDecode(const std::string& text) {
    return decodeText(text, new CryptoPP::HexDecoder(), __func__);
}

std::string KXCryptUtils::MD5Digest(const std::string& data) {
    // The digest hashed in one call and written as lower-case hex by hand: the same text as a
    // hash filter into a hex encoder gives, without building a pipeline per call.
    CryptoPP::Weak::MD5 md5;
    CryptoPP::byte digest[CryptoPP::Weak::MD5::DIGESTSIZE];
    md5.CalculateDigest(digest, bytesOf(data), data.size());
    static const char kHex[] = "0123456789abcdef";
    std::string out(2 * sizeof digest, '0');
    for (size_t i = 0; i < sizeof digest; ++i) {
        // The high four bits come first: 0x3A gives '3' and then 'a'.
        out[2 * i] = kHex[digest[i] >> 4];
        out[2 * i + 1] = kHex[digest[i] & 0x0F];
    }
    return out;
}

std::string KXCryptUtils::MD5Digest(const unsigned char* data, int length) {
    if (!data || length <= 0) return MD5Digest(std::string());
    return MD5Digest(std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(length)));
}

std::string KXCryptUtils::SHA256Digest(const std::string& data) {
    CryptoPP::SHA256 sha;
    // Sized beforehand because Final writes the whole digest straight into the string's buffer.
    std::string digest(CryptoPP::SHA256::DIGESTSIZE, '\0');
    sha.Update(bytesOf(data), data.size());
    sha.Final(reinterpret_cast<CryptoPP::byte*>(&digest[0]));
    return digest;
}

std::string KXCryptUtils::tripleDESEncode(const std::string& key, const std::string& iv, const std::string& data) {
    KeyedDES<CryptoPP::CBC_Mode<CryptoPP::DES_EDE3>::Encryption> des(key, iv);
    return encryptPadded(des.mode, data, kDESBlock);
}

std::string KXCryptUtils::tripleDESDecode(const std::string& key, const std::string& iv, const std::string& data) {
    KeyedDES<CryptoPP::CBC_Mode<CryptoPP::DES_EDE3>::Decryption> des(key, iv);
    return decryptPadded(des.mode, data, __func__);
}

std::string KXCryptUtils::AESEncode(const std::string& key, const std::string& iv, const std::string& data) {
    KeyedAES<CryptoPP::AES::Encryption, CryptoPP::CBC_Mode_ExternalCipher::Encryption> aes(key, iv);
    return encryptPadded(aes.mode, data, kAESBlock);
}

std::string KXCryptUtils::AESDecode(const std::string& key, const std::string& iv, const std::string& data) {
    // CBC decryption runs the block cipher in its inverse direction, so the external cipher must
    // be AES::Decryption here and AES::Encryption in AESEncode.
    KeyedAES<CryptoPP::AES::Decryption, CryptoPP::CBC_Mode_ExternalCipher::Decryption> aes(key, iv);
    return decryptPadded(aes.mode, data, __func__);
}
