#pragma once
// The table caches: one static cache per record class T (a row type such as Chapter, Item,
// FontsTemplate), filled from "configXml/<T>.xml" by T::InitData() on first use, again after
// the language name changed and again after Release().
//
// Looking records up
//
//   const Item* item = ConfigDataTemplateXml<Item>::find("1001");   // InitData() included
//   if (item) icon = item->icon;
//
// A record pointer is borrowed from the cache and stays valid only until that table is next
// released, which happens on a language change (at the next InitData() of the table) and
// after a hot update. Use it at once. To keep a record for longer, hold either
//   - a copy:           std::optional<Item> kept = ConfigDataTemplateXml<Item>::copy("1001");
//   - or its key:       ConfigRef<Item> ref("1001"); ... if (ref) use(ref->icon);
// ConfigRef looks the record up again whenever the table was reloaded, so it never dangles.
//
// The members named as the game's code names them (`mapdata`, `arr`, `isInstance`,
// `lastLoadLanguage`, `Release`, `convertTobool`, `Lis`) are public for the readers that walk
// a table in key order; call T::InitData() (or all()) before touching `mapdata`.
//
// The caches have no locks. Everything runs on the main thread, except that the login
// loader thread may load and read the Item table while the main thread leaves it alone.
#include "config/CellValue.h"
#include "config/ConfigLanguageSetting.h"
#include "config/ConfigLog.h"
#include "config/XmlTable.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// One attribute a loader reads: its name and the record field it goes to. The field's type
// gives the conversion: text as written, int, float or bool by the cell rules.
template <class T>
struct ConfigField {
    using Member = std::variant<std::string T::*, int T::*, float T::*, bool T::*>;
    const char* name;
    Member member;
};

template <class T>
using ConfigFields = std::vector<ConfigField<T>>;

template <class T>
class ConfigDataTemplateXml {
public:
    using Map = std::map<std::string, std::unique_ptr<T>>;

    // Key to record, in ascending byte order of the keys; the cache owns the records.
    inline static Map mapdata;
    // The result of the last Lis(); not owned.
    inline static std::vector<T*> arr;
    // True from the start of a load until the next Release().
    inline static bool isInstance = false;
    // The language name the table was last loaded for.
    inline static std::string lastLoadLanguage;

    // Deletes every record and marks the table not loaded; the next InitData() reads the
    // file again. Every pointer taken from this table dangles afterwards.
    static void Release() {
        if (!mapdata.empty()) {
            mapdata.clear();
            arr.clear();
        }
        isInstance = false;
        ++s_generation;
    }

    static bool convertTobool(const std::string& text) { return cell_value::toBool(text); }

    // The records whose key lies in a key group, in key order: "Common" (or "Common:")
    // matches the key "Common" and every key that begins with "Common:".
    static std::vector<T*> Lis(std::string group) {
        T::InitData();
        arr.clear();
        if (group.empty() || group.back() != ':') group += ':';
        for (auto& entry : mapdata) {
            if (keyInGroup(entry.first, group)) arr.push_back(entry.second.get());
        }
        return arr;
    }

    // The record of a key after T::InitData(), or null; adds no entry. Borrowed: see above.
    static const T* find(const std::string& key) {
        T::InitData();
        return findLoaded(key);
    }
    // A copy of the record of a key, to keep as long as wanted.
    static std::optional<T> copy(const std::string& key) {
        const T* record = find(key);
        return record ? std::optional<T>(*record) : std::nullopt;
    }
    static bool contains(const std::string& key) { return find(key) != nullptr; }
    // All records in key order, after T::InitData().
    static const Map& all() {
        T::InitData();
        return mapdata;
    }
    static size_t size() { return all().size(); }

    // Changes whenever the records are deleted; ConfigRef compares it.
    static unsigned generation() { return s_generation; }
    // The lookup without InitData(), for callers that just ran it.
    static const T* findLoaded(const std::string& key) {
        auto it = mapdata.find(key);
        return it == mapdata.end() ? nullptr : it->second.get();
    }

    using RowCheck = void (*)(const T&);

    // The body of T::InitData(): loads "configXml/<table>.xml" unless the table is loaded
    // for the current language. `check`, when given, sees every record once after a load
    // (to warn about malformed cells). True when it read the file now.
    static bool load(const char* table, const ConfigFields<T>& fields, RowCheck check = nullptr) {
        return loadFor(
            table, fields, [table](const std::string&) { return std::string("configXml/") + table + ".xml"; }, check);
    }
    // As load(), with the file chosen by the language name.
    static bool loadFor(const char* table, const ConfigFields<T>& fields,
                        const std::function<std::string(const std::string&)>& fileForLanguage,
                        RowCheck check = nullptr) {
        std::string language = ConfigLanguageSetting::instance()->getCurLanguageName();
        if (language != lastLoadLanguage) isInstance = false;
        if (isInstance) return false;
        Release();
        isInstance = true;
        lastLoadLanguage = language;
        XmlTable xml;
        xml.parse(fileForLanguage(language));
        for (const auto& row : xml.queryAttributes()) {
            auto record = std::make_unique<T>();
            record->Key = row.second->convertToString("Key");
            for (const ConfigField<T>& field : fields) readField(table, *row.second, field, *record);
            std::string key = record->Key;
            mapdata.emplace(std::move(key), std::move(record));
        }
        if (check) {
            for (const auto& entry : mapdata) check(*entry.second);
        }
        return true;
    }

private:
    // Whether key + ":" begins with the group, which ends with ":".
    static bool keyInGroup(const std::string& key, const std::string& group) {
        size_t stem = group.size() - 1;
        if (key.size() < stem || key.compare(0, stem, group, 0, stem) != 0) return false;
        return key.size() == stem || key[stem] == ':';
    }

    static void readField(const char* table, const XmlTableAttributes& row, const ConfigField<T>& field, T& record) {
        const std::string* value = row.find(field.name);
        if (!value) return;
        cell_value::Problem problem = cell_value::Problem::None;
        std::visit(
            [&](auto member) {
                using Value = std::decay_t<decltype(record.*member)>;
                if constexpr (std::is_same_v<Value, std::string>) {
                    record.*member = *value;
                } else if constexpr (std::is_same_v<Value, int>) {
                    record.*member = cell_value::toInt(*value, &problem);
                } else if constexpr (std::is_same_v<Value, float>) {
                    record.*member = cell_value::toFloat(*value, &problem);
                } else {
                    record.*member = cell_value::toBool(*value);
                }
            },
            field.member);
        if (problem != cell_value::Problem::None) {
            configWarn("ConfigDataTemplateXml::InitData", std::string(table) + " row \"" + record.Key + "\" " + field.name +
                                                              " \"" + *value + "\" " + cell_value::describe(problem) +
                                                              ", read as 0");
        }
    }

    inline static unsigned s_generation = 1;
};

// A record held by its key. It looks the record up again after the table was released or
// reloaded, so it never points at a deleted record. Cheap to copy; test it before use.
template <class T>
class ConfigRef {
public:
    using Cache = ConfigDataTemplateXml<T>;

    ConfigRef() = default;
    explicit ConfigRef(std::string key) : _key(std::move(key)) {}

    const std::string& key() const { return _key; }
    // The record now (T::InitData() included), or null when the table has no such key.
    const T* get() const {
        T::InitData();
        if (_generation != Cache::generation()) {
            _record = Cache::findLoaded(_key);
            _generation = Cache::generation();
        }
        return _record;
    }
    const T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    std::string _key;
    mutable const T* _record = nullptr;
    mutable unsigned _generation = 0;
};
