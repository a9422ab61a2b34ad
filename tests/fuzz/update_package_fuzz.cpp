// The hot-update package reader: the input is the downloaded zip. The archive reader lists and
// streams its entries; the update model applies it as a package of exactly that size and
// digest, so every check past the download runs (entry names, extraction into the staging
// folder, the switch). An applied package holds only names that stay inside the folder.
#include "engine/data/ZipArchive.h"
#include "game/update/UpdateModel.h"
#include "kit/KXCryptUtils.h"
#include "support/FuzzSupport.h"

#include "engine/platform/FileUtils.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

SALON_FUZZ_SET_UP(salon_fuzz::Needs::Files)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    salon_fuzz::setUp(salon_fuzz::Needs::Files);
    salon_fuzz::QuietLog quiet;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string path =
        engine::FileUtils::getInstance()->fullPathForFilename(salon_fuzz::writeInput("fuzz_package.zip", data, size));
    bool allSafe = true;
    if (std::unique_ptr<engine::ZipArchive> zip = engine::ZipArchive::open(path)) {
        for (size_t i = 0; i < zip->entries().size(); ++i) {
            allSafe = allSafe && engine::ZipArchive::isSafeEntryName(zip->entries()[i].name);
            std::string content;
            zip->read(i, content, 1 << 20);
        }
    } else {
        allSafe = false;
    }
    UpdateModel::Package package;
    package.version = "9.9.9";
    package.url = "http://127.0.0.1/upgrade/9.9.9.zip";
    package.size = static_cast<int64_t>(size);
    package.sha256 = KXCryptUtils::hexEncode(KXCryptUtils::SHA256Digest(bytes));
    std::transform(package.sha256.begin(), package.sha256.end(), package.sha256.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    std::string error;
    if (UpdateModel::applyPackage(path, package, "1.0", error) && !allSafe) std::abort();
    engine::FileUtils::getInstance()->removeDirectory(UpdateModel::updateFolder());
    return 0;
}
