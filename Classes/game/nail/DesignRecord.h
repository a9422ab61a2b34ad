#pragma once
// The records a whole-hand submission sends, built from the design model as it stands:
//   "fingers"  {"1".."5": {"nailshapid": shape + 20501000, "nailcolor", "textureid",
//               "texturecolor": goods ids as ints, "texturesize": pattern scale}}
//   "sticks" / "jewels" {"1", "2", ...: {"itemid", "size", "rota", "posx", "posy",
//               "finger_pos"}}: one running key each, over fingers 1 to 5 in list order
//   "pro_items_map" {"1", ...: {"pos", "posx", "posy", "item_id"}}: per finger its polish,
//               its pattern (not the colour), its stickers, its jewels; positions truncated
//               toward zero, 0 for polish and pattern
// Goods ids that are not decimal numbers (and empty ones) travel as 0.
#include "engine/base/Value.h"

#include <set>
#include <string>
#include <vector>

namespace morvaxen_Nail {
class NailSceneModel;
}  // namespace morvaxen_Nail

namespace design_record {

constexpr int kShapeGoodsBase = 20501000;

struct PictureRecord {
    engine::ValueMap fingers;
    engine::ValueMap sticks;
    engine::ValueMap jewels;
};

// A goods id text as the int the server takes (0 for empty or non-numeric text).
int goodsNumber(const std::string& id);
PictureRecord pictureRecord(const morvaxen_Nail::NailSceneModel& model);
engine::ValueMap proItems(const morvaxen_Nail::NailSceneModel& model);
// Every goods id the design wears, finger by finger: polish, pattern, stickers, jewels
// (empty ids left out, duplicates kept).
std::vector<std::string> wornGoods(const morvaxen_Nail::NailSceneModel& model);
// The distinct non-empty goods ids of the design (pattern colours not counted).
std::set<std::string> distinctGoods(const morvaxen_Nail::NailSceneModel& model);

}  // namespace design_record
