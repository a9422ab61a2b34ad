#pragma once
// The language the game runs in, as the engine's language number and as a name, kept in the
// stored settings under "LanguageType" (absent or -1: the device's language).
//
// The table caches compare the name with the one they were loaded for and reload when it
// differs; every number without a name of its own (6, 13, -5, ...) shares the name
// "Default" and so one load. Changing the language touches no table: each reloads at its
// next InitData().
#include <string>

class ConfigLanguageSetting {
public:
    // The one instance, created on first use by reading the stored language.
    static ConfigLanguageSetting* instance();
    // Deletes the instance; the next instance() reads the stored language again. The reset
    // registry calls it too.
    static void release();

    // "English" 0, "Chinese" 1, "French" 2, "Italian" 3, "German" 4, "Spanish" 5,
    // "Russian" 7, "Korean" 8, "Japanese" 9, "Hungarian" 10, "Portuguese" 11, "Arabic" 12,
    // "Default" for any other number.
    static std::string calcLanguageName(int number);

    // Reads "LanguageType" (default -1; -1 asks the device), makes it current, returns it.
    int queryUsedLanguage();
    int getCurLanguage() const { return _curLanguage; }
    std::string getCurLanguageName() const { return _curLanguageName; }
    // Stores "LanguageType" and flushes the settings at once, then makes the number current.
    void setCurLanguage(int number);

private:
    ConfigLanguageSetting() = default;
    void makeCurrent(int number);

    static ConfigLanguageSetting* s_pInstance;
    std::string _curLanguageName;
    int _curLanguage = 0;
};
