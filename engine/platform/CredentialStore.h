#pragma once
// Protection of stored credentials (the login token, the account password).
//
// Stands in for the platform's key store: a per-install key of 32 random bytes in a key
// file only the owner may read (mode 0600), by default "credentials.key" in the writable
// folder, made on first use. Secrets are sealed with AES-256-GCM under that key, with a fresh
// random nonce each time and the settings key name as associated data, so a protected value
// neither reads under another name nor survives tampering.
//
// The protected form is text: "#pv1#" followed by the base64 of nonce, ciphertext and tag.
// A stored value without that prefix is taken as one an earlier version kept in clear text.
//
// Secrets are never logged: messages name the settings key only. Main thread only (like the
// stored settings); the key file is read once and kept in memory.
#include <string>

namespace engine {

class CredentialStore {
public:
    // The key file; "" goes back to the default in the writable folder. The key is read (or
    // made) again at the next use.
    static void setKeyFilePath(const std::string& path);
    static std::string getKeyFilePath();

    // The protected form of secret, bound to name; "" for an empty secret, and "" (logged)
    // when no key is available.
    static std::string protect(const std::string& name, const std::string& secret);
    // The secret back. A value in clear text (an earlier version's) is given back as it is,
    // with wasClear set. False (secret "") when the value is protected but does not open:
    // another install's key, another name, or a damaged value.
    static bool unprotect(const std::string& name, const std::string& stored, std::string* secret,
                          bool* wasClear = nullptr);
    static bool isProtected(const std::string& stored);

    // In the stored settings (UserDefault), under key: writes the protected form (not flushed).
    static void storeSecret(const char* key, const std::string& secret);
    // Reads the secret; "" when absent or unreadable (logged). A clear-text value is accepted
    // and written back in protected form at once (flushed).
    static std::string loadSecret(const char* key);
};

}  // namespace engine
