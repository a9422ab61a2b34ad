#pragma once
// The table of colour adjustments "game/json/hsv.json": a sheet of the UI editor's layout
// structure whose entries carry an "HSV" member {"X": hue, "Y": saturation, "Z": value}.
// The text is read once, when the object is made; every lookup parses it again.
#include "framework/layout/RapidJsonUtils.h"
#include "framework/utils/Singleton.h"

#include <string>

class HSVSingle : public Singleton<HSVSingle> {
public:
    static constexpr const char* kFile = "game/json/hsv.json";

    HSVSingle();
    // Reads the file again (empty text when it is missing).
    void initFontsCssString();
    // The first entry of that name: out = its "HSV" (RapidJsonUtils::parseJsonHSV) and true;
    // false with out unchanged when there is none or the text does not parse.
    bool getHSVConfig(const char* name, _HSVConfig& out) const;

private:
    std::string _text;
};
