// Contest designs drawn from their design text: the nail form, the highlight at z 4 and one
// BlueprintData per finger. Design texts come from the server: every group and entry is read
// bounds-checked (missing ones read as empty).
#include "game/competition/CompetitionModel.h"

#include "config/NailDesignTables.h"
#include "framework/sprite/ZQSprite.h"
#include "game/nail/BlueprintData.h"
#include "game/nail/ChapterSaveObj.h"
#include "utils/StringUtils4Me.h"

#include "engine/platform/FileUtils.h"

#include <cstdio>
#include <vector>

namespace {

constexpr const char* kNailFormFolder = "game/nail/nailform_iphone/nailform";
constexpr const char* kHighlightFolder = "game/nail/nailform_iphone/highlights";
constexpr const char* kHandFolder = "game/nail/hand_iphone/hand";
constexpr int kShapeGoodsBase = 20501000;
constexpr int kGroupCount = 8;
constexpr int kFingerCount = 5;
constexpr int kHighlightZOrder = 4;

// The eight groups of a design text, missing ones empty.
std::vector<std::string> groupsOf(const std::string& collection) {
    std::vector<std::string> groups = StringUtils4Me::split(collection, '|');
    groups.resize(kGroupCount);
    return groups;
}

constexpr int kFirstFingerGroup = 2;  // groups 2 to 7 hold one ";" entry per finger

// A design text read once: its groups, and the finger groups' entries.
struct DesignText {
    std::vector<std::string> groups;
    std::vector<std::vector<std::string>> entries;  // of groups 2 to 7

    explicit DesignText(const std::string& collection) : groups(groupsOf(collection)) {
        for (int group = kFirstFingerGroup; group < kGroupCount; ++group)
            entries.push_back(StringUtils4Me::split(groups[static_cast<size_t>(group)], ';'));
    }

    // Entry `finger` of a finger group, empty when missing.
    const std::string& entry(int group, int finger) const {
        static const std::string kNone;
        const std::vector<std::string>& list = entries[static_cast<size_t>(group - kFirstFingerGroup)];
        return finger >= 0 && finger < static_cast<int>(list.size()) ? list[static_cast<size_t>(finger)] : kNone;
    }
};

int shapeNumber(const std::string& text) {
    const int shape = morvaxen_Nail::readDesignInt(text);
    return shape >= kShapeGoodsBase ? shape - kShapeGoodsBase : shape;
}

// Appends the decorations of one finger's group ("id_scale_rot_x_y@..."); an item of fewer
// than five parts is skipped.
void appendDecorations(const std::string& group, std::string& ids, std::string& sizes, std::string& rots,
                       std::string& xs, std::string& ys) {
    for (const std::string& item : StringUtils4Me::split(group, '@')) {
        const std::vector<std::string> parts = StringUtils4Me::split(item, '_');
        if (parts.size() < 5 || parts[0].empty()) continue;
        ids += parts[0] + ";";
        sizes += parts[1] + ";";
        rots += parts[2] + ";";
        xs += parts[3] + ";";
        ys += parts[4] + ";";
    }
}

bool exists(const std::string& file) { return engine::FileUtils::getInstance()->isFileExist(file); }

// Removes what an earlier design left on a nail: its layers (z 1 to 5).
void clearDesign(ZQSprite* nail) {
    std::vector<engine::Node*> old;
    for (engine::Node* child : nail->getChildren()) {
        const int z = child->getLocalZOrder();
        if (z >= BlueprintData::kPolishZOrder && z <= BlueprintData::kJewelZOrder) old.push_back(child);
    }
    for (engine::Node* child : old) child->removeFromParent();
}

}  // namespace

std::string CompetitionModel::nailFormFile(int shape) {
    if (shape >= kShapeGoodsBase) shape -= kShapeGoodsBase;
    char name[96];
    std::snprintf(name, sizeof name, "%s%03d.png", kNailFormFolder, shape);
    return name;
}

std::string CompetitionModel::highlightFile(int shape) {
    if (shape >= kShapeGoodsBase) shape -= kShapeGoodsBase;
    char name[96];
    std::snprintf(name, sizeof name, "%s%02d.png", kHighlightFolder, shape);
    return name;
}

std::string CompetitionModel::handFile(int skin) {
    char name[96];
    std::snprintf(name, sizeof name, "%s%02d.png", kHandFolder, skin);
    return name;
}

namespace {

PictureSingle pictureOf(const DesignText& text, int finger) {
    PictureSingle picture;
    if (finger < 0 || finger >= kFingerCount) return picture;
    picture.nailColorId = text.entry(2, finger);
    picture.textureId = text.entry(3, finger);
    picture.textureColor = text.entry(4, finger);
    picture.textureSize = morvaxen_Nail::readDesignFloat(text.entry(5, finger));
    appendDecorations(text.entry(6, finger), picture.stickers, picture.stiSizes, picture.stiRots, picture.stiPosXs,
                      picture.stiPosYs);
    appendDecorations(text.entry(7, finger), picture.jewelrys, picture.jewSizes, picture.jewRots, picture.jewPosXs,
                      picture.jewPosYs);
    return picture;
}

}  // namespace

PictureSingle CompetitionModel::fingerPicture(const std::string& collection, int finger) {
    if (finger < 0 || finger >= kFingerCount) return PictureSingle();
    return pictureOf(DesignText(collection), finger);
}

void CompetitionModel::createNailByCollection(const std::vector<ZQSprite*>& nails, const std::string& collection,
                                              ZQSprite* hand) {
    if (collection.empty()) return;
    const DesignText text(collection);  // read once for the five fingers
    const std::vector<std::string>& groups = text.groups;
    const int skin = morvaxen_Nail::readDesignInt(groups[0]);
    const int shape = shapeNumber(groups[1]);
    const std::string form = nailFormFile(shape);
    const std::string highlight = highlightFile(shape);
    const bool formFound = exists(form);
    const bool highlightFound = exists(highlight);
    if (hand) {
        const std::string handPicture = handFile(skin);
        if (exists(handPicture)) hand->loadSpriteTexture(handPicture.c_str(), false, true);
    }
    for (size_t i = 0; i < nails.size() && i < static_cast<size_t>(kFingerCount); ++i) {
        ZQSprite* nail = nails[i];
        if (!nail) continue;
        clearDesign(nail);
        if (formFound) nail->loadSpriteTexture(form.c_str(), false, true);
        if (ZQSprite* shine = highlightFound ? ZQSprite::create(highlight.c_str(), true) : nullptr) {
            const engine::Size size = nail->getContentSize();
            shine->setPosition(engine::Vec2(size.width / 2, size.height / 2));
            nail->addChild(shine, kHighlightZOrder);
        }
        BlueprintData(nail, pictureOf(text, static_cast<int>(i)));
    }
}
