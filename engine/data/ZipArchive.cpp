/*
 * Reads and writes zip files through minizip. Opening an archive walks its directory once and
 * keeps the name, sizes and position of each entry, so lookups need no file access and a read can
 * jump straight to its entry. Reading into memory and extracting to disk share one streaming loop,
 * which hands blocks to a sink and decides whether the entry came out whole. The minizip handle
 * has a single current entry, so extractions from one archive must not overlap. A writer is
 * created, given its entries one by one, then closed.
 */
#include "engine/data/ZipArchive.h"

#include "engine/platform/Log.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <cstdio>
#include <sys/stat.h>

namespace engine {

namespace {

unzFile asUnz(void* file) { return static_cast<unzFile>(file); }

bool makeParents(const std::string& path) {
    // Makes the folder before each slash: "a/b/c.txt" makes "a", then "a/b". Starting at 1 skips
    // the leading slash of an absolute path, which would give an empty folder name.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (::mkdir(folder.c_str(), 0755) != 0) {
            // mkdir also fails when the folder already exists, which is fine; a plain file of that
            // name is not.
            struct stat info {};
            if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
        }
    }
    return true;
}

}  // namespace

ZipArchive::~ZipArchive() {
    if (_file) unzClose(asUnz(_file));
}

std::unique_ptr<ZipArchive> ZipArchive::open(const std::string& path) {
    unzFile file = unzOpen64(path.c_str());
    if (!file) {
        log::error("ZipArchive: %s is missing or not a zip file", path.c_str());
        return nullptr;
    }
    std::unique_ptr<ZipArchive> archive(new ZipArchive());
    // From here the archive owns the handle, so each early return below closes it through the
    // destructor.
    archive->_file = file;
    int status = unzGoToFirstFile(file);
    while (status == UNZ_OK) {
        if (archive->_entries.size() >= kMaxEntries) {
            log::error("ZipArchive: %s lists more than %zu entries", path.c_str(), kMaxEntries);
            return nullptr;
        }
        unz_file_info64 info{};
        // The first call fetches only the length of the name, the second fills a string of exactly
        // that length.
        if (unzGetCurrentFileInfo64(file, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) break;
        std::string name(info.size_filename, '\0');
        if (unzGetCurrentFileInfo64(file, &info, name.empty() ? nullptr : &name[0], name.size(), nullptr, 0, nullptr,
                                    0) != UNZ_OK) {
            break;
        }
        unz64_file_pos position{};
        if (unzGetFilePos64(file, &position) != UNZ_OK) break;
        archive->_entries.push_back({name, info.uncompressed_size, info.compressed_size});
        // Two slots per entry, in step with _entries: entry 3 has its position in slots 6 and 7.
        archive->_positions.push_back(position.pos_in_zip_directory);
        archive->_positions.push_back(position.num_of_file);
        status = unzGoToNextFile(file);
    }
    // A break above leaves status at UNZ_OK, so only a walk that reached the end of the list
    // passes; a partly read directory is never returned.
    if (status != UNZ_END_OF_LIST_OF_FILE) {
        log::error("ZipArchive: the directory of %s cannot be read whole", path.c_str());
        return nullptr;
    }
    return archive;
}

// Compares exactly, case included, and returns the first of duplicate names. A -1 passed on as an
// index turns into a huge size_t, which the range checks refuse.
long ZipArchive::find(const std::string& name) const {
    for (size_t i = 0; i < _entries.size(); ++i) {
        if (_entries[i].name == name) return static_cast<long>(i);
    }
    return -1;
}

bool ZipArchive::extract(size_t index, const std::function<bool(const char*, size_t)>& sink) {
    if (index >= _entries.size()) return false;
    unzFile file = asUnz(_file);
    unz64_file_pos position{_positions[index * 2], _positions[index * 2 + 1]};
    if (unzGoToFilePos64(file, &position) != UNZ_OK || unzOpenCurrentFile(file) != UNZ_OK) {
        log::error("ZipArchive: entry %zu cannot be opened", index);
        return false;
    }
    char buffer[64 * 1024];
    uint64_t total = 0;
    bool ok = true;
    for (;;) {
        const int got = unzReadCurrentFile(file, buffer, sizeof buffer);
        if (got < 0) {
            ok = false;
            break;
        }
        if (got == 0) break;
        total += static_cast<uint64_t>(got);
        // The size is tested before the sink runs, so the sink never receives more than the listed
        // size. An entry listed with 100 bytes fails on the block that takes the total past 100. A
        // sink returning false stops the loop too.
        if (total > _entries[index].size || !sink(buffer, static_cast<size_t>(got))) {
            ok = false;
            break;
        }
    }
    // Closing checks the CRC once the whole entry was read.
    const int closed = unzCloseCurrentFile(file);
    // Also catches an entry that ended early without a read error, where the total stays below the
    // listed size.
    if (ok && (closed != UNZ_OK || total != _entries[index].size)) ok = false;
    if (!ok) log::error("ZipArchive: entry %s is damaged or was not read whole", _entries[index].name.c_str());
    return ok;
}

bool ZipArchive::read(size_t index, std::string& out, uint64_t maxSize) {
    out.clear();
    // The limit is held against the listed size before any memory is reserved, and extract() keeps
    // the data to that size. If extract() fails, out may hold the blocks delivered so far, so use
    // it only after true.
    if (index >= _entries.size() || _entries[index].size > maxSize) return false;
    out.reserve(static_cast<size_t>(_entries[index].size));
    return extract(index, [&out](const char* bytes, size_t size) {
        out.append(bytes, size);
        return true;
    });
}

bool ZipArchive::extractToFile(size_t index, const std::string& path) {
    if (index >= _entries.size() || path.empty()) return false;
    if (_entries[index].isDirectory()) {
        // Only folders followed by a slash are made: "a/b/" makes both, "a/b" just "a".
        if (!makeParents(path)) return false;
        return true;
    }
    if (!makeParents(path)) {
        log::error("ZipArchive: the folder of %s cannot be made", path.c_str());
        return false;
    }
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) {
        log::error("ZipArchive: %s cannot be written", path.c_str());
        return false;
    }
    bool ok = extract(index, [out](const char* bytes, size_t size) { return std::fwrite(bytes, 1, size, out) == size; });
    // fclose stands first so that it runs even after a failed extract. Its result counts because
    // buffered bytes may be written only now.
    ok = std::fclose(out) == 0 && ok;
    if (!ok) std::remove(path.c_str());
    return ok;
}

// Accepts relative names whose parts are real names: "a/b.txt" and "a/" pass; "/a", "a//b" and
// "a/../b" do not.
bool ZipArchive::isSafeEntryName(const std::string& name) {
    if (name.empty() || name.size() > 4096 || name[0] == '/') return false;
    // As unsigned char, UTF-8 bytes from 0x80 up are not negative and so do not count as control
    // characters.
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7f || c == '\\' || c == ':') return false;
    }
    size_t start = 0;
    while (start < name.size()) {
        size_t slash = name.find('/', start);
        if (slash == std::string::npos) slash = name.size();
        const std::string part = name.substr(start, slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        // After a trailing slash start equals the size, which ends the loop before an empty part
        // is seen.
        start = slash + 1;
    }
    return true;
}

// The result is lost here; call close() first to learn whether the archive was finished.
ZipWriter::~ZipWriter() { close(); }

std::unique_ptr<ZipWriter> ZipWriter::create(const std::string& path) {
    zipFile file = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!file) return nullptr;
    std::unique_ptr<ZipWriter> writer(new ZipWriter());
    writer->_file = file;
    return writer;
}

bool ZipWriter::add(const std::string& name, const std::string& bytes, int level) {
    if (!_file) return false;
    zip_fileinfo info{};
    zipFile file = static_cast<zipFile>(_file);
    // Level 0 stores the bytes as they are, other levels deflate them.
    if (zipOpenNewFileInZip64(file, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, level == 0 ? 0 : Z_DEFLATED,
                              level, bytes.size() >= 0xffffffffu ? 1 : 0) != ZIP_OK) {
        return false;
    }
    const bool written = bytes.empty() || zipWriteInFileInZip(file, bytes.data(), static_cast<unsigned>(bytes.size())) == ZIP_OK;
    // The entry is closed even when the write failed, as the close is evaluated first.
    return zipCloseFileInZip(file) == ZIP_OK && written;
}

bool ZipWriter::close() {
    if (!_file) return true;
    const bool ok = zipClose(static_cast<zipFile>(_file), nullptr) == ZIP_OK;
    // Cleared even on failure, so the handle is closed once: a later close() returns true and
    // add() returns false. Only the first result tells whether zipClose managed to write the
    // directory.
    _file = nullptr;
    return ok;
}

}  // namespace engine
