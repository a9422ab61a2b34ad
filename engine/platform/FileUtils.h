#pragma once
// File utilities: search paths, lookups, whole-file reads and the writable folder.
//
// getInstance() is the process-wide file utility: the default POSIX one, or the subclass the
// game installed with setDelegate() (the kit's scrambled-resource reader). Install it before
// any worker thread starts; lookups and reads are then safe from any thread (found full
// paths are cached under a lock; the file system is asked without holding it).
//
// getDataFromFile() is virtual and is the only read a subclass changes: layouts, XML tables,
// JSON files, atlases, skeletons and image decoding go through it. getStringFromFile() and
// getFileData() always return the stored bytes.
#include "engine/base/Data.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils* getInstance();
    // Installs a subclass as the process-wide file utility (takes ownership); it inherits the
    // search paths, resource root and writable path of the previous one, which is destroyed.
    // Null restores a fresh default instance. Installing the current instance again changes
    // nothing. Replace it only while no worker reads files.
    static void setDelegate(FileUtils* delegate);

    FileUtils();
    virtual ~FileUtils();
    FileUtils(const FileUtils&) = delete;
    FileUtils& operator=(const FileUtils&) = delete;

    // Search paths, tried in order. A relative search path is taken relative to the
    // resource root. With no search paths, the resource root itself is searched.
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    std::vector<std::string> getSearchPaths() const;
    void setResourceRoot(const std::string& root);
    std::string getResourceRoot() const;

    // Full path of an existing file or folder: absolute paths pass as they are (when they
    // exist), relative ones are tried under every search path. "" when not found.
    std::string fullPathForFilename(const std::string& filename) const;
    bool isFileExist(const std::string& filename) const;
    bool isDirectoryExist(const std::string& path) const;
    static bool isAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }
    // Forgets cached lookups. Found paths are cached (misses are not): call this after files
    // under the search paths were removed or moved, so a lookup finds the next match.
    void purgeCachedEntries();
    // A number that changes whenever the lookups above may answer differently (search paths
    // or resource root changed, cached entries purged), never the same for two file
    // utilities: a cache of answers taken under one value is stale once this differs. Any
    // thread.
    uint64_t getLookupGeneration() const { return _generation.load(std::memory_order_acquire); }

    // Whole file as bytes; empty Data when missing or unreadable.
    virtual Data getDataFromFile(const std::string& filename) const;
    // Whole file as stored (never transformed by a subclass); "" when missing.
    std::string getStringFromFile(const std::string& filename) const;
    // Stored bytes into a malloc'd buffer the caller frees; null when missing. The mode is
    // accepted for compatibility ("rb", "r"); both read bytes.
    unsigned char* getFileData(const std::string& filename, const char* mode, size_t* size) const;

    // The writable folder, ending in '/'; also the caches folder. Created when missing. By
    // default $SALON_WRITABLE_PATH, else ~/.local/share/nailsalon/.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& path);
    // The caches folder is the writable folder.
    std::string getCachesPath() const { return getWritablePath(); }

    bool createDirectory(const std::string& path) const;  // with parents
    bool removeFile(const std::string& path) const;
    bool removeDirectory(const std::string& path) const;  // recursively
    bool renameFile(const std::string& from, const std::string& to) const;
    // Writes through a temporary file and a rename, so a failure never leaves half a file.
    bool writeStringToFile(const std::string& text, const std::string& fullPath) const;
    bool writeDataToFile(const void* bytes, size_t size, const std::string& fullPath) const;
    long getFileSize(const std::string& filename) const;  // -1 when missing
    std::vector<std::string> listFiles(const std::string& dirPath) const;

protected:
    // Raw read of a resolved path: the stored bytes.
    Data readStoredBytes(const std::string& fullPath) const;

private:
    std::string resolve(const std::string& filename) const;
    void copyConfigurationFrom(const FileUtils& other);
    void forgetLookups();  // with _mutex held exclusively

    mutable std::shared_mutex _mutex;  // guards everything below
    std::vector<std::string> _searchPaths;
    std::string _resourceRoot;
    std::string _writablePath;
    mutable std::unordered_map<std::string, std::string> _fullPathCache;
    // Changed (to a value from a process-wide count) with every configuration change; a
    // lookup started before one is not cached.
    std::atomic<uint64_t> _generation;
};

}  // namespace engine
