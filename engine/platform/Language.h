#pragma once
// Language numbers, as the platform numbers the device languages.
//
//   0 English, 1 Chinese, 2 French, 3 Italian, 4 German, 5 Spanish, 6 Dutch, 7 Russian,
//   8 Korean, 9 Japanese, 10 Hungarian, 11 Portuguese, 12 Arabic
//
// getCurrentLanguage() is the device language query. There is no device here: the answer is
// configurable (setDeviceLanguage, or the environment variable SALON_DEVICE_LANGUAGE holding
// a number 0..12), English by default; a number outside 0..12 counts as English. Thread-safe.
namespace engine {

enum class LanguageType : int {
    ENGLISH = 0,
    CHINESE = 1,
    FRENCH = 2,
    ITALIAN = 3,
    GERMAN = 4,
    SPANISH = 5,
    DUTCH = 6,
    RUSSIAN = 7,
    KOREAN = 8,
    JAPANESE = 9,
    HUNGARIAN = 10,
    PORTUGUESE = 11,
    ARABIC = 12,
};

namespace language {

LanguageType getCurrentLanguage();
void setDeviceLanguage(LanguageType language);

// The resource folder of a language number, e.g. "zh-cn/" for 1 and "nl-nl/" for 6; "" for
// English (the pack's own files) and for numbers outside 0..12.
const char* resourceFolder(int number);

}  // namespace language
}  // namespace engine
