// Applying a generated 20 MB hot-update package of 400 files (size and SHA-256 checks, every
// entry name checked, extraction into the staging folder, the version files, the switch by
// renames and the old folder's removal) beside a bare minizip loop extracting the same entries
// into a folder. Ours checks that the package was applied and its last file is whole; the
// reference that it wrote every byte of every entry.
#include "game/update/UpdateModel.h"
#include "kit/KXCryptUtils.h"
#include "support/Ratio.h"

#include "engine/data/ZipArchive.h"
#include "engine/platform/FileUtils.h"

#include <benchmark/benchmark.h>
#include <minizip/unzip.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

namespace {

constexpr int kFiles = 400;
constexpr size_t kFileSize = 50 * 1024;  // 400 x 50 KB = 20 MB

struct Fixture {
    std::string root;
    std::string zip;
    UpdateModel::Package package;
    uint64_t bytes = 0;
};

// Text-like contents (tables, layouts compress as well), different in every file.
std::string content(int file) {
    std::string out;
    out.reserve(kFileSize);
    unsigned seed = 2166136261u ^ static_cast<unsigned>(file);
    while (out.size() < kFileSize) {
        seed = seed * 1664525u + 1013904223u;
        out += "<Row Key=\"" + std::to_string(seed % 100000) + "\" value=\"" + std::to_string(seed >> 12) + "\"/>\n";
    }
    out.resize(kFileSize);
    return out;
}

const Fixture& fixture() {
    static const Fixture made = [] {
        Fixture f;
        char pattern[] = "/tmp/salon-bench-update-XXXXXX";
        const char* root = mkdtemp(pattern);
        if (!root) return f;
        f.root = root;
        f.zip = f.root + "/package.zip";
        {
            std::unique_ptr<engine::ZipWriter> writer = engine::ZipWriter::create(f.zip);
            for (int i = 0; writer && i < kFiles; ++i) {
                writer->add("configXml/generated/table_" + std::to_string(i) + ".xml", content(i));
                f.bytes += kFileSize;
            }
            if (writer) writer->close();
        }
        std::ifstream in(f.zip, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        f.package.version = "2.0.0";
        f.package.url = "http://127.0.0.1/upgrade/2.0.0.zip";
        f.package.size = static_cast<int64_t>(bytes.str().size());
        f.package.sha256 = KXCryptUtils::hexEncode(KXCryptUtils::SHA256Digest(bytes.str()));
        std::transform(f.package.sha256.begin(), f.package.sha256.end(), f.package.sha256.begin(),
                       [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
        engine::FileUtils::getInstance()->setWritablePath(f.root + "/writable");
        return f;
    }();
    return made;
}

void BM_UpdateApply(benchmark::State& state) {
    const Fixture& f = fixture();
    bool applied = !f.root.empty();
    std::string error;
    for (auto _ : state) applied &= UpdateModel::applyPackage(f.zip, f.package, "1.0", error);
    const std::string last = UpdateModel::updateFolder() + "configXml/generated/table_" + std::to_string(kFiles - 1) + ".xml";
    salon_bench::check(state, applied && engine::FileUtils::getInstance()->getFileSize(last) == static_cast<long>(kFileSize),
                       "the package was not applied");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.bytes));
}
BENCHMARK(BM_UpdateApply)->Unit(benchmark::kMillisecond);

// The same entries extracted with minizip alone into a fresh folder each time (the last one
// removed first, as ours removes the folder it replaces).
void BM_MinizipExtract(benchmark::State& state) {
    const Fixture& f = fixture();
    const std::string out = f.root + "/plain/";
    engine::FileUtils* files = engine::FileUtils::getInstance();
    uint64_t written = 0;
    char buffer[64 * 1024];
    for (auto _ : state) {
        written = 0;
        files->removeDirectory(out);
        files->createDirectory(out + "configXml/generated");
        unzFile zip = unzOpen64(f.zip.c_str());
        for (int status = zip ? unzGoToFirstFile(zip) : UNZ_END_OF_LIST_OF_FILE; status == UNZ_OK;
             status = unzGoToNextFile(zip)) {
            char name[512];
            unz_file_info64 info{};
            if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) break;
            if (unzOpenCurrentFile(zip) != UNZ_OK) break;
            FILE* file = std::fopen((out + name).c_str(), "wb");
            int got = 0;
            while (file && (got = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0) {
                written += std::fwrite(buffer, 1, static_cast<size_t>(got), file);
            }
            if (file) std::fclose(file);
            unzCloseCurrentFile(zip);
        }
        if (zip) unzClose(zip);
    }
    salon_bench::check(state, written == f.bytes, "not every byte was extracted");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(f.bytes));
}
BENCHMARK(BM_MinizipExtract)->Unit(benchmark::kMillisecond);

SALON_RATIO(update_apply, "BM_UpdateApply", "BM_MinizipExtract");

}  // namespace
