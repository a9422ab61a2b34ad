/*
 * Binds three row classes to their XML tables and answers text lookups on the loaded rows. Each
 * table() builds its column description once, on the first call, and InitData() passes it to the
 * shared loader, so the lookups depend on that load having run. Misses come back as an empty
 * string or null instead of an error.
 */
#include "config/TextTables.h"

#include "utils/StringUtils4Me.h"

const ConfigTable<FontsTemplate>& FontsTemplate::table() {
    static const ConfigTable<FontsTemplate> table{"FontsTemplate",
                                                  {{"type", &FontsTemplate::type},
                                                   {"style", &FontsTemplate::style},
                                                   {"gray", &FontsTemplate::gray},
                                                   {"valueFromTem", &FontsTemplate::valueFromTem},
                                                   {"value", &FontsTemplate::value}}};
    return table;
}

void FontsTemplate::InitData() { ConfigDataTemplateXml<FontsTemplate>::load(table()); }

std::string FontsTemplate::text(const std::string& id) {
    const FontsTemplate* row = ConfigDataTemplateXml<FontsTemplate>::find(id);
    return row ? row->value : std::string();
}

std::string FontsTemplate::format(const std::string& id, std::initializer_list<TextFormat::Arg> args) {
    return TextFormat::format(text(id), args);
}

std::string FontsTemplate::resolvedValue() const {
    // compare() clamps its range, so a value shorter than three characters, even an empty one,
    // simply counts as plain text.
    if (value.compare(0, 3, "fid") != 0) return value;
    std::string joined;
    for (const std::string& id : StringUtils4Me::split(value, ",")) {
        // Expansion goes one level deep: "fid_a,fid_b" with values "Go" and "!" gives "Go!", and a
        // found value that itself begins with "fid" is appended as it stands.
        if (const FontsTemplate* row = ConfigDataTemplateXml<FontsTemplate>::find(id)) joined += row->value;
    }
    return joined;
}

const ConfigTable<Errcode>& Errcode::table() {
    static const ConfigTable<Errcode> table{"Errcode", {{"value", &Errcode::value}}};
    return table;
}

void Errcode::InitData() { ConfigDataTemplateXml<Errcode>::load(table()); }

const Errcode* Errcode::forError(int n) {
    size_t rows = ConfigDataTemplateXml<Errcode>::size();
    // The sign test comes first so that the cast only sees positive numbers. The limit is the row
    // count, so keys must run from 1 without gaps: with 3 rows, 0 and 4 give null and 3 looks up
    // "3".
    if (n < 1 || size_t(n) > rows) return nullptr;
    return ConfigDataTemplateXml<Errcode>::findLoaded(std::to_string(n));
}

const ConfigTable<MessageTemplate>& MessageTemplate::table() {
    static const ConfigTable<MessageTemplate> table{
        "MessageTemplate", {{"Text", &MessageTemplate::Text}}, nullptr, &MessageTemplate::fileForLanguage};
    return table;
}

void MessageTemplate::InitData() { ConfigDataTemplateXml<MessageTemplate>::load(table()); }

std::string MessageTemplate::fileForLanguage(const std::string& languageName) {
    // The match is exact and case-sensitive; "french" gets the default file.
    for (const char* language : {"Chinese", "French", "Korean"}) {
        if (languageName == language) return std::string("configXml/MessageTemplate_") + language + ".xml";
    }
    return "configXml/MessageTemplate.xml";
}
