#pragma once
// The text tables: FontsTemplate (player-visible texts and their label styles by text id),
// Errcode (the message of each numbered game error) and MessageTemplate (captions of the
// info and snapshot dialogs; the one table whose file depends on the language).
#include "config/ConfigDataTemplateXml.h"
#include "utils/TextFormat.h"

#include <initializer_list>
#include <string>

// "configXml/FontsTemplate.xml": one row per text id ("fid_...").
class FontsTemplate {
public:
    std::string Key;
    int type = 0;
    std::string style;
    std::string gray;
    bool valueFromTem = false;
    std::string value;

    static void InitData();
    static const ConfigTable<FontsTemplate>& table();

    // The "value" of a text id, "" for an id the table lacks.
    static std::string text(const std::string& id);
    // The "value" of a text id used as a template: its placeholders filled safely
    // (utils/TextFormat.h). "" for an id the table lacks.
    static std::string format(const std::string& id, std::initializer_list<TextFormat::Arg> args);

    // What a layout label carrying this row shows: the value, or, when the value itself
    // begins with "fid", the values of the ","-separated ids it lists that exist, joined
    // without separator.
    std::string resolvedValue() const;
};

// "configXml/Errcode.xml": one row per game error number, "1" upward.
class Errcode {
public:
    std::string Key;
    std::string value;

    static void InitData();
    static const ConfigTable<Errcode>& table();

    // The row of error n when 1 <= n <= the number of rows; null otherwise.
    static const Errcode* forError(int n);
};

// "configXml/MessageTemplate.xml", or its "_Chinese", "_French" or "_Korean" copy for those
// language names. Keys are "group:name" caption ids such as "info:rate_us".
class MessageTemplate {
public:
    std::string Key;
    std::string Text;

    static void InitData();
    static const ConfigTable<MessageTemplate>& table();

    // The caption file for a language name.
    static std::string fileForLanguage(const std::string& languageName);
};
