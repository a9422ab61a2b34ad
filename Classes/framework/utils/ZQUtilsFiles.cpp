// Paths, files and folder listings.
#include "framework/utils/ZQUtils.h"
#include "framework/utils/GameLog.h"
#include "framework/utils/ZQUtilsDetail.h"

#include "engine/platform/FileUtils.h"

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <sys/stat.h>

using zq_detail::text;

namespace {

std::string writableFolder() { return engine::FileUtils::getInstance()->getWritablePath(); }

bool isDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The application's own storage, which is listed here rather than by the Java shell.
bool isPrivateStorage(const std::string& folder) {
    const std::string writable = writableFolder();
    // The last test accepts the writable folder named without its closing slash: for "/x/files/"
    // the folder "/x/files" is no prefix match, but equals it once the slash is added.
    return ZQUtils::startWith(folder, "/data/data/") || ZQUtils::startWith(folder, writable.c_str()) ||
           folder + "/" == writable;
}

// Files of a local folder whose names end with suffix; false when it cannot be opened.
bool listLocalFolder(const std::string& folder, const std::string& suffix, std::vector<std::string>& out) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return false;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // Skips "." and ".." along with hidden files.
        if (name.empty() || name[0] == '.') continue;
        const std::string full = folder + "/" + name;
        // Sub-folders are left out even if their name ends with the suffix; the listing does not
        // go into them.
        if (isDirectory(full) || !ZQUtils::endWith(name, suffix.c_str())) continue;
        out.push_back(full);
    }
    ::closedir(dir);
    return true;
}

// The shell's answer lists names, each followed by "|".
void listShellFolder(const std::string& folder, const std::string& suffix, std::vector<std::string>& out) {
    const std::string answer = ZQUtils::callaction_retstr(28, (folder + "|" + suffix).c_str());
    size_t pos = 0;
    // "a.png|b.png|" gives two names. Text after the last bar is not taken, so a name counts only
    // with its bar.
    for (size_t bar = answer.find('|'); bar != std::string::npos; pos = bar + 1, bar = answer.find('|', pos)) {
        const std::string name = answer.substr(pos, bar - pos);
        // A name with a slash, or "..", would lead out of the folder once joined to it. Such a
        // name is logged and skipped, and the rest of the list goes on.
        if (!ZQUtils::isSafeFileName(name)) {
            game_log::error("getFolderFiles", "refused file name from the shell: " + name);
            continue;
        }
        out.push_back(folder + "/" + name);
    }
}

}  // namespace

// Checks the text only, level by level, without looking at the disk. "a/b" and "a/b/" pass; "",
// "/a", "a//b" and "a/../b" do not.
bool ZQUtils::isSafeRelativePath(const std::string& path) {
    if (path.empty() || path[0] == '/') return false;
    // Leaves one closing slash out of the check. For "a/b/" end is 3, so the levels are "a" and
    // "b"; for "a//" end is 2, and the empty level there is refused.
    const size_t end = path.back() == '/' ? path.size() - 1 : path.size();
    size_t start = 0;
    while (start <= end) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos || slash > end) slash = end;
        const std::string level = path.substr(start, slash - start);
        if (level.empty() || level == "..") return false;
        start = slash + 1;
    }
    return true;
}

bool ZQUtils::isSafeFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// Creates the sub-folder if needed and returns its path with a closing slash. A refused or empty
// sub gives the writable folder itself. If creation fails, that is only logged and the path is
// still returned, so callers must expect writes to fail.
std::string ZQUtils::getWritableFolderPath(const char* sub) {
    const std::string base = writableFolder();
    std::string folder = text(sub);
    if (folder.empty()) return base;
    if (!isSafeRelativePath(folder)) {
        game_log::error(__func__, "refused sub-folder outside the writable folder: " + folder);
        return base;
    }
    if (folder.back() != '/') folder += '/';
    const std::string full = base + folder;
    if (!engine::FileUtils::getInstance()->createDirectory(full)) {
        game_log::error(__func__, "cannot create folder " + full);
    }
    return full;
}

// Caches share the writable folder and its checks, so a cache folder and a data folder of the same
// name are one folder.
std::string ZQUtils::getCachesFolderPath(const char* sub) { return getWritableFolderPath(sub); }

bool ZQUtils::fileExists(const char* file) { return engine::FileUtils::getInstance()->isFileExist(text(file)); }

// Returns 0 on success, as the C library's remove does, so the result must not be read as a bool.
int ZQUtils::deleteFile(const char* path) { return std::remove(text(path)); }

// Opening the target empties it, so from and to must be different files, and a failed copy can
// leave a partial target; the caller has to remove it.
bool ZQUtils::copyFile(const char* from, const char* to) {
    FILE* in = std::fopen(text(from), "rb");
    if (!in) return false;
    FILE* out = std::fopen(text(to), "wb");
    if (!out) {
        std::fclose(in);
        return false;
    }
    char buffer[64 * 1024];
    bool ok = true;
    size_t n;
    while (ok && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0) ok = std::fwrite(buffer, 1, n, out) == n;
    // fread returns 0 both at the end of the file and on an error; ferror tells them apart.
    ok = !std::ferror(in) && ok;
    std::fclose(in);
    // Closing writes out the last buffered bytes, so a full disk may show only here. It stands
    // first in the condition so that the file is closed even after a failure.
    return std::fclose(out) == 0 && ok;
}

// Adds to out without clearing it, and sorting covers entries that were there before. Order 1
// sorts upwards, 2 downwards; other values keep the order of the listing.
void ZQUtils::getFolderFiles(const char* folder, std::vector<std::string>& out, const char* suffix, int order) {
    const std::string dir = text(folder);
    const std::string wanted = text(suffix);
    if (isPrivateStorage(dir)) {
        if (!listLocalFolder(dir, wanted, out)) return;
    } else {
        listShellFolder(dir, wanted, out);
    }
    if (order == 1) std::sort(out.begin(), out.end());
    if (order == 2) std::sort(out.begin(), out.end(), std::greater<std::string>());
}

// Keeps the closing slash: "a/b.png" gives "a/", and a bare file name gives "".
std::string ZQUtils::getFilePath(const char* path) {
    const std::string p = text(path);
    const size_t slash = p.rfind('/');
    return slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
}

std::string ZQUtils::getFileName(const char* path) {
    const std::string p = text(path);
    const size_t slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

// "lv/12.png" gives 12. A path without a slash or a dot gives -1, and a name that does not begin
// with a number gives 0.
int ZQUtils::getFileNameNo(const char* path) {
    const std::string p = text(path);
    const size_t slash = p.rfind('/');
    const size_t dot = p.rfind('.');
    if (slash == std::string::npos || dot == std::string::npos) return -1;
    return zq_detail::leadingInt(p.substr(slash + 1, dot > slash ? dot - slash - 1 : 0));
}

// Cuts from the last occurrence of the suffix up to the last dot, including what stands between:
// "pic_n12.png" with "_n" gives "pic.png". A name without a dot is returned unchanged.
std::string ZQUtils::removeFileSuffix(const char* file, const char* suffix) {
    std::string name = text(file);
    const std::string cut = text(suffix);
    const size_t at = name.rfind(cut);
    const size_t dot = name.rfind('.');
    const size_t slash = name.rfind('/');
    if (at == std::string::npos || dot == std::string::npos) return name;
    // A suffix found only in the folder part is left alone.
    if (slash != std::string::npos && slash >= at) return name;
    // When the last dot stands before the suffix, the cut runs to the end: "a.b_x1" with "_x"
    // gives "a.b".
    const size_t end = dot < at ? name.size() : dot;
    return name.erase(at, end - at);
}

// Removes an earlier suffix first, so repeated calls replace it instead of piling up: "pic_n1.png"
// with "_n" and "2" gives "pic_n2.png".
std::string ZQUtils::addFileSuffix(const char* file, const char* suffix, const char* extra) {
    std::string name = removeFileSuffix(file, suffix);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.insert(dot, std::string(text(suffix)) + text(extra));
    return name;
}

std::string ZQUtils::addFileSuffix(const char* file, const char* suffix, int extra) {
    return addFileSuffix(file, suffix, std::to_string(extra).c_str());
}
