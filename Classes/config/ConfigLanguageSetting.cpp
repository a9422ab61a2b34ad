/*
 * Holds the one shared language choice and hands it out as a number and a name. instance() reads
 * the language as soon as it has built the object, so callers get it filled in. Reading and
 * storing both end in makeCurrent(), which keeps number and name in step.
 */
#include "config/ConfigLanguageSetting.h"
#include "framework/utils/ResetRegistry.h"

#include "engine/platform/Language.h"
#include "engine/platform/UserDefault.h"

namespace {
const char* const kLanguageKey = "LanguageType";
// The position is the language number, so "Default" at 6 keeps "Russian" at 7. Inserting or
// removing an entry would change the meaning of numbers already stored.
const char* const kLanguageNames[] = {"English", "Chinese", "French",   "Italian",   "German",     "Spanish", "Default",
                                      "Russian", "Korean",  "Japanese", "Hungarian", "Portuguese", "Arabic"};
}  // namespace

ConfigLanguageSetting* ConfigLanguageSetting::s_pInstance = nullptr;

ConfigLanguageSetting* ConfigLanguageSetting::instance() {
    if (!s_pInstance) {
        ResetRegistry::join(&s_pInstance, "ConfigLanguageSetting", [] { release(); });
        s_pInstance = new ConfigLanguageSetting();
        s_pInstance->queryUsedLanguage();
    }
    return s_pInstance;
}

// Pointers obtained from instance() dangle after this call. Clearing s_pInstance is what lets
// instance() build a new object.
void ConfigLanguageSetting::release() {
    delete s_pInstance;
    s_pInstance = nullptr;
}

std::string ConfigLanguageSetting::calcLanguageName(int number) {
    const int count = int(sizeof(kLanguageNames) / sizeof(kLanguageNames[0]));
    return (number >= 0 && number < count) ? kLanguageNames[number] : "Default";
}

int ConfigLanguageSetting::queryUsedLanguage() {
    int number = engine::UserDefault::getInstance()->getIntegerForKey(kLanguageKey, -1);
    // The device's number is not written to the settings, so a later query asks the device again.
    if (number == -1) number = static_cast<int>(engine::language::getCurrentLanguage());
    makeCurrent(number);
    return number;
}

void ConfigLanguageSetting::setCurLanguage(int number) {
    auto* settings = engine::UserDefault::getInstance();
    settings->setIntegerForKey(kLanguageKey, number);
    settings->flush();
    makeCurrent(number);
}

void ConfigLanguageSetting::makeCurrent(int number) {
    _curLanguage = number;
    _curLanguageName = calcLanguageName(number);
}
