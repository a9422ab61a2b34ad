// The package states a login reads back: the first byte picks the input, the player's stored
// stage-package activations (the settings text "<id>:<second>" joined by ";") or the save's
// "gift_status" (package id -> purchases made). No state read back is out of its range.
#include "config/StoreTables.h"
#include "game/manager/IapManager.h"
#include "support/FuzzSupport.h"

#include "engine/data/JsonTree.h"
#include "engine/platform/UserDefault.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    salon_fuzz::setUp(salon_fuzz::Needs::Engine);
    salon_fuzz::QuietLog quiet;
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    constexpr int kCode = 100001;
    std::unique_ptr<engine::JsonTree> status;
    if (data[0] % 2 == 0) {
        engine::UserDefault::getInstance()->setStringForKey(
            (IapManager::kActivationKey + std::to_string(kCode)).c_str(), text);
        status = engine::JsonTree::parse("{}");
    } else {
        engine::UserDefault::getInstance()->setStringForKey(
            (IapManager::kActivationKey + std::to_string(kCode)).c_str(), "");
        status = engine::JsonTree::parse(text);
        if (!status) return 0;
    }
    IapManager& iap = *IapManager::getInstance();
    iap.initPackageStates(status->root(), kCode);
    for (const auto& entry : ConfigDataTemplateXml<PackageTemplate>::all()) {
        const long long activation = iap.getPackageActiviteTime(entry.first);
        if (activation < -1 || (activation >= 0 && !entry.second->isStagePackage())) std::abort();
        if (iap.getPackageTimes(entry.first) < 0) std::abort();
    }
    (void)iap.getCanBuyPackage();
    return 0;
}
