#pragma once
// The nail design tables: stored whole-hand designs (PictureAll) made of one-finger designs
// (PictureSingle), how the pattern slider moves or scales a pattern (PatternTemplate), the
// style, tag and score properties of design goods (Property), the requirements a theme
// stage or a contest sets on a design's goods (Condition) and a colour per style
// (AttributeColor).
#include "config/ConfigDataTemplateXml.h"
#include "engine/base/Types.h"

#include <array>
#include <string>
#include <vector>

class PictureSingle;

// "configXml/PictureAll.xml": one row per whole-hand design; the key is also the goods id
// of the design goods (type 14).
class PictureAll {
public:
    std::string Key;
    int skin = 0;
    std::string finger1;
    std::string finger2;
    std::string finger3;
    std::string finger4;
    std::string finger5;

    static void InitData();
    static const ConfigTable<PictureAll>& table();

    // The PictureSingle keys of the five fingers, index 0 to 4.
    std::array<std::string, 5> fingerKeys() const;
    // The finger designs; null for a finger whose key has no row. Borrowed records.
    std::array<const PictureSingle*, 5> fingers() const;
    // The distinct goods of the whole design, in finger order (see PictureSingle::goods()).
    std::vector<std::string> goods() const;
};

// A sticker or jewel of a stored finger design.
struct NailDecoration {
    std::string goodsId;
    float scale = 1.0f;
    float rotation = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
};

// "configXml/PictureSingle.xml": one row per one-finger design.
class PictureSingle {
public:
    std::string Key;
    int fingerPos = 0;
    int nailShapeId = 0;
    std::string nailColorId;
    std::string textureId;
    std::string textureColor;
    float textureSize = 0.0f;
    std::string stickers;
    std::string stiSizes;
    std::string stiRots;
    std::string stiPosXs;
    std::string stiPosYs;
    std::string jewelrys;
    std::string jewSizes;
    std::string jewRots;
    std::string jewPosXs;
    std::string jewPosYs;

    static constexpr int kNailShapeBase = 20501000;

    static void InitData();
    static const ConfigTable<PictureSingle>& table();

    // The nail shape number of "nailShapeId".
    int nailShapeNumber() const { return nailShapeId - kNailShapeBase; }
    // A pattern is drawn only when both "textureId" and "textureColor" are set.
    bool hasPattern() const { return !textureId.empty() && !textureColor.empty(); }
    // The stickers and jewels of the five parallel lists each; none when those lists differ
    // in length (the loader warns once about such a row).
    std::vector<NailDecoration> stickerList() const;
    std::vector<NailDecoration> jewelList() const;
    // The design's goods: polish, pattern, pattern colour, stickers and jewels, empty
    // entries left out, each id once.
    std::vector<std::string> goods() const;

    static void checkRow(const PictureSingle& row);
};

// Where a pattern picture stands on its nail: position and scale.
struct PatternPlacement {
    float x = 0.0f;
    float y = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
};

// "configXml/PatternTemplate.xml": one row per pattern goods id.
class PatternTemplate {
public:
    std::string Key;
    int IsMove = 0;
    int IsScale4X = 0;
    int IsScale4Y = 0;
    int IsMove4Y = 0;
    int IsMove4X = 0;
    float MaxScale = 0.0f;
    float MinScale = 0.0f;
    float MaxMove = 0.0f;
    float MinMove = 0.0f;

    static void InitData();
    static const ConfigTable<PatternTemplate>& table();

    // Applies slider value p (0 to 1) to a pattern at its base position: moves it when
    // "IsMove" is 1, else scales it; only the value 1 sets a flag.
    void apply(float p, PatternPlacement& placement) const;
};

// "configXml/Property.xml": one row per design goods.
class Property {
public:
    std::string Key;
    std::string name;
    int starLevel = 0;
    std::string style;
    std::string styleNum;
    std::string styleName;
    std::string tags;
    int tagsCoe = 0;
    int itemPicScore = 0;
    std::string material;
    std::string patternType;
    std::string colour;
    std::string shape;
    int side = 0;

    static void InitData();
    static const ConfigTable<Property>& table();

    // The row of a goods; for a drawing (type 80) without a row of its own, the row of the
    // goods its studio recipe makes. Null otherwise.
    static const Property* ofGoods(const std::string& goodsId);
    // The style names of "style" and the levels of "styleName", parallel.
    std::vector<std::string> styles() const;
    std::vector<int> styleLevels() const;
    // The "styleNum" entry at the position of the style in "style" (exact match); 0 when the
    // goods has no such style.
    int styleScore(const std::string& styleName) const;
    // The score of a goods for a style; 0 when it has no row.
    static int styleScoreOf(const std::string& goodsId, const std::string& styleName);
    // The number of distinct goods among `goods` whose "tags" equals the tag.
    static int tagScore(const std::vector<std::string>& goods, const std::string& tag);
    // The unworn-goods bonus of a goods: its "starLevel" while never worn, else 0 (0 as well
    // without a row).
    static int unwornStars(const std::string& goodsId, bool everWorn);
};

// "configXml/Condition.xml": one row per design requirement.
class Condition {
public:
    std::string Key;
    std::string limitInfo;
    std::string itemType;
    std::string material;
    std::string shape;
    std::string patternType;
    std::string colour;
    int num = 0;
    std::string tags;
    std::string style;

    static void InitData();
    static const ConfigTable<Condition>& table();

    // Whether a goods meets the requirement (every non-empty column holds for it).
    bool isMetBy(const std::string& goodsId) const;
    // The number of distinct goods among `goods` that meet it.
    int countMet(const std::vector<std::string>& goods) const;
    // Whether enough goods meet it to submit the design.
    bool isSatisfiedBy(const std::vector<std::string>& goods) const { return countMet(goods) >= num; }
    // "limitInfo" followed by the progress, as "%s(%d/%d)".
    std::string progressText(int counted) const;
};

// "configXml/AttributeColor.xml": one row per style name.
class AttributeColor {
public:
    std::string Key;
    int r = 0;
    int g = 0;
    int b = 0;

    static void InitData();
    static const ConfigTable<AttributeColor>& table();

    // The style's colour, fully opaque; opaque black for a style without a row.
    static engine::Color4B colorOf(const std::string& style);
};
