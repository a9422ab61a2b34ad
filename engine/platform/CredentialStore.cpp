/*
 * Seals secrets into prefixed text, opens them again, and looks after the key file this depends
 * on. Sealing or opening a value asks currentKey(), which loads the key through readOrMakeKey()
 * when the path in force is not the one last loaded, and otherwise serves the copy held in one
 * process-wide KeyState. storeSecret() and loadSecret() keep the sealed text in the stored
 * settings. After a change of key file, values sealed under the former key do not open until that
 * key is in force again.
 */
#include "engine/platform/CredentialStore.h"

#include "engine/base/Macros.h"
#include "engine/data/Base64.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"
#include "engine/platform/UserDefault.h"

#include <cryptopp/aes.h>
#include <cryptopp/gcm.h>
#include <cryptopp/osrng.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

// Sizes in bytes. The nonce and tag sizes also fix the layout of a protected value, so changing
// either makes values already stored fail to open.
constexpr size_t kKeySize = 32;
constexpr size_t kNonceSize = 12;
constexpr size_t kTagSize = 16;
constexpr const char kPrefix[] = "#pv1#";
// sizeof counts the closing zero byte: 6 - 1 = 5 characters.
constexpr size_t kPrefixLength = sizeof(kPrefix) - 1;

struct KeyState {
    std::string configuredPath;  // "" = the default in the writable folder
    std::string loadedFrom;      // the path the key below came from
    std::string key;             // kKeySize bytes, or "" when none could be had
};

KeyState& keyState() {
    static KeyState state;
    return state;
}

// Worked out at each use, so without a configured path a change of the writable folder also
// changes the key file. The result is never empty, which lets an empty loadedFrom mean that
// nothing is loaded.
std::string currentKeyPath() {
    const KeyState& state = keyState();
    return state.configuredPath.empty() ? FileUtils::getInstance()->getWritablePath() + "credentials.key"
                                        : state.configuredPath;
}

const CryptoPP::byte* bytes(const std::string& s) { return reinterpret_cast<const CryptoPP::byte*>(s.data()); }
CryptoPP::byte* bytes(std::string& s) { return reinterpret_cast<CryptoPP::byte*>(&s[0]); }

std::string randomBytes(size_t size) {
    std::string out(size, '\0');
    CryptoPP::AutoSeededRandomPool rng;
    rng.GenerateBlock(bytes(out), out.size());
    return out;
}

bool writeAll(int fd, const std::string& data) {
    size_t done = 0;
    // write() may take only part of the data or be interrupted by a signal, so the loop goes on
    // from done until all bytes are out.
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// A new key, written owner-only through a temporary file and a rename. "" on failure.
std::string makeKeyFile(const std::string& path) {
    size_t slash = path.rfind('/');
    // There is no folder to make when the path has no slash or only a leading one, as in "/k". A
    // failure here shows up when the file is opened below.
    if (slash != std::string::npos && slash > 0) FileUtils::getInstance()->createDirectory(path.substr(0, slash));
    std::string key = randomBytes(kKeySize);
    // Beside the target, so the rename stays within one file system and swaps the name in one
    // step. A leftover from an interrupted run is removed first, since O_EXCL refuses an existing
    // file.
    std::string temp = path + ".new";
    ::unlink(temp.c_str());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // fchmod() sets the exact mode whatever the umask took from the one given to open(). fsync()
    // comes before the rename, so the final name does not come to stand for bytes still missing on
    // disk.
    bool ok = fd >= 0 && ::fchmod(fd, 0600) == 0 && writeAll(fd, key) && ::fsync(fd) == 0;
    // close() stands first in the expression, so the descriptor is released even when an earlier
    // step failed.
    if (fd >= 0) ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        log::error("credentials: cannot write the key file %s: %s", path.c_str(), std::strerror(errno));
        ::unlink(temp.c_str());
        return std::string();
    }
    return key;
}

// The key in the file; a missing or damaged file gets a new key (the damaged one is kept
// aside). "" when there is no way to a key (a link in the key's place, an unwritable folder).
std::string readOrMakeKey(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // Only a missing file leads straight to a new key. Other failures, such as the one
        // O_NOFOLLOW causes on a link, leave what is there untouched.
        if (errno == ENOENT) return makeKeyFile(path);
        log::error("credentials: cannot open the key file %s: %s", path.c_str(), std::strerror(errno));
        return std::string();
    }
    struct stat st;
    std::string key(kKeySize, '\0');
    bool fits = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == static_cast<off_t>(kKeySize) &&
                ::read(fd, &key[0], kKeySize) == static_cast<ssize_t>(kKeySize);
    // 077 picks the group and other bits: 0644 & 077 is 044, so the mode is narrowed, while 0600 &
    // 077 is 0.
    if (fits && (st.st_mode & 077) != 0) {
        log::warn("credentials: the key file %s was readable by others; now owner-only", path.c_str());
        ::fchmod(fd, 0600);
    }
    ::close(fd);
    if (fits) return key;
    log::error("credentials: the key file %s is damaged; a new key is made and secrets protected with the old one "
               "cannot be read",
               path.c_str());
    // Moved away before makeKeyFile(), whose rename would otherwise replace the old bytes. A
    // ".damaged" file from an earlier time is overwritten.
    FileUtils::getInstance()->renameFile(path, path + ".damaged");
    return makeKeyFile(path);
}

const std::string& currentKey() {
    ENGINE_ASSERT_MAIN_THREAD();
    KeyState& state = keyState();
    std::string path = currentKeyPath();
    // A failed load is remembered too: the key stays "" without another try until the path changes
    // or setKeyFilePath() clears loadedFrom. The returned reference follows a reload, so it should
    // not be kept.
    if (state.loadedFrom != path) {
        state.key = readOrMakeKey(path);
        state.loadedFrom = path;
    }
    return state.key;
}

}  // namespace

void CredentialStore::setKeyFilePath(const std::string& path) {
    ENGINE_ASSERT_MAIN_THREAD();
    keyState().configuredPath = path;
    keyState().loadedFrom.clear();  // read again at the next use
}

std::string CredentialStore::getKeyFilePath() { return currentKeyPath(); }

// compare() stops at the end of stored, so a value shorter than the prefix is simply unequal.
bool CredentialStore::isProtected(const std::string& stored) { return stored.compare(0, kPrefixLength, kPrefix) == 0; }

std::string CredentialStore::protect(const std::string& name, const std::string& secret) {
    if (secret.empty()) return std::string();
    const std::string& key = currentKey();
    if (key.empty()) {
        log::error("credentials: no key; \"%s\" is not stored", name.c_str());
        return std::string();
    }
    std::string nonce = randomBytes(kNonceSize);
    // Ciphertext as long as the secret, then the tag: a 10-byte secret takes 26 bytes here and 38
    // with the nonce in front.
    std::string sealed(secret.size() + kTagSize, '\0');
    CryptoPP::GCM<CryptoPP::AES>::Encryption cipher;
    cipher.SetKeyWithIV(bytes(key), key.size(), bytes(nonce), nonce.size());
    cipher.EncryptAndAuthenticate(bytes(sealed), bytes(sealed) + secret.size(), kTagSize, bytes(nonce),
                                  static_cast<int>(nonce.size()), bytes(name), name.size(), bytes(secret),
                                  secret.size());
    return kPrefix + base64Encode(nonce + sealed);
}

bool CredentialStore::unprotect(const std::string& name, const std::string& stored, std::string* secret,
                                bool* wasClear) {
    // Cleared first, so a false return leaves it empty. For the same reason it must not be the
    // same string as stored.
    secret->clear();
    if (wasClear) *wasClear = false;
    if (stored.empty()) return true;
    if (!isProtected(stored)) {
        if (wasClear) *wasClear = true;
        *secret = stored;
        return true;
    }
    std::string raw = base64Decode(std::string_view(stored).substr(kPrefixLength));
    const std::string& key = currentKey();
    // The size check keeps the unsigned subtraction below from wrapping. 28 bytes is the least
    // that passes and gives length 0; 38 bytes give 10.
    if (raw.size() < kNonceSize + kTagSize || key.empty()) return false;
    size_t length = raw.size() - kNonceSize - kTagSize;
    std::string plain(length, '\0');
    CryptoPP::GCM<CryptoPP::AES>::Decryption cipher;
    cipher.SetKeyWithIV(bytes(key), key.size(), bytes(raw), kNonceSize);
    const CryptoPP::byte* sealed = bytes(raw) + kNonceSize;
    bool ok = cipher.DecryptAndVerify(bytes(plain), sealed + length, kTagSize, bytes(raw),
                                      static_cast<int>(kNonceSize), bytes(name), name.size(), sealed, length);
    // Handed over only after the tag has matched; the output of a failed check is dropped with
    // plain.
    if (ok) *secret = std::move(plain);
    return ok;
}

void CredentialStore::storeSecret(const char* key, const std::string& secret) {
    UserDefault::getInstance()->setStringForKey(key, protect(key, secret));
}

std::string CredentialStore::loadSecret(const char* key) {
    auto* settings = UserDefault::getInstance();
    std::string secret;
    bool wasClear = false;
    if (!unprotect(key, settings->getStringForKey(key), &secret, &wasClear)) {
        log::warn("credentials: the stored \"%s\" cannot be read; taken as empty", key);
        return std::string();
    }
    if (wasClear) {
        storeSecret(key, secret);
        settings->flush();
        log::info("credentials: the stored \"%s\" was in clear text; it is protected now", key);
    }
    return secret;
}

}  // namespace engine
