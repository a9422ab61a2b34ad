#pragma once
// Zip packages on minizip: reading (entries, names, sizes, streamed extraction) and, for the
// tools, the tests and the benchmarks that make packages, writing.
//
//   std::unique_ptr<engine::ZipArchive> zip = engine::ZipArchive::open(path);
//   for (size_t i = 0; zip && i < zip->entries().size(); ++i) {
//       if (!engine::ZipArchive::isSafeEntryName(zip->entries()[i].name)) ...;
//       zip->extractToFile(i, folder + zip->entries()[i].name);
//   }
//
// Entry names are as stored: a package from outside may name anything, so a caller that
// writes entries into a folder checks each name with isSafeEntryName first. Extraction checks
// the stored CRC and the stored size: a damaged entry fails instead of giving other bytes.
// One archive is used by one thread at a time; archives are independent of each other.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class ZipArchive {
public:
    // At most this many entries are listed; an archive with more fails to open.
    static constexpr size_t kMaxEntries = 100000;

    struct Entry {
        std::string name;          // as stored ("/"-separated; a folder ends in "/")
        uint64_t size = 0;         // uncompressed
        uint64_t compressedSize = 0;
        bool isDirectory() const { return !name.empty() && name.back() == '/'; }
    };

    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // Null (with a logged reason) when the file is missing, not a zip, or its directory
    // cannot be read whole.
    static std::unique_ptr<ZipArchive> open(const std::string& path);

    const std::vector<Entry>& entries() const { return _entries; }
    // The index of the entry of exactly that name, or -1.
    long find(const std::string& name) const;

    // Streams the entry's bytes to the sink in chunks (the sink returns false to stop);
    // false when the entry cannot be read, its CRC or size is wrong, or the sink stopped.
    bool extract(size_t index, const std::function<bool(const char* bytes, size_t size)>& sink);
    // The whole entry in memory (up to maxSize bytes); false as extract, or when larger.
    bool read(size_t index, std::string& out, uint64_t maxSize = 64u << 20);
    // Writes the entry to the path (its folder made first); a failure removes what was
    // written. Folders ("name/") make the folder.
    bool extractToFile(size_t index, const std::string& path);

    // A name that stays inside the folder it is extracted into: not empty, relative, "/" as
    // the only separator, no "." or ".." part, no empty part (a folder's final "/" aside), no
    // backslash, no drive form or other ":", no control character.
    static bool isSafeEntryName(const std::string& name);

private:
    ZipArchive() = default;

    void* _file = nullptr;  // unzFile
    std::vector<Entry> _entries;
    std::vector<uint64_t> _positions;  // unz64_file_pos, flattened
};

// Writes a new zip file, entry by entry (deflated). Only for making packages.
class ZipWriter {
public:
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // Null when the file cannot be made.
    static std::unique_ptr<ZipWriter> create(const std::string& path);
    // Adds an entry of that name (stored as given, whatever it is) with the bytes.
    bool add(const std::string& name, const std::string& bytes, int level = 6);
    // Finishes the file; false when it could not be written. Also done by the destructor.
    bool close();

private:
    ZipWriter() = default;
    void* _file = nullptr;  // zipFile
};

}  // namespace engine
