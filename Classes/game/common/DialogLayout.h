#pragma once
// Small steps that the common pop-ups and the feature boards share when they take their
// layout apart. Each one logs, naming the file and the node, when a node is missing, and
// gives null so that the caller can work on without it.
//
//   ZQLayerJsonEx* layout = dialog_layout::loadCentred("game/json/Nailjump.json");
//   dialog_layout::bindClick(layout, "button_close", [this](engine::Node*, ZQTouchEvent*) { close(2); });
#include "framework/touch/ZQBase.h"

namespace engine {
class Label;
class Node;
}  // namespace engine
class ZQLayerJson;
class ZQLayerJsonEx;

namespace dialog_layout {

// The layout of the file, anchored at its centre (counted for its position) and placed at the
// centre of the window; null (logged) when the file does not load.
ZQLayerJsonEx* loadCentred(const char* file);
// The layout's node of that name as a ZQBase, with feedback off and the click callback set;
// null (logged) when missing.
ZQBase* bindClick(ZQLayerJson* layout, const char* name, const ZQBase::TouchCallback& onClick);
// The layout's node of that name; null (logged) when missing.
engine::Node* node(ZQLayerJson* layout, const char* name);
// A direct child of the parent found by name; null (logged, with the file) when the parent or
// the child is missing.
engine::Node* child(engine::Node* parent, const char* name, const char* file);
// The child as a text label; null (logged) when missing or of another kind.
engine::Label* childLabel(engine::Node* parent, const char* name, const char* file);

}  // namespace dialog_layout
