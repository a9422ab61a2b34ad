/*
 * Keeps the sheet as text and parses it at each lookup, writing the result only when the named
 * entry is found.
 */
#include "framework/HSVSingle.h"

HSVSingle::HSVSingle() { initFontsCssString(); }

void HSVSingle::initFontsCssString() { _text = RapidJsonUtils::readSheetText(kFile); }

bool HSVSingle::getHSVConfig(const char* name, _HSVConfig& out) const {
    rapidjson::Document document;
    if (!RapidJsonUtils::parseSheet(_text, document)) return false;
    // The entry points into document, so it must be read before this function returns.
    const rapidjson::Value* entry = RapidJsonUtils::findSheetEntry(document, name);
    if (!entry) return false;
    out = RapidJsonUtils::parseJsonHSV(*entry, "HSV");
    return true;
}
