#pragma once
// Small steps that the common pop-ups and the feature boards share when they take their
// layout apart. Each one logs, naming the file and the node, when a node is missing, and
// gives null so that the caller can work on without it.
//
//   ZQLayerJsonEx* layout = dialog_layout::loadCentred("game/json/Nailjump.json");
//   dialog_layout::bindClick(layout, "button_close", [this](engine::Node*, ZQTouchEvent*) { close(2); });
#include "PBase.h"
#include "data/GameData.h"
#include "data/Singleton.h"
#include "framework/touch/ZQBase.h"

#include <functional>
#include <string>
#include <utility>

namespace engine {
class Label;
class Node;
}  // namespace engine
class ZQLayerJson;
class ZQLayerJsonEx;
class KXModalDialog;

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

// A dialog made with T::create(args...), added to the current scene at the depth and shown
// with show animation 2 over its mask; null when there is no current scene or the dialog
// cannot be made.
template <class T, class... Args>
T* showOnScene(LOCAL_ZORDER depth, Args&&... args) {
    PBase* scene = morvaxen::Singleton<GameData>::getInstance()->getPBase();
    if (!scene) return nullptr;
    T* dialog = T::create(std::forward<Args>(args)...);
    if (!dialog) return nullptr;
    scene->addView(dialog, depth);
    dialog->show(2, true);
    return dialog;
}

// Once the dialog's show animation has ended, a tap anywhere that no touch-swallowing part of
// its content takes runs onTap (the content's touch area becomes the whole window).
void onTapOnceShown(KXModalDialog* dialog, const std::function<void()>& onTap);
// The same, closing the dialog with the close animation of the type.
void closeOnTapOnceShown(KXModalDialog* dialog, int closeType);

// A small board's content: the layout of the file with its "text_name" label showing the
// name and its button calling onButton; null (logged) when the layout does not load.
ZQLayerJsonEx* loadBoard(const char* file, const std::string& name, const char* button,
                         const ZQBase::TouchCallback& onButton);

}  // namespace dialog_layout
