/*
 * Fills a shared table with hard-coded rows, which other code then finds by id. InitData asks the
 * table whether a load is due, then builds each group in a loop; addRow creates a row and moves it
 * into the table, and numbered forms the ids and picture paths.
 */
#include "kit/ItemTemplate.h"

#include "framework/utils/ZQUtils.h"

#include <memory>
#include <utility>

namespace {

using Table = ConfigDataTemplate<ItemTemplate>;

// The id is both the table's key and a field of the row, so a row that was found can still name
// itself. The table takes ownership of the row.
void addRow(const std::string& id, int kind, const std::string& patternPicture, const std::string& picture,
            float firstValue, float secondValue, const std::string& hsl = "") {
    auto row = std::make_unique<ItemTemplate>();
    row->id = id;
    row->kind = kind;
    row->patternPicture = patternPicture;
    row->picture = picture;
    row->firstValue = firstValue;
    row->secondValue = secondValue;
    row->hsl = hsl;
    Table::add(id, std::move(row));
}

// prefix + number in three digits + suffix.
std::string numbered(const char* prefix, int number, const char* suffix = "") {
    return ZQUtils::stringAddInt(prefix, number, 3) + suffix;
}

}  // namespace

void ItemTemplate::InitData() {
    if (!Table::beginLoad()) return;
    for (int i = 1; i <= 6; ++i) {
        addRow(numbered("Color", i), 0, "", numbered("game/nail/nailpolish/pure/pure", i, ".png"), 0.6f, 0.6f);
    }
    // The ids carry on from the first group while the pictures start again: i = 1 gives Color007
    // with texture001.png.
    for (int i = 1; i <= 6; ++i) {
        addRow(numbered("Color", i + 6), 0, "", numbered("game/nail/nailpolish/texture/texture", i, ".png"), 0.6f,
               0.6f);
    }
    addRow("Patte001", 0, "", "game/ui/item/item_cancel.png", 1.0f, 3.0f);
    addRow("Patte002", 2, "game/nail/pattern/pattern001.png", "game/icon/pattern/icon_pattern001.png", 1.0f, 1.8f);
    // Ids run one ahead of the pictures, because Patte001 is the cancel entry: i = 2 gives
    // Patte003 with pattern002.png. Pictures 2 to 4 get kind 3 and second value 3, pictures 5 and
    // 6 kind 4 and 260.
    for (int i = 2; i <= 6; ++i) {
        const int kind = i <= 4 ? 3 : 4;
        addRow(numbered("Patte", i + 1), kind, numbered("game/nail/pattern/pattern", i, ".png"),
               numbered("game/icon/pattern/icon_pattern", i, ".png"), 1.0f, kind == 3 ? 3.0f : 260.0f);
    }
    // One text per row, in row order; the loop below reads index i - 1, so its bound and this list
    // must change together.
    static const char* const kColours[] = {"101,50,0", "250,160,0", "20,200,0", "80,190,0", "70,180,0", "210,180,0"};
    for (int i = 1; i <= 6; ++i) {
        addRow(numbered("Pcolo", i), 0, "", numbered("game/nail/nailpolish/pure/pure", i, ".png"), 0.6f, 0.6f,
               kColours[i - 1]);
    }
    for (int i = 1; i <= 6; ++i) {
        addRow(numbered("Stick", i), 0, "", numbered("game/nail/chartlet/chartlet", i, ".png"), 0.3f, 0.0f);
    }
}
