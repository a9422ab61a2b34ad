/*
 * Keeps one process-wide language number in an atomic and maps language numbers to resource
 * folders, replacing out-of-range numbers before they are stored or used as an index.
 */
#include "engine/platform/Language.h"

#include <atomic>
#include <cstdlib>

namespace engine {
namespace language {

namespace {
constexpr int kLanguageCount = 13;

// The initializer runs once, on first use, so a later change of the environment variable has no
// effect. atoi gives 0 for text that is no number, and 13, one past the last language, also
// becomes 0.
std::atomic<int>& deviceLanguage() {
    static std::atomic<int> number([] {
        const char* env = std::getenv("SALON_DEVICE_LANGUAGE");
        int v = env ? std::atoi(env) : 0;
        return (v >= 0 && v < kLanguageCount) ? v : 0;
    }());
    return number;
}
}  // namespace

LanguageType getCurrentLanguage() { return static_cast<LanguageType>(deviceLanguage().load()); }

void setDeviceLanguage(LanguageType language) {
    int v = static_cast<int>(language);
    deviceLanguage().store((v >= 0 && v < kLanguageCount) ? v : 0);
}

const char* resourceFolder(int number) {
    static const char* const folders[kLanguageCount] = {"",       "zh-cn/", "fr-fr/", "it-it/", "de-de/",
                                                        "es-es/", "nl-nl/", "ru-ru/", "ko-kr/", "ja-jp/",
                                                        "hu-hu/", "pt-pt/", "ar-sa/"};
    return (number >= 0 && number < kLanguageCount) ? folders[number] : "";
}

}  // namespace language
}  // namespace engine
