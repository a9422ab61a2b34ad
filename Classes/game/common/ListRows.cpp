/*
 * Finds nodes by slash-separated child paths and turns one list item into the pattern for further
 * rows. takeTemplate pulls the item out of its list, cloneRow copies its content and rebuilds the
 * labels, and itemOf wraps the copy; cloneItem chains the last two. The lookups answer null for a
 * missing step, and the setters built on them then do nothing.
 */
#include "game/common/ListRows.h"

#include "framework/sprite/ZQSprite.h"
#include "framework/touch/ZQBase.h"
#include "framework/touch/ZQTouchEvent.h"
#include "framework/utils/GameLog.h"
#include "framework/widgets/ZQScrollLayer.h"
#include "utils/StringUtils4Me.h"
#include "utils/Utils4Me.h"

#include "engine/nodes/Label.h"
#include "engine/platform/FileUtils.h"

namespace list_rows {

engine::Node* child(engine::Node* parent, const std::string& path) {
    engine::Node* node = parent;
    for (const std::string& name : StringUtils4Me::split(path, '/')) {
        // The check sits inside the loop because the step before may have failed: for "a/b/c" with
        // no "b", the round for "c" returns null instead of calling through it. A null parent is
        // caught the same way in the first round.
        if (!node) return nullptr;
        node = node->getChildByName(name);
    }
    return node;
}

// The typed lookups cast dynamically, so a node of another class under the right name gives null
// just as a missing one does.
engine::Label* label(engine::Node* parent, const std::string& path) { return dynamic_cast<engine::Label*>(child(parent, path)); }
ZQSprite* sprite(engine::Node* parent, const std::string& path) { return dynamic_cast<ZQSprite*>(child(parent, path)); }
ZQBase* base(engine::Node* parent, const std::string& path) { return dynamic_cast<ZQBase*>(child(parent, path)); }

void setText(engine::Node* parent, const std::string& path, const std::string& text) {
    if (engine::Label* found = label(parent, path)) found->setString(text);
}

void setShown(engine::Node* parent, const std::string& path, bool shown) {
    if (engine::Node* found = child(parent, path)) found->setVisible(shown);
}

void loadPicture(ZQSprite* target, const std::string& file) {
    if (!target || file.empty()) return;
    if (!engine::FileUtils::getInstance()->isFileExist(file)) {
        game_log::warn("list_rows::loadPicture", "no picture " + file + "; the sprite keeps its own");
        return;
    }
    target->loadSpriteTexture(file.c_str(), false, true);
}

Template takeTemplate(ZQScrollLayer* list, int index) {
    Template kept;
    if (!list || index < 0 || index >= list->getItemCount()) return kept;
    // Both references are taken before the removal, so item and content stay alive even if the
    // list held the last other reference.
    kept.item = list->getItem(index);
    kept.content = kept.item->getContentNode();
    list->removeItem(kept.item.get(), 0, true, nullptr);
    kept.content->setVisible(false);
    return kept;
}

ZQBase* cloneRow(engine::Node* content, const std::vector<std::string>& labelPaths) {
    ZQBase* templateBase = dynamic_cast<ZQBase*>(content);
    ZQBase* copy = templateBase ? templateBase->clone(false, true) : nullptr;
    engine::Node* node = copy ? copy->nodeInstance() : nullptr;
    if (!node) return nullptr;
    node->setVisible(true);
    for (const std::string& path : labelPaths) {
        engine::Label* from = label(content, path);
        const size_t slash = path.rfind('/');
        // A path without a slash, such as "num", puts the new label directly under the copy.
        // "text_bg/text" is cut at index 7, and the label goes under the copy's own "text_bg".
        engine::Node* parent = slash == std::string::npos ? node : child(node, path.substr(0, slash));
        if (from && parent) Utils4Me::cloneLabel(from, from->getString(), parent);
    }
    return copy;
}

ZQScrollItem* itemOf(ZQBase* copy) {
    engine::Node* node = copy ? copy->nodeInstance() : nullptr;
    if (!node) return nullptr;
    // The content size leaves the node's scale out, so it is multiplied in: a row 200 wide at
    // scale 0.5 takes 100 in the list.
    const engine::Size size = node->getContentSize();
    return ZQScrollItem::create(copy, size.width * node->getScaleX(), size.height * node->getScaleY());
}

ZQScrollItem* cloneItem(const Template& row, const std::vector<std::string>& labelPaths) {
    if (!row) return nullptr;
    return itemOf(cloneRow(row.content.get(), labelPaths));
}

bool inList(ZQScrollLayer* list, ZQTouchEvent* event) {
    return list && event && event->touch && list->containsTouchLocation(event->touch);
}

}  // namespace list_rows
