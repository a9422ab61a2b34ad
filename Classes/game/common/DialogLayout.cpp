/*
 * Loads layouts, finds their nodes and wires up taps for dialogs and small boards. The lookups
 * build on each other: bindClick goes through node, childLabel through child, and loadBoard joins
 * loadCentred, node and bindClick. A failed lookup is logged and comes back as null, so callers
 * test the result and carry on. The tap helpers work later, from the dialog's shown callback.
 */
#include "game/common/DialogLayout.h"

#include "kit/KXModalDialog.h"

#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/utils/GameLog.h"
#include "utils/Utils4Me.h"

#include "engine/nodes/Label.h"
#include "engine/scene/Director.h"

#include <string>

namespace dialog_layout {

namespace {

// Lets node build its log line even when the layout itself is null.
std::string fileOf(ZQLayerJson* layout) { return layout ? layout->getJsonFileName() : std::string("(no layout)"); }

}  // namespace

ZQLayerJsonEx* loadCentred(const char* file) {
    ZQLayerJsonEx* layout = ZQLayerJsonEx::create(file);
    if (!layout) {
        game_log::error("dialog_layout::loadCentred", std::string("the layout does not load: ") + file);
        return nullptr;
    }
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    Utils4Me::placeCentred(layout, engine::Vec2(win.width / 2, win.height / 2));
    return layout;
}

engine::Node* node(ZQLayerJson* layout, const char* name) {
    engine::Node* found = layout ? layout->getSubNode(name) : nullptr;
    if (!found) game_log::error("dialog_layout::node", fileOf(layout) + " has no node " + name);
    return found;
}

ZQBase* bindClick(ZQLayerJson* layout, const char* name, const ZQBase::TouchCallback& onClick) {
    ZQBase* base = ZQBase::convertToZQBase(node(layout, name));
    if (!base) return nullptr;
    base->noClickMoveEffect();
    base->setOnClick(onClick);
    return base;
}

engine::Node* child(engine::Node* parent, const char* name, const char* file) {
    engine::Node* found = parent ? parent->getChildByName(name) : nullptr;
    if (!found) {
        game_log::error("dialog_layout::child",
                        std::string(file) + ": " + (parent ? parent->getName() : "(none)") + " has no child " + name);
    }
    return found;
}

engine::Label* childLabel(engine::Node* parent, const char* name, const char* file) {
    auto* label = dynamic_cast<engine::Label*>(child(parent, name, file));
    // The second lookup tells a child of the wrong kind from a missing one. The missing case was
    // already logged by child, so each failure gives one log line.
    if (!label && parent && parent->getChildByName(name)) {
        game_log::error("dialog_layout::childLabel", std::string(file) + ": " + name + " is not a label");
    }
    return label;
}

void onTapOnceShown(KXModalDialog* dialog, const std::function<void()>& onTap) {
    if (!dialog) return;
    // The tap is bound only in the shown callback, so taps during the opening animation do not run
    // onTap. The function is captured by value because the caller's reference may be gone by then.
    dialog->setOnDialogShown([onTap](KXModalDialog* shown) {
        ZQBase* content = shown->getContent();
        if (!content) return;
        content->setOnClick([onTap](engine::Node*, ZQTouchEvent*) { onTap(); });
        const engine::Size win = engine::Director::getInstance()->getWinSize();
        content->setCustomizeTouchRect(engine::Rect(0, 0, win.width, win.height), false);
    });
}

void closeOnTapOnceShown(KXModalDialog* dialog, int closeType) {
    if (!dialog) return;
    onTapOnceShown(dialog, [dialog, closeType] { dialog->close(closeType); });
}

ZQLayerJsonEx* loadBoard(const char* file, const std::string& name, const char* button,
                         const ZQBase::TouchCallback& onButton) {
    ZQLayerJsonEx* layout = loadCentred(file);
    if (!layout) return nullptr;
    // A missing "text_name" or button does not fail the board: the layout is still returned, just
    // without that part filled in.
    if (auto* label = dynamic_cast<engine::Label*>(node(layout, "text_name"))) label->setString(name);
    bindClick(layout, button, onButton);
    return layout;
}

}  // namespace dialog_layout
