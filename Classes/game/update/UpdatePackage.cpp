// Applying a downloaded hot-update package whole or not at all, and the update folder on the
// search paths (UpdateModel.h tells the steps).
#include "game/update/UpdateModel.h"

#include "framework/utils/GameLog.h"
#include "kit/KXCryptUtils.h"

#include "engine/data/ZipArchive.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <unistd.h>

namespace {

// The writable folder as an absolute path: a relative search path would count from the
// resource root.
std::string writable() {
    std::string path = engine::FileUtils::getInstance()->getWritablePath();
    if (!engine::FileUtils::isAbsolutePath(path)) {
        char cwd[4096];
        // When the current folder cannot be read, the path stays relative.
        if (::getcwd(cwd, sizeof cwd)) path = std::string(cwd) + "/" + path;
    }
    return path;
}

// Puts the text in quotes, with a backslash before each quote or backslash in it: a"b becomes
// "a\"b".
std::string jsonText(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// The file's SHA-256 in lower-case hex; "" when it cannot be read whole.
std::string fileDigest(const std::string& path, int64_t size) {
    // The whole file is held in memory at once. The caller passes a size above 0 that it has
    // compared with the file's own; a shorter read gives "", which matches no 64-digit digest.
    std::string bytes(static_cast<size_t>(size), '\0');
    FILE* file = std::fopen(path.c_str(), "rb");
    const bool read = file && std::fread(&bytes[0], 1, bytes.size(), file) == bytes.size();
    if (file) std::fclose(file);
    if (!read) return std::string();
    std::string hex = KXCryptUtils::hexEncode(KXCryptUtils::SHA256Digest(bytes));
    std::transform(hex.begin(), hex.end(), hex.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return hex;
}

// The folder must end in a slash. The first write that fails stops the rest and makes the whole
// package fail. The version written to the manifest is what readLocalVersions() finds at the next
// start.
bool writeVersionFiles(const std::string& folder, const UpdateModel::Package& package, const std::string& forceVersion) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    return files->createDirectory(folder + "version") &&
           files->writeStringToFile("{\"force_version\": " + jsonText(forceVersion) + "}\n",
                                    folder + UpdateModel::kForceVersionFile) &&
           files->writeStringToFile("{\"version\": " + jsonText(package.version) +
                                        ", \"packageUrl\": " + jsonText(package.url) + "}\n",
                                    folder + UpdateModel::kProjectManifest) &&
           files->writeStringToFile("{\"version\": " + jsonText(package.version) + "}\n",
                                    folder + UpdateModel::kVersionManifest);
}

}  // namespace

std::string UpdateModel::updateFolder() { return writable() + "update/"; }

// Can be called again and again: it changes the search paths only when the update folder is not
// already first. Both the start of the update scene and the end of applyPackage() use it.
bool UpdateModel::restoreUpdateFolder() {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string live = updateFolder();
    const std::string old = writable() + "update.old/";
    // A switch cut short between its two renames: the previous folder goes back.
    if (!files->isDirectoryExist(live) && files->isDirectoryExist(old)) files->renameFile(old, live);
    if (!files->isDirectoryExist(live)) return false;
    const std::vector<std::string> paths = files->getSearchPaths();
    if (paths.empty() || paths.front() != live) {
        std::vector<std::string> rest;
        // The folder is taken out wherever it stands and put in front, so it is listed once: A,
        // live, B becomes live, A, B.
        for (const std::string& path : paths) {
            if (path != live) rest.push_back(path);
        }
        // With no other path left, the resource root is added, or the built-in files could no
        // longer be found behind the update folder.
        if (rest.empty()) rest.push_back(files->getResourceRoot());
        rest.insert(rest.begin(), live);
        files->setSearchPaths(rest);
    }
    // Done even when the paths did not change: the files in the folder may have, and remembered
    // lookups would still lead to the earlier ones.
    files->purgeCachedEntries();
    return true;
}

// All checks of the package come before the first write, so a refused one leaves the disk as it
// was. After that the work is done in the staging folder, and the live one is touched only by the
// renames.
bool UpdateModel::applyPackage(const std::string& zipPath, const Package& package, const std::string& forceVersion,
                               std::string& error) {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!isPackageVersion(package.version)) {
        error = "the package version cannot name a file";
        return false;
    }
    // The cheap test comes first and also makes sure that fileDigest() reads a file of the
    // expected length.
    if (files->getFileSize(zipPath) != package.size) {
        error = "the package is not of the size offered";
        return false;
    }
    if (package.size <= 0 || fileDigest(zipPath, package.size) != package.sha256) {
        error = "the package's SHA-256 is not the one offered";
        return false;
    }
    std::unique_ptr<engine::ZipArchive> zip = engine::ZipArchive::open(zipPath);
    if (!zip) {
        error = "the package is not a zip file";
        return false;
    }
    // All names are checked before anything is extracted, so one bad name late in the list does
    // not leave earlier entries written.
    for (const engine::ZipArchive::Entry& entry : zip->entries()) {
        if (!engine::ZipArchive::isSafeEntryName(entry.name)) {
            error = "the package names an entry outside its folder";
            return false;
        }
    }
    const std::string staging = writable() + "update.staging/";
    // Leftovers of an interrupted run would otherwise be switched in together with the new files.
    files->removeDirectory(staging);
    bool ok = files->createDirectory(staging);
    for (size_t i = 0; ok && i < zip->entries().size(); ++i) ok = zip->extractToFile(i, staging + zip->entries()[i].name);
    // Written after the entries, so they replace any version files the package itself brings.
    ok = ok && writeVersionFiles(staging, package, forceVersion);
    if (!ok) {
        files->removeDirectory(staging);
        error = "the package cannot be extracted";
        return false;
    }
    // The switch: the live folder aside, the staging one in its place, the old one gone.
    const std::string live = updateFolder();
    const std::string old = writable() + "update.old/";
    // A rename onto a folder that is not empty fails, so the place must be cleared first.
    files->removeDirectory(old);
    // At the first package there is no update folder yet: nothing is moved aside, and nothing has
    // to be put back on failure.
    const bool hadLive = files->isDirectoryExist(live);
    if (hadLive && !files->renameFile(live, old)) {
        files->removeDirectory(staging);
        error = "the update folder cannot be moved aside";
        return false;
    }
    if (!files->renameFile(staging, live)) {
        // Undoes the first rename, so the previous version is in place again before the failure is
        // reported.
        if (hadLive) files->renameFile(old, live);
        files->removeDirectory(staging);
        error = "the new update folder cannot be switched in";
        return false;
    }
    files->removeDirectory(old);
    engine::UserDefault* settings = engine::UserDefault::getInstance();
    // Stored only after the switch has succeeded, so a failed package does not change the stored
    // version.
    settings->setStringForKey(kVersionCodeKey, package.version);
    settings->flush();
    // After a first package the folder is new and not yet on the search paths; after later ones
    // this call still drops the remembered lookups.
    restoreUpdateFolder();
    return true;
}
