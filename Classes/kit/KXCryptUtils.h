#pragma once
// Encodings, digests and ciphers over Crypto++. Every function takes and returns byte strings
// held in std::string; there is no state.
//
// Keys and IVs of any length are stretched by repetition to the cipher's sizes (see
// generateFixLengthByteArray). The ciphers use CBC with PKCS#7 padding and return raw bytes;
// callers encode them with base64Encode or hexEncode.
//
// Decoding never throws: a ciphertext whose length is not a whole number of blocks or whose
// padding is wrong is a failed decode and gives an empty string (logged). Base64 and hex
// decoding skip characters outside their alphabet.
#include <cstddef>
#include <string>

class KXCryptUtils {
public:
    KXCryptUtils() = delete;

    // Standard alphabet with "=" padding, on one line however long.
    static std::string base64Encode(const std::string& data);
    static std::string base64Decode(const std::string& text);
    // Two upper-case digits per byte, no separators.
    static std::string hexEncode(const std::string& data);
    static std::string hexDecode(const std::string& text);

    // 32 lower-case hexadecimal digits.
    static std::string MD5Digest(const std::string& data);
    // The first `length` bytes of the buffer; a null buffer or a negative length is empty input.
    static std::string MD5Digest(const unsigned char* data, int length);
    // The 32 raw digest bytes.
    static std::string SHA256Digest(const std::string& data);

    // Three-key triple DES in CBC: key stretched to 24 bytes, IV to 8.
    static std::string tripleDESEncode(const std::string& key, const std::string& iv, const std::string& data);
    static std::string tripleDESDecode(const std::string& key, const std::string& iv, const std::string& data);
    // AES-128 in CBC: key and IV each stretched to 16 bytes.
    static std::string AESEncode(const std::string& key, const std::string& iv, const std::string& data);
    static std::string AESDecode(const std::string& key, const std::string& iv, const std::string& data);

    // Fills `out` with exactly `length` bytes made from the text: zeros for an empty text, the
    // text's first `length` bytes when it is long enough, otherwise the text repeated
    // length / n times followed by its first length % n bytes.
    static void generateFixLengthByteArray(const std::string& text, unsigned char* out, size_t length);
};
