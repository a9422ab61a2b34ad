#pragma once
// What the screens with lists of rows share: lookups by child path ("a/b/c", each step a direct
// child found by name), a list's template item taken out of its list and kept, rows cloned from
// it with their labels made again (a clone copies no labels), list items of a row's own size,
// and the test that a tap lies inside a list's visible area (a row scrolled out of view acts on
// nothing).
//
//   list_rows::Template row = list_rows::takeTemplate(list, 0);
//   ZQBase* copy = list_rows::cloneRow(row.content.get(), {"text_bg/text", "num"});
//   list->addItem(list_rows::itemOf(copy), 0, nullptr, 0);
//
// Missing nodes give null and are skipped. Main thread only.
#include "engine/base/RefPtr.h"

#include <string>
#include <vector>

namespace engine {
class Label;
class Node;
}  // namespace engine
class ZQBase;
class ZQScrollItem;
class ZQScrollLayer;
class ZQSprite;
class ZQTouchEvent;

namespace list_rows {

// The child at the path below parent; null when a step is missing (not logged).
engine::Node* child(engine::Node* parent, const std::string& path);
engine::Label* label(engine::Node* parent, const std::string& path);
ZQSprite* sprite(engine::Node* parent, const std::string& path);
ZQBase* base(engine::Node* parent, const std::string& path);
void setText(engine::Node* parent, const std::string& path, const std::string& text);
void setShown(engine::Node* parent, const std::string& path, bool shown);
// Loads the picture synchronously (premultiplied) when the file exists; otherwise the sprite
// keeps its picture (logged).
void loadPicture(ZQSprite* sprite, const std::string& file);

// A list's item taken out of the list at once and kept (the item and its content node) for
// as long as the holder lives. The content is hidden, so that nothing looking the layout's
// nodes up by name takes the detached template for a row; every copy is made visible.
struct Template {
    engine::RefPtr<ZQScrollItem> item;
    engine::RefPtr<engine::Node> content;
    explicit operator bool() const { return item && content; }
};
Template takeTemplate(ZQScrollLayer* list, int index);
// A copy of the template's content (no callbacks, plain children copied) with the labels at
// the given paths made again from the template's (style, name, place, anchor, depth and
// current text); null when the clone fails.
ZQBase* cloneRow(engine::Node* content, const std::vector<std::string>& labelPaths);
// A list item of the copy's own scaled size.
ZQScrollItem* itemOf(ZQBase* copy);
// The template's copy wrapped in a list item of its scaled size.
ZQScrollItem* cloneItem(const Template& row, const std::vector<std::string>& labelPaths);
// The touch of a click event lies in the list's touch area.
bool inList(ZQScrollLayer* list, ZQTouchEvent* event);

}  // namespace list_rows
