#pragma once
// A prototype table of nail items built in code: polishes ("Color..."), patterns ("Patte..."),
// polish colours given as hue, saturation and lightness ("Pcolo...") and stickers
// ("Stick..."). HSLSprite reads its values from it; the game's item catalogue comes from the
// XML tables and is unrelated.
#include "config/ConfigDataTemplate.h"

#include <string>

class ItemTemplate {
public:
    std::string id;
    int number = 0;              // 0 in every row
    int kind = 0;                // 0, or 2 to 4 for patterns
    std::string patternPicture;  // the pattern's nail picture, else empty
    std::string picture;         // the polish, icon or sticker picture
    float firstValue = 0;
    float secondValue = 0;
    std::string hsl;  // "hue,saturation,lightness" for the Pcolo rows, else empty

    // Builds the 31 rows unless they are built for the current language.
    static void InitData();
};
