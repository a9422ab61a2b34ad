#pragma once
// The table cache of records built in code rather than read from "configXml": one static
// cache per record class T, filled by T::InitData() on first use and again after the
// language name changed or after Release().
//
//   void ItemTemplate::InitData() {
//       if (!ConfigDataTemplate<ItemTemplate>::beginBuild()) return;   // built already
//       ConfigDataTemplate<ItemTemplate>::add(std::move(row));          // per row
//   }
//
// Records are borrowed from the cache and stay valid until it is next released (on a
// language change, at the next InitData()). Main thread only.
#include "config/ConfigLanguageSetting.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

template <class T>
class ConfigDataTemplate {
public:
    using Map = std::map<std::string, std::unique_ptr<T>>;

    // Key to record, in key order; the cache owns the records.
    inline static Map mapdata;
    // Records listed for callers that walk them; not owned.
    inline static std::vector<T*> arr;
    // True from the start of a build until the next Release().
    inline static bool isInstance = false;
    // The language name the table was last built for.
    inline static std::string lastLoadLanguage;

    // Deletes every record and marks the table not built.
    static void Release() {
        mapdata.clear();
        arr.clear();
        isInstance = false;
    }

    // The start of T::InitData(): false when the table is built for the current language;
    // otherwise empties it, records the language, marks it built and answers true.
    static bool beginBuild() {
        const std::string language = ConfigLanguageSetting::instance()->getCurLanguageName();
        if (isInstance && language == lastLoadLanguage) return false;
        Release();
        lastLoadLanguage = language;
        isInstance = true;
        return true;
    }

    // Adds a row under its key; a key already present keeps its first row.
    static void add(const std::string& key, std::unique_ptr<T> record) { mapdata.emplace(key, std::move(record)); }

    // The record of a key after T::InitData(), or null.
    static const T* find(const std::string& key) {
        T::InitData();
        const auto it = mapdata.find(key);
        return it == mapdata.end() ? nullptr : it->second.get();
    }
};
