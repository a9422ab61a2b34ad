// The Java side's answers to the live services: the first byte picks the answer (store
// purchase, no purchase, prices, unfinished purchases, social sign-in, friend list), the rest
// is its text; the answer goes through the native entry and the main thread as the shell's
// would.
#include "game/manager/IapManager.h"
#include "game/manager/SocialManager.h"
#include "support/FuzzSupport.h"

#include "engine/base/MainThread.h"
#include "engine/platform/JavaBridge.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    salon_fuzz::setUp(salon_fuzz::Needs::Engine);
    salon_fuzz::QuietLog quiet;
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    IapManager::getInstance();
    SocialManager::getInstance();
    using engine::JavaBridge;
    switch (data[0] % 6) {
        case 0:
            JavaBridge::callNative(JavaBridge::kSorvantaClass, IapManager::kStoreEntry, 0, text, IapManager::kPurchaseSuccess);
            break;
        case 1:
            JavaBridge::callNative(JavaBridge::kSorvantaClass, IapManager::kStoreEntry, 1, text, IapManager::kPurchaseNone);
            break;
        case 2:
            JavaBridge::callNative(JavaBridge::kSorvantaClass, IapManager::kStoreEntry, 0, text, IapManager::kPriceAction);
            break;
        case 3:
            JavaBridge::callNative(JavaBridge::kSorvantaClass, IapManager::kStoreEntry, 0, text, IapManager::kUnfinished);
            break;
        case 4:
            JavaBridge::callNative(JavaBridge::kSorvantaClass, SocialManager::kNativeEntry, 0, text,
                                   SocialManager::kAuthSuccess);
            break;
        default:
            (void)SocialManager::hashFriendList(SocialManager::parseFacebookFriendList(text));
            break;
    }
    engine::main_thread_queue::drain();
    return 0;
}
