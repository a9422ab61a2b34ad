// The update checker's readers of outside text: the "getupginfo" reply ({"getupginfo": ...})
// and the local version files (the input stands for "version/version.manifest" too), and the
// version order the checks use. A package read as offered can always name its file.
#include "game/update/UpdateModel.h"
#include "support/FuzzSupport.h"

#include "engine/data/JsonTree.h"
#include "engine/platform/FileUtils.h"

#include <cstdlib>
#include <string_view>

SALON_FUZZ_SET_UP(salon_fuzz::Needs::Files)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    salon_fuzz::setUp(salon_fuzz::Needs::Files);
    salon_fuzz::QuietLog quiet;
    salon_fuzz::writeInput(UpdateModel::kVersionManifest, data, size);
    UpdateModel local;
    local.readLocalVersions();
    if (local.getResVersion().size() > 64) std::abort();
    std::unique_ptr<engine::JsonTree> tree =
        engine::JsonTree::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!tree) return 0;
    const engine::JsonNode root = tree->root();
    UpdateModel::Package package;
    std::string error;
    if (UpdateModel::readUpgradeInfo(root.item("getupginfo"), package, error) && !package.version.empty()) {
        if (!UpdateModel::isPackageVersion(package.version) || package.size < 1 ||
            package.size > UpdateModel::kMaxPackageSize || package.sha256.size() != 64) {
            std::abort();
        }
    }
    const std::string a = root.getString("a"), b = root.getString("b");
    const int ab = UpdateModel::compareVersions(a, b), ba = UpdateModel::compareVersions(b, a);
    if ((ab < 0) != (ba > 0) || (ab == 0) != (ba == 0)) std::abort();
    return 0;
}
