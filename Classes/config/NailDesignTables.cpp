/*
 * Binds the nail design tables to their classes and answers questions about designs and goods:
 * what a picture puts on each finger, how a pattern is moved or scaled, what a goods scores and
 * whether it meets a condition. Rows refer to each other by key text, which is resolved on each
 * call. A whole picture leads to its finger rows, and these give decorations and a list of goods
 * ids. Such ids are then looked up among the goods properties, which the scores and the conditions
 * read. A lookup that finds no row yields null, zero, false or a default colour.
 */
#include "config/NailDesignTables.h"

#include "config/ConfigLists.h"
#include "config/GoodsTables.h"
#include "framework/utils/GameLog.h"
#include "utils/TextFormat.h"

#include <algorithm>
#include <set>

namespace {

// Keeps the order of first appearance, which a set would lose, and drops empty ids so that unset
// cells add nothing.
void addOnce(std::vector<std::string>& list, const std::string& id) {
    if (!id.empty() && std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
}

// The decorations of five parallel lists; none when their lengths differ.
std::vector<NailDecoration> decorations(const std::string& ids, const std::string& sizes, const std::string& rotations,
                                        const std::string& xs, const std::string& ys) {
    std::vector<std::string> idList = config_lists::entries(ids);
    std::vector<float> sizeList = config_lists::floatEntries(sizes);
    std::vector<float> rotationList = config_lists::floatEntries(rotations);
    std::vector<float> xList = config_lists::floatEntries(xs);
    std::vector<float> yList = config_lists::floatEntries(ys);
    size_t n = idList.size();
    // Entry i of every list describes the same decoration, so one missing value would shift the
    // rest onto the wrong ids. Three ids with two sizes therefore give no decorations at all.
    if (sizeList.size() != n || rotationList.size() != n || xList.size() != n || yList.size() != n) return {};
    std::vector<NailDecoration> out;
    for (size_t i = 0; i < n; ++i) out.push_back({idList[i], sizeList[i], rotationList[i], xList[i], yList[i]});
    return out;
}

// Counts the entries as text, without converting them to numbers.
size_t listLength(const std::string& cell) { return config_lists::entries(cell).size(); }

// Every cell is compared with the first one, which is read unconditionally, so the list must not
// be empty.
bool sameLengths(std::initializer_list<const std::string*> cells) {
    size_t n = listLength(**cells.begin());
    return std::all_of(cells.begin(), cells.end(), [n](const std::string* cell) { return listLength(*cell) == n; });
}

}  // namespace

const ConfigTable<PictureAll>& PictureAll::table() {
    static const ConfigTable<PictureAll> table{"PictureAll",
                                               {{"skin", &PictureAll::skin},
                                                {"finger1", &PictureAll::finger1},
                                                {"finger2", &PictureAll::finger2},
                                                {"finger3", &PictureAll::finger3},
                                                {"finger4", &PictureAll::finger4},
                                                {"finger5", &PictureAll::finger5}}};
    return table;
}

void PictureAll::InitData() { ConfigDataTemplateXml<PictureAll>::load(table()); }

std::array<std::string, 5> PictureAll::fingerKeys() const { return {finger1, finger2, finger3, finger4, finger5}; }

std::array<const PictureSingle*, 5> PictureAll::fingers() const {
    std::array<const PictureSingle*, 5> out{};
    std::array<std::string, 5> keys = fingerKeys();
    // The position is kept: out[0] belongs to finger1, and a key without a row leaves null in its
    // place, so callers must test each pointer.
    for (size_t i = 0; i < keys.size(); ++i) out[i] = ConfigDataTemplateXml<PictureSingle>::find(keys[i]);
    return out;
}

// Merges the goods of the fingers in finger order. If finger1 uses A and B and finger2 uses B and
// C, the result is A, B, C.
std::vector<std::string> PictureAll::goods() const {
    std::vector<std::string> list;
    for (const PictureSingle* finger : fingers()) {
        if (!finger) continue;
        for (const std::string& id : finger->goods()) addOnce(list, id);
    }
    return list;
}

const ConfigTable<PictureSingle>& PictureSingle::table() {
    static const ConfigTable<PictureSingle> table{"PictureSingle",
                                                  {{"fingerPos", &PictureSingle::fingerPos},
                                                   {"nailShapeId", &PictureSingle::nailShapeId},
                                                   {"nailColorId", &PictureSingle::nailColorId},
                                                   {"textureId", &PictureSingle::textureId},
                                                   {"textureColor", &PictureSingle::textureColor},
                                                   {"textureSize", &PictureSingle::textureSize},
                                                   {"stickers", &PictureSingle::stickers},
                                                   {"stiSizes", &PictureSingle::stiSizes},
                                                   {"stiRots", &PictureSingle::stiRots},
                                                   {"stiPosXs", &PictureSingle::stiPosXs},
                                                   {"stiPosYs", &PictureSingle::stiPosYs},
                                                   {"jewelrys", &PictureSingle::jewelrys},
                                                   {"jewSizes", &PictureSingle::jewSizes},
                                                   {"jewRots", &PictureSingle::jewRots},
                                                   {"jewPosXs", &PictureSingle::jewPosXs},
                                                   {"jewPosYs", &PictureSingle::jewPosYs}},
                                                  &PictureSingle::checkRow};
    return table;
}

void PictureSingle::InitData() { ConfigDataTemplateXml<PictureSingle>::load(table()); }

std::vector<NailDecoration> PictureSingle::stickerList() const {
    return decorations(stickers, stiSizes, stiRots, stiPosXs, stiPosYs);
}

std::vector<NailDecoration> PictureSingle::jewelList() const {
    return decorations(jewelrys, jewSizes, jewRots, jewPosXs, jewPosYs);
}

// Lists colour, texture, texture colour, stickers and jewels in that order, each id once. The ids
// come straight from the cells, so they do not depend on the length check made for decorations;
// the nail shape is not included.
std::vector<std::string> PictureSingle::goods() const {
    std::vector<std::string> list;
    addOnce(list, nailColorId);
    addOnce(list, textureId);
    addOnce(list, textureColor);
    for (const std::string& id : config_lists::entries(stickers)) addOnce(list, id);
    for (const std::string& id : config_lists::entries(jewelrys)) addOnce(list, id);
    return list;
}

// Only warns and leaves the row as it is. Stickers and jewels are tested apart, because a mismatch
// in one group does not remove the decorations of the other.
void PictureSingle::checkRow(const PictureSingle& row) {
    if (!sameLengths({&row.stickers, &row.stiSizes, &row.stiRots, &row.stiPosXs, &row.stiPosYs})) {
        game_log::warn("PictureSingle::InitData", "row \"" + row.Key + "\": sticker lists differ in length; no stickers");
    }
    if (!sameLengths({&row.jewelrys, &row.jewSizes, &row.jewRots, &row.jewPosXs, &row.jewPosYs})) {
        game_log::warn("PictureSingle::InitData", "row \"" + row.Key + "\": jewel lists differ in length; no jewels");
    }
}

const ConfigTable<PatternTemplate>& PatternTemplate::table() {
    static const ConfigTable<PatternTemplate> table{"PatternTemplate",
                                                    {{"IsMove", &PatternTemplate::IsMove},
                                                     {"IsScale4X", &PatternTemplate::IsScale4X},
                                                     {"IsScale4Y", &PatternTemplate::IsScale4Y},
                                                     {"IsMove4Y", &PatternTemplate::IsMove4Y},
                                                     {"IsMove4X", &PatternTemplate::IsMove4X},
                                                     {"MaxScale", &PatternTemplate::MaxScale},
                                                     {"MinScale", &PatternTemplate::MinScale},
                                                     {"MaxMove", &PatternTemplate::MaxMove},
                                                     {"MinMove", &PatternTemplate::MinMove}}};
    return table;
}

void PatternTemplate::InitData() { ConfigDataTemplateXml<PatternTemplate>::load(table()); }

// Turns the slider position p into a move or a scale, depending on IsMove, and touches only the
// axes whose flag is 1. p is not clamped here; 0 to 1 covers the range between the two limits.
void PatternTemplate::apply(float p, PatternPlacement& placement) const {
    if (IsMove == 1) {
        // MinMove is a distance in the negative direction, hence the sum. With x 100, MinMove 20
        // and MaxMove 30, p 0 gives 80, p 0.5 gives 105 and p 1 gives 130. The move is relative to
        // the placement passed in, so repeated calls on the same placement add up; start from the
        // unmoved one each time.
        float span = MaxMove + MinMove;
        if (IsMove4X == 1) placement.x = placement.x - MinMove + p * span;
        if (IsMove4Y == 1) placement.y = placement.y - MinMove + p * span;
        // A moving template never scales, whatever its scale flags say.
        return;
    }
    // Unlike the move, the scale replaces the old value, so repeating a call changes nothing. With
    // MinScale 0.5 and MaxScale 1.5, p 0.25 gives 0.75.
    float span = MaxScale - MinScale;
    if (IsScale4X == 1) placement.scaleX = MinScale + p * span;
    if (IsScale4Y == 1) placement.scaleY = MinScale + p * span;
}

const ConfigTable<Property>& Property::table() {
    static const ConfigTable<Property> table{"Property",
                                             {{"name", &Property::name},
                                              {"starLevel", &Property::starLevel},
                                              {"style", &Property::style},
                                              {"styleNum", &Property::styleNum},
                                              {"styleName", &Property::styleName},
                                              {"tags", &Property::tags},
                                              {"tagsCoe", &Property::tagsCoe},
                                              {"itemPicScore", &Property::itemPicScore},
                                              {"material", &Property::material},
                                              {"patternType", &Property::patternType},
                                              {"colour", &Property::colour},
                                              {"shape", &Property::shape},
                                              {"side", &Property::side}}};
    return table;
}

void Property::InitData() { ConfigDataTemplateXml<Property>::load(table()); }

// A goods' own row comes first. Only a drawing without one borrows the row of the goods it makes:
// its id is also the recipe's key, and the recipe's itemId names the made goods. Null means that
// neither way led to a row.
const Property* Property::ofGoods(const std::string& goodsId) {
    if (const Property* own = ConfigDataTemplateXml<Property>::find(goodsId)) return own;
    const Item* item = ConfigDataTemplateXml<Item>::find(goodsId);
    if (!item || item->type != Item::kDrawing) return nullptr;
    const ItemMake* recipe = ConfigDataTemplateXml<ItemMake>::find(goodsId);
    return recipe ? ConfigDataTemplateXml<Property>::find(recipe->itemId) : nullptr;
}

std::vector<std::string> Property::styles() const { return config_lists::entries(style); }

// The styleName column is read as integers here, while the names themselves come from the style
// column.
std::vector<int> Property::styleLevels() const { return config_lists::intEntries(styleName); }

// Names and scores are matched by position. With styles A and B and scores 10 and 25, B gives 25;
// a style that is absent or has no score at its position gives 0.
int Property::styleScore(const std::string& styleNameWanted) const {
    std::vector<std::string> names = styles();
    std::vector<int> scores = config_lists::intEntries(styleNum);
    for (size_t i = 0; i < names.size() && i < scores.size(); ++i) {
        if (names[i] == styleNameWanted) return scores[i];
    }
    return 0;
}

// Reads the goods' own row only, without the detour through the recipe that ofGoods makes for
// drawings.
int Property::styleScoreOf(const std::string& goodsId, const std::string& styleNameWanted) {
    const Property* row = ConfigDataTemplateXml<Property>::find(goodsId);
    return row ? row->styleScore(styleNameWanted) : 0;
}

// The set makes repeated goods count once: if a and b both carry the tag, the list a, b, a gives
// 2. The whole tags cell must equal the tag.
int Property::tagScore(const std::vector<std::string>& goods, const std::string& tag) {
    std::set<std::string> counted;
    for (const std::string& id : goods) {
        const Property* row = ConfigDataTemplateXml<Property>::find(id);
        if (row && row->tags == tag) counted.insert(id);
    }
    return int(counted.size());
}

// The stars count only while the goods has never been worn; afterwards, or without a row, the
// result is 0.
int Property::unwornStars(const std::string& goodsId, bool everWorn) {
    const Property* row = ConfigDataTemplateXml<Property>::find(goodsId);
    return (row && !everWorn) ? row->starLevel : 0;
}

const ConfigTable<Condition>& Condition::table() {
    static const ConfigTable<Condition> table{"Condition",
                                              {{"limitInfo", &Condition::limitInfo},
                                               {"itemType", &Condition::itemType},
                                               {"material", &Condition::material},
                                               {"shape", &Condition::shape},
                                               {"patternType", &Condition::patternType},
                                               {"colour", &Condition::colour},
                                               {"num", &Condition::num},
                                               {"tags", &Condition::tags},
                                               {"style", &Condition::style}}};
    return table;
}

void Condition::InitData() { ConfigDataTemplateXml<Condition>::load(table()); }

// All columns that are filled in must hold together, and an empty column asks for nothing. The
// kind is tested against the Item row, the rest against the goods' own Property row.
bool Condition::isMetBy(const std::string& goodsId) const {
    if (goodsId.empty()) return false;
    if (!itemType.empty()) {
        const Item* item = ConfigDataTemplateXml<Item>::find(goodsId);
        // The cell may name several kinds, since the goods' kind number only has to occur in its
        // text.
        if (!item || itemType.find(std::to_string(item->type)) == std::string::npos) return false;
    }
    bool needsProperty = !material.empty() || !shape.empty() || !patternType.empty() || !tags.empty() ||
                         !style.empty() || !colour.empty();
    // Leaving here lets a goods without a Property row meet a condition that asks only for a kind,
    // or for nothing.
    if (!needsProperty) return true;
    const Property* property = ConfigDataTemplateXml<Property>::find(goodsId);
    if (!property) return false;
    auto equalOrUnset = [](const std::string& wanted, const std::string& actual) {
        return wanted.empty() || wanted == actual;
    };
    if (!equalOrUnset(material, property->material) || !equalOrUnset(shape, property->shape) ||
        !equalOrUnset(patternType, property->patternType) || !equalOrUnset(tags, property->tags)) {
        return false;
    }
    // A goods can have several styles in one cell, so the wanted text is searched for within it
    // rather than compared with the whole.
    if (!style.empty() && property->style.find(style) == std::string::npos) return false;
    // Each wanted colour must occur in the goods' colour cell, in any order; a goods with only one
    // of two wanted colours fails. An empty cell adds no demand.
    for (const std::string& wanted : config_lists::entries(colour)) {
        if (property->colour.find(wanted) == std::string::npos) return false;
    }
    return true;
}

// Counts different goods, not uses: the same polish on five fingers adds 1.
int Condition::countMet(const std::vector<std::string>& goods) const {
    std::set<std::string> met;
    for (const std::string& id : goods) {
        if (isMetBy(id)) met.insert(id);
    }
    return int(met.size());
}

// With limitInfo "Red", 2 counted and num 3 the text is "Red(2/3)". The count is shown as given,
// so it may exceed num.
std::string Condition::progressText(int counted) const {
    return TextFormat::format("%s(%d/%d)", {limitInfo, counted, num});
}

const ConfigTable<AttributeColor>& AttributeColor::table() {
    static const ConfigTable<AttributeColor> table{
        "AttributeColor", {{"r", &AttributeColor::r}, {"g", &AttributeColor::g}, {"b", &AttributeColor::b}}};
    return table;
}

void AttributeColor::InitData() { ConfigDataTemplateXml<AttributeColor>::load(table()); }

// The style is the row's key; an unknown style gives opaque black.
engine::Color4B AttributeColor::colorOf(const std::string& style) {
    const AttributeColor* row = ConfigDataTemplateXml<AttributeColor>::find(style);
    if (!row) return engine::Color4B(0, 0, 0, 255);
    // Clamping has to come before the cast, because uint8_t wraps: 300 would become 44 instead of
    // 255.
    auto channel = [](int v) { return uint8_t(std::clamp(v, 0, 255)); };
    return engine::Color4B(channel(row->r), channel(row->g), channel(row->b), 255);
}
