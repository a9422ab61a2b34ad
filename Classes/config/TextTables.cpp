#include "config/TextTables.h"

#include "utils/StringUtils4Me.h"

void FontsTemplate::InitData() {
    static const ConfigFields<FontsTemplate> fields = {
        {"type", &FontsTemplate::type},
        {"style", &FontsTemplate::style},
        {"gray", &FontsTemplate::gray},
        {"valueFromTem", &FontsTemplate::valueFromTem},
        {"value", &FontsTemplate::value}};
    ConfigDataTemplateXml<FontsTemplate>::load("FontsTemplate", fields);
}

std::string FontsTemplate::text(const std::string& id) {
    const FontsTemplate* row = ConfigDataTemplateXml<FontsTemplate>::find(id);
    return row ? row->value : std::string();
}

std::string FontsTemplate::format(const std::string& id, std::initializer_list<TextFormat::Arg> args) {
    return TextFormat::format(text(id), args);
}

std::string FontsTemplate::resolvedValue() const {
    if (value.compare(0, 3, "fid") != 0) return value;
    std::string joined;
    for (const std::string& id : StringUtils4Me::split(value, ",")) {
        if (const FontsTemplate* row = ConfigDataTemplateXml<FontsTemplate>::find(id)) joined += row->value;
    }
    return joined;
}

void Errcode::InitData() {
    static const ConfigFields<Errcode> fields = {
        {"value", &Errcode::value}};
    ConfigDataTemplateXml<Errcode>::load("Errcode", fields);
}

const Errcode* Errcode::forError(int n) {
    size_t rows = ConfigDataTemplateXml<Errcode>::size();
    if (n < 1 || size_t(n) > rows) return nullptr;
    return ConfigDataTemplateXml<Errcode>::findLoaded(std::to_string(n));
}

void MessageTemplate::InitData() {
    static const ConfigFields<MessageTemplate> fields = {
        {"Text", &MessageTemplate::Text}};
    ConfigDataTemplateXml<MessageTemplate>::loadFor("MessageTemplate", fields, &MessageTemplate::fileForLanguage);
}

std::string MessageTemplate::fileForLanguage(const std::string& languageName) {
    for (const char* language : {"Chinese", "French", "Korean"}) {
        if (languageName == language) return std::string("configXml/MessageTemplate_") + language + ".xml";
    }
    return "configXml/MessageTemplate.xml";
}
