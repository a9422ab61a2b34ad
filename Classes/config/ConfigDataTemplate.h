#pragma once
// The table cache of records built in code rather than read from "configXml". It keeps its
// records and answers lookups as the XML tables' cache does (ConfigDataTemplateXml.h:
// `mapdata`, `arr`, `isInstance`, `lastLoadLanguage`, `Release`, `find`...); only the filling
// differs: T::InitData() builds the rows itself, on first use and again after the language
// name changed or after Release().
//
//   void ItemTemplate::InitData() {
//       if (!ConfigDataTemplate<ItemTemplate>::beginLoad()) return;  // built already
//       ConfigDataTemplate<ItemTemplate>::add(key, std::move(row));   // per row
//   }
#include "config/ConfigDataTemplateXml.h"

#include <memory>
#include <string>
#include <utility>

template <class T>
class ConfigDataTemplate : public ConfigDataTemplateXml<T> {
public:
    // Adds a row under its key; a key already present keeps its first row.
    static void add(const std::string& key, std::unique_ptr<T> record) {
        ConfigDataTemplateXml<T>::mapdata.emplace(key, std::move(record));
    }
};
