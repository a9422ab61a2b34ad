/*
 * Finds files under an ordered list of roots, reads and writes whole files with system calls, and
 * manages folders. A relative name goes through resolve(), which answers from the path cache or
 * tries the roots in turn; the readers pass the resulting full path to readStoredBytes().
 * Configuration and cache share one reader-writer lock, held to copy or change them but not during
 * file access. A change that affects lookups empties the cache and takes a new generation number,
 * by which a lookup under way notices that its roots are outdated. One instance serves the process
 * and hands its configuration on when it is replaced.
 */
#include "engine/platform/FileUtils.h"

#include "engine/platform/Log.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {
// The installed file utility, owned here; g_current mirrors it for the lock-free read.
std::mutex& instanceMutex() {
    // A function-local static is built at first use, so getInstance() also works from the
    // initialisers of other global objects.
    static std::mutex m;
    return m;
}
std::unique_ptr<FileUtils>& instanceSlot() {  // guarded by instanceMutex()
    static std::unique_ptr<FileUtils> slot;
    return slot;
}
std::atomic<FileUtils*> g_current{nullptr};

std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

// resolve() returns "" for a miss, so its result can be passed straight in.
bool statPath(const std::string& path, struct stat* st) { return !path.empty() && ::stat(path.c_str(), st) == 0; }

// Read when an instance is constructed; later changes of the environment have no effect on it. A
// delegate takes over the path of the instance it replaces. Without HOME the folder goes under
// /tmp.
std::string defaultWritablePath() {
    if (const char* env = std::getenv("SALON_WRITABLE_PATH")) return withSlash(env);
    const char* home = std::getenv("HOME");
    return withSlash(std::string(home ? home : "/tmp") + "/.local/share/nailsalon");
}
}  // namespace

FileUtils* FileUtils::getInstance() {
    // The usual way takes no lock. The acquire load pairs with the release stores, so the object
    // is seen fully built.
    if (FileUtils* current = g_current.load(std::memory_order_acquire)) return current;
    std::lock_guard<std::mutex> lock(instanceMutex());
    auto& slot = instanceSlot();
    // Looked at again under the lock, as another thread may have created the instance in the
    // meantime.
    if (!slot) slot.reset(new FileUtils());
    g_current.store(slot.get(), std::memory_order_release);
    return slot.get();
}

void FileUtils::setDelegate(FileUtils* delegate) {
    std::lock_guard<std::mutex> lock(instanceMutex());
    auto& slot = instanceSlot();
    // Going on would put one pointer into two unique_ptrs and lock the same mutex twice in
    // copyConfigurationFrom().
    if (delegate && delegate == slot.get()) return;  // already installed: keep it alive
    std::unique_ptr<FileUtils> next(delegate ? delegate : new FileUtils());
    if (slot) next->copyConfigurationFrom(*slot);
    // Published before the move below destroys the old instance, so from here on getInstance()
    // returns the new one. Pointers fetched earlier end with the old instance.
    g_current.store(next.get(), std::memory_order_release);
    slot = std::move(next);
}

namespace {
// Lookup generations of every file utilities, so that no two ever share one.
std::atomic<uint64_t> g_lookupGenerations{0};
}  // namespace

FileUtils::FileUtils() : _writablePath(defaultWritablePath()), _generation(++g_lookupGenerations) {}

void FileUtils::forgetLookups() {
    _fullPathCache.clear();
    _generation.store(++g_lookupGenerations, std::memory_order_release);
}
FileUtils::~FileUtils() = default;

void FileUtils::copyConfigurationFrom(const FileUtils& other) {
    // Takes both mutexes without risk of deadlock, whatever the order. other must be a different
    // object, since a thread cannot lock one shared_mutex twice.
    std::scoped_lock lock(_mutex, other._mutex);
    _searchPaths = other._searchPaths;
    _resourceRoot = other._resourceRoot;
    _writablePath = other._writablePath;
    forgetLookups();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::unique_lock<std::shared_mutex> lock(_mutex);
    _searchPaths.clear();
    // The closing slash lets resolve() join root and name by plain concatenation. An empty entry
    // stays empty and so stands for the resource root.
    for (const auto& p : paths) _searchPaths.push_back(withSlash(p));
    forgetLookups();
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::unique_lock<std::shared_mutex> lock(_mutex);
    std::string p = withSlash(path);
    if (front) _searchPaths.insert(_searchPaths.begin(), p);
    else _searchPaths.push_back(p);
    forgetLookups();
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::shared_lock<std::shared_mutex> lock(_mutex);
    return _searchPaths;
}

void FileUtils::setResourceRoot(const std::string& root) {
    // Kept absolute, so the full paths handed out resolve the same way on a second lookup.
    std::string absolute = root;
    if (!absolute.empty() && !isAbsolutePath(absolute)) {
        char cwd[4096];
        // With the working folder /srv/app, "res" becomes "/srv/app/res" and is stored with a
        // closing slash. If getcwd() fails, the root stays relative.
        if (::getcwd(cwd, sizeof(cwd))) absolute = withSlash(cwd) + absolute;
    }
    std::unique_lock<std::shared_mutex> lock(_mutex);
    _resourceRoot = withSlash(absolute);
    forgetLookups();
}

std::string FileUtils::getResourceRoot() const {
    std::shared_lock<std::shared_mutex> lock(_mutex);
    return _resourceRoot;
}

void FileUtils::purgeCachedEntries() {
    std::unique_lock<std::shared_mutex> lock(_mutex);
    forgetLookups();
}

std::string FileUtils::resolve(const std::string& filename) const {
    struct stat st;
    // Without this, an empty name would match the first existing root folder itself.
    if (filename.empty()) return std::string();
    if (isAbsolutePath(filename)) return statPath(filename, &st) ? filename : std::string();

    std::vector<std::string> roots;
    uint64_t generation;
    {
        std::shared_lock<std::shared_mutex> lock(_mutex);
        auto cached = _fullPathCache.find(filename);
        // A hit is not checked against the file system, so it may name a file deleted since.
        if (cached != _fullPathCache.end()) return cached->second;
        generation = _generation.load(std::memory_order_relaxed);
        if (_searchPaths.empty()) roots.push_back(_resourceRoot);
        // With the resource root "/app/res/" and the search paths "hd/" and "/dl/", "a.png" is
        // tried as "/app/res/hd/a.png" and then as "/dl/a.png".
        for (const auto& sp : _searchPaths) roots.push_back(isAbsolutePath(sp) ? sp : _resourceRoot + sp);
    }
    // The file system is asked without the lock, so lookups of several threads overlap.
    for (const auto& root : roots) {
        std::string candidate = root + filename;
        if (!statPath(candidate, &st)) continue;
        std::unique_lock<std::shared_mutex> lock(_mutex);
        // If the generation has moved on since the roots were copied, the path still goes to this
        // caller but not into the cache. When two threads found the same name, emplace keeps the
        // first entry. Relaxed order is enough, as the number changes only under the exclusive
        // lock.
        if (_generation.load(std::memory_order_relaxed) == generation) _fullPathCache.emplace(filename, candidate);
        return candidate;
    }
    return std::string();
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const { return resolve(filename); }

bool FileUtils::isFileExist(const std::string& filename) const {
    std::string full = resolve(filename);
    struct stat st;
    // resolve() stops at the first match of either kind, so a folder in an earlier root hides a
    // file of the same name in a later one. The second stat also catches a cached path whose file
    // is gone.
    return statPath(full, &st) && S_ISREG(st.st_mode);
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
    std::string full = resolve(path);
    struct stat st;
    return statPath(full, &st) && S_ISDIR(st.st_mode);
}

Data FileUtils::readStoredBytes(const std::string& fullPath) const {
    // Plain system calls into one buffer of the file's size: no stream buffer, no second copy.
    Data data;
    if (fullPath.empty()) return data;
    const int fd = ::open(fullPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return data;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return data;
    }
    const size_t size = static_cast<size_t>(st.st_size);
    // An empty file skips the read and looks to the caller like a missing one.
    if (size > 0) {
        auto* buffer = static_cast<uint8_t*>(std::malloc(size));
        size_t got = 0;
        while (buffer && got < size) {
            const ssize_t n = ::read(fd, buffer + got, size - got);
            if (n > 0) {
                got += static_cast<size_t>(n);
            } else if (n == 0 || errno != EINTR) {
                break;
            }
        }
        // A file that shrank while being read gives empty Data, not a part of its content. A
        // failed malloc also ends in the else branch, with got at 0 and a harmless free of null.
        if (got == size) {
            data.fastSet(buffer, size);
        } else {
            std::free(buffer);
        }
    }
    ::close(fd);
    return data;
}

// An absolute path is read as it is: the open fails for a missing file, so no lookup first.
Data FileUtils::getDataFromFile(const std::string& filename) const {
    return readStoredBytes(isAbsolutePath(filename) ? filename : resolve(filename));
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    return readStoredBytes(resolve(filename)).toString();
}

unsigned char* FileUtils::getFileData(const std::string& filename, const char* /*mode*/, size_t* size) const {
    Data data = readStoredBytes(resolve(filename));
    if (size) *size = data.getSize();
    return data.takeBuffer();
}

std::string FileUtils::getWritablePath() const {
    std::string path;
    {
        std::shared_lock<std::shared_mutex> lock(_mutex);
        path = _writablePath;
    }
    struct stat st;
    // Done after the lock is released. The path is returned even when the folder cannot be made,
    // so the caller learns of that only on using it.
    if (!statPath(path, &st) || !S_ISDIR(st.st_mode)) createDirectory(path);  // also when removed since
    return path;
}

void FileUtils::setWritablePath(const std::string& path) {
    std::unique_lock<std::shared_mutex> lock(_mutex);
    // No forgetLookups() here, because resolve() does not consult the writable path.
    _writablePath = withSlash(path);
}

bool FileUtils::createDirectory(const std::string& path) const {
    if (path.empty()) return false;
    std::string partial;
    size_t pos = 0;
    while (pos != std::string::npos) {
        // Searching from pos + 1 skips the leading slash. "/a/b" gives "/a" and then, with pos at
        // npos, the whole path, which ends the loop.
        pos = path.find('/', pos + 1);
        partial = path.substr(0, pos);
        if (partial.empty()) continue;
        if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    // mkdir() also reports EEXIST when a plain file has the name, so the end result is checked to
    // be a folder.
    struct stat st;
    return statPath(path, &st) && S_ISDIR(st.st_mode);
}

bool FileUtils::removeFile(const std::string& path) const { return ::unlink(path.c_str()) == 0; }

bool FileUtils::removeDirectory(const std::string& path) const {
    DIR* dir = ::opendir(path.c_str());
    if (!dir) return false;
    bool ok = true;
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        std::string child = withSlash(path) + name;
        struct stat st;
        if (::lstat(child.c_str(), &st) != 0) { ok = false; continue; }
        // lstat() does not follow links, so a link to a folder is unlinked and its target stays.
        // The removal stands before "&& ok", so the remaining entries are still tried after a
        // failure.
        if (S_ISDIR(st.st_mode)) ok = removeDirectory(child) && ok;
        else ok = (::unlink(child.c_str()) == 0) && ok;
    }
    ::closedir(dir);
    return ::rmdir(path.c_str()) == 0 && ok;
}

// An existing file at the new name is replaced; a move to another file system fails.
bool FileUtils::renameFile(const std::string& from, const std::string& to) const {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

bool FileUtils::writeDataToFile(const void* bytes, size_t size, const std::string& fullPath) const {
    static std::atomic<unsigned> serial{0};
    // The process id and a running number keep writers apart, in this process and others: "a.json"
    // may go through "a.json.tmp4321.7". The same folder is used so that the rename stays within
    // one file system.
    std::string temp = fullPath + ".tmp" + std::to_string(::getpid()) + "." + std::to_string(++serial);
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        log::warn("cannot write %s: %s", fullPath.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = size == 0 || std::fwrite(bytes, 1, size, f) == size;
    // Buffered bytes may fail to reach the file only at the flush or the close, so both results
    // count before the rename puts the new content in place. Until then the old file is untouched.
    ok = (std::fflush(f) == 0) && ok;
    ok = (std::fclose(f) == 0) && ok;
    if (ok) ok = std::rename(temp.c_str(), fullPath.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        log::warn("cannot write %s", fullPath.c_str());
    }
    return ok;
}

bool FileUtils::writeStringToFile(const std::string& text, const std::string& fullPath) const {
    return writeDataToFile(text.data(), text.size(), fullPath);
}

long FileUtils::getFileSize(const std::string& filename) const {
    struct stat st;
    std::string full = resolve(filename);
    return statPath(full, &st) ? static_cast<long>(st.st_size) : -1;
}

std::vector<std::string> FileUtils::listFiles(const std::string& dirPath) const {
    std::vector<std::string> out;
    // A relative folder is looked up like a file, so only the first matching root is listed.
    // Entries come as readdir() gives them, unsorted and with subfolders among them.
    std::string full = isAbsolutePath(dirPath) ? dirPath : resolve(dirPath);
    DIR* dir = full.empty() ? nullptr : ::opendir(full.c_str());
    if (!dir) return out;
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        out.push_back(withSlash(full) + name);
    }
    ::closedir(dir);
    return out;
}

}  // namespace engine
