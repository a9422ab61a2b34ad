// The hot-update package: the sample package made from the pack's folder "update_sample/",
// its switches' state, and its download over HTTP GET "/upgrade/<version>.zip" with range
// requests (cpp-httplib answers a "Range" with 206 and its Content-Range), a cut after N bytes
// (the connection closes mid-body) and ranges ignored (a whole 200 answer, chunked).
#include "GameServer.h"

#include "kit/KXCryptUtils.h"

#include "engine/data/ZipArchive.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <thread>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace game_server {

namespace {

// Adds the regular files below root + relative to out, with paths relative to root. root must end
// with a slash and relative must be empty or end with one, as they are joined as they stand:
// relative "a/" and the entry "b" give "a/b". A folder that cannot be opened adds nothing, and an
// empty folder leaves no trace.
void listFiles(const std::string& root, const std::string& relative, std::vector<std::string>& out) {
    DIR* dir = ::opendir((root + relative).c_str());
    if (!dir) return;
    std::vector<std::string> names;
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    // readdir promises no order; sorting gives the archive the same entry order on each run. The
    // folder is closed before the recursion, so only one is open at a time.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        struct stat info {};
        const std::string path = relative + name;
        if (::stat((root + path).c_str(), &info) != 0) continue;
        if (S_ISDIR(info.st_mode)) listFiles(root, path + "/", out);
        else if (S_ISREG(info.st_mode)) out.push_back(path);
    }
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace

// Gives the zip's bytes, or an empty string on failure. ZipWriter works on a path, so the archive
// goes through a scratch file that is read back after close and then removed.
std::string GameServer::makeSamplePackage(const std::string& extraEntry) const {
    const std::string root = _options.resourcesDir + "/update_sample/";
    std::vector<std::string> files;
    if (!_options.resourcesDir.empty()) listFiles(root, "", files);
    // An array, not a pointer to a literal, because mkstemp writes the final name over the X's.
    char scratch[] = "/tmp/salon_package_XXXXXX";
    const int fd = ::mkstemp(scratch);
    if (fd < 0) return std::string();
    ::close(fd);
    std::string bytes;
    {
        std::unique_ptr<engine::ZipWriter> zip = engine::ZipWriter::create(scratch);
        bool ok = zip != nullptr;
        // After a first failure ok stays false, and the remaining files are neither read nor
        // added.
        for (const std::string& file : files) ok = ok && zip->add(file, readAll(root + file));
        if (ok && !extraEntry.empty()) ok = zip->add(extraEntry, "outside");
        ok = ok && zip->close();
        if (ok) bytes = readAll(scratch);
    }
    std::remove(scratch);
    return bytes;
}

// Answers one download. The request is recorded and the switches are taken under the lock; the
// body is produced later, by content providers the library calls after this method returns. They
// hold the package by shared_ptr, so its bytes live on when applyPackageSwitch puts a new one in
// place.
void GameServer::servePackage(const httplib::Request& request, httplib::Response& response) {
    std::shared_ptr<const std::string> package;
    int64_t cut = -1;
    bool ignoreRanges = false;
    bool hold = false;
    {
        std::lock_guard<std::mutex> guard(_lock);
        Record record;
        record.url = request.path;
        for (const auto& [key, value] : request.headers) record.headerLines.push_back(key + ":" + value);
        _record.push_back(record);
        if (_update.package && request.path == "/upgrade/" + _update.version + ".zip") package = _update.package;
        cut = _update.cutAfter;
        // The one-shot switches are used up by the next request to come here, even one that ends
        // in 404.
        _update.cutAfter = -1;  // one download
        ignoreRanges = _update.ignoreRanges;
        hold = _update.holdDownload;
        _update.holdDownload = false;  // one download
    }
    // Called outside the lock, so an observer that calls back into the server does not block on
    // _lock.
    if (_observer) _observer(request.path, std::string(), -1, package ? 200 : 404);
    if (!package) {
        response.status = 404;
        return;
    }
    if (ignoreRanges) {
        // Chunked, so the library does not cut the body to the asked range.
        response.status = 200;
        // With the range ignored, offset is the count of bytes sent so far. For a cut at 100000 in
        // a larger package the pieces are 65536 and 34464 bytes, then offset reaches the cut and
        // false ends the transfer without the closing chunk.
        response.set_chunked_content_provider("application/zip", [package, cut](size_t offset, httplib::DataSink& sink) {
            if (cut >= 0 && static_cast<int64_t>(offset) >= cut) return false;
            if (offset >= package->size()) {
                sink.done();
                return true;
            }
            size_t n = std::min<size_t>(64 * 1024, package->size() - offset);
            if (cut >= 0) n = std::min<size_t>(n, static_cast<size_t>(cut - static_cast<int64_t>(offset)));
            return sink.write(package->data() + offset, n);
        });
        return;
    }
    if (hold) {
        // 1 KB, then nothing until released or stopped: a download in flight.
        const uint64_t releases = _packageReleases.load();
        // A cut of 300 stays 300, one of 5000 comes down to 1024, and without a cut it is 1024.
        cut = std::min<int64_t>(cut >= 0 ? cut : 1024, 1024);
        auto sent = std::make_shared<int64_t>(0);
        response.set_content_provider(package->size(), "application/zip",
                                      [this, package, cut, sent, releases](size_t offset, size_t length,
                                                                           httplib::DataSink& sink) {
                                          if (*sent >= cut) {
                                              // Waits for the release count to differ from the one
                                              // taken at the request, so earlier releases do not
                                              // count. The wait ends in false, which breaks off
                                              // the transfer.
                                              while (!_stopPackages.load() && _packageReleases.load() == releases) {
                                                  std::this_thread::sleep_for(std::chrono::milliseconds(5));
                                              }
                                              return false;
                                          }
                                          const size_t n = std::min<size_t>(length, static_cast<size_t>(cut - *sent));
                                          *sent += static_cast<int64_t>(n);
                                          return sink.write(package->data() + offset, n);
                                      });
        return;
    }
    // The whole file: the library answers a range request with its part (206).
    auto sent = std::make_shared<int64_t>(0);
    // offset starts at the first byte of the asked range, so the cut is measured by sent instead:
    // a range from 200000 with a cut of 1000 ends after byte 200999. The count sits behind a
    // shared_ptr because the lambda's own captures are const.
    response.set_content_provider(package->size(), "application/zip",
                                  [package, cut, sent](size_t offset, size_t length, httplib::DataSink& sink) {
                                      if (cut >= 0 && *sent >= cut) return false;
                                      size_t n = std::min<size_t>(length, 64 * 1024);
                                      if (cut >= 0) n = std::min<size_t>(n, static_cast<size_t>(cut - *sent));
                                      *sent += static_cast<int64_t>(n);
                                      return sink.write(package->data() + offset, n);
                                  });
}

// Gives an error text, or an empty string when the package is in place. The archive is made before
// _update is touched, so a failure leaves the earlier version on offer.
std::string GameServer::applyPackageSwitch(std::istringstream& in) {
    std::string version, extra, more;
    in >> version >> extra >> more;
    if (!more.empty()) return "package takes <version> [<extra entry name>]";
    // The version becomes part of the path that servePackage compares: "1.2.0" is served at
    // "/upgrade/1.2.0.zip".
    if (version.empty() || version.size() > 32 ||
        version.find_first_not_of("0123456789.") != std::string::npos) {
        return "package needs a version of digits and dots";
    }
    std::string bytes = makeSamplePackage(extra);
    if (bytes.empty()) return "the sample package cannot be made";
    _update.version = version;
    _update.sha256 = KXCryptUtils::hexEncode(KXCryptUtils::SHA256Digest(bytes));
    std::transform(_update.sha256.begin(), _update.sha256.end(), _update.sha256.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    _update.package = std::make_shared<const std::string>(std::move(bytes));
    return "";
}

}  // namespace game_server
