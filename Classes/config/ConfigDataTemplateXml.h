#pragma once
// The table caches: one static cache per record class T (a row type such as Chapter, Item,
// FontsTemplate), filled from "configXml/<T>.xml" by T::InitData() on first use, again after
// the language name changed and again after Release(). A table joins the reset registry at its
// first load; ResetRegistry::resetAll() releases it.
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
// Record classes (config/*Tables.h, config/SoundTemplate.h) are plain classes with public
// fields named and typed as their table's attributes (text, int, float, bool; lists stay
// text), `Key` first, plus `static void InitData()` and `static const ConfigTable<T>& table()`
// (the attributes the loader reads). Records are plain values and copy freely.
//
// The members named as the game's code names them (`mapdata`, `arr`, `isInstance`,
// `lastLoadLanguage`, `Release`, `convertTobool`, `Lis`) are public for the readers that walk
// a table in key order; call T::InitData() (or all()) before touching `mapdata`.
//
// The caches have no locks. Everything runs on the main thread, except that the login
// loader thread may load and read the Item table while the main thread leaves it alone.
#include "config/CellValue.h"
#include "config/ConfigLanguageSetting.h"
#include "framework/utils/GameLog.h"
#include "framework/utils/ResetRegistry.h"
#include "config/XmlTable.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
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

// What a record class's loader reads: the table's name, which names its file
// ("configXml/" + name + ".xml" unless `fileForLanguage` chooses another by the language
// name), the attributes it reads, and an optional check that sees every record once after a
// load (to warn about malformed cells).
template <class T>
class ConfigTable {
public:
    using RowCheck = void (*)(const T&);
    using FileChoice = std::string (*)(const std::string& languageName);

    ConfigTable(const char* tableName, ConfigFields<T> tableFields, RowCheck rowCheck = nullptr,
                FileChoice fileChoice = nullptr)
        : name(tableName), fields(std::move(tableFields)), check(rowCheck), fileForLanguage(fileChoice) {
        for (size_t i = 0; i < fields.size(); ++i) byName.push_back(i);
        std::sort(byName.begin(), byName.end(),
                  [this](size_t a, size_t b) { return std::strcmp(fields[a].name, fields[b].name) < 0; });
    }

    std::string fileFor(const std::string& languageName) const {
        return fileForLanguage ? fileForLanguage(languageName) : std::string("configXml/") + name + ".xml";
    }
    // The index in `fields` of an attribute name; fields.size() when the loader does not read it.
    size_t indexOf(const char* attribute) const {
        auto it = std::lower_bound(byName.begin(), byName.end(), attribute, [this](size_t index, const char* wanted) {
            return std::strcmp(fields[index].name, wanted) < 0;
        });
        return (it != byName.end() && std::strcmp(attribute, fields[*it].name) == 0) ? *it : fields.size();
    }

    const char* name;
    ConfigFields<T> fields;
    RowCheck check;
    FileChoice fileForLanguage;
    // Indices of `fields` in the byte order of their names.
    std::vector<size_t> byName;
};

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

    // The start of every load: false when the table is loaded for the current language;
    // otherwise empties it, records the language, marks it loaded and answers true.
    static bool beginLoad() {
        std::string language = ConfigLanguageSetting::instance()->getCurLanguageName();
        if (language != lastLoadLanguage) isInstance = false;
        if (isInstance) return false;
        // Once per table, on whichever thread loads it first.
        static const bool joined = (ResetRegistry::join(&mapdata, typeid(T).name(), [] { Release(); }), true);
        (void)joined;
        Release();
        isInstance = true;
        lastLoadLanguage = std::move(language);
        return true;
    }

    // The body of T::InitData(): loads the table's file unless the table is loaded for the
    // current language. True when it read the file now.
    static bool load(const ConfigTable<T>& table) {
        if (!beginLoad()) return false;
        const std::string file = table.fileFor(lastLoadLanguage);
        XmlTable::visitRows(file, [&table](const char*, const std::vector<XmlTable::Cell>& cells) {
            auto record = std::make_unique<T>();
            readRow(table, cells, *record);
            // Rows come in key order, so the end is the place of a new key.
            std::string recordKey = record->Key;
            mapdata.emplace_hint(mapdata.end(), std::move(recordKey), std::move(record));
        });
        if (table.check) {
            for (const auto& entry : mapdata) table.check(*entry.second);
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

    // Sets the record from a row's cells (which never repeat a name, see XmlTable.h). Tables
    // list their attributes in the order of the fields, so each cell is first compared with
    // the field after the last one matched.
    static void readRow(const ConfigTable<T>& table, const std::vector<XmlTable::Cell>& cells, T& record) {
        for (const XmlTable::Cell& cell : cells) {
            if (isKey(cell)) {
                record.Key = cell.value;
                break;
            }
        }
        size_t next = 0;
        for (const XmlTable::Cell& cell : cells) {
            if (isKey(cell)) continue;
            size_t index = (next < table.fields.size() && std::strcmp(cell.name, table.fields[next].name) == 0)
                               ? next
                               : table.indexOf(cell.name);
            if (index == table.fields.size()) continue;
            readField(table.name, cell.value, table.fields[index], record);
            next = index + 1;
        }
    }

    static bool isKey(const XmlTable::Cell& cell) { return std::strcmp(cell.name, "Key") == 0; }

    static void readField(const char* table, const char* value, const ConfigField<T>& field, T& record) {
        cell_value::Problem problem = cell_value::Problem::None;
        std::visit(
            [&](auto member) {
                using Value = std::decay_t<decltype(record.*member)>;
                if constexpr (std::is_same_v<Value, std::string>) {
                    record.*member = value;
                } else if constexpr (std::is_same_v<Value, int>) {
                    record.*member = cell_value::toInt(value, &problem);
                } else if constexpr (std::is_same_v<Value, float>) {
                    record.*member = cell_value::toFloat(value, &problem);
                } else {
                    record.*member = cell_value::toBool(value);
                }
            },
            field.member);
        if (problem != cell_value::Problem::None) {
            game_log::warn("ConfigDataTemplateXml::InitData", std::string(table) + " row \"" + record.Key + "\" " +
                                                              field.name + " \"" + value + "\" " +
                                                              cell_value::describe(problem) + ", read as 0");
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
