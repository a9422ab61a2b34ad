/*
 * Keeps the sheet's text as a string and builds a fresh document for each lookup, copying the
 * numbers out before that document dies.
 */
#include "framework/layout/HSVSingle.h"

HSVSingle::HSVSingle() { initFontsCssString(); }

void HSVSingle::initFontsCssString() { _text = RapidJsonUtils::readSheetText(kFile); }

bool HSVSingle::getHSVConfig(const char* name, _HSVConfig& out) const {
    rapidjson::Document document;
    const rapidjson::Value* entry = RapidJsonUtils::parseSheetEntry(_text, name, document);
    if (!entry) return false;
    out = RapidJsonUtils::parseJsonHSV(*entry, "HSV");
    return true;
}
