/*
 * Turns the design model into the maps and lists a submission needs, without changing the model.
 * pictureRecord, proItems and wornGoods walk the fingers in the same order but each applies its
 * own filter for empty ids, while distinctGoods is derived from wornGoods. Ids stay text inside
 * the model and pass through goodsNumber just where a map needs an int.
 */
#include "game/nail/DesignRecord.h"

#include "framework/sprite/ZQSprite.h"
#include "game/nail/NailSceneModel.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace design_record {

namespace {

using engine::Value;
using engine::ValueMap;

// The sprite must not be null. Its goods id is kept in its user string, and its position goes out
// here with the fraction intact, unlike in proItems.
ValueMap decoration(ZQSprite* sprite, int fingerPos) {
    return ValueMap{{"itemid", Value(goodsNumber(sprite->getUserString()))},
                    {"size", Value(sprite->getScale())},
                    {"rota", Value(sprite->getRotation())},
                    {"posx", Value(sprite->getPositionX())},
                    {"posy", Value(sprite->getPositionY())},
                    {"finger_pos", Value(fingerPos)}};
}

// A position truncated toward zero, held to the int range.
int truncated(float v) {
    // NaN is the one value unequal to itself. It and out-of-range values must be caught before the
    // cast, whose result would be undefined for them; -3.7 becomes -3.
    if (!(v == v)) return 0;
    // INT_MAX has no exact float and rounds up to 2147483648, so the comparison has to include
    // equality.
    if (v >= static_cast<float>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<float>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}

}  // namespace

int goodsNumber(const std::string& id) {
    if (id.empty()) return 0;
    // strtoll alone would accept leading blanks, a sign or trailing text. Here "12a" and "-5" give
    // 0, while "0012" gives 12.
    for (char c : id) {
        if (c < '0' || c > '9') return 0;
    }
    // strtoll sets errno on overflow but does not clear it on success, so an old error would
    // otherwise reject a good number. "3000000000" fits a long long but exceeds INT_MAX and gives
    // 0.
    errno = 0;
    const long long n = std::strtoll(id.c_str(), nullptr, 10);
    if (errno != 0 || n > INT_MAX) return 0;
    return static_cast<int>(n);
}

PictureRecord pictureRecord(const morvaxen_Nail::NailSceneModel& model) {
    PictureRecord record;
    // Both counters live outside the finger loop: with two stickers on finger 1, the first one on
    // finger 2 gets key "3". They advance for present sprites only, so a null entry leaves no gap.
    int stick = 0;
    int jewel = 0;
    for (int n = 0; n < morvaxen_Nail::kFingerCount; ++n) {
        const int pos = n + 1;
        const morvaxen_Nail::NailPattern& pattern = model.getNailPatternArr()[n];
        // All five entries are written even for a bare finger, whose ids are then 0. The shape is
        // one value for the whole hand, repeated in each.
        record.fingers[std::to_string(pos)] =
            Value(ValueMap{{"nailshapid", Value(model.getNailShape() + kShapeGoodsBase)},
                           {"nailcolor", Value(goodsNumber(model.getNailPolishArr()[n]))},
                           {"textureid", Value(goodsNumber(pattern.patternId))},
                           {"texturecolor", Value(goodsNumber(pattern.colorId))},
                           {"texturesize", Value(pattern.scale)}});
        for (const auto& sprite : model.getStickersArr()[n]) {
            if (sprite) record.sticks[std::to_string(++stick)] = Value(decoration(sprite.get(), pos));
        }
        for (const auto& sprite : model.getJewelrysArr()[n]) {
            if (sprite) record.jewels[std::to_string(++jewel)] = Value(decoration(sprite.get(), pos));
        }
    }
    return record;
}

ValueMap proItems(const morvaxen_Nail::NailSceneModel& model) {
    ValueMap items;
    // One key runs over all kinds of goods: polish and one sticker on finger 1 take "1" and "2",
    // and the next finger continues at "3".
    int key = 0;
    auto add = [&](int pos, int x, int y, const std::string& id) {
        items[std::to_string(++key)] = Value(ValueMap{
            {"pos", Value(pos)}, {"posx", Value(x)}, {"posy", Value(y)}, {"item_id", Value(goodsNumber(id))}});
    };
    for (int n = 0; n < morvaxen_Nail::kFingerCount; ++n) {
        const int pos = n + 1;
        // The test is for empty text, not for a number: a non-numeric id still gets an entry, with
        // item_id 0.
        if (!model.getNailPolishArr()[n].empty()) add(pos, 0, 0, model.getNailPolishArr()[n]);
        if (!model.getNailPatternArr()[n].patternId.empty()) add(pos, 0, 0, model.getNailPatternArr()[n].patternId);
        for (const auto* list : {&model.getStickersArr()[n], &model.getJewelrysArr()[n]}) {
            for (const auto& sprite : *list) {
                if (!sprite) continue;
                add(pos, truncated(sprite->getPositionX()), truncated(sprite->getPositionY()), sprite->getUserString());
            }
        }
    }
    return items;
}

std::vector<std::string> wornGoods(const morvaxen_Nail::NailSceneModel& model) {
    std::vector<std::string> ids;
    auto add = [&ids](const std::string& id) {
        if (!id.empty()) ids.push_back(id);
    };
    for (int n = 0; n < morvaxen_Nail::kFingerCount; ++n) {
        add(model.getNailPolishArr()[n]);
        add(model.getNailPatternArr()[n].patternId);
        for (const auto& sprite : model.getStickersArr()[n]) {
            if (sprite) add(sprite->getUserString());
        }
        for (const auto& sprite : model.getJewelrysArr()[n]) {
            if (sprite) add(sprite->getUserString());
        }
    }
    return ids;
}

// The same goods on two fingers count once here but twice in wornGoods.
std::set<std::string> distinctGoods(const morvaxen_Nail::NailSceneModel& model) {
    const std::vector<std::string> ids = wornGoods(model);
    return std::set<std::string>(ids.begin(), ids.end());
}

}  // namespace design_record
